// The gallery walk window's layout, title, paste check, the copy of an item's body, and its
// routes for commands and notices.
#include "gallery/gallery_walk_window_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "gallery/gallery_pane.h"
#include "gallery/library_file.h"
#include "library_test_support.h"
#include "math/scale_plane.h"

namespace {

using namespace library_test;

// The stream comes back still writing and standing behind its last byte, which the paste tests
// below count on. The caller destroys it.
K_Stream* StreamOf(const Bytes& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // The data pointer of an empty vector may be null, so nothing is written and the stream stays
    // empty.
    if (!bytes.empty())
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    return stream;
}

// Reads from offset 0 wherever the stream stands, and leaves it reading; a caller that wants to
// write again must turn it back.
Bytes ContentsOf(K_Stream* stream) {
    Bytes bytes(static_cast<std::size_t>(stream->Length()));
    stream->SetDirection(kStreamReading);
    stream->ReadWriteBytesAt(bytes.data(), static_cast<std::int32_t>(bytes.size()), 0);
    return bytes;
}

// The six visible parts tile the 600 rows without gap or overlap, each bottom being the next top:
// heights of 20, 20, 369, 21, 155 and 15 add up to 600. A change to one height therefore moves the
// edges of its neighbours too. The blank part is the exception and covers the whole column.
TEST(GalleryWalkWindow, PartsLieInOneColumnByCode) {
    struct Case {
        std::int32_t code, top, bottom;
    };
    const Case cases[] = {
        {kGalleryTabStripPart, 0, 20}, {kGalleryPopupPart, 20, 40},  {kGalleryGridPart, 40, 409},
        {kGalleryNamePart, 409, 430},  {kGalleryItemPart, 430, 585}, {kGalleryRotatePart, 585, 600},
        {kGalleryBlankPart, 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The rectangle goes in as the whole window and comes out as the part, so it has to be set
        // afresh for each code.
        IntRect rect{0, 0, 204, 600};
        GalleryWalkPaneRect(&rect, c.code);
        EXPECT_EQ(rect, (IntRect{0, c.top, 204, c.bottom}));
    }
    EXPECT_STREQ(GalleryWalkTitle(true), "3-D Galleries");
    EXPECT_STREQ(GalleryWalkTitle(false), "2-D Galleries");
}

// Only the four-byte tag at the head of the clipboard decides; the chunk behind it is the same in
// all five cases.
TEST(GalleryWalkWindow, OnlyObjectsAndFeaturesMayBePasted) {
    struct Case {
        const char* first;
        bool pastes;
    };
    for (const Case& c : {Case{"PRSM", true}, Case{"PGRP", true}, Case{"FEAT", true},
                          Case{"TXTB", false}, Case{"LGHT", false}}) {
        SCOPED_TRACE(c.first);
        // Four tag bytes, an eight-byte chunk header and two payload bytes make 14, so the stream
        // stands at 14, its end, when the check begins. The check has to go back to 0 for the tag
        // and then return.
        K_Stream* clipboard = StreamOf(Join({Text(c.first), Chunk("VERS", {0, 1})}));
        EXPECT_EQ(CanPasteIntoGallery(clipboard), c.pastes);
        // Position and direction are put back.
        EXPECT_EQ(clipboard->Position(), 14);
        EXPECT_EQ(clipboard->IsWriting(), kStreamWriting);
        clipboard->Destroy();
    }
    // With no tag to read the answer is a plain false.
    K_Stream* empty = StreamOf({});
    EXPECT_FALSE(CanPasteIntoGallery(empty));
    empty->Destroy();
}

TEST(GalleryWalkWindow, TheClipboardHoldsAnItemWhereverItStandsAndStaysThere) {
    K_Stream* clipboard = StreamOf(Join({Text("PRSM"), Chunk("VERS", {0, 1})}));
    // The start, just behind the tag, and the end. A check that read from the current position
    // would find the tag only in the first case.
    for (const std::int32_t at : {0, 4, 14}) {
        clipboard->SetPosition(at);
        EXPECT_TRUE(ClipboardHoldsItem(clipboard)) << at;
        EXPECT_EQ(clipboard->Position(), at);
    }
    clipboard->Destroy();
    K_Stream* texture = StreamOf(Join({Text("TXTB"), Chunk("VERS", {0, 1})}));
    // Rewound so that the position to be kept differs from the 14 at which writing left the
    // stream.
    texture->SetPosition(0);
    EXPECT_FALSE(ClipboardHoldsItem(texture));
    EXPECT_EQ(texture->Position(), 0);
    texture->Destroy();
    K_Stream* empty = StreamOf({});
    EXPECT_FALSE(ClipboardHoldsItem(empty));
    empty->Destroy();
    // A null stream counts as a clipboard without an item, so a caller need not test for one
    // first.
    EXPECT_FALSE(ClipboardHoldsItem(nullptr));
}

// One field other than zero in either record is enough for a stored view; only two records of
// zeros mean there is none. Negative values count as well.
TEST(GalleryWalkWindow, AnItemWithoutBuiltPicturesHasNoViewOfItsOwn) {
    EXPECT_FALSE(HasStoredView(IconRecord{}, IconRecord{}));
    EXPECT_TRUE(HasStoredView(IconRecord{0, 0, 1}, IconRecord{}));
    EXPECT_TRUE(HasStoredView(IconRecord{}, IconRecord{0, 64, 0}));
    EXPECT_TRUE(HasStoredView(IconRecord{-5, 3, 2}, IconRecord{1, 2, 3}));
}

// Records the single commands it is asked for and answers each with what the case gives.
class RecordedEdits : public GalleryItemEdits {
public:
    std::int32_t Copy() override { return Answer("copy", copy); }
    std::int32_t Paste() override { return Answer("paste", paste); }
    std::int32_t Clear() override { return Answer("clear", clear); }
    std::int32_t Rename() override { return Answer("rename", rename); }

    // The answers the commands give, set by the test before the run; 0 stands for success.
    std::int32_t copy = 0, paste = 0, clear = 0, rename = 0;
    // The commands in the order they were asked for, parted by single spaces, so one string
    // comparison checks both which ran and in what order.
    std::string asked;

private:
    // The first name is stored bare and later ones get a space in front: "copy", then "copy
    // clear".
    std::int32_t Answer(const char* what, std::int32_t result) {
        asked += asked.empty() ? what : std::string(" ") + what;
        return result;
    }
};

// The second half of a pair runs only if the copy succeeded. For a cut this matters most: clearing
// after a failed copy would lose the item. The pair reports failure as -1 whatever the half
// answered, so a clear that gives -3 makes the cut give -1. A code that is no command asks for
// nothing and gives 0.
TEST(GalleryWalkWindow, CutIsACopyThenAClearAndDuplicateACopyThenAPaste) {
    struct Case {
        std::uint32_t code;
        std::int32_t copy, paste, clear;
        const char* asked;
        std::int32_t result;
    };
    const Case cases[] = {
        {kGalleryCopy, 0, 0, 0, "copy", 0},
        {kGalleryPaste, 0, -1, 0, "paste", -1},
        {kGalleryClear, 0, 0, -1, "clear", -1},
        {kGalleryRename, 0, 0, 0, "rename", 0},
        {kGalleryCut, 0, 0, 0, "copy clear", 0},
        {kGalleryCut, -1, 0, 0, "copy", -1},
        {kGalleryCut, 0, 0, -3, "copy clear", -1},
        {kGalleryDuplicate, 0, 0, 0, "copy paste", 0},
        {kGalleryDuplicate, -1, 0, 0, "copy", -1},
        {kGalleryDuplicate, 0, -1, 0, "copy paste", -1},
        {0x58585858, 0, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, since the names asked for pile up in it.
        RecordedEdits edits;
        edits.copy = c.copy;
        edits.paste = c.paste;
        edits.clear = c.clear;
        EXPECT_EQ(RunGalleryEditCommand(&edits, c.code), c.result) << c.asked;
        EXPECT_EQ(edits.asked, c.asked);
    }
}

// The ratio is the feature's units over 0.0254, in 16.16 fixed point: 0.0508 / 0.0254 = 2 gives
// 0x20000, and 0.0127 gives a half, 0x8000. Answer 1 means scale by the ratio, 0 that the scales
// agree, -1 that no ratio can be used. 0.025376 is about a thousandth short of 0.0254 and still
// counts as equal. A ratio of 40000 does not fit, as signed 16.16 ends just below 32768.
TEST(GalleryWalkWindow, FeatureUnitsScaleToThePreviewsOrDropTheFeature) {
    struct Case {
        double units;
        std::int32_t answer, ratio;
    };
    const Case cases[] = {
        {0.0254, 0, 0}, {0.0508, 1, 0x20000}, {0.0127, 1, 0x8000},       {0.025376, 0, 0},
        {0.0, -1, 0},   {-0.0254, -1, 0},     {0.0254 * 40000.0, -1, 0},  // beyond 16.16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        K_Scale scale;
        scale.Set(c.units);
        // Zero is also the value expected wherever the answer is not 1.
        std::int32_t ratio = 0;
        EXPECT_EQ(FeatureScaleRatio(scale, &ratio), c.answer);
        EXPECT_EQ(ratio, c.ratio);
    }
}

// An item whose body (kind tag and chunks) is `size` bytes: 'VERS' and zeros, where the
// reading of its chunks stops.
Bytes ItemOfBody(std::int32_t size) {
    // The 16 bytes taken off are the four of the kind tag and the twelve of the 'VERS' chunk, so
    // the size must be at least 16. A body of 40 gets 24 zeros.
    return Item("PRSM", Join({VersChunk(), Bytes(static_cast<std::size_t>(size - 16), 0)}));
}

// The answer is the number of pieces, the last one possibly short: 512 bytes are exactly two with
// no empty third, 513 need a third for one byte, and 40 fit in one.
TEST(GalleryWalkWindow, AnItemIsCopiedInPiecesOf256Bytes) {
    struct Case {
        std::int32_t body, pieces;
    };
    for (const Case& c : {Case{512, 2}, Case{513, 3}, Case{40, 1}}) {
        SCOPED_TRACE(c.body);
        const Bytes item = ItemOfBody(c.body);
        // The item to copy stands second, so the copy has to find its offset in the file rather
        // than start at the first item.
        K_Stream* file = StreamOf(Library({Item("FEAT", VersChunk()), item}));
        file->SetDirection(kStreamReading);
        // Writing left the stream at its end; the index is read from the start.
        file->SetPosition(0);
        K_LibraryFile* library = K_LibraryFile::New();
        ASSERT_EQ(library->Transfer(file), 0);
        ASSERT_EQ(library->Count(), 2);
        // The size counts from the kind tag on, without the twelve bytes of the form header in
        // front or a padding byte behind, as the odd body of 513 shows.
        ASSERT_EQ(library->EntryAt(1)->ChunkSize(), c.body);
        // The clipboard begins with 600 bytes, more than the longest body here, so old contents
        // left behind the copy would show up in the comparison.
        K_Stream* clipboard = StreamOf(Bytes(600, 1));
        EXPECT_EQ(CopyLibraryItem(library, file, 1, clipboard), c.pieces);
        // Exactly the body: what follows the item's form type.
        EXPECT_EQ(ContentsOf(clipboard), Bytes(item.begin() + 12, item.begin() + 12 + c.body));
        // An index outside the library copies nothing.
        EXPECT_EQ(CopyLibraryItem(library, file, 2, clipboard), -1);
        EXPECT_EQ(CopyLibraryItem(library, file, -1, clipboard), -1);
        clipboard->Destroy();
        library->Destroy();
        file->Destroy();
    }
}

// Kind and code decide together: the item code redraws the grid under a change, renames under an
// edit, lays out the grid under a refresh and does nothing under an event. A pair without a route
// of its own gives kNone.
TEST(GalleryWalkWindowRoutes, CommandsRouteByKindAndCode) {
    using R = GalleryCommandRoute;
    struct Case {
        std::int32_t kind, code;
        GalleryCommandRoute route;
    };
    const Case cases[] = {
        {kNoticeRemoval, kGalleryCodeItem, R::kClear},
        {kNoticeRemoval, kGalleryCodeTexture, R::kNone},
        {kNoticeChange, kGalleryCodeObjects, R::kRedrawItem},
        {kNoticeChange, kGalleryCodeTexture, R::kRedrawItem},
        {kNoticeChange, kGalleryCodeCamera, R::kRedrawItem},
        {kNoticeChange, kGalleryCodeModel, R::kNone},
        {kNoticeChange, kGalleryCodeItem, R::kRedrawGrid},
        {kNoticeChange, kGalleryCodeNames, R::kRedrawGridAndNames},
        {kNoticeEdit, kGalleryCodeItem, R::kRename},
        {kNoticeRefresh, kGalleryCodeItem, R::kRelayoutGrid},
        {kNoticeRefresh, kGalleryCodeTexture, R::kReattachAndRedraw},
        {kNoticeRefresh, kGalleryCodeReset, R::kRelayoutPanes},
        {kNoticeRefresh, kGalleryCodeRead, R::kNone},
        {kNoticeEvent, kGalleryCodeItem, R::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryCommandRouteOf(c.kind, c.code), c.route) << c.kind << " " << c.code;
}

// Actions are bits, so one route can ask for several. This table must stay in step with the routes
// above: a new route needs its set of actions here.
TEST(GalleryWalkWindowRoutes, ARouteIsCarriedOutByTheActionsOfNotices) {
    using R = GalleryCommandRoute;
    struct Case {
        GalleryCommandRoute route;
        std::uint32_t actions;
    };
    const Case cases[] = {
        {R::kNone, kGalleryNoticeIgnored},
        {R::kClear, kGalleryNoticeClear},
        {R::kRedrawItem, kGalleryNoticeRedrawItem},
        {R::kRedrawGrid, kGalleryNoticeRedrawGrid},
        {R::kRedrawGridAndNames, kGalleryNoticeRedrawGrid | kGalleryNoticeRedrawNames},
        {R::kRename, kGalleryNoticeRename},
        {R::kRelayoutGrid, kGalleryNoticeRelayoutGrid},
        {R::kReattachAndRedraw, kGalleryNoticeAttachModel | kGalleryNoticeRedrawItem},
        {R::kRelayoutPanes, kGalleryNoticeRelayoutGrid | kGalleryNoticeRelayoutPanes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryRouteActions(c.route), c.actions) << static_cast<int>(c.route);
}

// The same kind and code can mean something else here than as a command: removal of an item is a
// clear there, but here it attaches the model and redraws the grid.
TEST(GalleryWalkWindowRoutes, NoticesAttachRedrawAndApplyTheSettingsInOrder) {
    struct Case {
        std::int32_t kind, code;
        std::uint32_t actions;
    };
    // A set of bits can hold an action only once, so a pane that is drawn twice needs two flags,
    // kGalleryNoticeRedrawItemFirst and kGalleryNoticeRedrawItem.
    const Case cases[] = {
        {kNoticeEvent, kGalleryCodeTexture, kGalleryNoticeApplySettings},
        {kNoticeEvent, kGalleryCodeRead, kGalleryNoticeOpenFirstItem},
        {kNoticeEvent, kGalleryCodeReset, kGalleryNoticeRecolour | kGalleryNoticeApplySettings},
        {kNoticeEvent, kGalleryCodeItem, kGalleryNoticeIgnored},
        {kNoticeComing, kGalleryCodeModel, kGalleryNoticeAttachModel | kGalleryNoticeRedrawItem},
        {kNoticeRemoval, kGalleryCodeItem, kGalleryNoticeAttachModel | kGalleryNoticeRedrawGrid},
        {kNoticeEdit, kGalleryCodeNames, kGalleryNoticeAttachModel},
        {kNoticeChange, kGalleryCodeCamera, kGalleryNoticeRedrawItem},
        {kNoticeChange, kGalleryCodeItem, kGalleryNoticeRedrawGrid},
        {kNoticeChange, kGalleryCodeReset, kGalleryNoticeIgnored},
        {kNoticeRefresh, kGalleryCodeItem,
         kGalleryNoticeRelayoutGrid | kGalleryNoticeAttachModel | kGalleryNoticeRedrawGrid},
        // The item pane draws with the settings, and again once the model is attached.
        {kNoticeRefresh, kGalleryCodeTexture,
         kGalleryNoticeApplySettings | kGalleryNoticeRedrawItemFirst | kGalleryNoticeAttachModel |
             kGalleryNoticeRedrawItem},
        {kNoticeRefresh, kGalleryCodeRead, kGalleryNoticeApplySettings | kGalleryNoticeAttachModel},
        {kNoticeRefresh, kGalleryCodeReset,
         kGalleryNoticeRecolour | kGalleryNoticeApplySettings | kGalleryNoticeAttachModel},
        {2, kGalleryCodeItem, kGalleryNoticeIgnored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryNoticeActions(c.kind, c.code), c.actions) << c.kind << " " << c.code;
}

}  // namespace

// The object-library file: its index read, written and kept in step with in-place item changes,
// in memory and on disk, and its reading of damaged files.
#include "gallery/library_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_replace.h"
#include "draw/offscreen.h"
#include "file_test_support.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "library_test_support.h"

namespace {

using namespace library_test;
using file_test::FileIn;
using file_test::FilePtr;
using file_test::TempFolder;

// Libraries are given up through Destroy, so the smart pointer must not delete them.
struct LibraryDeleter {
    void operator()(K_LibraryFile* library) const { library->Destroy(); }
};
using LibraryPtr = std::unique_ptr<K_LibraryFile, LibraryDeleter>;

LibraryPtr NewLibrary() {
    return LibraryPtr(K_LibraryFile::New());
}

// The first letter goes into the top byte, as a tag read big-endian from a file: "PRSM" gives
// 0x5052534D. Each character passes through an unsigned byte, so one above 127 does not spread its
// sign into the higher bytes.
std::uint32_t Tag(const char* text) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 8 |
           static_cast<std::uint8_t>(text[3]);
}

// A library in a memory stream or in a disk file, opened for the operations.
class Store {
public:
    // Both forms end up reading and are used through the same stream pointer, which lets one test
    // body run on either. The memory stream is not rewound after it is filled. EXPECT is used
    // because ASSERT cannot stand in a constructor.
    Store(bool onDisk, const Bytes& bytes) : onDisk_(onDisk) {
        if (onDisk_) {
            folder_ = std::make_unique<TempFolder>();
            folder_->Write("LIB.SLB", bytes);
            file_ = FileIn(*folder_, "LIB.SLB");
            file_->SetDirection(kStreamReading);
            EXPECT_EQ(file_->Open(), 0);
            // Only borrowed: the file pointer owns the object, so the destructor closes it and
            // does not destroy this stream as well.
            stream_ = file_.get();
        } else {
            stream_ = NewMemoryStream(kStreamWriting);
            if (!bytes.empty())
                stream_->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                                        static_cast<std::int32_t>(bytes.size()));
        }
        stream_->SetDirection(kStreamReading);
    }
    ~Store() {
        if (onDisk_)
            file_->Close();
        else
            stream_->Destroy();
    }
    K_Stream* Stream() const { return stream_; }
    Bytes Contents() const { return ContentsOf(stream_); }
    // The bytes as they now lie in a stream.
    static Bytes ContentsOf(K_Stream* stream) {
        // Puts the direction back afterwards, so the contents can be looked at between two
        // operations.
        const std::int32_t length = stream->Length();
        Bytes bytes(static_cast<std::size_t>(length));
        const std::int32_t direction = stream->IsWriting();
        stream->SetDirection(kStreamReading);
        stream->ReadWriteBytesAt(bytes.data(), length, 0);
        stream->SetDirection(direction);
        return bytes;
    }

private:
    bool onDisk_;
    // Declared before the file, so it is destroyed after it and the folder outlasts the file
    // object.
    std::unique_ptr<TempFolder> folder_;
    FilePtr file_;
    K_Stream* stream_ = nullptr;
};

// The kept index equals a fresh read, and the container is as long as the stream.
void ExpectInStep(K_LibraryFile* kept, K_Stream* stream) {
    const Bytes bytes = Store::ContentsOf(stream);
    // Twelve bytes are the smallest container, and the size is taken from bytes 4 to 7 below.
    ASSERT_GE(bytes.size(), 12u);
    // The top byte is widened before the shift, so a value of 0x80 or more does not overflow an
    // int. The size leaves out the tag and the size field itself, eight bytes: an empty library of
    // 12 bytes says 4.
    const std::int64_t container =
        (std::int64_t{bytes[4]} << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7];
    EXPECT_EQ(container, static_cast<std::int64_t>(bytes.size()) - 8);
    LibraryPtr fresh = NewLibrary();
    stream->SetDirection(kStreamReading);
    EXPECT_EQ(fresh->ReadWrite(stream), 0);
    // Fatal, because the loop uses the same index in both libraries.
    ASSERT_EQ(fresh->Count(), kept->Count());
    for (std::int32_t i = 0; i < kept->Count(); ++i) {
        const K_LibraryEntry* a = kept->EntryAt(i);
        const K_LibraryEntry* b = fresh->EntryAt(i);
        EXPECT_EQ(a->Offset(), b->Offset()) << "entry " << i;
        EXPECT_EQ(a->ChunkSize(), b->ChunkSize()) << "entry " << i;
        EXPECT_EQ(a->Kind(), b->Kind()) << "entry " << i;
        // A string must not be built from a null name, so a nameless entry is compared as "-".
        EXPECT_EQ(std::string(a->Name() ? a->Name() : "-"),
                  std::string(b->Name() ? b->Name() : "-"));
        EXPECT_EQ(kept->ItemAt(i)->Centre(), fresh->ItemAt(i)->Centre()) << "entry " << i;
    }
}

// The caller destroys the stream, which is left standing at its end.
K_Stream* Payload(const Bytes& bytes) {
    K_Stream* payload = NewMemoryStream(kStreamWriting);
    payload->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                            static_cast<std::int32_t>(bytes.size()));
    return payload;
}

// Index -1 appends; any other index puts the new item in front of the one that has it.
std::int32_t WritePayload(K_LibraryFile* library, K_Stream* stream, std::int32_t index,
                          const Bytes& bytes) {
    K_Stream* payload = Payload(bytes);
    const std::int32_t result = library->WriteEntry(stream, index, payload);
    // WriteEntry does not take the payload over, so it is destroyed here whether the write
    // succeeded or not.
    payload->Destroy();
    return result;
}

// White pictures of their own, handed to WriteItemIcons with the centre (7, 8, 9).
struct OwnIcons {
    // No strips are recorded, so the pictures count as standing alone. The icons structure only
    // points to them and must not outlive this object.
    OwnIcons()
        : icon(MakeIconBitmap(IntRect{0, 0, 50, 50}, kIconDepth)),
          mask(MakeIconBitmap(IntRect{0, 0, 50, 50}, kMaskDepth)) {
        icons.icon = icon;
        icons.mask = mask;
        icons.iconRect = icons.maskRect = IntRect{0, 0, 50, 50};
        icons.centre = IconRecord{7, 8, 9};
    }
    ~OwnIcons() {
        icon->Dispose();
        mask->Dispose();
    }
    K_Offscreen* icon;
    K_Offscreen* mask;
    LibraryIcons icons;
};

// What a new library writes, and what must be left when its only item is deleted.
const Bytes kEmpty = {0x43, 0x41, 0x54, 0x20, 0, 0, 0, 4, 0x4B, 0x43, 0x4C, 0x50};
const Bytes kDoorItem = Item("PRSM", Join({VersChunk(), NameChunk("Door"), Chunk("PRSM", {1})}));
// Differs from the first item in its name and its last chunk, so a test can tell which of the two
// it has reached.
const Bytes kHallItem = Item("PRSM", Join({VersChunk(), NameChunk("Hall"), Chunk("TXTB", {})}));

// The parameter is true for a disk file and false for a memory stream.
class LibraryOperations : public ::testing::TestWithParam<bool> {};

TEST_P(LibraryOperations, ANewLibraryIsTheTwelveByteContainer) {
    Store store(GetParam(), {});
    LibraryPtr library = NewLibrary();
    // ReadWrite follows the stream's direction: the empty library is written first and then read
    // back through the same call.
    store.Stream()->SetDirection(kStreamWriting);
    EXPECT_EQ(library->ReadWrite(store.Stream()), 0);
    EXPECT_EQ(store.Contents(), kEmpty);
    store.Stream()->SetDirection(kStreamReading);
    EXPECT_EQ(library->ReadWrite(store.Stream()), 0);
    EXPECT_EQ(library->Count(), 0);
    EXPECT_TRUE(library->IsEditable());
}

// Each case starts from its own store and a library read from it, changes it through the
// operations, and is then compared with a fresh read. A case checks only what is special to it, as
// offsets, sizes and names are compared for all of them at the end.
TEST_P(LibraryOperations, SequencesKeepTheIndexInStepWithTheFile) {
    struct Case {
        const char* name;
        Bytes start;
        // Gets the library, its stream and the bytes the store started with.
        std::function<void(K_LibraryFile*, K_Stream*, const Bytes&)> run;
    };
    // An odd length on purpose, so the item needs a padding byte. The file grows by 8 for the
    // header, 4 for the form type, 9 for the payload and 1 for padding, 22 in all; the item's own
    // size says 13, because padding is not counted.
    const Bytes nineBytes = Join({Text("PRSM"), Bytes{1, 2, 3, 4, 5}});
    const std::vector<Case> cases = {
        {"a 9-byte payload adds 22 bytes", kEmpty,
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes& before) {
             EXPECT_EQ(WritePayload(library, stream, -1, nineBytes), 0);
             const Bytes after = Store::ContentsOf(stream);
             ASSERT_EQ(after.size(), before.size() + 22);
             EXPECT_EQ(Bytes(after.begin() + 12, after.end()),
                       Join({Text("FORM"), Be32(13), Text("KCLP"), nineBytes, Bytes{0}}));
             // The offset is that of the kind tag: 12 bytes of container header and 12 of item
             // header lie in front.
             EXPECT_EQ(library->EntryAt(0)->Offset(), 24);
             EXPECT_EQ(library->EntryAt(0)->ChunkSize(), 9);
         }},
        {"writing at 0 of two items moves both, deleting it restores the bytes",
         Library({kDoorItem, kHallItem}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes& before) {
             // Taken before the write, since the entries themselves are moved by it.
             const std::int32_t door = library->EntryAt(0)->Offset();
             const std::int32_t hall = library->EntryAt(1)->Offset();
             EXPECT_EQ(WritePayload(library, stream, 0, nineBytes), 0);
             ASSERT_EQ(library->Count(), 3);
             EXPECT_EQ(library->EntryAt(0)->Offset(), 24);
             EXPECT_EQ(library->EntryAt(1)->Offset(), door + 22);
             EXPECT_EQ(library->EntryAt(2)->Offset(), hall + 22);
             // Checked here as well, because the deletion that follows would hide a fault that
             // undoes itself.
             ExpectInStep(library, stream);
             EXPECT_EQ(library->DeleteEntry(stream, 0), 0);
             // The container's size field has to return to its old value too, not just the items.
             EXPECT_EQ(Store::ContentsOf(stream), before);
             EXPECT_EQ(library->EntryAt(0)->Offset(), door);
             EXPECT_EQ(library->EntryAt(1)->Offset(), hall);
         }},
        {"deleting the only item leaves 12 bytes", Library({kDoorItem}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             EXPECT_EQ(library->DeleteEntry(stream, 0), 0);
             EXPECT_EQ(Store::ContentsOf(stream), kEmpty);
         }},
        {"naming a nameless item inserts 'NAME' after 'VERS', a longer name grows it",
         Library({Item("PRSM", Join({VersChunk(), Chunk("PRSM", {1, 2})})), kHallItem}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes& before) {
             const std::int32_t hall = library->EntryAt(1)->Offset();
             const std::int32_t size = library->EntryAt(0)->ChunkSize();
             // The new chunk takes 14 bytes: 8 of header, then a length byte, four letters and a
             // zero that makes the payload even. Everything behind it moves by the same amount.
             EXPECT_EQ(library->RenameEntry(stream, 0, "Door"), 0);
             const Bytes after = Store::ContentsOf(stream);
             const Bytes name = {0x4E, 0x41, 0x4D, 0x45, 0, 0, 0, 6, 4, 0x44, 0x6F, 0x6F, 0x72, 0};
             const std::size_t at = 12 + 16 + 12;  // item header and kind, then 'VERS'
             ASSERT_EQ(after.size(), before.size() + 14);
             EXPECT_EQ(Bytes(after.begin() + at, after.begin() + at + 14), name);
             EXPECT_EQ(library->EntryAt(0)->ChunkSize(), size + 14);
             EXPECT_EQ(library->EntryAt(1)->Offset(), hall + 14);
             EXPECT_STREQ(library->EntryAt(0)->Name(), "Door");
             ExpectInStep(library, stream);
             EXPECT_EQ(library->RenameEntry(stream, 0, "Portal"), 0);
             // The old chunk is replaced, not joined by a second. "Portal" needs 8 + 1 + 6 bytes,
             // made even to 16, so the growth over the nameless item is 16 and not 14 + 16.
             EXPECT_EQ(Store::ContentsOf(stream).size(), before.size() + 16);
             EXPECT_EQ(library->EntryAt(1)->Offset(), hall + 16);
         }},
        {"a name goes behind a 'VERS' longer than its version",
         Library({Item("PRSM", Join({Chunk("VERS", Join({Be32(0x01000000), Text("MORE")})),
                                     Chunk("PRSM", {1})}))}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             // The 'VERS' payload is eight bytes here instead of four. The place for the name must
             // follow from the chunk's stated size; a fixed twelve bytes would land in the middle
             // of it.
             EXPECT_EQ(library->RenameEntry(stream, 0, "Door"), 0);
             const Bytes after = Store::ContentsOf(stream);
             // The item's payload opens with the form type and the kind tag, four bytes each, so
             // the chunks begin at 8. The cases below skip the same eight bytes.
             const Bytes item = ChunksOf(Bytes(after.begin() + 12, after.end()))[0].payload;
             EXPECT_EQ(TagsOf(Bytes(item.begin() + 8, item.end())),
                       (std::vector<std::string>{"VERS", "NAME", "PRSM"}));
         }},
        {"a name of 300 characters is stored cut to 255", Library({kDoorItem}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             // The length stands in one byte in front of the letters, and 255 is the most it can
             // hold.
             EXPECT_EQ(library->RenameEntry(stream, 0, std::string(300, 'x').c_str()), 0);
             EXPECT_EQ(std::string(library->EntryAt(0)->Name()), std::string(255, 'x'));
         }},
        {"icons stored twice leave one 'KRIF'", Library({kDoorItem, kHallItem}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             OwnIcons pictures;
             EXPECT_EQ(library->WriteItemIcons(stream, 0, pictures.icons), 0);
             ExpectInStep(library, stream);
             // A new centre tells the second write from the first.
             pictures.icons.centre = IconRecord{4, 5, 6};
             EXPECT_EQ(library->WriteItemIcons(stream, 0, pictures.icons), 0);
             const Bytes after = Store::ContentsOf(stream);
             const Bytes item = ChunksOf(Bytes(after.begin() + 12, after.end()))[0].payload;
             const std::vector<std::string> tags = TagsOf(Bytes(item.begin() + 8, item.end()));
             EXPECT_EQ(std::count(tags.begin(), tags.end(), "KRIF"), 1);
             // New pictures go behind the name and in front of the item's body.
             EXPECT_EQ(tags, (std::vector<std::string>{"VERS", "NAME", "KRIF", "PRSM"}));
             EXPECT_EQ(library->ItemAt(0)->Centre(), (IconRecord{4, 5, 6}));
         }},
        {"an item with its 'KRIF' before 'NAME' and foreign chunks keeps them",
         Library({Item("FEAT", Join({IconChunk(IconImage(), MaskImage()), Chunk("ZZZZ", {9}),
                                     NameChunk("Arch")}))}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             // The name is found although other chunks come first, and there is no 'VERS' at all.
             EXPECT_STREQ(library->EntryAt(0)->Name(), "Arch");
             EXPECT_EQ(library->ItemAt(0)->Centre(), (IconRecord{1, 2, 3}));
             EXPECT_EQ(library->RenameEntry(stream, 0, "Arc"), 0);
             OwnIcons pictures;
             EXPECT_EQ(library->WriteItemIcons(stream, 0, pictures.icons), 0);
             const Bytes after = Store::ContentsOf(stream);
             const Bytes item = ChunksOf(Bytes(after.begin() + 12, after.end()))[0].payload;
             // Both chunks are replaced where they stood, so the order stays and the unknown chunk
             // keeps its place between them.
             EXPECT_EQ(TagsOf(Bytes(item.begin() + 8, item.end())),
                       (std::vector<std::string>{"KRIF", "ZZZZ", "NAME"}));
         }},
        {"of two 'NAME's the rename replaces the last, the one read",
         Library({Item("PRSM", Join({VersChunk(), NameChunk("Arch"), NameChunk("Door"),
                                     Chunk("PRSM", {1})}))}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             // When reading, a later 'NAME' overrides an earlier one. Renaming the first would
             // change the file but not the name seen on the next read.
             EXPECT_STREQ(library->EntryAt(0)->Name(), "Door");
             EXPECT_EQ(library->RenameEntry(stream, 0, "A"), 0);
             EXPECT_STREQ(library->EntryAt(0)->Name(), "A");
             LibraryPtr fresh = NewLibrary();
             stream->SetDirection(kStreamReading);
             ASSERT_EQ(fresh->ReadWrite(stream), 0);
             EXPECT_STREQ(fresh->EntryAt(0)->Name(), "A");
             const Bytes after = Store::ContentsOf(stream);
             const Bytes item = ChunksOf(Bytes(after.begin() + 12, after.end()))[0].payload;
             // The earlier one stays as it was.
             EXPECT_EQ(PayloadOf(Bytes(item.begin() + 8, item.end()), "NAME"),
                       (Bytes{4, 'A', 'r', 'c', 'h', 0}));
         }},
        {"of two 'KRIF's the icons replace the last, the one read",
         Library({Item("PRSM",
                       Join({VersChunk(), NameChunk("Door"), IconChunk(IconImage(), MaskImage()),
                             IconChunk(IconImage(), MaskImage())}))}),
         [&](K_LibraryFile* library, K_Stream* stream, const Bytes&) {
             OwnIcons pictures;
             EXPECT_EQ(library->WriteItemIcons(stream, 0, pictures.icons), 0);
             LibraryPtr fresh = NewLibrary();
             stream->SetDirection(kStreamReading);
             ASSERT_EQ(fresh->ReadWrite(stream), 0);
             // Had the first group been replaced, the read would still give the old centre of the
             // second, (1, 2, 3).
             EXPECT_EQ(fresh->ItemAt(0)->Centre(), (IconRecord{7, 8, 9}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(GetParam(), c.start);
        LibraryPtr library = NewLibrary();
        // The operations work on the index, so the library has to be read before the first of
        // them.
        ASSERT_EQ(library->ReadWrite(store.Stream()), 0);
        ASSERT_TRUE(library->IsEditable());
        c.run(library.get(), store.Stream(), c.start);
        ExpectInStep(library.get(), store.Stream());
    }
}

// SeekEntry opens the item so that its chunks can be walked as if it were a stream of its own;
// LeaveEntry must follow to close it again.
TEST_P(LibraryOperations, SeekEntryStandsAtTheKindTag) {
    Store store(GetParam(), Library({kDoorItem, kHallItem}));
    LibraryPtr library = NewLibrary();
    ASSERT_EQ(library->ReadWrite(store.Stream()), 0);
    K_Stream* stream = store.Stream();
    stream->SetDirection(kStreamReading);
    library->SeekEntry(stream, 1);
    std::uint32_t kind = 0;
    EXPECT_EQ(stream->ReadWriteValue(&kind, kValueBig32), 0);
    EXPECT_EQ(kind, Tag("PRSM"));
    std::vector<std::uint32_t> tags;
    // The tag is 0 once the item has no more chunks. EndChunk passes over the payload, which is
    // not read here.
    while (const std::uint32_t tag = stream->ReadChunkTag()) {
        tags.push_back(tag);
        stream->EndChunk();
    }
    library->LeaveEntry(stream);
    EXPECT_EQ(tags, (std::vector<std::uint32_t>{Tag("VERS"), Tag("NAME"), Tag("TXTB")}));
    // The second item is the last, so leaving it ends at the end of the file.
    EXPECT_EQ(stream->Position(), stream->Length());
}

// Runs the parameterised tests twice, with "Memory" or "Disk" at the end of their names.
INSTANTIATE_TEST_SUITE_P(MemoryAndDisk, LibraryOperations, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Disk" : "Memory"; });

// An edit moves the bytes behind it and rewrites sizes, which relies on the file being understood
// to its end. Where it is not, the operations answer -1 and leave the bytes as they were.
TEST(LibraryFile, ChangesAreRefusedWhereTheFileMayNotBeEdited) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"no library", Chunk("FORM", Text("KMDL"))},
        {"trailing bytes after the container", Join({Library({kDoorItem}), Bytes{0, 0}})},
        {"a damaged item",
         Library({kDoorItem, Item("PRSM", IconChunk(IconImage(), MaskImage(), 3))})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Store store(false, bytes);
        LibraryPtr library = NewLibrary();
        // The result is not checked, as it differs between the cases; IsEditable is what counts.
        library->ReadWrite(store.Stream());
        EXPECT_FALSE(library->IsEditable());
        EXPECT_EQ(WritePayload(library.get(), store.Stream(), -1, Text("PRSM")), -1);
        EXPECT_EQ(library->RenameEntry(store.Stream(), 0, "X"), -1);
        EXPECT_EQ(library->DeleteEntry(store.Stream(), 0), -1);
        EXPECT_EQ(Store::ContentsOf(store.Stream()), bytes);
    }
    // An index outside the list.
    Store store(false, Library({kDoorItem}));
    LibraryPtr library = NewLibrary();
    library->ReadWrite(store.Stream());
    // This library may be edited, so the refusal comes from the index alone. A rename does not
    // take -1 as the end of the list, unlike a write.
    EXPECT_EQ(library->DeleteEntry(store.Stream(), 1), -1);
    EXPECT_EQ(library->RenameEntry(store.Stream(), -1, "X"), -1);
}

// The write is let go 10 bytes past the file's present length, while the new item needs 56: 12 of
// header and 44 of payload. It therefore fails partway, when the file may already be changed, and
// the index must be taken from the file again.
TEST(LibraryFile, AFailingDiskReadsTheIndexAgainAndReportsTheError) {
    TempFolder folder;
    const Bytes bytes = Library({kDoorItem, kHallItem});
    folder.Write("FULL.SLB", bytes);
    SetWriteFault("FULL.SLB", static_cast<std::int32_t>(bytes.size()) + 10);
    FilePtr file = FileIn(folder, "FULL.SLB");
    file->SetDirection(kStreamReading);
    ASSERT_EQ(file->Open(), 0);
    LibraryPtr library = NewLibrary();
    ASSERT_EQ(library->ReadWrite(file.get()), 0);
    // Clears alerts of earlier tests, so that exactly one is expected below.
    ResetHeadlessAlerts();
    EXPECT_EQ(WritePayload(library.get(), file.get(), 0, Join({Text("PRSM"), Bytes(40, 7)})), -1);
    // Taken off at once, as the fault is global and would reach later writes.
    SetWriteFault(nullptr, 0);
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{"Error in saving file \"FULL.SLB.\""}));
    // The index is what the file now holds, never pointing outside it.
    const std::int32_t length = file->Length();
    for (std::int32_t i = 0; i < library->Count(); ++i)
        EXPECT_LE(library->EntryAt(i)->Offset() + library->EntryAt(i)->ChunkSize() - 4, length);
    file->Close();
}

// ---- damaged files -----------------------------------------------------------------------------

struct ReadOutcome {
    std::int32_t result;
    std::int32_t count;
};

// The store is gone when this returns, so a library handed back through the second argument must
// not need its stream any more.
ReadOutcome ReadLibrary(const Bytes& bytes, LibraryPtr* kept = nullptr) {
    Store store(false, bytes);
    LibraryPtr library = NewLibrary();
    const std::int32_t result = library->ReadWrite(store.Stream());
    // The count is taken before the library may be moved out to the caller.
    const ReadOutcome outcome{result, library->Count()};
    if (kept) *kept = std::move(library);
    return outcome;
}

// Foreign things are passed over with result 0, and an item with an unknown legacy group still
// counts. Damage gives another result: -1 for a picture group or colour group that cannot be read,
// 1 for a name that claims 9 letters in a chunk with one. The item it lies in is dropped, and
// those before it stay.
TEST(LibraryFile, DamagedFilesKeepTheItemsBeforeTheDamage) {
    const Bytes good = Library({kDoorItem});
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t result;
        std::int32_t count;
    };
    const std::vector<Case> cases = {
        {"not 'CAT '", Chunk("FORM", Join({Text("KCLP"), kDoorItem})), 0, 0},
        {"a container of another form", Library({kDoorItem}, "XXXX"), 0, 0},
        {"an item of form 'XXXX' is skipped", Library({Item("PRSM", {}, "XXXX"), kDoorItem}), 0, 1},
        {"other chunks between items are skipped", Library({Chunk("JUNK", {1}), kDoorItem}), 0, 1},
        {"an icon group of version 3",
         Library({kDoorItem, Item("PRSM", IconChunk(IconImage(), MaskImage(), 3))}), -1, 1},
        {"a legacy group without 'CMAP'",
         Library({kDoorItem, Item("PRSM", Chunk("CGRP", Join({Be32(2), Chunk("XMAP", {})})))}), -1,
         1},
        {"a legacy group of another version is skipped",
         Library({Item("PRSM", Chunk("CGRP", Join({Be32(5), Chunk("XMAP", {})})))}), 0, 1},
        {"a sub-chunk tagged with four zero bytes is skipped",
         Library({Item("PRSM", Chunk(std::string("\0\0\0\0", 4), {1})), kDoorItem}), 0, 2},
        {"a name longer than its chunk", Library({kDoorItem, Item("PRSM", Chunk("NAME", {9, 1}))}),
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome outcome = ReadLibrary(c.bytes);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.count, c.count);
    }
}

// The first item carries pictures, so the cuts fall into headers, names and image data alike. An
// item counts from the cut at which its last byte is there; the second never counts within the
// loop, because the full length is left out.
TEST(LibraryFile, ACutAtAnyByteKeepsTheWholeItemsBeforeIt) {
    const Bytes first =
        Item("PRSM", Join({VersChunk(), NameChunk("A"), IconChunk(IconImage(), MaskImage())}));
    const Bytes second = kDoorItem;
    const Bytes bytes = Library({first, second});
    // The container's header takes the first 12 bytes.
    const std::size_t firstEnd = 12 + first.size();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const ReadOutcome outcome = ReadLibrary(Bytes(bytes.begin(), bytes.begin() + cut));
        const std::int32_t whole = cut >= firstEnd ? 1 : 0;
        ASSERT_EQ(outcome.count, whole) << "cut at " << cut;
    }
    EXPECT_EQ(ReadLibrary(bytes).count, 2);
}

// A refused icon costs only itself: the read still succeeds, and the item keeps its mask and its
// centre.
TEST(LibraryFile, PicturesThatDoNotDescribeAnIconAreRefused) {
    struct Case {
        const char* name;
        Bytes icon;
        bool kept;
    };
    // The numbers in a record are width, height, depth, row bytes and image bytes; the last but
    // one before the end is the colour count, and the last says how many bytes follow. Rows may be
    // wider than the picture, as 52 for 50 pixels, so long as the image bytes are rows times row
    // bytes: 52 x 50 = 2600.
    const std::vector<Case> cases = {
        {"a good icon", IconImage(), true},
        {"49 pixels wide", ImageRecord(49, 50, 8, 50, 2500, 256, 2500), false},
        // A few bytes declaring 1 GB: an icon is believed only at its cell's size.
        {"32767 x 32767", ImageRecord(32767, 32767, 8, 32767, 0x7FFFFFFF, 256, 0), false},
        {"depth 4", ImageRecord(50, 50, 4, 50, 2500, 16, 2500), false},
        {"row bytes shorter than a row", ImageRecord(50, 50, 8, 40, 2000, 256, 2000), false},
        {"image bytes not rows x row bytes", ImageRecord(50, 50, 8, 50, 2600, 256, 2600), false},
        {"image bytes past 'DATA'", ImageRecord(50, 50, 8, 50, 2500, 256, 2400), false},
        {"wider rows than needed", ImageRecord(50, 50, 8, 52, 2600, 256, 2600), true},
    };
    // The pointer serves only as a switch: null reads the pictures into bitmaps of their own,
    // anything else into the 3-D strips. The rules must be the same on both ways.
    for (K_IconStrip** strip : {static_cast<K_IconStrip**>(nullptr), &gIconStrip3D}) {
        MakeGalleryIconStrips();
        gCurrentIconStrip = strip ? gIconStrip3D : nullptr;
        gCurrentMaskStrip = strip ? gMaskStrip3D : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (strip ? " into a strip" : " of its own"));
            // Lives inside the loop, so the library is gone before the strips its items may point
            // into are freed.
            LibraryPtr library;
            const ReadOutcome outcome = ReadLibrary(
                Library({Item("PRSM", Join({NameChunk("A"), IconChunk(c.icon, MaskImage())}))}),
                &library);
            EXPECT_EQ(outcome.result, 0);
            ASSERT_EQ(outcome.count, 1);
            const K_LibraryItem* item = library->ItemAt(0);
            EXPECT_EQ(item->Icon() != nullptr, c.kept);
            EXPECT_NE(item->Mask(), nullptr);
            EXPECT_EQ(item->Centre(), (IconRecord{1, 2, 3}));
        }
        FreeGalleryIconStrips();
    }
}

// Items read into strips share one bitmap per strip and differ only in their rectangles. The
// second item has the second cell, rows 50 to 100, for both icon and mask.
TEST(LibraryFile, PicturesReadIntoStripsTakeTheNextCells) {
    MakeGalleryIconStrips();
    gCurrentIconStrip = gIconStrip2D;
    gCurrentMaskStrip = gMaskStrip2D;
    const Bytes item = Item("PRSM", IconChunk(IconImage(), MaskImage()));
    LibraryPtr library;
    ASSERT_EQ(ReadLibrary(Library({item, item}), &library).count, 2);
    const LibraryIcons& second = library->ItemAt(1)->Icons();
    EXPECT_EQ(second.icon, gIconStrip2D->Bitmap());
    EXPECT_EQ(second.iconStrip, gIconStrip2D);
    EXPECT_EQ(second.maskStrip, gMaskStrip2D);
    EXPECT_EQ(second.iconRect.top, 50);
    EXPECT_EQ(second.maskRect.bottom, 100);
    EXPECT_EQ(gIconStrip2D->Count(), 2);
    // Released first, because its items still point to the strips.
    library.reset();
    FreeGalleryIconStrips();
}

// These pictures bring no colours of their own and take them from the 'CGRP' in front: the icon
// from the first map, the mask from the second.
TEST(LibraryFile, LegacyColourMapsColourThePictures) {
    Bytes map;
    for (std::int32_t i = 0; i < 256; ++i) {
        // Only entry 5 is red. The icon is filled with the value 5, so it comes out red only if
        // this map is used and indexed rightly.
        const Bytes entry = Be32(i == 5 ? 0xFF0000 : 0xFFFFFF);
        map.insert(map.end(), entry.begin(), entry.end());
    }
    const Bytes legacy =
        Chunk("CGRP",
              Join({Be32(2), Chunk("CMAP", map), Chunk("CMAP", Join({Be32(0xFFFFFF), Be32(0)}))}));
    const Bytes icon = ImageRecord(50, 50, 8, 50, 2500, 0, 2500, 5);
    // At one bit per pixel a row of 50 needs 7 bytes, and 50 rows make 350. All bits are set, so
    // the mask takes entry 1 of its map, which is black.
    const Bytes mask = ImageRecord(50, 50, 1, 7, 350, 0, 350, 0xFF);
    LibraryPtr library;
    const ReadOutcome outcome =
        ReadLibrary(Library({Item("PRSM", Join({legacy, IconChunk(icon, mask)}))}), &library);
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.count, 1);
    K_Offscreen* picture = library->ItemAt(0)->Icon();
    ASSERT_NE(picture, nullptr);
    const RgbColor red = picture->GetPixel(10, 10);
    // The limits accept a close colour, not just the exact one.
    EXPECT_GT(red.red, 0xF000);
    EXPECT_LT(red.green, 0x1000);
    const RgbColor black = library->ItemAt(0)->Mask()->GetPixel(3, 3);
    EXPECT_LT(black.red, 0x1000);
}

}  // namespace

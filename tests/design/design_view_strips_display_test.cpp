// The design view's strips on a real window under Wine, driven by real mouse moves: the strip
// that names the object under the pointer (its Quake entity kind, label or anchor), framed and
// filled in grey with its text over a shadow, the status strip drawn last; empty over empty
// space; and no object read once it has left the world and been freed.  Also 'OBJP', which opens
// the object properties for one selected object only.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/document.h"
#include "app/document_editor.h"
#include "core/stream.h"
#include "design/design_view.h"
#include "design/info_strips.h"
#include "gui_harness.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/edit_target.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model_test_support.h"
#include "ui_display_support.h"
#include "view_host_window.h"

namespace {

constexpr std::int32_t FourCc(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}

using Pixels = std::vector<std::uint32_t>;

const std::uint32_t kBlack = gui::Rgb(0, 0, 0);
const std::uint32_t kGrey = gui::Rgb(0xC0, 0xC0, 0xC0);
const std::uint32_t kShadow = gui::Rgb(0xDD, 0xDD, 0xDD);

class DesignViewStrips : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        if (!gUndoStack) {
            StartUndoStack();
            ownsUndoStack_ = true;
        }
        ResetUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        document_->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        nailgun_ = NewBox(-64, -32, 64, 32);
        QuakeEntityRecord record{};
        record.entityKind = 57;
        K_AttachmentList* attachments = nailgun_->GetAttachments();
        attachments->Add(kTagQuake, kQuakeAttachmentKey, 5, &record, sizeof record);
        attachments->Add(kTagText, "door", 4, "north door", 11);
        nailgun_->SetAnchor("http://nail.gun/");
        World()->AddChild(nailgun_);
        other_ = NewBox(80, 40, 100, 60);
        World()->AddChild(other_);

        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{10, 10, 330, 250});
        host_ = new ViewHostWindow<K_DesignView>;
        host_->Init(nullptr);
        host_->SetRecord(ControllerRecord::New());
        document_->FillControllerRecord(host_);
        host_->SetCurrentLayer(document_->LayerAt(0));
        view_ = new K_DesignView;
        view_->Init(kPaneVerticalBar | kPaneHorizontalBar);
        view_->SetViewFlags(kViewStatusStrips | kViewLabelStrip);
        view_->SetDocument(document_);
        view_->AttachWindow(host_);
        host_->view = view_;
        host_->client = static_cast<HWND>(window->GetHwnd());
        window->AddPane(view_);
        view_->ComputeScrollLimits();
        view_->HandleCommand(FourCc('O', 'C', 'T', 'O'), 0);
        view_->Update(kUpdateFull);
        pane_ = static_cast<HWND>(view_->GetHwnd());
        gui::PumpPending();
        RECT client;
        GetClientRect(pane_, &client);
        width_ = client.right;
        strip_ = InfoStripRect(view_->ContentRect(), GetSystemMetrics(SM_CXHSCROLL));
    }
    void TearDown() override {
        host_->view = nullptr;
        UiDisplay::TearDown();
        host_->Free();
        ResetUndoStack();
        if (ownsUndoStack_) ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        document_->Destroy();
    }

    K_ObjectNode* World() const { return static_cast<K_ObjectNode*>(document_->World()); }
    K_ObjectNode* NewBox(double left, double bottom, double right, double top) {
        K_ObjectNode* box = NewRectBox(document_->Holder(), left, bottom, right, top, 0, 64);
        box->SetOutlineKind(2);
        box->SetLayer(document_->LayerAt(0), 0);
        return box;
    }
    void MoveTo(IntPoint at) {
        SendMessageA(pane_, WM_MOUSEMOVE, 0, MAKELPARAM(at.h, at.v));
        MSG pending;
        while (PeekMessageA(&pending, pane_, kMouseFeedbackMessage, kMouseFeedbackMessage,
                            PM_REMOVE)) {
        }
    }
    IntPoint PixelOf(double h, double v) const {
        return view_->WorldToScreen(Units(h), Units(v), kPanePoint);
    }
    // The strip's pixels, row by row.
    Pixels StripPixels() const {
        const Pixels all = gui::ClientPixels(pane_);
        Pixels strip;
        for (std::int32_t y = strip_.top; y < strip_.bottom; ++y)
            for (std::int32_t x = strip_.left; x < strip_.right && x < width_; ++x)
                strip.push_back(all[y * width_ + x]);
        return strip;
    }
    std::uint32_t At(const Pixels& strip, std::int32_t x, std::int32_t y) const {
        const std::int32_t stripWidth = std::min(strip_.right, width_) - strip_.left;
        return strip[(y - strip_.top) * stripWidth + (x - strip_.left)];
    }
    std::int32_t Count(const Pixels& strip, std::uint32_t colour) const {
        std::int32_t n = 0;
        for (std::int32_t y = strip_.top + 1; y < strip_.bottom - 1; ++y)
            for (std::int32_t x = strip_.left + 1; x < std::min(strip_.right, width_) - 1; ++x)
                n += At(strip, x, y) == colour;
        return n;
    }
    // The pixels where the strip differs from the empty one: its text.
    std::int32_t Ink(const Pixels& strip, const Pixels& blank) const {
        std::int32_t n = 0;
        for (std::size_t k = 0; k < strip.size() && k < blank.size(); ++k)
            n += strip[k] != blank[k];
        return n;
    }
    // The strip as DrawInfoStrip draws the text, in the same pane.
    Pixels StripShowing(const char* text) {
        view_->BeginPaneDrawing();
        DrawInfoStrip(strip_, text, view_->PortDepth());
        view_->EndPaneDrawing();
        return StripPixels();
    }

    ShadingTables tables_;
    K_Document* document_ = nullptr;
    K_ObjectNode* nailgun_ = nullptr;
    K_ObjectNode* other_ = nullptr;
    ViewHostWindow<K_DesignView>* host_ = nullptr;
    K_DesignView* view_ = nullptr;
    HWND pane_ = nullptr;
    std::int32_t width_ = 0;
    IntRect strip_;
    bool ownsUndoStack_ = false;
};

TEST_F(DesignViewStrips, OverAnObjectTheStripNamesItsKindFramedFilledAndShadowed) {
    const Pixels blank = StripShowing("");
    MoveTo(PixelOf(0, 0));
    const Pixels hovered = StripPixels();
    EXPECT_EQ(view_->StripSubject(kStatusStrip), nailgun_);
    // Framed in black and filled with the grey (as the screen's depth shows it), the text in
    // black over its light grey shadow.
    const std::int32_t right = std::min(strip_.right, width_) - 1;
    EXPECT_EQ(At(hovered, strip_.left, strip_.top), kBlack);
    EXPECT_EQ(At(hovered, strip_.left + 40, strip_.bottom - 1), kBlack);
    EXPECT_EQ(At(hovered, right - 2, strip_.top + 3), At(blank, right - 2, strip_.top + 3));
    // The screen font may smooth its edges: some of the ink lies between black and the grey.
    EXPECT_GT(Ink(hovered, blank), 40);
    EXPECT_GT(Count(hovered, kBlack), 0);
    if (view_->PortDepth() >= 24) {
        EXPECT_EQ(At(blank, strip_.left + 1, strip_.top + 1), kGrey);
        EXPECT_GT(Count(hovered, kShadow), 0);
    }
    // The status strip is drawn last over the anchor and label strips: it shows the kind.
    EXPECT_EQ(hovered, StripShowing("Super Nailgun"));
    EXPECT_NE(hovered, StripShowing("Database Text Label:  north door"));

    // Over empty space the strip empties.
    MoveTo(IntPoint{8, 8});
    EXPECT_EQ(StripPixels(), blank);
    EXPECT_EQ(view_->StripSubject(kStatusStrip), World());
}

TEST_F(DesignViewStrips, EachStripShowsItsOwnTextAndMovesWithinAnObjectDrawNothing) {
    struct Case {
        std::uint8_t flags;
        const char* text;
    };
    const Case cases[] = {
        {kViewLabelStrip, "Database Text Label:  north door"},
        {kViewStatusStrips, "Super Nailgun"},
        {kViewStatusStrips | kViewLabelStrip, "Super Nailgun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view_->SetViewFlags(c.flags);
        MoveTo(IntPoint{8, 8});
        MoveTo(PixelOf(0, 0));
        EXPECT_EQ(StripPixels(), StripShowing(c.text));
        // Scribbled over, the strip stays so while the pointer stays on the same object.
        const Pixels scribbled = StripShowing("scribble");
        MoveTo(PixelOf(4, 2));
        EXPECT_EQ(StripPixels(), scribbled);
    }
}

TEST_F(DesignViewStrips, NoFreedObjectIsReadAfterItLeftTheWorld) {
    MoveTo(PixelOf(0, 0));
    ASSERT_EQ(view_->StripSubject(kStatusStrip), nailgun_);
    view_->SelectObject(nailgun_, 1);
    ASSERT_EQ(view_->EditOperation(FourCc('C', 'L', 'E', 'R'), 0), 0);
    for (const InfoStripKind strip : {kAnchorStrip, kLabelStrip, kStatusStrip})
        EXPECT_EQ(view_->StripSubject(strip), nullptr);
    // An edit of another object begins a new step, which frees the cleared box.
    view_->SelectObject(other_, 1);
    view_->Nudge(VK_LEFT, 0);
    nailgun_ = nullptr;
    // A redraw refreshes the status strip: empty, not the freed box's kind.
    view_->Update(kUpdateFull);
    gui::PumpPending();
    const Pixels redrawn = StripPixels();
    // The same as a redraw shows with nothing named (drawn through the same off-screen copy).
    MoveTo(IntPoint{8, 8});
    view_->Update(kUpdateFull);
    gui::PumpPending();
    EXPECT_EQ(redrawn, StripPixels());
    EXPECT_NE(redrawn, StripShowing("Super Nailgun"));
    // And the strip names what lies under the pointer again.
    MoveTo(PixelOf(0, 0));
    EXPECT_EQ(view_->StripSubject(kStatusStrip), World());
}

}  // namespace

namespace {

std::vector<K_ObjectNode*> gPropertiesShownFor;

TEST_F(DesignViewStrips, ObjectPropertiesOpenOnlyForOneSelectedObject) {
    gPropertiesShownFor.clear();
    const ObjectPropertiesRunner installed = gObjectPropertiesRunner;
    gObjectPropertiesRunner = [](K_ObjectEditTarget* target, std::int32_t page,
                                 K_SceneHost*) -> std::int32_t {
        gPropertiesShownFor.push_back(target->Object());
        EXPECT_EQ(page, 1);
        return 0;
    };
    view_->SelectObject(nailgun_, 1);
    EXPECT_EQ(view_->HandleCommand(FourCc('O', 'B', 'J', 'P'), 0), 1);
    view_->SelectObject(other_, 0);
    view_->HandleCommand(FourCc('O', 'B', 'J', 'P'), 0);
    view_->SelectObject(nullptr, 1);
    view_->HandleCommand(FourCc('O', 'B', 'J', 'P'), 0);
    gObjectPropertiesRunner = installed;
    EXPECT_EQ(gPropertiesShownFor, std::vector<K_ObjectNode*>{nailgun_});
}

}  // namespace

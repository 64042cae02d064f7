// A document's windows on real windows under Wine, in the program's own process: an editor
// taking over a design or tumble editor's window and giving it back, the windows' closing with
// the view numbers, the bars around full screen, and the glyph pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/stand_in_editor.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "draw/offscreen.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "model/view_record.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

class DocumentDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        startup_ = MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        design_ = frame_->DesignWindow();
        ASSERT_NE(design_, nullptr);
        ASSERT_EQ(design_->PaneCount(), 1);
    }
    void TearDown() override { CloseEveryFrame(); }

    K_StandInEditor* Editor(std::int32_t kind) const {
        return dynamic_cast<K_StandInEditor*>(document_->FindChildController(kind));
    }
    // An editor of the kind on the world, opened from the window in front as the editors do.
    K_StandInEditor* Open(std::int32_t kind) {
        document_->ShowEditor(nullptr, kFixedOne, nullptr, kind);
        gui::PumpPending();
        return Editor(kind == 7 || kind == 8 ? kSurfaceEditorKind : kind);
    }
    // What the editor's pane answers when it is done: the window goes back.
    void Done(K_Window* window) {
        EXPECT_EQ(window->ReceiveCommand(kRestorePanesCommand, 0), 1);
        gui::PumpPending();
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_Window* design_ = nullptr;
};

TEST_F(DocumentDisplay, ASurfaceEditorTakesOverTheDesignWindowAndGivesItBack) {
    K_Pane* own = design_->PaneAtIndex(0);
    const NativeWindow handle = design_->GetHwnd();
    const std::int32_t windows = frame_->WindowCount();

    K_StandInEditor* surface = Open(7);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Window(), design_);  // no window of its own
    EXPECT_EQ(frame_->WindowCount(), windows);
    EXPECT_EQ(document_->SavedWindowA(), design_);
    EXPECT_EQ(document_->PaneSwapMode(), 0);
    ASSERT_EQ(design_->PaneCount(), 1);
    EXPECT_NE(design_->PaneAtIndex(0), own);

    Done(design_);
    EXPECT_EQ(Editor(kSurfaceEditorKind), nullptr);
    EXPECT_EQ(document_->SavedWindowA(), nullptr);
    ASSERT_EQ(design_->PaneCount(), 1);
    EXPECT_EQ(design_->PaneAtIndex(0), own);
    EXPECT_EQ(design_->GetHwnd(), handle);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(handle)));
    EXPECT_EQ(Editor(kDesignEditorKind)->Window(), design_);
    EXPECT_EQ(frame_->WindowCount(), windows);
}

TEST_F(DocumentDisplay, StackedEditorsGiveTheWindowBackOneAtATimeOrTogether) {
    K_Pane* own = design_->PaneAtIndex(0);
    for (const std::int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // A tumble editor takes the design window (set A), a surface editor the tumble's (B).
        K_StandInEditor* tumble = Open(kTumbleEditorKind);
        ASSERT_NE(tumble, nullptr);
        EXPECT_EQ(tumble->Window(), design_);
        K_Pane* tumblePane = design_->PaneAtIndex(0);
        K_StandInEditor* surface = Open(8);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Window(), design_);
        EXPECT_EQ(document_->SavedWindowA(), design_);
        EXPECT_EQ(document_->SavedWindowB(), design_);
        EXPECT_EQ(document_->PaneSwapMode(), 1);

        if (mode == 1) {
            Done(design_);  // back to the tumble editor
            EXPECT_EQ(Editor(kSurfaceEditorKind), nullptr);
            EXPECT_EQ(design_->PaneAtIndex(0), tumblePane);
            EXPECT_EQ(document_->PaneSwapMode(), 0);
            EXPECT_EQ(document_->SavedWindowB(), nullptr);
        } else {
            document_->SetPaneSwapMode(2);  // both at once
        }
        Done(design_);
        EXPECT_EQ(Editor(kSurfaceEditorKind), nullptr);
        EXPECT_EQ(Editor(kTumbleEditorKind), nullptr);
        EXPECT_EQ(document_->SavedWindowA(), nullptr);
        ASSERT_EQ(design_->PaneCount(), 1);
        EXPECT_EQ(design_->PaneAtIndex(0), own);
        EXPECT_EQ(Editor(kDesignEditorKind)->ViewNumber(), 0);
    }
}

TEST_F(DocumentDisplay, ClosingATakenOverWindowClosesItsEditorsAndFreesTheirViewNumbers) {
    IntRect rect;
    design_->GetContentRect(&rect);
    ChildWindowPlacement place;
    place.words[0] = rect.left + 30;
    place.words[1] = rect.top + 30;
    place.words[2] = rect.right + 30;
    place.words[3] = rect.bottom + 30;
    document_->OpenChildWindow(place, kViewFront);
    gui::PumpPending();
    ASSERT_EQ(document_->ChildCount(), 3);
    auto* front = static_cast<K_StandInEditor*>(document_->ChildAt(0));  // activated: in front
    ASSERT_EQ(front->ViewKind(), kViewFront);
    EXPECT_EQ(front->ViewNumber(), 1);
    K_Window* frontWindow = front->Window();

    // The surface editor takes the Front view's window; that window is closed for good.
    K_StandInEditor* surface = Open(7);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Window(), frontWindow);
    frontWindow->Destroy();
    gui::PumpPending();
    EXPECT_EQ(Editor(kSurfaceEditorKind), nullptr);
    EXPECT_EQ(document_->ChildCount(), 2);  // the Top view and the walk window
    EXPECT_EQ(document_->SavedWindowA(), nullptr);

    // Its view number is free again, and after every window closed, so is the Top's.
    document_->OpenChildWindow(place, kViewRight);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document_->ChildAt(0))->ViewNumber(), 1);
    Open(7);  // a take-over left open when everything closes
    document_->WindowEvent(7);
    gui::PumpPending();
    EXPECT_EQ(document_->ChildCount(), 0);
    EXPECT_EQ(document_->SavedWindowA(), nullptr);
    document_->OpenChildWindow(place, kViewTop);
    EXPECT_EQ(static_cast<K_StandInEditor*>(document_->ChildAt(0))->ViewNumber(), 0);
}

TEST_F(DocumentDisplay, AnObjectGoingAwayEndsItsEditorsAndTheirWindowsGoBack) {
    K_ModelObject* box = document_->Holder()->NewModelObject();
    box->Init(document_->Holder());
    box->MakeGroup();
    document_->World()->AddChild(box);
    K_Pane* own = design_->PaneAtIndex(0);

    // A tumble editor of the box takes the design window; it goes with the box.
    document_->ShowEditor(box, kFixedOne, nullptr, kTumbleEditorKind);
    gui::PumpPending();
    ASSERT_NE(Editor(kTumbleEditorKind), nullptr);
    document_->ObjectChanged(box, 4);
    gui::PumpPending();
    EXPECT_EQ(Editor(kTumbleEditorKind), nullptr);
    EXPECT_EQ(document_->SavedWindowA(), nullptr);
    EXPECT_EQ(design_->PaneAtIndex(0), own);
    EXPECT_TRUE(design_->IsVisible());

    // Under a surface editor of the world that took its window, it goes too; the surface
    // editor stays and gives the window back to the design view afterwards.
    document_->ShowEditor(box, kFixedOne, nullptr, kTumbleEditorKind);
    gui::PumpPending();
    K_StandInEditor* surface = Open(7);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(document_->SavedWindowB(), design_);
    document_->ObjectChanged(box, 4);
    gui::PumpPending();
    EXPECT_EQ(Editor(kTumbleEditorKind), nullptr);
    EXPECT_EQ(Editor(kSurfaceEditorKind), surface);
    EXPECT_EQ(document_->SavedWindowB(), nullptr);
    Done(design_);
    EXPECT_EQ(Editor(kSurfaceEditorKind), nullptr);
    ASSERT_EQ(design_->PaneCount(), 1);
    EXPECT_EQ(design_->PaneAtIndex(0), own);
}

TEST_F(DocumentDisplay, FullScreenHidesTheBarsAndShowsThoseThatWereShownAfterwards) {
    K_Window* tools = document_->MakeBarWindow(kToolBarKind);
    K_Window* designBar = document_->MakeBarWindow(kDesignBarKind);
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(designBar, nullptr);
    tools->Show();
    designBar->Hide();
    K_StandInEditor* walk = Editor(kWalkWindowKind);
    ASSERT_NE(walk, nullptr);
    K_Window* walkWindow = walk->Window();

    document_->SetFullScreen(walk, 1);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 1);
    EXPECT_FALSE(tools->IsVisible());
    EXPECT_NE(walk->Window(), walkWindow);  // its pane went to the full-screen window
    ASSERT_NE(walk->Window(), nullptr);
    EXPECT_EQ(walk->Window()->PaneCount(), 1);

    document_->SetFullScreen(walk, 0);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 0);
    EXPECT_TRUE(tools->IsVisible());
    EXPECT_FALSE(designBar->IsVisible());
    EXPECT_EQ(walk->Window()->PaneCount(), 1);
}

TEST_F(DocumentDisplay, TheGlyphPicturesAreDrawn) {
    for (std::int32_t i = 0; i < K_Document::kGlyphCount; ++i) {
        K_Offscreen* glyph = document_->Glyph(i);
        ASSERT_NE(glyph, nullptr) << i;
        IntRect bounds;
        glyph->GetBounds(&bounds);
        EXPECT_EQ(bounds, (IntRect{0, 0, 16, 16})) << i;
    }
    // 'W', inverted: white strokes on black, whatever face stands in for the button font.
    K_Offscreen* w = document_->Glyph(3);
    std::int32_t white = 0;
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            white += w->GetPixel(x, y).red > 0x8000 ? 1 : 0;
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 16 * 16 / 2);
}

}  // namespace

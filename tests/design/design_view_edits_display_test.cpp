// A new document's design views on real windows under Wine, driven with mouse and menu messages:
// Edit > Hide Selected, Show All, Lock Selected and Unlock All; a colour from the colour bar and
// the opacity commands on the selection, each one undo step; a zoom that projects the outlines
// again; Edit Surface opening the surface editor; the selection marks of a second design view
// of the same document kept in step; and the layer rows' move of the selection, lock and hide.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/document_editor.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app_display_support.h"
#include "core/array.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "design/layer_list_pane.h"
#include "design/layer_row_menu.h"
#include "design/tool_codes.h"
#include "design_window_fixture.h"
#include "gui_harness.h"
#include "math/transform.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/surface.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "model_test_support.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "ui/window_host.h"
#include "ui_display_support.h"

namespace {

constexpr std::int32_t FourCc(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}

// The Edit menu (menu 2): 5012 + 128 + item, separators counted.
constexpr WPARAM kEditUndo = 5012 + (2 << 6) + 1;
constexpr WPARAM kEditHideSelected = 5012 + (2 << 6) + 11;
constexpr WPARAM kEditShowAll = 5012 + (2 << 6) + 12;
constexpr WPARAM kEditLockSelected = 5012 + (2 << 6) + 13;
constexpr WPARAM kEditUnlockAll = 5012 + (2 << 6) + 14;

class DesignViewEdits : public DesignWindowFixture {
protected:
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        DesignWindowFixture::TearDown();
    }

    // A box of the world from (left, bottom) to (right, top), z from 0 to 64, never edited.
    K_ObjectNode* AddBox(double left, double bottom, double right, double top) {
        K_ObjectNode* box = AddWorldBox(left, bottom, right, top, 0, 64);
        for (K_DesignView* view : Views())
            box->EnsureViewOutline(view->Record());
        RedrawAll();
        return box;
    }
    // Every design view of the document.
    std::vector<K_DesignView*> Views() const {
        std::vector<K_DesignView*> views;
        for (std::int32_t i = 0; i < document_->ChildCount(); ++i)
            if (auto* window = dynamic_cast<K_DesignWindow*>(document_->ChildAt(i)))
                if (auto* view = dynamic_cast<K_DesignView*>(window->View())) views.push_back(view);
        return views;
    }
    // A second Top view of the document, or null.
    K_DesignView* OpenSecondView() {
        ChildWindowPlacement placement;
        document_->OpenChildWindow(placement, kViewTop);
        gui::PumpPending();
        const std::vector<K_DesignView*> views = Views();
        if (views.size() != 2) return nullptr;
        return views[0] == view_ ? views[1] : views[0];
    }
    void RedrawAll() {
        for (K_DesignView* view : Views())
            view->Update(kUpdateFull);
        gui::PumpPending();
    }
    static IntPoint PixelOf(K_DesignView* view, double x, double y) {
        const FixedVector3 inView =
            view->Record()->ProjectPoint(0, FixedVector3{Units(x), Units(y), Units(32)});
        return view->WorldToScreen(inView.x, inView.y, kPanePoint);
    }
    static HWND Pane(K_Pane* pane) { return static_cast<HWND>(pane->GetHwnd()); }
    // One mouse message, the pane's own feedback messages that it posts taken off the queue (as
    // the tracking loop would).
    static void Send(K_Pane* pane, UINT message, WPARAM keys, IntPoint at) {
        SendMessageA(Pane(pane), message, keys, MAKELPARAM(at.h, at.v));
        MSG pending;
        while (PeekMessageA(&pending, Pane(pane), kMouseFeedbackMessage, kMouseFeedbackMessage,
                            PM_REMOVE)) {
        }
    }
    static void Click(K_Pane* pane, IntPoint at, WPARAM keys = 0) {
        Send(pane, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        Send(pane, WM_LBUTTONUP, keys, at);
        gui::PumpPending();
    }
    static void DoubleClick(K_Pane* pane, IntPoint at) {
        Send(pane, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(pane, WM_LBUTTONUP, 0, at);
        Send(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        Send(pane, WM_LBUTTONUP, 0, at);
        gui::PumpPending();
    }
    static void Drag(K_Pane* pane, IntPoint from, IntPoint to) {
        Send(pane, WM_LBUTTONDOWN, MK_LBUTTON, from);
        Send(pane, WM_MOUSEMOVE, MK_LBUTTON, IntPoint{(from.h + to.h) / 2, (from.v + to.v) / 2});
        Send(pane, WM_MOUSEMOVE, MK_LBUTTON, to);
        Send(pane, WM_LBUTTONUP, 0, to);
        gui::PumpPending();
    }
    void Menu(WPARAM item) {
        SendMessageA(static_cast<HWND>(frame_->Hwnd()), WM_COMMAND, item, 0);
        gui::PumpPending();
    }
    std::int32_t SelectedCount() const { return view_->SelectionList()->Count(); }
    // The view's pixels as drawn now, and as a full redraw draws them.
    static std::vector<std::uint32_t> Pixels(K_Pane* pane) { return gui::ClientPixels(Pane(pane)); }
    static std::vector<std::uint32_t> Redrawn(K_Pane* pane) {
        pane->Update(kUpdateFull);
        gui::PumpPending();
        return Pixels(pane);
    }
};

TEST_F(DesignViewEdits, HideSelectedAndShowAllFromTheEditMenuUndoInOneStep) {
    K_ObjectNode* box = AddBox(60, -30, 140, 30);
    const std::vector<std::uint32_t> empty = [&] {
        box->SetOwnFlags(kNodeHidden);
        auto pixels = Redrawn(view_);
        box->SetOwnFlags(0);
        return pixels;
    }();
    Click(view_, PixelOf(view_, 100, 0));
    ASSERT_EQ(SelectedCount(), 1);
    const std::vector<std::uint32_t> selected = Redrawn(view_);
    ASSERT_NE(selected, empty);

    Menu(kEditHideSelected);
    EXPECT_TRUE(box->GetDisplayFlags() & kNodeHidden);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(Pixels(view_), empty);
    Menu(kEditUndo);
    EXPECT_FALSE(box->GetDisplayFlags() & kNodeHidden);
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_EQ(Pixels(view_), selected);

    // Show All brings back every hidden object, selected or not; it is no undo step.
    Menu(kEditHideSelected);
    ASSERT_TRUE(box->GetDisplayFlags() & kNodeHidden);
    Menu(kEditShowAll);
    EXPECT_FALSE(box->GetDisplayFlags() & kNodeHidden);
    EXPECT_NE(Pixels(view_), empty);
}

TEST_F(DesignViewEdits, ALockedObjectStaysPutUnderAPressUntilUnlockAll) {
    K_ObjectNode* box = AddBox(60, -30, 140, 30);
    const IntPoint centre = PixelOf(view_, 100, 0);
    const IntPoint away{centre.h + 40, centre.v + 24};
    const auto position = [&] { return box->LocalTransform()->GetPosition(); };
    Click(view_, centre);
    ASSERT_EQ(SelectedCount(), 1);
    Menu(kEditLockSelected);
    EXPECT_TRUE(box->GetDisplayFlags() & kNodeLocked);
    EXPECT_EQ(SelectedCount(), 0);
    const FixedVector3 before = position();
    Drag(view_, centre, away);
    EXPECT_EQ(position(), before);
    EXPECT_EQ(SelectedCount(), 0);

    // Undo gives back the unlocked, selected object in one step.
    Menu(kEditUndo);
    EXPECT_FALSE(box->GetDisplayFlags() & kNodeLocked);
    EXPECT_EQ(SelectedCount(), 1);

    Menu(kEditLockSelected);
    ASSERT_TRUE(box->GetDisplayFlags() & kNodeLocked);
    Menu(kEditUnlockAll);
    EXPECT_FALSE(box->GetDisplayFlags() & kNodeLocked);
    Drag(view_, centre, away);
    EXPECT_NE(position(), before);
}

TEST_F(DesignViewEdits, TheColourBarsColourAndTheOpacityCommandsGoToTheSelection) {
    K_ObjectNode* first = AddBox(-160, -30, -80, 30);
    K_ObjectNode* second = AddBox(80, -30, 160, 30);
    const RgbColor red{0xFFFF, 0, 0};
    const RgbColor blue{0, 0, 0xFFFF};
    first->SetColour(red, 0xFFFF, 1);
    second->SetColour(blue, 0x2000, 1);
    RedrawAll();
    Click(view_, PixelOf(view_, -120, 0));
    Click(view_, PixelOf(view_, 120, 0), MK_SHIFT);
    ASSERT_EQ(SelectedCount(), 2);
    const std::vector<std::uint32_t> before = Pixels(view_);

    // A double click on the colour bar: every selected object takes its colour, with the first
    // object's opacity.
    auto* bar = dynamic_cast<K_ColorBarPane*>(window_->SharedPart(kColourBarKind));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetHwnd(), nullptr);
    const RgbColor green{0, 0xFFFF, 0};
    bar->SetColor(green);
    DoubleClick(bar, IntPoint{4, 4});
    for (K_ObjectNode* box : {first, second}) {
        EXPECT_EQ(box->GetColour(2), green);
        EXPECT_EQ(box->GetOpacity(), 0xFFFF);
    }
    Menu(kEditUndo);
    EXPECT_EQ(first->GetColour(2), red);
    EXPECT_EQ(second->GetColour(2), blue);
    EXPECT_EQ(second->GetOpacity(), 0x2000);
    EXPECT_EQ(Pixels(view_), before);

    // The transparent button's double click: both take the first object's colour, transparent.
    K_PalettePane* pane = window_->PalettePane(kOpacityPalettePaneKind);
    ASSERT_NE(pane, nullptr);
    if (!pane->GetHwnd()) window_->WindowOfKind(kPaletteWindowKind)->AddPane(pane);
    gui::PumpPending();
    K_ButtonGroup* palette = pane->ButtonGroup();
    ASSERT_NE(palette, nullptr);
    std::int32_t index = 0;
    while (index < palette->ButtonCount() && palette->GetButtonKind(index) != kToolTransparent)
        ++index;
    ASSERT_LT(index, palette->ButtonCount());
    IntRect button;
    palette->GetButtonRect(index, &button);
    DoubleClick(pane, IntPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    for (K_ObjectNode* box : {first, second}) {
        EXPECT_EQ(box->GetColour(2), red);
        EXPECT_EQ(box->GetOpacity(), 0);
    }
    Menu(kEditUndo);
    EXPECT_EQ(second->GetColour(2), blue);
    EXPECT_EQ(second->GetOpacity(), 0x2000);
    EXPECT_EQ(first->GetOpacity(), 0xFFFF);

    // 'TLUC' through the program's command path: translucent, the first object's colour.
    PostShellCommand(FourCc('T', 'L', 'U', 'C'));
    gui::PumpPending();
    for (K_ObjectNode* box : {first, second}) {
        EXPECT_EQ(box->GetColour(2), red);
        EXPECT_EQ(box->GetOpacity(), 0x8000);
    }
    Menu(kEditUndo);
    EXPECT_EQ(second->GetColour(2), blue);
    EXPECT_EQ(second->GetOpacity(), 0x2000);
}

TEST_F(DesignViewEdits, AZoomProjectsUneditedObjectsAgainForDrawingAndPicking) {
    K_ObjectNode* box = AddBox(40, 10, 60, 30);
    // A click of the zoom-in tool doubles the zoom about the point clicked.
    const double before = view_->Zoom();
    window_->ToolChosen(kToolZoomIn, 0, 1);
    Click(view_, PixelOf(view_, 20, 0));
    ASSERT_DOUBLE_EQ(view_->Zoom(), 2 * before);
    window_->ToolChosen(kToolSelect, 0, 1);
    gui::PumpPending();
    const std::vector<std::uint32_t> zoomed = Pixels(view_);
    // The same view with its outlines made afresh.
    box->FreeViewOutline(view_->Record());
    box->EnsureViewOutline(view_->Record());
    EXPECT_EQ(Redrawn(view_), zoomed);
    // A press where the box's corner lies now selects it (at the old scale it lay elsewhere).
    Click(view_, PixelOf(view_, 58, 28));
    ASSERT_EQ(SelectedCount(), 1);
    EXPECT_EQ(view_->SelectionList()->PointerAt(0), box);
}

TEST_F(DesignViewEdits, EditSurfaceOnAFaceOpensTheSurfaceEditorOnThatSurface) {
    K_ObjectNode* box = AddBox(60, -30, 140, 30);
    window_->ToolChosen(kToolEditSurface, 0, 1);
    // A first click selects; a click on the right edge then grabs that face.
    Click(view_, PixelOf(view_, 100, 0));
    ASSERT_EQ(SelectedCount(), 1);
    Click(view_, PixelOf(view_, 140, 0));
    const std::int16_t face = box->GetSecondSelectedIndex();
    ASSERT_GE(face, 0);
    K_DocumentEditor* editor = nullptr;
    for (std::int32_t i = 0; i < document_->ChildCount(); ++i)
        if (document_->ChildAt(i)->Kind() == kSurfaceEditorKind)
            editor = dynamic_cast<K_DocumentEditor*>(document_->ChildAt(i));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditedObject(), box);
    EXPECT_EQ(editor->Surface(), static_cast<K_Object*>(box->GetSurface(face)));
}

TEST_F(DesignViewEdits, AClickSelectionShowsItsMarksInEveryDesignViewOfTheDocument) {
    K_DesignView* other = OpenSecondView();
    ASSERT_NE(other, nullptr);
    AddBox(60, -30, 140, 30);
    const std::vector<std::uint32_t> unmarked = Pixels(other);
    Click(view_, PixelOf(view_, 100, 0));
    ASSERT_EQ(SelectedCount(), 1);
    const std::vector<std::uint32_t> marked = Pixels(other);
    EXPECT_NE(marked, unmarked);
    EXPECT_EQ(Redrawn(other), marked);
    // A click on empty space takes the marks off both views, leaving nothing behind.
    Click(view_, PixelOf(view_, -120, 50));
    ASSERT_EQ(SelectedCount(), 0);
    EXPECT_EQ(Pixels(other), unmarked);
    const std::vector<std::uint32_t> own = Pixels(view_);
    EXPECT_EQ(Redrawn(view_), own);
}

TEST_F(DesignViewEdits, LayerRowsMoveTheSelectionAndALockedOrHiddenLayerLeavesNoneOfItSelected) {
    K_DesignView* other = OpenSecondView();
    ASSERT_NE(other, nullptr);
    K_LayerListPane* rows = window_->LayerList();
    ASSERT_NE(rows, nullptr);
    K_Layer* unnamed = document_->LayerAt(0);
    auto* walls = new K_Layer;
    walls->Init("Walls");
    ASSERT_GE(document_->AddLayer(walls), 0);
    rows->SetContext(window_);  // as the palette hosts its rows when the window is activated
    K_ObjectNode* first = AddBox(-160, -30, -80, 30);
    K_ObjectNode* second = AddBox(80, -30, 160, 30);
    const auto moveByDoubleClick = [&] {
        ASSERT_EQ(rows->SelectIndex(1), 1);
        ASSERT_EQ(GetLayerOfWindow(rows), walls);
        WhenShown question(ShownDialog, [](HWND dialog) { PressDialogButton(dialog, "OK"); });
        rows->MouseDown(20, rows->ContentRect().top + 18, kModifierDoubleClick);
        gui::PumpPending();
        EXPECT_TRUE(question.Acted());
    };
    const auto rowMenu = [&](K_Layer* layer, std::int32_t item) {
        K_LayerRowMenu* menu = NewLayerRowMenu(layer, 1);
        ASSERT_NE(menu, nullptr);
        menu->HandleChoice(item, 0);
        menu->FreeMemory();
        gui::PumpPending();
    };
    // Both views draw as a full redraw does: no marks left of objects that left the selection.
    const auto drawnAsRedrawn = [&](const char* when) {
        for (K_DesignView* view : {view_, other}) {
            const std::vector<std::uint32_t> shown = Pixels(view);
            EXPECT_EQ(Redrawn(view), shown) << when;
        }
    };

    Click(view_, PixelOf(view_, -120, 0));
    ASSERT_EQ(SelectedCount(), 1);
    moveByDoubleClick();
    EXPECT_EQ(first->GetLayer(), walls);
    EXPECT_EQ(second->GetLayer(), unnamed);
    EXPECT_EQ(SelectedCount(), 1);  // the layer takes objects that stay selectable

    // Hide from the row menu: the layer's object leaves the selection, the other stays.
    Click(view_, PixelOf(view_, 120, 0), MK_SHIFT);
    ASSERT_EQ(SelectedCount(), 2);
    const std::vector<std::uint32_t> shownBoth = Pixels(other);
    rowMenu(walls, kLayerItemHide);
    ASSERT_TRUE(walls->GetFlags() & kLayerHide);
    ASSERT_EQ(SelectedCount(), 1);
    EXPECT_EQ(view_->SelectionList()->PointerAt(0), second);
    EXPECT_EQ(first->GetSelectionState(), kPartNone);
    EXPECT_NE(Pixels(other), shownBoth);
    drawnAsRedrawn("after Hide");
    // Lock: the same for the other layer.
    rowMenu(unnamed, kLayerItemLock);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(second->GetSelectionState(), kPartNone);
    drawnAsRedrawn("after Lock");

    // Moved onto the hidden layer, the selection goes with it: nothing stays selected.
    rowMenu(unnamed, kLayerItemLock);
    Click(view_, PixelOf(view_, 120, 0));
    ASSERT_EQ(SelectedCount(), 1);
    moveByDoubleClick();
    EXPECT_EQ(second->GetLayer(), walls);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(second->GetSelectionState(), kPartNone);
    drawnAsRedrawn("after the move onto a hidden layer");
}

TEST_F(DesignViewEdits, UndoBringsAnObjectBackUnselectedOntoAHiddenLayer) {
    K_ObjectNode* box = AddBox(60, -30, 140, 30);
    Click(view_, PixelOf(view_, 100, 0));
    ASSERT_EQ(SelectedCount(), 1);
    ASSERT_EQ(view_->EditOperation(FourCc('C', 'L', 'E', 'R'), 0), 0);
    ASSERT_EQ(box->Parent(), nullptr);
    K_Layer* layer = document_->LayerAt(0);
    layer->SetFlags(kLayerHide, 1);
    Menu(kEditUndo);
    EXPECT_NE(box->Parent(), nullptr);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_EQ(box->GetSelectionState(), kPartNone);
    layer->SetFlags(kLayerHide, 0);
}

}  // namespace

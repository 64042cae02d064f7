// The layers palette on a real window: rows read back (swatch and name), new layers through the
// name prompt, the one layer always kept, and the double click on a trace layer.  The
// viewpoints palette: a chosen row moves the scene's observer, a new row takes its placement.
#include "design/layer_list_pane.h"

#include <windows.h>

#include "design/editor_window.h"
#include "gui_harness.h"
#include "model/layer.h"
#include "ui/event_utilities.h"
#include "ui_display_support.h"
#include "walk/observer.h"

namespace {

// Drives the layer and viewpoint palettes in a real window and checks what they leave behind. Each
// fixture builds its rows in a K_Array, gives the pane an editor and then the array, adds the pane
// to a window and paints it once. The tests click rows or call NewRow and DeleteSelectedRow, then
// read the array, the editor's recorded commands, window pixels or the observer. A dialog is
// answered by a WhenShown that must be set up before the call that opens it. The fixtures own
// their rows and free them after the base teardown.
class LayerPalette : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        layers_ = NewArray(0, kPointerSize, 4);
        AddLayer("Walls", RgbColor{0xFFFF, 0, 0}, 0);
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
        pane_ = new K_LayerListPane;
        pane_->Init(0);
        pane_->SetContext(&editor_);
        pane_->SetRowsAndContext(layers_);
        window_->AddPane(pane_);
        pane_->Update(kUpdateFull);
    }
    // The base teardown runs first, while the rows it might still touch are alive. The array
    // stores pointers, so each layer is freed before the array goes.
    void TearDown() override {
        UiDisplay::TearDown();
        for (std::int32_t i = 0; i < layers_->Count(); ++i)
            static_cast<K_Layer*>(layers_->PointerAt(i))->Free();
        layers_->Destroy();
    }
    // SetFlags takes a mask and then 1 to set those bits or 0 to clear them, so a mask of 0 leaves
    // the bits from Init as they are.
    K_Layer* AddLayer(const char* name, const RgbColor& colour, std::uint16_t flags) {
        auto* layer = new K_Layer;
        layer->Init(name);
        layer->SetColour(colour);
        layer->SetFlags(flags, 1);
        layers_->AppendPointer(layer);
        return layer;
    }
    K_Layer* LayerAt(std::int32_t i) { return static_cast<K_Layer*>(layers_->PointerAt(i)); }
    HWND Hwnd() { return static_cast<HWND>(pane_->GetHwnd()); }

    K_Array* layers_ = nullptr;
    K_EditorWindow editor_;
    K_Window* window_ = nullptr;
    K_LayerListPane* pane_ = nullptr;
};

TEST_F(LayerPalette, NewLayersGoBeforeTheSelectedOneAndOneLayerIsAlwaysKept) {
    // Both sides are compared as void*, which allows no base class adjustment, so the editor is
    // first converted to the K_Controller base that a layer keeps as its host.
    EXPECT_EQ(LayerAt(0)->Host(), static_cast<void*>(static_cast<K_Controller*>(&editor_)));
    WhenShown prompt(ShownDialog, [](HWND dialog) {
        HWND field = FindChild(dialog, "Edit", nullptr);
        ASSERT_NE(field, nullptr);
        char text[64] = {};
        GetWindowTextA(field, text, sizeof text);
        EXPECT_STREQ(text, "Unnamed");
        SetWindowTextA(field, "Floor");
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(pane_->NewRow(), 1);
    ASSERT_EQ(layers_->Count(), 2);
    // The new layer takes index 0, the place of the selected "Walls", which moves down to index 1
    // and loses the selection.
    EXPECT_STREQ(LayerAt(0)->Name(), "Floor");
    EXPECT_STREQ(GetLayerOfWindow(pane_)->Name(), "Floor");
    EXPECT_FALSE(LayerAt(1)->IsSelected());

    EXPECT_EQ(pane_->DeleteSelectedRow(), 1);
    // The first delete removed "Floor" and this one hits the last layer. The count stays 1, but
    // the layer left is named "Unnamed", not "Walls", and is selected.
    EXPECT_EQ(pane_->DeleteSelectedRow(), 1);
    ASSERT_EQ(layers_->Count(), 1);
    EXPECT_STREQ(GetLayerOfWindow(pane_)->Name(), "Unnamed");
    EXPECT_TRUE(LayerAt(0)->IsSelected());
}

TEST_F(LayerPalette, DoubleClicksMoveObjectsExceptToTraceLayers) {
    LayerAt(0)->SetFlags(kLayerTrace, 1);
    // Rows are 13 pixels high, so 5 pixels below the content top falls inside row 0.
    const std::int32_t v = pane_->ContentRect().top + 5;
    pane_->MouseDown(20, v, kModifierDoubleClick);
    EXPECT_TRUE(editor_.LayerCommands().empty());
    EXPECT_TRUE(editor_.Commands().empty());
    LayerAt(0)->SetFlags(kLayerTrace, 0);
    {
        // The window asks before it moves the selection.
        WhenShown question(ShownDialog, [](HWND dialog) {
            SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
        });
        pane_->MouseDown(20, v, kModifierDoubleClick);
        EXPECT_TRUE(question.Acted());
    }
    // The double click on the trace layer left both logs empty, so these single entries come from
    // the second double click alone.
    ASSERT_EQ(editor_.LayerCommands().size(), 1u);
    EXPECT_EQ(editor_.LayerCommands()[0].command, 5);
    ASSERT_EQ(editor_.Commands().size(), 1u);
    EXPECT_EQ(editor_.Commands()[0].code, 1013);
}

TEST_F(LayerPalette, RowsDrawTheirSwatchAndName) {
    K_Layer* hidden = AddLayer("Hidden", RgbColor{0, 0xFFFF, 0}, kLayerHide);
    K_Layer* plain = AddLayer("Plain", RgbColor{0, 0, 0xFFFF}, 0);
    // Clearing the render bit after AddLayer is what gives this row its white inset; a mask passed
    // to AddLayer can only set bits.
    plain->SetFlags(kLayerRender, 0);
    // The two layers were appended behind the pane's back, so the array is handed over again
    // before the repaint.
    pane_->SetRowsAndContext(layers_);
    pane_->Update(kUpdateFull);
    const std::int32_t top = pane_->ContentRect().top;
    // Row 1: only framed (hidden); row 2: filled, with a white box inset (not rendered).
    EXPECT_EQ(gui::WindowPixel(Hwnd(), 0, top + 13 + 6), gui::Rgb(0, 255, 0));
    // Pixel x 0 lies on the swatch's frame and x 4 inside it, so a hidden layer shows its colour
    // at the first and not at the second. The y offset 13 + 6 is the middle of row 1.
    EXPECT_NE(gui::WindowPixel(Hwnd(), 4, top + 13 + 6), gui::Rgb(0, 255, 0));
    EXPECT_EQ(gui::WindowPixel(Hwnd(), 0, top + 26 + 6), gui::Rgb(0, 0, 255));
    EXPECT_EQ(gui::WindowPixel(Hwnd(), 4, top + 26 + 6), gui::Rgb(255, 255, 255));
    // The name starts at x 10: black text pixels there, none left of it past the swatch.
    bool ink = false;
    // Searches the 13 pixel lines of row 1 for one pure black pixel and stops at the first, so the
    // check does not depend on the font's exact shapes.
    for (int x = 10; x < 40 && !ink; ++x)
        for (int y = top + 13; y < top + 26 && !ink; ++y)
            ink = gui::WindowPixel(Hwnd(), x, y) == gui::Rgb(0, 0, 0);
    EXPECT_TRUE(ink);
    (void)hidden;
}

class ViewpointPalette : public UiDisplay {
protected:
    // The observer goes into the record, and the record into the editor, before the pane gets its
    // context, because the pane reaches the observer through the editor. The two viewpoints differ
    // in position and direction, so a wrong row shows up in both.
    void SetUp() override {
        UiDisplay::SetUp();
        observer_ = new K_Observer;
        observer_->Init(nullptr);
        record_.observer = observer_;
        editor_.SetRecord(&record_);
        viewpoints_ = NewArray(0, kPointerSize, 4);
        AddViewpoint("Door", FixedVector3{Units(10), Units(20), Units(5)},
                     FixedVector3{Units(10), Units(70), Units(5)});  // looks along +y
        AddViewpoint("Hall", FixedVector3{Units(-40), Units(0), Units(8)},
                     FixedVector3{Units(-90), Units(0), Units(8)});  // along -x
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 220, 170});
        pane_ = new K_ViewpointListPane;
        pane_->Init(0);
        pane_->SetContext(&editor_);
        pane_->SetRowsAndContext(viewpoints_);
        window_->AddPane(pane_);
        pane_->Update(kUpdateFull);
    }
    void TearDown() override {
        UiDisplay::TearDown();
        for (std::int32_t i = 0; i < viewpoints_->Count(); ++i)
            static_cast<K_ViewpointCell*>(viewpoints_->PointerAt(i))->Free();
        viewpoints_->Destroy();
        observer_->Dispose();
    }
    static Fixed Units(double value) { return DoubleToFixed(value); }
    void AddViewpoint(const char* name, const FixedVector3& position, const FixedVector3& target) {
        auto* viewpoint = new K_ViewpointCell;
        viewpoint->SetName(name);
        viewpoint->SetPosition(position);
        viewpoint->SetTarget(target);
        viewpoints_->AppendPointer(viewpoint);
    }
    // Returns the angles as raw Fixed values, which is why the tests compare them with Units().
    FixedVector3 Angles() const {
        FixedVector3 position;
        FixedVector3 angles;
        observer_->GetPlacementRaw(&position, &angles);
        return angles;
    }

    K_Observer* observer_ = nullptr;
    // Declared before editor_, which is given its address: members are destroyed in reverse order,
    // so the record outlives the editor.
    ControllerRecord record_;
    K_EditorWindow editor_;
    K_Array* viewpoints_ = nullptr;
    K_Window* window_ = nullptr;
    K_ViewpointListPane* pane_ = nullptr;
};

TEST_F(ViewpointPalette, ChoosingARowMovesTheObserverThere) {
    const std::int32_t top = pane_->ContentRect().top;
    // 13 + 5 is 18 pixels below the top, inside row 1, "Hall".
    pane_->MouseDown(20, top + 13 + 5, 0);
    pane_->MouseUp(20, top + 13 + 5, 0);
    EXPECT_STREQ(static_cast<K_ViewpointCell*>(pane_->GetSelectedCell())->Name(), "Hall");
    EXPECT_EQ(observer_->Position()[0], -40);
    EXPECT_EQ(observer_->Position()[2], 8);
    // A view along +y has angle 0, and the quarter turn to -x reads as 64 about the z axis.
    EXPECT_EQ(Angles(), (FixedVector3{0, 0, Units(64)}));
    ASSERT_EQ(editor_.Commands().size(), 1u);
    EXPECT_EQ(editor_.Commands()[0].kind, 5);
    EXPECT_EQ(editor_.Commands()[0].code, 1015);

    pane_->MouseDown(20, top + 5, 0);
    pane_->MouseUp(20, top + 5, 0);
    // Choosing "Door" afterwards shows that the angle returns to 0 and does not keep the 64 from
    // "Hall".
    EXPECT_EQ(observer_->Position()[1], 20);
    EXPECT_EQ(Angles(), (FixedVector3{0, 0, 0}));
}

TEST_F(ViewpointPalette, ANewRowKeepsTheObserversPlaceAndAnEmptyListMovesNothing) {
    // This placement matches neither listed viewpoint, so the new row can only have taken it from
    // the observer.
    observer_->SetPositionAndTarget(Units(3), Units(4), Units(5), Units(3), Units(-40), Units(5));
    WhenShown prompt(ShownDialog, [](HWND dialog) {
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(pane_->NewRow(), 1);
    ASSERT_EQ(viewpoints_->Count(), 3);
    auto* added = static_cast<K_ViewpointCell*>(pane_->GetSelectedCell());
    EXPECT_STREQ(added->Name(), "Unnamed");
    FixedVector3 position;
    FixedVector3 target;
    added->GetPosition(&position);
    added->GetTarget(&target);
    EXPECT_EQ(position, (FixedVector3{Units(3), Units(4), Units(5)}));
    // Only the side of the target is checked, not its distance: the row need not keep the -40
    // given to the observer.
    EXPECT_LT(target.y, position.y);  // it looked along -y

    // Unlike the layers palette, this one lets its last row go, so three deletes empty the list.
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(pane_->DeleteSelectedRow(), 1);
    ASSERT_EQ(viewpoints_->Count(), 0);
    // An x of 1 differs from the deleted rows' 10, -40 and 3, so a jump to a stale row would be
    // noticed.
    observer_->SetPositionAndTarget(Units(1), Units(1), Units(1), Units(1), Units(9), Units(1));
    // Earlier choices may have logged commands; without this the final emptiness check would count
    // them.
    editor_.ClearCommands();
    pane_->MouseDown(20, pane_->ContentRect().top + 5, 0);
    pane_->MouseUp(20, pane_->ContentRect().top + 5, 0);
    EXPECT_EQ(observer_->Position()[0], 1);
    EXPECT_TRUE(editor_.Commands().empty());
}

}  // namespace

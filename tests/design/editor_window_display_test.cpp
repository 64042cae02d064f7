// Design windows of a new document on real windows under Wine, in the program's own process:
// their panes and where they lie, the palettes the document shares among them (and keeps when
// one closes), the caption, the zoom through the rulers, and the layer question.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/button_strip_pane.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "core/four_char_code.h"
#include "design/blank_pane.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "design/edit_view.h"
#include "design/info_palette.h"
#include "design/layer_list_pane.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design_window_fixture.h"
#include "gui_harness.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/tracing_template.h"
#include "model/view_record.h"
#include "ui/button_group.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

class DesignWindows : public DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        top_ = window_;
        ASSERT_NE(top_->Window(), nullptr);
    }

    // A second design window, of the Front view, as the document opens a placed one.
    K_DesignWindow* OpenFront() {
        ChildWindowPlacement placement;
        const IntRect rect = DocumentWindowRect(top_->Window());
        placement.words[0] = rect.left + 30;
        placement.words[1] = rect.top + 30;
        placement.words[2] = rect.right + 30;
        placement.words[3] = rect.bottom + 30;
        document_->OpenChildWindow(placement, 3);
        gui::PumpPending();
        for (std::int32_t i = 0; i < document_->ChildCount(); ++i) {
            auto* window = dynamic_cast<K_DesignWindow*>(document_->ChildAt(i));
            if (window && window != top_) return window;
        }
        return nullptr;
    }
    // A second layer, "Walls", in the document and its layers palette; null when not added.
    K_Layer* AddWallsLayer() {
        auto* layer = new K_Layer;
        layer->Init("Walls");
        if (document_->AddLayer(layer) < 0) return nullptr;
        if (K_LayerListPane* list = top_->LayerList()) list->SetRows(document_->Layers(), false);
        return layer;
    }
    static std::string Caption(K_Window* window) {
        char text[256] = {};
        window->GetText(text);
        return text;
    }

    K_DesignWindow* top_ = nullptr;
};

TEST_F(DesignWindows, ShowTheirViewBetweenTheRulersWithTheCornerAndTheStrip) {
    K_Window* window = top_->Window();
    EXPECT_EQ(Caption(window), "Top View");
    ASSERT_EQ(window->PaneCount(), 5);
    EXPECT_EQ(window->PaneAtIndex(0), top_->HorizontalRuler());
    EXPECT_EQ(window->PaneAtIndex(1), top_->VerticalRuler());
    EXPECT_EQ(window->PaneAtIndex(2), top_->BlankPane());
    EXPECT_EQ(window->PaneAtIndex(3), top_->ViewStrip());
    EXPECT_EQ(window->PaneAtIndex(4), top_->View());
    ASSERT_NE(top_->View(), nullptr);
    EXPECT_EQ(top_->View()->Window(), top_);
    EXPECT_EQ(top_->HorizontalRuler()->Record(), top_->View()->Record());

    IntRect client;
    window->GetBounds(&client);
    const IntRect across = top_->HorizontalRuler()->Frame();
    const IntRect down = top_->VerticalRuler()->Frame();
    EXPECT_EQ(across.left, kRulerThickness);
    EXPECT_EQ(across.bottom, kRulerThickness);
    EXPECT_EQ(down.top, kRulerThickness);
    EXPECT_EQ(down.right, kRulerThickness);
    const IntRect view = top_->View()->Frame();
    EXPECT_EQ(view.left, down.right);
    EXPECT_EQ(view.top, across.bottom);
    EXPECT_EQ(view.right, across.right);
    EXPECT_EQ(view.bottom, down.bottom);
    const IntRect corner = top_->BlankPane()->Frame();
    EXPECT_EQ(corner.left, down.left);
    EXPECT_EQ(corner.top, across.top);
    EXPECT_EQ(corner.right, across.left);
    EXPECT_EQ(corner.bottom, down.top);
    const IntRect strip = top_->ViewStrip()->Frame();
    EXPECT_EQ(strip.left, kStripLeft);
    EXPECT_EQ(strip.right, kStripRight);
    EXPECT_EQ(strip.bottom, client.bottom - GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_EQ(strip.bottom - strip.top, kStripHeight);
}

TEST_F(DesignWindows, ShareTheDocumentsPalettesAndKeepThemWhenOneCloses) {
    K_DesignWindow* front = OpenFront();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(Caption(front->Window()), "Front View");
    for (std::int32_t kind : {2, 4, 8, 86, 97, 98}) {
        EXPECT_NE(top_->SharedPart(kind), nullptr) << kind;
        EXPECT_EQ(front->SharedPart(kind), top_->SharedPart(kind)) << kind;
    }
    // The colour bar stands under the tool palette in the palette window, and the window that
    // is active owns it.
    auto* colourBar = dynamic_cast<K_Pane*>(top_->SharedPart(8));
    ASSERT_NE(colourBar, nullptr);
    EXPECT_NE(colourBar->OwnerWindow(), nullptr);
    EXPECT_EQ(front->MainToolPalette(), top_->MainToolPalette());
    EXPECT_EQ(front->LayerList(), top_->LayerList());
    EXPECT_EQ(front->ShapePalette(), top_->ShapePalette());
    EXPECT_EQ(front->LockHidePalette(), top_->LockHidePalette());

    // The palette pane shows the design tools, in the palette window.
    K_PalettePane* main = top_->PalettePane(kMainPalettePaneKind);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ButtonGroup(), top_->MainToolPalette());
    ASSERT_NE(main->OwnerWindow(), nullptr);
    EXPECT_TRUE(main->OwnerWindow()->IsVisible());
    // The Textures bar shows, and serves the window that was activated last.
    ASSERT_NE(document_->TextureListPane()->OwnerWindow(), nullptr);
    EXPECT_TRUE(document_->TextureListPane()->OwnerWindow()->IsVisible());
    EXPECT_EQ(document_->TextureListPane()->Context(), front);

    // Activated again while current (12), or deactivated (2), a window binds nothing.
    for (std::int32_t event : {12, 2}) {
        top_->WindowEvent(event);
        EXPECT_EQ(top_->MainToolPalette()->Target(), front) << event;
        EXPECT_EQ(document_->TextureListPane()->Context(), front) << event;
    }

    // The front window closes; the palettes stay and serve the top window again.
    K_Window* frontWindow = front->Window();
    frontWindow->Destroy();
    gui::PumpPending();
    ASSERT_EQ(document_->FindChildController(kDesignEditorKind), top_);
    top_->Window()->BringToFront();
    gui::PumpPending();
    EXPECT_EQ(top_->MainToolPalette()->Target(), top_);
    EXPECT_EQ(document_->TextureListPane()->Context(), top_);
    auto* bar = static_cast<K_ColorBarPane*>(colourBar);
    EXPECT_EQ(bar->Owner(), top_);
    bar->SetColor(RgbColor{0xFFFF, 0, 0});
    EXPECT_EQ(top_->CurrentColour().red, 0xFFFF);
    ASSERT_TRUE(IsWindow(static_cast<HWND>(main->GetHwnd())));
    K_ToolPalette* tools = top_->MainToolPalette();
    std::int32_t rectangle = -1;
    for (std::int32_t i = 0; i < tools->ButtonCount(); ++i)
        if (tools->GetButtonKind(i) == kToolRectangle) rectangle = i;
    ASSERT_GE(rectangle, 0);
    tools->PressButton(rectangle, kPressChoose);
    EXPECT_EQ(top_->RecordedTool(), kToolRectangle);
}

// The close box frees the window's controller while the document keeps its palettes: the last
// design window going leaves no palette, ruler or layer naming it (a double click on a layer row
// would otherwise ask a freed window to move the selection).
TEST_F(DesignWindows, EveryPaletteLetsGoOfTheWindowThatCloses) {
    K_Layer* second = AddWallsLayer();
    ASSERT_NE(second, nullptr);
    K_LayerListPane* list = top_->LayerList();
    ASSERT_NE(list, nullptr);
    top_->WindowEvent(kWindowActivated);
    auto* infoPalette = dynamic_cast<K_InfoPalette*>(top_->SharedPart(kInfoPaletteKind));
    auto* colourBar = dynamic_cast<K_ColorBarPane*>(top_->SharedPart(kColourBarKind));
    auto* depthRuler = dynamic_cast<K_RulerPane*>(top_->DepthRuler());
    K_ProfilePalette* profiles = top_->ProfilePalette();
    const auto shown = [&](std::int32_t kind) {
        K_PalettePane* pane = top_->PalettePane(kind);
        return pane ? dynamic_cast<K_RadioPalette*>(pane->ButtonGroup()) : nullptr;
    };
    K_RadioPalette* opacity = shown(kOpacityPalettePaneKind);
    K_RadioPalette* shading = shown(kShadingPalettePaneKind);
    ASSERT_TRUE(infoPalette && colourBar && depthRuler && profiles && opacity && shading);
    std::vector<std::pair<std::string, std::function<const void*()>>> holders = {
        {"tools", [t = top_->MainToolPalette()] { return t->Target(); }},
        {"shapes", [t = top_->ShapePalette()] { return t->Target(); }},
        {"lock and hide", [t = top_->LockHidePalette()] { return t->Target(); }},
        {"resize and skew", [t = top_->ResizeSkewPalette()] { return t->Target(); }},
        {"profiles", [profiles] { return profiles->Target(); }},
        {"profile group", [profiles] { return profiles->Group(0)->Target(); }},
        {"opacity", [opacity] { return opacity->Target(); }},
        {"shading", [shading] { return shading->Target(); }},
        {"colour bar", [colourBar] { return colourBar->Owner(); }},
        {"info palette", [infoPalette] { return infoPalette->Window(); }},
        {"depth ruler", [depthRuler] { return depthRuler->Window(); }},
        {"layers palette", [list] { return list->Context(); }},
    };
    for (std::int32_t i = 0; i < document_->Layers()->Count(); ++i)
        holders.push_back(
            {"layer " + std::to_string(i), [this, i] {
                 return static_cast<K_Layer*>(document_->Layers()->PointerAt(i))->Host();
             }});
    const void* gone = static_cast<K_Controller*>(top_);
    for (const auto& [what, held] : holders)
        ASSERT_EQ(held(), gone) << what << " is not bound to the window";

    top_->Window()->Destroy();
    gui::PumpPending();
    top_ = window_ = nullptr;
    ASSERT_EQ(document_->FindChildController(kDesignEditorKind), nullptr);
    for (const auto& [what, held] : holders)
        EXPECT_NE(held(), gone) << what << " keeps the freed window";
}

// A copy of a group, made in one window, is drawn in the other and ungrouped there: its children
// are the selection of both, and a Duplicate in the first window copies them.
TEST_F(DesignWindows, AGroupUngroupedInAnotherWindowLeavesItsChildrenSelected) {
    AddWorldBox(-40, -40, -20, -20, 0, 10);
    AddWorldBox(20, 20, 40, 40, 0, 10);
    K_DesignWindow* front = OpenFront();
    ASSERT_NE(front, nullptr);
    auto* topView = dynamic_cast<K_DesignView*>(top_->View());
    auto* frontView = dynamic_cast<K_DesignView*>(front->View());
    ASSERT_TRUE(topView && frontView);
    K_ObjectNode* world = topView->WorldRoot();
    const auto duplicate = static_cast<std::int32_t>(FourCC("DUPL"));
    top_->Window()->BringToFront();
    gui::PumpPending();
    topView->SelectAll(1);
    top_->GroupInView(1);
    topView->HandleCommand(duplicate, 0);
    gui::PumpPending();
    ASSERT_EQ(world->ChildCount(), 2);
    K_Array* selection = topView->SelectionList();
    ASSERT_EQ(selection->Count(), 1);
    auto* copy = static_cast<K_ObjectNode*>(selection->PointerAt(0));
    ASSERT_TRUE(copy->IsGroup());
    // The Front view draws the copy and finds it under a click: it has its outline there.
    const std::int32_t inFront = frontView->Record()->Number();
    EXPECT_NE(copy->ViewOutline(inFront), nullptr);
    EXPECT_NE(static_cast<K_ObjectNode*>(copy->ChildAt(0))->ViewOutline(inFront), nullptr);

    front->Window()->BringToFront();
    gui::PumpPending();
    frontView->SelectObject(copy, 1);
    front->GroupInView(0);
    gui::PumpPending();
    EXPECT_EQ(world->ChildCount(), 3);
    EXPECT_EQ(frontView->SelectionList(), selection);
    ASSERT_EQ(selection->Count(), 2);
    EXPECT_EQ(front->HasSelection(), 1);

    top_->Window()->BringToFront();
    gui::PumpPending();
    topView->HandleCommand(duplicate, 0);
    gui::PumpPending();
    EXPECT_EQ(world->ChildCount(), 5);
}

TEST_F(DesignWindows, ZoomStepsReachTheRulersAndTellTheWindow) {
    top_->SetZoom(1.0, 0);
    top_->ClearCommands();
    top_->ReceiveCommand(nullptr, kCommandKindPalette, 92, 0);
    EXPECT_DOUBLE_EQ(top_->ZoomFactor(), 0.5);
    EXPECT_DOUBLE_EQ(top_->HorizontalRuler()->Scale(), 0.5);
    EXPECT_DOUBLE_EQ(top_->VerticalRuler()->Scale(), 0.5);
    top_->SetZoom(1.0, 0);
    top_->ReceiveCommand(nullptr, kCommandKindPalette, 93, 0);
    EXPECT_DOUBLE_EQ(top_->ZoomFactor(), 2.0);
    EXPECT_DOUBLE_EQ(top_->HorizontalRuler()->Scale(), 2.0);
    // Each step told the window (5, 1012) and (7, 1004), beside the view's own notices of a
    // changed view (7, 1025).
    std::vector<std::pair<std::int32_t, std::int32_t>> told;
    for (const auto& command : top_->Commands())
        if (command.kind != kCommandKindPalette && !(command.kind == 7 && command.code == 1025))
            told.emplace_back(command.kind, command.code);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {5, 1012}, {7, 1004}, {5, 1012}, {7, 1004}};
    EXPECT_EQ(told, expected);
    // Both rulers tick in the same step of the preferences' unit (inches by default: 30 at
    // scale 2.0, 60 pixels); without snapping a pointer reads the value under it.
    K_RulerPane* across = top_->HorizontalRuler();
    K_RulerPane* down = top_->VerticalRuler();
    EXPECT_EQ(across->Ticks().Format().Unit(), kUnitInch);
    EXPECT_EQ(across->Ticks().MajorStep(), 30 * kFixedOne);
    EXPECT_EQ(across->Ticks().MajorSpacing(), 60);
    EXPECT_EQ(down->Ticks().MajorStep(), 30 * kFixedOne);
    EXPECT_EQ(across->ScrollToValue(0xD8000), 0xD8000);  // 13.5 lies on a whole pixel
    across->SetFlags(0, kRulerSnapFlag);
    down->SetFlags(0, kRulerSnapFlag);
    std::int32_t pixel = 3;
    EXPECT_EQ(across->TrackPointer(&pixel, kIndicatorHidden), 15 * kFixedOne);
    EXPECT_EQ(down->ScrollToValue(-0xD8000), -0xD8000);
    EXPECT_EQ(down->TrackPointer(&pixel, kIndicatorHidden), -15 * kFixedOne);  // values grow up
    // A zoom that is not above 0 leaves the window's and the rulers' scale.
    top_->SetZoom(0.0, 0);
    top_->SetZoom(-2.0, 0);
    EXPECT_DOUBLE_EQ(top_->ZoomFactor(), 2.0);
    EXPECT_DOUBLE_EQ(top_->HorizontalRuler()->Scale(), 2.0);
}

TEST_F(DesignWindows, RulersTakeTheirAxesAndMirroringFromTheView) {
    ViewRecord* record = top_->ViewRecordOfView();
    ASSERT_NE(record, nullptr);
    struct Case {
        std::int16_t kind;
        std::int32_t across, down, flip;
    } const cases[] = {
        {kViewTop, 1, 2, 4}, {kViewBottom, 1, 2, 8}, {kViewRight, 2, 3, 4}, {kViewBack, 1, 3, 8}};
    const std::int16_t was = record->Kind();
    for (const Case& c : cases) {
        record->SetKind(c.kind);
        top_->ConfigureRulers();
        EXPECT_EQ(top_->HorizontalRuler()->Axis(), c.across) << c.kind;
        EXPECT_EQ(top_->VerticalRuler()->Axis(), c.down) << c.kind;
        EXPECT_EQ(top_->HorizontalRuler()->FlipMode(), c.flip) << c.kind;
        EXPECT_EQ(top_->VerticalRuler()->FlipMode(), 4) << c.kind;
    }
    record->SetKind(was);
    top_->ConfigureRulers();
}

TEST_F(DesignWindows, ALayerDeleteAnsweredCancelChangesNothing) {
    K_Layer* second = AddWallsLayer();
    ASSERT_NE(second, nullptr);
    K_LayerListPane* list = top_->LayerList();
    ASSERT_NE(list, nullptr);
    const auto answer = [&](const char* button) {
        std::string asked;
        WhenShown question(ShownDialog, [&](HWND dialog) {
            asked = DialogLabelText(dialog);
            SendMessageA(FindChild(dialog, "Button", button), BM_CLICK, 0, 0);
        });
        const std::int32_t result = top_->HandleLayerCommand(second, kLayerCommandDelete, 1003);
        EXPECT_TRUE(question.Acted());
        EXPECT_EQ(asked, "Are you sure you want to delete this layer?");
        return result;
    };
    EXPECT_EQ(answer("Cancel"), 0);
    EXPECT_EQ(document_->Layers()->Count(), 2);
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(answer("OK"), 1);
    EXPECT_EQ(document_->Layers()->Count(), 1);
}

TEST_F(DesignWindows, APlacedTracingTemplatesLayerIsListedAsTemplate) {
    K_LayerListPane* list = top_->LayerList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 1);
    auto* hwnd = static_cast<HWND>(list->GetHwnd());
    ASSERT_NE(hwnd, nullptr);
    // The second row's swatch, black as a new layer's colour, drawn only once the row exists.
    const std::int32_t swatchV = list->ContentRect().top + 13 + 6;
    // The layer window is shown as a document asks for it.
    ShowWindow(GetAncestor(hwnd, GA_ROOT), SW_SHOWNOACTIVATE);
    list->Update(kUpdateFull);
    gui::PumpPending();
    EXPECT_NE(gui::WindowPixel(hwnd, 4, swatchV), gui::Rgb(0, 0, 0));
    ASSERT_NE(document_->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "plan.bmp"), nullptr);
    gui::PumpPending();
    ASSERT_EQ(list->RowCount(), 2);
    auto* layer = static_cast<K_Layer*>(list->Rows().CellAt(1));
    EXPECT_STREQ(layer->Name(), "Template");
    EXPECT_EQ(layer->GetFlags() & kLayerTrace, kLayerTrace);
    EXPECT_EQ(gui::WindowPixel(hwnd, 4, swatchV), gui::Rgb(0, 0, 0));
}

// Deleting a template's trace layer takes the template with it: the document keeps no record of
// an object the layer's delete freed.
TEST_F(DesignWindows, DeletingATemplatesLayerForgetsTheTemplate) {
    TracingTemplate* kept = document_->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "a.bmp");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(document_->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "b.bmp"), nullptr);
    gui::PumpPending();
    ASSERT_EQ(document_->Layers()->Count(), 3);
    K_Layer* layer = document_->LayerAt(2);
    WhenShown question(ShownDialog, [&](HWND dialog) {
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(top_->HandleLayerCommand(layer, kLayerCommandDelete, 1003), 1);
    EXPECT_TRUE(question.Acted());
    EXPECT_EQ(document_->Layers()->Count(), 2);
    ASSERT_EQ(document_->TracingTemplates()->Count(), 1);
    EXPECT_EQ(document_->TracingTemplates()->PointerAt(0), kept);
    ASSERT_EQ(document_->TemplateWorld()->ChildCount(), 1);
    EXPECT_EQ(document_->TemplateWorld()->ChildAt(0), kept->Object());
}

}  // namespace

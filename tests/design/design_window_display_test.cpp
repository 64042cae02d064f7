// A new document's design window on real windows under Wine: turning its view to another
// direction keeps the selection where it was on screen, the view commands retitle it, and the
// notice that shows an object centres the view on it, selecting it unless it is locked.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "button_pictures.h"
#include "core/array.h"
#include "design/design_view.h"
#include "design/design_window.h"
#include "design/info_palette.h"
#include "design/layer_list_pane.h"
#include "design/ruler_pane.h"
#include "design/tool_palettes.h"
#include "design_window_fixture.h"
#include "gui_harness.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "model_test_support.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "ui_display_support.h"
#include "walk/observer.h"

namespace {

constexpr std::int32_t FourCc(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}

class DesignWindowDisplay : public DesignWindowFixture {
protected:
    // A box of the document's world from (left, bottom, low) to (right, top, high).
    K_ObjectNode* AddBox(double left, double bottom, double right, double top, double low,
                         double high) {
        K_ObjectNode* box = AddWorldBox(left, bottom, right, top, low, high);
        box->EnsureViewOutline(view_->Record());
        view_->Update(kUpdateFull);
        gui::PumpPending();
        return box;
    }
    // The pane pixel of a world point.
    IntPoint PixelOf(const FixedVector3& point) const {
        const FixedVector3 inView = view_->Record()->ProjectPoint(0, point);
        return view_->WorldToScreen(inView.x, inView.y, kPanePoint);
    }
    std::string Caption() const {
        char text[256] = {};
        window_->Window()->GetText(text);
        return text;
    }
};

TEST_F(DesignWindowDisplay, ANewWindowShowsTheHomePointAtItsViewsMiddle) {
    // The middle of the view's frame (its scroll bars included), as Home Editor centres it.
    RECT frame{};
    GetWindowRect(static_cast<HWND>(view_->GetHwnd()), &frame);
    const IntPoint middle = PixelOf(view_->HomePoint());
    EXPECT_EQ(middle.h, (frame.right - frame.left) / 2);
    EXPECT_EQ(middle.v, (frame.bottom - frame.top) / 2);
    // Scrolled away, Home Editor brings it back.
    view_->ScrollBy(40, -30);
    view_->HandleCommand(FourCc('O', 'C', 'T', 'O'), 0);
    const IntPoint again = PixelOf(view_->HomePoint());
    EXPECT_EQ(again.h, middle.h);
    EXPECT_EQ(again.v, middle.v);
}

TEST_F(DesignWindowDisplay, TheObserverNoticeRedrawsOnlyTheObserver) {
    HWND pane = static_cast<HWND>(view_->GetHwnd());
    K_Observer* observer = document_->Observer();
    observer->SetPositionFixed(Units(40), Units(30), Units(39));
    view_->Update(kUpdateFull);
    gui::PumpPending();
    auto send = [&](UINT message, WPARAM keys, IntPoint at) {
        SendMessageA(pane, message, keys, MAKELPARAM(at.h, at.v));
    };
    // A drag of the observer with the mouse: its picture goes where it was released.
    const IntPoint from = PixelOf(FixedVector3{Units(40), Units(30), 0});
    const IntPoint to{from.h + 30, from.v + 20};
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    send(WM_MOUSEMOVE, MK_LBUTTON, IntPoint{from.h + 15, from.v + 10});
    send(WM_MOUSEMOVE, MK_LBUTTON, to);
    send(WM_LBUTTONUP, 0, to);
    gui::PumpPending();
    FixedVector3 position;
    FixedVector3 angles;
    observer->GetPlacement(&position, &angles);
    EXPECT_NE(position.x, Units(40));
    const std::vector<std::uint32_t> dragged = gui::ClientPixels(pane);
    view_->Update(kUpdateFull);
    gui::PumpPending();
    EXPECT_EQ(dragged, gui::ClientPixels(pane));

    // Moved from elsewhere (the walk window), the notice redraws the picture alone: a mark in the
    // view's corner stays, and the rest is as a full drawing shows it.
    HDC dc = GetDC(pane);
    SetPixel(dc, 2, 2, RGB(0, 0, 255));
    ReleaseDC(pane, dc);
    observer->SetPositionFixed(Units(-60), Units(-20), Units(39));
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObserver, 0);
    gui::PumpPending();
    const std::vector<std::uint32_t> moved = gui::ClientPixels(pane);
    EXPECT_EQ(gui::WindowPixel(pane, 2, 2), gui::Rgb(0, 0, 255));
    // The same notice again, the observer unchanged, leaves the view as it was.
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObserver, 0);
    gui::PumpPending();
    EXPECT_EQ(gui::ClientPixels(pane), moved);
    view_->Update(kUpdateFull);
    gui::PumpPending();
    // A full drawing takes the mark away and shows the rest as the notice left it.
    RECT client{};
    GetClientRect(pane, &client);
    std::vector<std::uint32_t> unmarked = moved;
    unmarked[2 * static_cast<std::size_t>(client.right) + 2] = gui::WindowPixel(pane, 2, 2);
    EXPECT_NE(gui::WindowPixel(pane, 2, 2), gui::Rgb(0, 0, 255));
    EXPECT_EQ(gui::ClientPixels(pane), unmarked);
}

TEST_F(DesignWindowDisplay, TurningTheViewKeepsTheSelectionsCentreOnItsPixel) {
    K_ObjectNode* box = AddBox(40, 20, 104, 52, 0, 64);
    view_->SelectObject(box, 1);
    const FixedVector3 centre{Units(72), Units(36), Units(32)};
    const IntPoint before = PixelOf(centre);
    window_->ChangeViewKind(3);
    gui::PumpPending();
    EXPECT_EQ(view_->Record()->Kind(), 3);
    EXPECT_EQ(Caption(), "Front View");
    EXPECT_EQ(PixelOf(centre), before);
    // The same kind again changes nothing.
    const IntPoint scrolled{view_->Mapping().scrollH, view_->Mapping().scrollV};
    window_->ChangeViewKind(3);
    EXPECT_EQ(view_->Mapping().scrollH, scrolled.h);
    EXPECT_EQ(view_->Mapping().scrollV, scrolled.v);
}

TEST_F(DesignWindowDisplay, ViewCommandsRetitleTheWindow) {
    const std::pair<const char*, const char*> cases[] = {
        {"VFRN", "Front View"}, {"VRIT", "Right View"},  {"VOPP", "Left View"},
        {"VOPP", "Right View"}, {"VBOT", "Bottom View"}, {"VTOP", "Top View"}};
    for (const auto& [code, caption] : cases) {
        view_->HandleCommand(FourCc(code[0], code[1], code[2], code[3]), 0);
        EXPECT_EQ(Caption(), caption) << code;
    }
}

TEST_F(DesignWindowDisplay, ShowingAnObjectCentresOnItAndSelectsItUnlessLocked) {
    K_ObjectNode* locked = AddBox(300, 200, 364, 232, 0, 64);
    locked->SetOwnFlags(kNodeLocked);
    K_ObjectNode* open = AddBox(-400, -300, -336, -268, 0, 64);
    const IntPoint middle = view_->Centre();
    for (K_ObjectNode* object : {locked, open}) {
        window_->Notice(object, kNoticeEdit, kCodeSelectObject, 1);
        gui::PumpPending();
        FixedVector3 low;
        FixedVector3 high;
        object->GetBounds(&low, &high);
        const FixedVector3 centre{low.x + (high.x - low.x) / 2, low.y + (high.y - low.y) / 2,
                                  low.z + (high.z - low.z) / 2};
        const IntPoint at = PixelOf(centre);
        EXPECT_LE(std::abs(at.h - middle.h), 1);
        EXPECT_LE(std::abs(at.v - middle.v), 1);
    }
    K_Array* selection = view_->SelectionList();
    ASSERT_EQ(selection->Count(), 1);
    EXPECT_EQ(selection->PointerAt(0), open);
}

// A guide pulled out of the horizontal ruler's end box joins the window's guide list, shows on
// that ruler only, and the UNDO that only the ruler of its axis answers takes it away again.
TEST_F(DesignWindowDisplay, AGuideDraggedFromTheRulerJoinsTheWindowsListAndUndoes) {
    K_RulerPane* ruler = window_->HorizontalRuler();
    K_RulerPane* vertical = window_->VerticalRuler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(vertical, nullptr);
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    const std::int32_t length = ruler->Length();
    ASSERT_GT(length, 100);
    const std::int32_t across = ruler->Thickness() - 3;
    // Guides shown and no snapping: the guide lands on the pointer's own value.
    ruler->SetFlags(ruler->Flags(kRulerSetFeatures) | kRulerGuides, kRulerSetFeatures);
    ruler->SetFlags(0, kRulerSnapFlag);
    const Fixed expected = ruler->Ticks().ValueAtPixel(60, kRulerAbsolute);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(length - 8, across));
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, across));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(60, across));
    gui::PumpPending();

    K_Array* guides = window_->GuideList();
    ASSERT_EQ(guides->Count(), 1);
    const auto* guide = static_cast<const RulerRecord*>(guides->PointerAt(0));
    EXPECT_EQ(guide->Axis(), 1);
    EXPECT_EQ(guide->OriginH(), expected);
    EXPECT_EQ(ruler->GuideCount(), 1);
    EXPECT_EQ(vertical->GuideCount(), 0);

    const std::int32_t undo = FourCc('U', 'N', 'D', 'O');
    EXPECT_EQ(vertical->HandleCommand(undo, 0), 0);
    EXPECT_EQ(ruler->HandleCommand(undo, 0), 1);
    gui::PumpPending();
    EXPECT_EQ(guides->Count(), 0);
    EXPECT_EQ(ruler->GuideCount(), 0);
    BeginUndoStep(kUndoKindNone);
}

TEST_F(DesignWindowDisplay, TheInfoPaletteShowsThePointerAndRedrawsOnlyWhatChanged) {
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Window(), window_);
    // The palette prints in the rulers' unit: metres here.
    auto* units = dynamic_cast<K_UnitSettings*>(
        dynamic_cast<K_Settings*>(window_->Settings())->Section(kSettingsUnits));
    ASSERT_NE(units, nullptr);
    const std::uint16_t unitWas = units->unitCode;
    units->unitCode = 7;
    window_->ApplyUnitSettings(*units);
    units->unitCode = unitWas;
    // The pointer's layout names field 4 (x) in a Top or Bottom view.
    window_->ChangeViewKind(2);
    gui::PumpPending();
    palette->SetLayout({4, 5});
    InfoRecord pointer;
    pointer.current = FixedVector3{0x18000, 0x20000, 0};
    palette->UpdateValues(pointer);
    EXPECT_EQ(palette->FieldText(4), "-1.5m");
    EXPECT_EQ(palette->FieldText(5), " 2m");
    const std::int32_t drawn = palette->TextsDrawn();
    palette->UpdateValues(pointer);
    EXPECT_EQ(palette->TextsDrawn(), drawn);
    pointer.force = 1;
    palette->UpdateValues(pointer);
    EXPECT_EQ(palette->TextsDrawn(), drawn + 2);

    // A real pointer move over the view updates the fields the view's layout shows.
    HWND hwnd = static_cast<HWND>(view_->GetHwnd());
    RECT client{};
    GetClientRect(hwnd, &client);
    const IntPoint at{client.right / 3, client.bottom / 3};
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.h, at.v));
    gui::PumpPending();
    EXPECT_NE(palette->Layout().size(), 0u);
    const FixedPoint2 under = view_->ScreenToWorld(at.h, at.v, kPanePoint);
    const FixedVector3 world = view_->Record()->ProjectPlanePoint(1, under.x, under.y);
    // Within a grid step of the point under the pointer (drags snap).
    EXPECT_NE(palette->FieldValue(4), 0x18000);
    EXPECT_NEAR(palette->FieldValue(4), world.x, window_->HorizontalRuler()->MinorStep());
}

TEST_F(DesignWindowDisplay, TheToolPaletteShowsEachRaisedButtonsPicture) {
    K_PalettePane* pane = window_->PalettePane(kMainPalettePaneKind);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetHwnd(), nullptr);
    ASSERT_NE(pane->ButtonGroup(), nullptr);
    pane->Update(kUpdateFull);
    gui::PumpPending();
    EXPECT_GT(gui::ExpectRaisedButtonsShowTheirPictures(static_cast<HWND>(pane->GetHwnd()),
                                                        *pane->ButtonGroup()),
              5);
}

TEST_F(DesignWindowDisplay, AProfileButtonDoubleClickReshapesTheSelectedPrismsAsOneUndoStep) {
    K_ObjectNode* chosen = AddBox(-40, -40, -20, -20, 0, 10);  // its first extent the greater
    K_ObjectNode* other = AddBox(20, 20, 40, 40, 0, 10);
    K_PalettePane* pane = window_->PalettePane(kProfilePalettePaneKind);
    K_ProfilePalette* profiles = window_->ProfilePalette();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(profiles, nullptr);
    // The window anchors the profile palette under the colour bar but puts it in no window: the
    // test shows it in the palette window.
    if (!pane->GetHwnd()) window_->WindowOfKind(kPaletteWindowKind)->AddPane(pane);
    gui::PumpPending();
    ASSERT_NE(pane->GetHwnd(), nullptr);
    ASSERT_EQ(profiles->GetButtonKind(2), 111);  // the single convex profile, mode 2
    IntRect button;
    profiles->GetButtonRect(2, &button);
    const auto doubleClick = [&] {
        auto* hwnd = static_cast<HWND>(pane->GetHwnd());
        const LPARAM at =
            MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
        SendMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
        gui::PumpPending();
    };
    const Fixed first = chosen->Extent1();
    const Fixed second = chosen->Extent2();
    ASSERT_GT(first, second);

    view_->SelectObject(chosen, 1);
    doubleClick();
    // Form 2, and mode 2 turns it end for end unless its second extent is the greater.
    EXPECT_EQ(chosen->Form(), 2);
    EXPECT_EQ(chosen->Extent1(), second);
    EXPECT_EQ(chosen->Extent2(), first);
    EXPECT_EQ(other->Form(), 1);
    EXPECT_EQ(other->Extent1(), first);

    const std::int32_t undo = FourCc('U', 'N', 'D', 'O');
    view_->HandleCommand(undo, 0);
    EXPECT_EQ(chosen->Form(), 1);
    EXPECT_EQ(chosen->Extent1(), first);
    EXPECT_EQ(chosen->Extent2(), second);
    EXPECT_EQ(chosen->GetSelectionState(), kPartObject);

    // With nothing selected the double click makes no step: Undo still redoes the profile.
    view_->SelectObject(nullptr, 1);
    doubleClick();
    EXPECT_EQ(chosen->Form(), 1);
    view_->HandleCommand(undo, 0);
    EXPECT_EQ(chosen->Form(), 2);
    EXPECT_EQ(chosen->Extent1(), second);
}

// A double click on the range mark of the ruler along the prisms' extrusion axis gives the
// selected prisms the design box's range there, the higher end first, as one undo step; a
// single press on the mark that does not move it changes nothing.
TEST_F(DesignWindowDisplay, ARangeMarkDoubleClickGivesTheSelectedPrismsTheDesignRange) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    window_->ChangeViewKind(kViewFront);
    gui::PumpPending();
    K_RulerPane* ruler = window_->VerticalRuler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_EQ(ruler->Axis(), 3);
    ruler->SetFlags(kRulerTicks | kRulerMarkBand | kRulerRangeMark, kRulerSetFeatures);
    K_ObjectNode* chosen = AddBox(-40, -40, -20, -20, 0, 10);
    K_ObjectNode* other = AddBox(20, 20, 40, 40, 0, 10);
    const Fixed first = chosen->Extent1();
    const Fixed second = chosen->Extent2();

    // A range about the whole value in the ruler's middle; the box's ends are not ordered:
    // "To" below "From" along z.
    const Fixed centre =
        ruler->Ticks().ValueAtPixel(ruler->Length() / 2, kRulerAbsolute) & ~(kFixedOne - 1);
    const Fixed high = centre + Units(20);
    const Fixed low = centre - Units(20);
    K_DefaultSettings* defaults = dynamic_cast<K_Settings*>(window_->Settings())->Defaults();
    const FixedVector3 fromWas = defaults->depthFrom, toWas = defaults->depthTo;
    defaults->depthFrom.z = high;
    defaults->depthTo.z = low;
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeDesignBox, 0);
    gui::PumpPending();
    const std::int32_t inside = ruler->Ticks().ValueToPixel(centre, kRulerAbsolute);
    ASSERT_NE(ruler->MarkAt(inside), nullptr);

    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    const LPARAM at = MAKELPARAM(ruler->Thickness() - 3, inside);
    const auto press = [&](UINT message) {
        SendMessageA(hwnd, message, MK_LBUTTON, at);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, at);
        gui::PumpPending();
    };
    view_->SelectObject(chosen, 1);
    press(WM_LBUTTONDOWN);
    EXPECT_EQ(chosen->Extent1(), first) << "a press alone applies nothing";
    press(WM_LBUTTONDBLCLK);
    EXPECT_FALSE(ruler->Dragging());
    EXPECT_EQ(chosen->Extent1(), high);
    EXPECT_EQ(chosen->Extent2(), low);
    EXPECT_EQ(other->Extent1(), first);
    EXPECT_EQ(other->Extent2(), second);

    view_->HandleCommand(FourCc('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(chosen->Extent1(), first);
    EXPECT_EQ(chosen->Extent2(), second);

    // Prisms along another axis are left as they are: no step, Undo still redoes the range.
    window_->ChangeViewKind(kViewTop);
    gui::PumpPending();
    window_->ApplyDepthRange(1);
    EXPECT_EQ(chosen->Extent1(), first);
    view_->HandleCommand(FourCc('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(chosen->Extent1(), high);
    defaults->depthFrom = fromWas;
    defaults->depthTo = toWas;
}

std::uint32_t gDepthClock = 0;
std::uint32_t DepthClock() {
    return gDepthClock += 20;
}

// The depth ruler's content extent is the design box along the depth axis (vertical values
// negated); a range dragged past its top steps it upward and the extent widens to the new start,
// so that the scroll range still spans it.
TEST_F(DesignWindowDisplay, TheDepthRulerSpansTheDesignBoxAndWidensAsItSteps) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    auto* depth = dynamic_cast<K_DepthRulerPane*>(window_->DepthRuler());
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(depth->GetHwnd(), nullptr);
    ASSERT_EQ(depth->Orientation(), kRulerVertical);
    K_DefaultSettings* defaults = dynamic_cast<K_Settings*>(window_->Settings())->Defaults();
    const FixedVector3 fromWas = defaults->depthFrom, toWas = defaults->depthTo;
    defaults->depthFrom.z = Units(-50);
    defaults->depthTo.z = Units(30);
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeDesignBox, 0);
    gui::PumpPending();
    depth->Relayout();
    depth->SetFlags(kRulerTicks | kRulerMarkBand | kRulerRangeMark, kRulerSetFeatures);
    depth->CentreOn(Units(-10));
    const IntRect& extent = depth->ContentExtent();
    EXPECT_EQ(extent.top, -30);
    EXPECT_EQ(extent.bottom, 50);

    K_DepthRulerPane::SetTickSource(&DepthClock);
    HWND hwnd = static_cast<HWND>(depth->GetHwnd());
    const std::int32_t across = depth->Thickness() - 3;
    const std::int32_t inside = depth->Ticks().ValueToPixel(Units(-10), kRulerAbsolute);
    ASSERT_NE(depth->MarkAt(inside), nullptr);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(across, inside));
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(across, -5));
    const std::int32_t start = static_cast<std::int32_t>((depth->StartValue() + 0x8000) >> 16);
    EXPECT_GT(start, 30);
    EXPECT_EQ(extent.top, -start);
    EXPECT_EQ(extent.bottom, 50);
    EXPECT_GE(depth->ScrollUnits().extent, start);
    EXPECT_LE(std::abs(depth->ScrollUnits().PositionOf(depth->StartValue())), 16383);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(across, -5));
    K_DepthRulerPane::SetTickSource(nullptr);
    gui::PumpPending();
    BeginUndoStep(kUndoKindNone);
    defaults->depthFrom = fromWas;
    defaults->depthTo = toWas;
}

TEST_F(DesignWindowDisplay, AReadDocumentsObjectsAreDrawnAndItsLayersListedAfresh) {
    // An object as a read brings it: in the world, with no outline for the view yet.
    K_ModelObject* made = document_->Holder()->NewModelObject();
    made->Init(document_->Holder());
    auto* box = static_cast<K_ObjectNode*>(made);
    K_Array* outline = MakeOutline({{-30, -20}, {-30, 20}, {30, 20}, {30, -20}});
    box->InitPrism(3, 1, outline, Units(10), Units(0));
    outline->Destroy();
    box->SetLayer(document_->LayerAt(0), 0);
    view_->WorldRoot()->AddChild(box);
    HWND pane = static_cast<HWND>(view_->GetHwnd());
    view_->Update(kUpdateFull);
    gui::PumpPending();
    const std::vector<std::uint32_t> without = gui::ClientPixels(pane);
    ASSERT_EQ(box->ViewOutline(view_->Record()->Number()), nullptr);

    document_->ReceiveCommand(nullptr, kNoticeEvent, kNoticeDocumentRead, 0);
    gui::PumpPending();
    EXPECT_NE(box->ViewOutline(view_->Record()->Number()), nullptr);
    EXPECT_NE(gui::ClientPixels(pane), without);
    EXPECT_EQ(view_->DropTarget(), view_->WorldRoot());

    // A reset document keeps one default layer: the palette lists it, selected (the row it had
    // selected is gone).
    for (const char* name : {"walls", "floors"}) {
        auto* layer = new K_Layer;
        layer->Init(name);
        document_->AddLayer(layer);
    }
    K_LayerListPane* list = window_->LayerList();
    ASSERT_NE(list, nullptr);
    list->SetRows(document_->Layers(), false);
    list->Rows().SelectIndex(2);
    ASSERT_EQ(list->Rows().SelectedIndex(), 2);
    view_->WorldRoot()->RemoveChild(box);
    box->Dispose();
    document_->ReceiveCommand(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    gui::PumpPending();
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->Rows().SelectedIndex(), 0);
    EXPECT_EQ(GetLayerOfWindow(list), document_->LayerAt(0));
}

TEST_F(DesignWindowDisplay, ARectangleDrawnGoesOnTheLayerChosenInTheLayersPalette) {
    auto* layer = new K_Layer;
    layer->Init("walls");
    document_->AddLayer(layer);
    K_LayerListPane* list = window_->LayerList();
    ASSERT_NE(list, nullptr);
    list->SetRows(document_->Layers(), false);
    list->Rows().SelectIndex(1);
    ASSERT_EQ(GetLayerOfWindow(list), layer);
    EXPECT_EQ(window_->CurrentLayer(), layer);

    window_->ToolChosen(kToolRectangle, 0, 1);
    HWND pane = static_cast<HWND>(view_->GetHwnd());
    K_ObjectNode* world = view_->WorldRoot();
    const std::int32_t before = world->ChildCount();
    const IntPoint from = PixelOf(FixedVector3{Units(-30), Units(20), 0});
    const IntPoint to = PixelOf(FixedVector3{Units(30), Units(-20), 0});
    SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.h, from.v));
    SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.h, to.v));
    SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(to.h, to.v));
    gui::PumpPending();
    ASSERT_EQ(world->ChildCount(), before + 1);
    auto* made = static_cast<K_ObjectNode*>(world->Children()->PointerAt(before));
    EXPECT_EQ(made->GetLayer(), layer);
}

TEST_F(DesignWindowDisplay, GroupingMakesOneSelectedGroupAndUngroupingGivesItsChildrenBack) {
    K_ObjectNode* a = AddBox(-40, -40, -20, -20, 0, 10);
    K_ObjectNode* b = AddBox(20, 20, 40, 40, 0, 10);
    K_ObjectNode* world = view_->WorldRoot();
    const std::int32_t before = world->ChildCount();
    view_->SelectObject(a, 1);
    window_->GroupInView(1);  // one object: nothing
    EXPECT_EQ(world->ChildCount(), before);

    view_->SelectObject(b, 0);
    window_->GroupInView(1);
    gui::PumpPending();
    ASSERT_EQ(world->ChildCount(), before - 1);
    K_Array* selection = view_->SelectionList();
    ASSERT_EQ(selection->Count(), 1);
    auto* group = static_cast<K_ObjectNode*>(selection->PointerAt(0));
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(a->Parent(), group);
    EXPECT_EQ(group->GetSelectionState(), kPartObject);
    // Grouping is no undo step: Undo leaves the group.
    const std::int32_t undo = FourCc('U', 'N', 'D', 'O');
    view_->HandleCommand(undo, 0);
    EXPECT_EQ(a->Parent(), group);

    window_->GroupInView(0);
    gui::PumpPending();
    EXPECT_EQ(world->ChildCount(), before);
    EXPECT_EQ(a->Parent(), world);
    EXPECT_EQ(b->Parent(), world);
    ASSERT_EQ(selection->Count(), 2);
    EXPECT_EQ(a->GetSelectionState(), kPartObject);
}

}  // namespace

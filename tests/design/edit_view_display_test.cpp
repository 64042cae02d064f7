// The editing view on a real window under Wine, driven by real mouse messages: every tool's
// exclusive-or feedback leaves the view as it found it after the release and after a cancel at
// any moment, the marching ants, the rectangle's corners, the zoom tools, the rotate threshold, a
// refused press and the scroll band.
#include "design/edit_view.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/stream.h"
#include "design/design_view.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "gui_harness.h"
#include "model/view_record.h"
#include "ui_display_support.h"
#include "view_host_window.h"

namespace {

// The host, which also answers whether a command reached it.
class HostWindow : public ViewHostWindow<K_EditView> {
public:
    bool HasCommand(std::int32_t kind, std::int32_t code) const {
        for (const Command& command : Commands())
            if (command.kind == kind && command.code == code) return true;
        return false;
    }
};

// A view with one black box, which it drags as a frame moved by the drag, and which writes down
// what the tracking asks of it.
class RecordingView : public K_EditView {
public:
    static constexpr IntRect kBox{40, 40, 80, 70};

    void DrawRulerGuides(std::int32_t reason) override {
        SetPenMode(kPenModeCopy);
        SetPenPattern(1);
        SetForeColor(kBlackColor);
        PaintRect(kBox);
        K_EditView::DrawRulerGuides(reason);
    }
    std::int32_t HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) override {
        hits.push_back(IntPoint{h, v});
        K_EditView::HitTest(h, v, modifiers);
        dragPart_ = hitAnswer != 0 && hitAnswer != 128 ? 1 : 0;
        return hitAnswer;
    }
    std::int32_t DrawDragOutline(std::int32_t) override {
        const IntPoint by{PreviousPoint().h - StartPoint().h, PreviousPoint().v - StartPoint().v};
        FrameRect(
            IntRect{kBox.left + by.h, kBox.top + by.v, kBox.right + by.h, kBox.bottom + by.v});
        return 1;
    }
    void ApplyDrag(std::int32_t) override { ++applied; }
    void TrackDrag(std::int32_t, std::int32_t, std::int32_t) override {
        std::vector<FixedPoint2> points;
        for (std::int32_t i = 0; i < TrackedWorldPoints()->Count(); ++i)
            points.push_back(*static_cast<const FixedPoint2*>(TrackedWorldPoints()->ElementAt(i)));
        drawings.push_back(points);
        // As the design view does: the rubber figure goes before the new object is drawn (the
        // polygon's edges with it).
        if (Tool() == kToolPolygon)
            K_EditView::TrackDrag(0, 0, 0);
        else
            DrawToolFeedback(kFeedbackFinish);
    }
    void SelectInRect(const IntRect& rect, std::int32_t) override { selected.push_back(rect); }
    void UpdateDrag(std::int32_t h, std::int32_t v, std::int32_t, std::int32_t mode) override {
        if (mode == kFeedbackFinish) finishedAt = IntPoint{h, v};
    }
    std::int32_t EditOperation(std::int32_t code, std::int32_t) override {
        operations.push_back(code);
        return operationAnswer;
    }
    void SelectAll(std::int32_t select) override { selectAll.push_back(select); }
    void SetColour(const RgbColor& colour) override { colours.push_back(colour); }
    void SetSidesOrLevels(std::int32_t count, std::int32_t sides) override {
        sidesSet.push_back(sides ? count : -count);
    }

    std::int32_t hitAnswer = 0;
    std::vector<IntPoint> hits;
    std::vector<std::vector<FixedPoint2>> drawings;
    std::vector<IntRect> selected;
    std::int32_t applied = 0;
    std::vector<std::int32_t> operations;
    std::int32_t operationAnswer = 0;
    std::vector<std::int32_t> selectAll;
    std::vector<std::int32_t> sidesSet;
    IntPoint finishedAt{-1, -1};
    std::vector<RgbColor> colours;
};

using Pixels = std::vector<std::uint32_t>;

// A frame whose side bar is a window a test makes.
class SideBarFrame : public K_FrameWindow {
public:
    K_Window* SideBarWindow() override { return sideBar; }
    K_Window* sideBar = nullptr;
};

class EditViewDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        BuildView();
    }
    void BuildView() {
        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{10, 10, 330, 250});
        host_ = new HostWindow;
        host_->Init(nullptr);
        selection_ = new K_Array;
        selection_->Init(0, kPointerSize, 8);
        selection_->Append(&selection_);  // one object, never looked at by these tools
        view_ = new RecordingView;
        view_->Init(kPaneVerticalBar | kPaneHorizontalBar);
        view_->AttachWindow(host_);
        view_->SetSelectionList(selection_);
        host_->view = view_;
        host_->client = static_cast<HWND>(window->GetHwnd());
        window->AddPane(view_);
        view_->ComputeScrollLimits();
        view_->Update(kUpdateFull);
        pane_ = static_cast<HWND>(view_->GetHwnd());
        gui::PumpPending();
    }
    void TearDown() override {
        host_->view = nullptr;
        UiDisplay::TearDown();
        selection_->Destroy();
        host_->Free();
    }

    // One message, and the pane's self-posted feedback message dropped, so that each step of a
    // test is exactly one tracking step.
    void Send(UINT message, WPARAM keys, std::int32_t x, std::int32_t y) {
        SendPaneMouse(pane_, message, keys, x, y);
    }
    void Press(std::int32_t x, std::int32_t y, WPARAM keys = 0) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y);
    }
    void MoveTo(std::int32_t x, std::int32_t y, WPARAM keys = 0) {
        Send(WM_MOUSEMOVE, MK_LBUTTON | keys, x, y);
    }
    // The pointer rests: the pane's feedback message with the same point.
    void Rest(std::int32_t x, std::int32_t y) { Send(kMouseFeedbackMessage, MK_LBUTTON, x, y); }
    void Release(std::int32_t x, std::int32_t y, WPARAM keys = 0) {
        Send(WM_LBUTTONUP, keys, x, y);
    }
    Pixels Shot() const { return gui::ClientPixels(pane_); }
    void UseTool(std::int32_t tool, std::int32_t hit = 0) {
        host_->tool = tool;
        view_->hitAnswer = hit;
    }

    HostWindow* host_ = nullptr;
    RecordingView* view_ = nullptr;
    K_Array* selection_ = nullptr;
    HWND pane_ = nullptr;
};

// The tools whose drags show feedback, each with the hit code its press gets.
struct ToolCase {
    std::int32_t tool;
    std::int32_t hit;
    const char* name;
};
constexpr ToolCase kFeedbackTools[] = {
    {kToolRegularPolygon, 0, "regular polygon"},
    {kToolRectangle, 0, "rectangle"},
    {kToolSelect, 0, "select: rubber band"},
    {kToolSelect, 8, "select: object drag"},
    {kToolRotate, 0, "rotate"},
    {kToolUnshownDrawing, 0, "measuring line"},
    {kToolResize, 0, "scale"},
};

TEST_F(EditViewDisplay, EveryToolsFeedbackIsGoneAfterTheRelease) {
    const Pixels before = Shot();
    for (const ToolCase& c : kFeedbackTools) {
        UseTool(c.tool, c.hit);
        Press(60, 60);
        MoveTo(100, 90);
        const Pixels during = Shot();
        Rest(100, 90);
        MoveTo(140, 130);
        Rest(140, 130);
        Release(140, 130);
        EXPECT_NE(during, before) << c.name << ": nothing was shown";
        EXPECT_EQ(Shot(), before) << c.name;
        EXPECT_EQ(view_->DragState(), kDragNone) << c.name;
    }
    // What each drag committed: the object drag, the rotation and the scale applied; the
    // rectangle and the polygon drew; the rubber band selected; the measuring line made nothing.
    EXPECT_EQ(view_->applied, 3);
    ASSERT_EQ(view_->drawings.size(), 2u);
    EXPECT_EQ(view_->drawings[0].size(), 3u);  // the window's three sides
    EXPECT_EQ(view_->drawings[1].size(), 4u);
    EXPECT_EQ(view_->selected.size(), 1u);
}

TEST_F(EditViewDisplay, ACancelAtAnyMomentLeavesTheViewAsItWas) {
    const Pixels before = Shot();
    // After the press, after the first move, after a resting step (the dots flipped) and after
    // a second move.
    for (std::int32_t moment = 0; moment < 4; ++moment) {
        for (const ToolCase& c : kFeedbackTools) {
            UseTool(c.tool, c.hit);
            Press(60, 60);
            if (moment >= 1) MoveTo(100, 90);
            if (moment >= 2) Rest(100, 90);
            if (moment >= 3) MoveTo(150, 70);
            view_->CancelDrag();
            EXPECT_EQ(Shot(), before) << c.name << " cancelled at moment " << moment;
            EXPECT_EQ(view_->DragState(), kDragNone) << c.name;
            // The release that follows finds no drag.
            Release(150, 70);
            EXPECT_EQ(Shot(), before) << c.name << " released after the cancel";
        }
    }
    EXPECT_EQ(view_->applied, 0);
    EXPECT_TRUE(view_->drawings.empty());
    EXPECT_TRUE(view_->selected.empty());
}

TEST_F(EditViewDisplay, ARestingPointerMarchesTheAntsExceptWithTheSelectTool) {
    for (const std::int32_t tool : {kToolRectangle, kToolSelect}) {
        UseTool(tool);
        Press(60, 60);
        MoveTo(120, 110);
        const Pixels shown = Shot();
        Rest(120, 110);
        const Pixels once = Shot();
        Rest(120, 110);
        const Pixels twice = Shot();
        if (tool == kToolSelect) {
            EXPECT_EQ(once, shown);  // tracked twice per step: the phase flips back
        } else {
            EXPECT_NE(once, shown);
            EXPECT_EQ(twice, shown);
        }
        Release(120, 110);
    }
}

TEST_F(EditViewDisplay, TheRectangleHandsItsCornersInOrder) {
    UseTool(kToolRectangle);
    Press(60, 100);
    MoveTo(90, 70);
    Release(110, 40);
    ASSERT_EQ(view_->drawings.size(), 1u);
    const std::vector<FixedPoint2>& corners = view_->drawings[0];
    ASSERT_EQ(corners.size(), 4u);
    const FixedPoint2 first = view_->ScreenToWorld(60, 100, kPanePoint);
    const FixedPoint2 second = view_->ScreenToWorld(110, 40, kPanePoint);
    EXPECT_EQ(corners[0], (FixedPoint2{first.x, first.y}));
    EXPECT_EQ(corners[1], (FixedPoint2{first.x, second.y}));
    EXPECT_EQ(corners[2], (FixedPoint2{second.x, second.y}));
    EXPECT_EQ(corners[3], (FixedPoint2{second.x, first.y}));
}

TEST_F(EditViewDisplay, APolygonClosesFourPixelsFromItsFirstCornerNotFive) {
    UseTool(kToolPolygon);
    const Pixels before = Shot();
    const auto corner = [&](std::int32_t x, std::int32_t y) {
        MoveTo(x, y);
        Press(x, y);
        Release(x, y);
    };
    corner(60, 60);
    corner(120, 60);
    // A double click after two corners beeps and keeps drawing.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 120, 60);
    Release(120, 60);
    EXPECT_EQ(view_->DragState(), kDragTracking);
    corner(120, 120);
    corner(55, 64);  // five pixels from the first: a fourth corner
    EXPECT_TRUE(view_->drawings.empty());
    ASSERT_EQ(view_->TrackedPixels()->Count(), 4);
    EXPECT_NE(Shot(), before);
    corner(62, 58);
    ASSERT_EQ(view_->drawings.size(), 1u);
    EXPECT_EQ(view_->drawings[0].size(), 4u);
    EXPECT_EQ(view_->drawings[0][3], view_->ScreenToWorld(55, 64, kPanePoint));
    EXPECT_EQ(view_->DragState(), kDragNone);
    EXPECT_EQ(Shot(), before);  // its edges and rubber line are gone
}

TEST_F(EditViewDisplay, AZoomInClickDoublesUpToSixPixelsAndZoomsToTheRectangleBeyond) {
    UseTool(kToolZoomIn);
    Press(100, 100);
    MoveTo(106, 106);
    Release(106, 106);
    EXPECT_EQ(host_->ZoomFactor(), 2.0);
    EXPECT_TRUE(host_->HasCommand(5, kCodeZoomAndTools));

    Press(100, 100, MK_CONTROL);
    Release(100, 100, MK_CONTROL);
    EXPECT_EQ(host_->ZoomFactor(), 1.0);  // Ctrl halves

    Press(100, 100);
    MoveTo(107, 104);
    Release(107, 104);
    // A 7 x 4 rectangle fills the view: far more than twice.
    EXPECT_GT(host_->ZoomFactor(), 8.0);
    EXPECT_EQ(view_->Zoom(), host_->ZoomFactor());
}

TEST_F(EditViewDisplay, ARotateDragWithinTwentyPixelsNeverCommits) {
    UseTool(kToolRotate);
    const Pixels before = Shot();
    Press(100, 100);
    MoveTo(115, 112);
    MoveTo(120, 80);
    Release(120, 80);
    EXPECT_EQ(view_->applied, 0);
    EXPECT_EQ(Shot(), before);

    Press(100, 100);
    MoveTo(121, 100);
    Release(121, 100);
    EXPECT_EQ(view_->applied, 1);
    EXPECT_EQ(Shot(), before);
}

TEST_F(EditViewDisplay, ACtrlClickLeavesAnAnchorThatScalingKeepsAndACancelTakesAway) {
    const Pixels before = Shot();
    UseTool(kToolSelect);
    Press(150, 150, MK_CONTROL);
    Release(150, 150, MK_CONTROL);
    const Pixels marked = Shot();
    EXPECT_NE(marked, before);
    view_->Update(kUpdateFull);
    EXPECT_EQ(Shot(), marked);  // drawn again over a fresh picture

    // A scale drag about that anchor shows its own mark and leaves the anchor as it was.
    UseTool(kToolResize);
    Press(100, 100);
    MoveTo(120, 130);
    Release(120, 130);
    EXPECT_EQ(view_->applied, 1);
    EXPECT_EQ(Shot(), marked);

    Press(100, 100);
    MoveTo(125, 110);
    view_->CancelDrag();
    EXPECT_EQ(Shot(), before);
    EXPECT_EQ(view_->DragFlags(), 0);
    Release(125, 110);
    EXPECT_EQ(Shot(), before);
}

TEST_F(EditViewDisplay, ShiftHoldsADragToOneDirectionAndTheRotationToFifteenDegrees) {
    UseTool(kToolSelect, 8);
    Press(60, 60, MK_SHIFT);
    MoveTo(90, 70, MK_SHIFT);
    EXPECT_EQ(view_->CurrentPoint(), (IntPoint{90, 60}));
    EXPECT_EQ(view_->ConstraintDirection(), kDirectionHorizontal);
    MoveTo(95, 90, MK_SHIFT);  // the direction holds for the drag
    EXPECT_EQ(view_->CurrentPoint(), (IntPoint{95, 60}));
    MoveTo(95, 90);
    EXPECT_EQ(view_->ConstraintDirection(), kDirectionNone);
    EXPECT_EQ(view_->CurrentPoint(), (IntPoint{95, 90}));
    Release(95, 90);

    UseTool(kToolRotate);
    Press(100, 100, MK_SHIFT);
    MoveTo(150, 93, MK_SHIFT);
    EXPECT_EQ((view_->CurrentAngle() >> 16) % 15, 0);
    EXPECT_EQ(view_->CurrentAngle() & 0xFFFF, 0);
    Release(150, 93, MK_SHIFT);
}

TEST_F(EditViewDisplay, APressTheHitTestRefusesStartsNothing) {
    UseTool(kToolSelect, 128);
    const Pixels before = Shot();
    Press(60, 60);
    EXPECT_EQ(view_->DragState(), kDragNone);
    MoveTo(120, 110);
    EXPECT_EQ(view_->DragState(), kDragNone);
    EXPECT_EQ(Shot(), before);  // not even a rubber band
    Release(120, 110);
    EXPECT_TRUE(view_->selected.empty());
    EXPECT_EQ(view_->hits.size(), 1u);
}

TEST_F(EditViewDisplay, TheScrollBandScrollsByLineStepsAndTheStartKeepsItsWorldPoint) {
    UseTool(kToolSelect);
    Press(100, 100);
    MoveTo(80, 90);
    const FixedPoint2 startWorld = view_->ScreenToWorld(100, 100, kPanePoint);
    const ViewPaneMapping& mapping = view_->Mapping();
    const FixedPoint2 origin = mapping.worldOrigin;
    const FixedPoint2 step = mapping.ScrollUnitsToWorld(mapping.lineStep[0], 0);
    ASSERT_GT(step.x, 0);

    MoveTo(-5, 90);  // left of the view, over the ruler's place
    EXPECT_EQ(view_->DropZone(), kZoneScrollBand);
    EXPECT_EQ(mapping.worldOrigin.x, origin.x - step.x);
    EXPECT_EQ(mapping.worldOrigin.y, origin.y);
    const IntPoint start = view_->StartPoint();
    EXPECT_GT(start.h, 100);
    const FixedPoint2 startNow = view_->ScreenToWorld(start.h, start.v, kPanePoint);
    EXPECT_LE(std::abs(startNow.x - startWorld.x), kFixedOne);
    EXPECT_EQ(startNow.y, startWorld.y);

    // The next step moves as far again, give or take the scroll bar's unit through which the
    // redraw takes the origin back.
    MoveTo(-5, 90);
    const Fixed unit = mapping.ScrollUnitsToWorld(1, 0).x;
    EXPECT_LE(std::abs(mapping.worldOrigin.x - (origin.x - 2 * step.x)), unit);

    // Back in the view and released: the rubber band is gone, the box drawn where the world
    // now puts it.
    MoveTo(60, 60);
    Release(60, 60);
    const Pixels released = Shot();
    EXPECT_EQ(view_->selected.size(), 1u);
    view_->Update(kUpdateFull);
    EXPECT_EQ(Shot(), released);
}

// ---- the view's own operations ----------------------------------------------------------------

constexpr std::int32_t FourCc(const char (&text)[5]) {
    return (std::int32_t{text[0]} << 24) | (std::int32_t{text[1]} << 16) |
           (std::int32_t{text[2]} << 8) | std::int32_t{text[3]};
}

TEST_F(EditViewDisplay, BackspaceClearsUnlessTheButtonIsHeld) {
    EXPECT_EQ(view_->KeyDown(VK_BACK, kModifierButton), 0);
    EXPECT_TRUE(view_->operations.empty());
    EXPECT_EQ(view_->KeyDown(VK_BACK, 0), 1);
    view_->operationAnswer = -1;
    EXPECT_EQ(view_->KeyDown(VK_BACK, 0), 0);
    EXPECT_EQ(view_->operations, (std::vector<std::int32_t>{FourCc("CLER"), FourCc("CLER")}));
    EXPECT_EQ(view_->KeyDown('A', 0), 0);
}

TEST_F(EditViewDisplay, CommandsAreRefusedWhileADragRuns) {
    UseTool(kToolRectangle);
    Press(60, 60);
    MoveTo(90, 90);
    EXPECT_EQ(view_->HandleCommand(FourCc("SEAL"), 0), 0);
    EXPECT_EQ(view_->HandleCommand(FourCc("COPY"), 0), 0);
    EXPECT_TRUE(view_->selectAll.empty());
    EXPECT_TRUE(view_->operations.empty());
    Release(90, 90);

    EXPECT_EQ(view_->HandleCommand(FourCc("SEAL"), 0), 1);
    EXPECT_EQ(view_->HandleCommand(FourCc("DEAL"), 0), 1);
    EXPECT_EQ(view_->selectAll, (std::vector<std::int32_t>{1, 0}));
    view_->operationAnswer = -1;  // a failed edit answers 0 after the beep
    EXPECT_EQ(view_->HandleCommand(FourCc("COPY"), 0), 0);
    EXPECT_EQ(view_->HandleCommand(FourCc("XXXX"), 0), 0);
    // Zoom in by command: the window doubles and tells itself.
    EXPECT_EQ(view_->HandleCommand(FourCc("MAGN"), 0), 1);
    EXPECT_EQ(host_->ZoomFactor(), 2.0);
    EXPECT_TRUE(host_->HasCommand(kCommandKindPalette, kToolZoomInStep));
}

TEST_F(EditViewDisplay, TheColourCommandsTakeTheBarsColourAndACancelledPickerChangesNothing) {
    EXPECT_EQ(view_->HandleCommand(FourCc("COLR"), 0), 1);
    ASSERT_EQ(view_->colours.size(), 1u);
    EXPECT_EQ(view_->colours[0], RgbColor{});  // a window without a colour bar: black
    WhenShown picker(ShownMessageBox,
                     [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(view_->HandleCommand(FourCc("CLRP"), 0), 1);
    EXPECT_TRUE(picker.Acted());
    EXPECT_EQ(view_->colours.size(), 1u);
}

TEST_F(EditViewDisplay, TheNumberOfSidesIsClampedAndCtrlTakesTheDefault) {
    view_->HandleCommand(FourCc("SIDS"), kModifierCtrl);  // no settings: 3, no prompt
    for (const char* typed : {"2", "40", "7", "many"}) {
        WhenShown prompt(ShownDialog, [typed](HWND dialog) {
            EXPECT_EQ(WindowTextOf(dialog), "Sides");
            SetWindowTextA(FindChild(dialog, "Edit", nullptr), typed);
            SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(view_->HandleCommand(FourCc("SIDS"), 0), 1);
    }
    {
        WhenShown prompt(ShownDialog, [](HWND dialog) {
            SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(view_->HandleCommand(FourCc("SIDS"), 0), 1);
    }
    EXPECT_EQ(view_->sidesSet, (std::vector<std::int32_t>{3, 3, 32, 7, 3}));
}

TEST_F(EditViewDisplay, TheUnbuttonedToolsPressEndsAtTheRelease) {
    UseTool(kToolUnbuttoned, 8);
    Press(60, 60);
    EXPECT_EQ(view_->DragState(), kDragPressed);
    MoveTo(90, 90);
    EXPECT_EQ(view_->DragState(), kDragPressed);  // its moves track nothing
    Release(90, 90);
    EXPECT_EQ(view_->DragState(), kDragNone);
    EXPECT_EQ(view_->HandleCommand(FourCc("SEAL"), 0), 1);
    EXPECT_EQ(view_->applied, 0);
}

TEST_F(EditViewDisplay, WithoutASelectionListThereIsNoSelection) {
    EXPECT_EQ(view_->HasSelection(), 1);
    view_->SetSelectionList(nullptr);
    EXPECT_EQ(view_->HasSelection(), 0);
    EXPECT_EQ(view_->SelectionFlags(), 0);
    // Rotate and scale then start nothing.
    UseTool(kToolRotate);
    const Pixels before = Shot();
    Press(100, 100);
    MoveTo(150, 100);
    EXPECT_EQ(view_->DragState(), kDragNone);
    EXPECT_EQ(Shot(), before);
    Release(150, 100);
    EXPECT_EQ(view_->applied, 0);
}

TEST_F(EditViewDisplay, GridLinesRunAtMajorTicksOnlyWhenBothRulersHandTheirLists) {
    K_Array horizontal;
    horizontal.Init(0, sizeof(ViewTick), 4);
    K_Array vertical;
    vertical.Init(0, sizeof(ViewTick), 4);
    for (const ViewTick tick : {ViewTick{100, 0}, ViewTick{150, 1}, ViewTick{200, 0}})
        horizontal.Append(&tick);
    const ViewTick across{120, 0};
    vertical.Append(&across);
    view_->SetViewFlags(kViewGridLines);
    view_->SetGridColour(RgbColor{0xFFFF, 0, 0});
    const Pixels plain = Shot();

    view_->SetTickLists(&horizontal, nullptr);
    view_->Update(kUpdateFull);
    EXPECT_EQ(Shot(), plain);

    view_->SetTickLists(&horizontal, &vertical);
    view_->Update(kUpdateFull);
    const Pixels grid = Shot();
    RECT client;
    GetClientRect(pane_, &client);
    const auto at = [&](int x, int y) { return grid[static_cast<size_t>(y) * client.right + x]; };
    constexpr std::uint32_t kRed = gui::Rgb(255, 0, 0);
    constexpr std::uint32_t kWhite = gui::Rgb(255, 255, 255);
    EXPECT_EQ(at(100, 10), kRed);
    EXPECT_EQ(at(200, 150), kRed);
    EXPECT_EQ(at(150, 10), kWhite);  // a minor tick
    EXPECT_EQ(at(20, 120), kRed);
    EXPECT_EQ(at(20, 121), kWhite);
    view_->SetTickLists(nullptr, nullptr);
}

TEST_F(EditViewDisplay, ARulerMarksTrackLineCrossesTheViewAndGoesWhenDrawnAgain) {
    const Pixels before = Shot();
    view_->DrawTrackLine(100, 1, 5);  // no such mode: nothing
    EXPECT_EQ(Shot(), before);
    view_->DrawTrackLine(100, 1, 2);
    const Pixels line = Shot();
    RECT client;
    GetClientRect(pane_, &client);
    std::int32_t changed = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == before[i]) continue;
        ++changed;
        EXPECT_EQ(static_cast<LONG>(i % client.right), 100);
    }
    EXPECT_GT(changed, client.bottom / 3);  // dotted, from top to bottom
    view_->DrawTrackLine(100, 1, 1);        // the ants march
    EXPECT_NE(Shot(), line);
    view_->DrawTrackLine(100, 1, 4);
    EXPECT_EQ(Shot(), before);
    view_->DrawTrackLine(60, 0, 3);
    view_->DrawTrackLine(60, 0, 3);
    EXPECT_EQ(Shot(), before);
}

TEST_F(EditViewDisplay, GuideAndOriginLinesTakeTheirMarksColours) {
    ViewGuideMark guide;
    guide.position = 150;
    guide.colour = RgbColor{0, 0, 0xFFFF};
    ViewGuideMark* guidePointer = &guide;
    K_Array guides;
    guides.Init(0, kPointerSize, 4);
    guides.Append(&guidePointer);
    ViewGuideMark originH;
    originH.position = 90;
    originH.colour = RgbColor{0, 0xFFFF, 0};
    ViewGuideMark originV;
    originV.position = 110;
    K_Array ticks;
    ticks.Init(0, sizeof(ViewTick), 4);
    view_->SetTickLists(&ticks, &ticks);
    view_->SetGuideMarks(&guides, &originH, nullptr, &originV);
    view_->SetViewFlags(kViewGuideLines | kViewOriginLines);
    view_->Update(kUpdateFull);
    const Pixels shot = Shot();
    RECT client;
    GetClientRect(pane_, &client);
    const auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * client.right + x]; };
    EXPECT_EQ(at(150, 20), gui::Rgb(0, 0, 255));  // the guide, across the view
    EXPECT_EQ(at(150, 200), gui::Rgb(0, 0, 255));
    EXPECT_EQ(at(90, 20), gui::Rgb(0, 255, 0));  // both origin lines in the horizontal's colour
    EXPECT_EQ(at(20, 110), gui::Rgb(0, 255, 0));
    EXPECT_EQ(at(20, 20), gui::Rgb(255, 255, 255));
    view_->SetGuideMarks(nullptr, nullptr, nullptr, nullptr);
    view_->SetTickLists(nullptr, nullptr);
}

TEST_F(EditViewDisplay, APrintPassLeavesTheScaleAsItWas) {
    view_->SetZoom(2.0);
    const Fixed scale = view_->Mapping().scale;
    K_Drawable printer;
    printer.SetRefNum(-5);
    printer.SetBounds(IntRect{0, 0, 1200, 900});
    ASSERT_EQ(view_->DrawToPort(&printer), 0);
    EXPECT_EQ(view_->Mapping().scale, scale);
    EXPECT_EQ(view_->Record()->Scale(), scale);
}

TEST_F(EditViewDisplay, TheInfoPaletteShowsTheToolsFieldsAtADragsStartAndEnd) {
    host_->SetKind(75);
    view_->SetCoordinateMode(1);
    UseTool(kToolRectangle);
    Press(60, 60);
    EXPECT_EQ(host_->InfoFields(), (std::vector<std::int16_t>{4, 5, 7, 8, 10, 11}));  // Top
    MoveTo(90, 90);
    Release(90, 90);
    EXPECT_EQ(host_->InfoFields(), (std::vector<std::int16_t>{4, 5, 18, 19}));
}

TEST_F(EditViewDisplay, TheViewFlagsAndGridColourTravelThroughAStream) {
    view_->SetViewFlags(kViewGridLines | kViewOriginLines);
    view_->SetGridColour(RgbColor{0x1234, 0x5678, 0x9ABC});
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(view_->Transfer(stream), 0);
    EXPECT_EQ(stream->Length(), 7);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    view_->SetViewFlags(0);
    view_->SetGridColour(RgbColor{});
    ASSERT_EQ(view_->Transfer(stream), 0);
    EXPECT_EQ(view_->ViewFlags(), kViewGridLines | kViewOriginLines);
    stream->Destroy();

    // Read back: the colour too.
    K_Stream* again = NewMemoryStream(kStreamWriting);
    view_->Transfer(again);
    const std::uint8_t* bytes = again->Bytes();
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[6], 0xBC);
    again->Destroy();
}

TEST_F(EditViewDisplay, APictureExportWritesTheViewAsAnImage) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    EXPECT_EQ(view_->ExportPicture(stream, 7), 0);  // not a picture kind
    EXPECT_EQ(stream->Length(), 0);
    ASSERT_EQ(view_->ExportPicture(stream, 3), 0);
    ASSERT_GT(stream->Length(), 8);
    EXPECT_EQ(stream->Bytes()[1], 'P');
    EXPECT_EQ(stream->Bytes()[2], 'N');
    stream->Destroy();
}

// ---- dragging the selection onto the side bar -------------------------------------------------

// A gallery's grid: its item commands and the names it gives the selected item, written down.
class RecordingGallery : public RecordingPane, public GalleryDropSource {
public:
    std::int32_t DoEditCommand(std::int32_t code, std::int32_t) override {
        itemCommands.push_back(code);
        return pasteAnswer;
    }
    void NameSelectedItem(const char* name) override { names.push_back(name); }

    std::vector<std::int32_t> itemCommands;
    std::vector<std::string> names;
    std::int32_t pasteAnswer = 0;
};

class EditViewSideBarDrop : public EditViewDisplay {
protected:
    // The shown frame is one with a side bar, right of the view's window.
    void SetUp() override {
        auto* frame = new SideBarFrame;
        frame_ = frame;
        ASSERT_EQ(frame_->Init(0, nullptr, 1), 1);
        ASSERT_EQ(frame_->Show(0), 0);
        frame_->ApplyPlacement();
        SetWindowPos(static_cast<HWND>(frame_->Hwnd()), nullptr, 40, 40, 700, 480,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        gui::PumpPending();
        BuildView();
        frame->sideBar = MakeWindow(0x807, kCloseDestroys, IntRect{400, 10, 620, 250});
        gallery_ = new RecordingGallery;
        gallery_->Init(0);
        gallery_->fixedFrame = IntRect{0, 0, 200, 200};
        frame->sideBar->AddPane(gallery_);
        gui::PumpPending();
    }
    // The middle of the side bar in the view's pixels.
    IntPoint SideBarMiddle() const {
        RECT rect;
        GetWindowRect(static_cast<HWND>(static_cast<SideBarFrame*>(frame_)->sideBar->GetHwnd()),
                      &rect);
        POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ScreenToClient(pane_, &middle);
        return IntPoint{middle.x, middle.y};
    }

    // The pastes the gallery's grid was asked for.
    std::int64_t Pastes() const {
        return std::count(gallery_->itemCommands.begin(), gallery_->itemCommands.end(),
                          FourCc("PAST"));
    }

    RecordingGallery* gallery_ = nullptr;
};

TEST_F(EditViewSideBarDrop, ADropAsksForANameCopiesIntoTheGalleryAndLeavesTheObjectsInPlace) {
    UseTool(kToolSelect, 8);
    const Pixels before = Shot();
    Press(60, 60);
    MoveTo(90, 80);
    const IntPoint bar = SideBarMiddle();
    MoveTo(bar.h, bar.v);
    EXPECT_EQ(view_->DropZone(), kZoneSideBar);

    std::string title;
    std::string label;
    std::string name;
    Pixels asking;
    WhenShown prompt(ShownDialog, [&](HWND dialog) {
        title = WindowTextOf(dialog);
        label = DialogLabelText(dialog);
        name = WindowTextOf(FindChild(dialog, "Edit", nullptr));
        asking = Shot();
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    Release(bar.h, bar.v);
    EXPECT_EQ(title, "Save object as");
    EXPECT_EQ(label, "Object Name:");
    EXPECT_EQ(name, "Object 1");
    EXPECT_EQ(view_->operations, (std::vector<std::int32_t>{FourCc("COPY")}));
    // The gallery stores the clipboard as a new item, which takes the name.
    EXPECT_EQ(Pastes(), 1);
    EXPECT_EQ(gallery_->names, (std::vector<std::string>{"Object 1"}));
    // The drag ended before the name was asked, where it began: the objects stay where they
    // were, and nothing of the drag stays on the screen.
    EXPECT_EQ(view_->finishedAt, (IntPoint{-1, -1}));
    EXPECT_EQ(view_->applied, 0);
    EXPECT_EQ(asking, before);
    EXPECT_EQ(Shot(), before);
}

TEST_F(EditViewSideBarDrop, AGalleryThatRefusesThePasteNamesNothing) {
    UseTool(kToolSelect, 8);
    gallery_->pasteAnswer = -1;
    Press(60, 60);
    MoveTo(90, 80);
    const IntPoint bar = SideBarMiddle();
    MoveTo(bar.h, bar.v);
    WhenShown prompt(ShownDialog, [](HWND dialog) {
        SendMessageA(FindChild(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    });
    Release(bar.h, bar.v);
    EXPECT_TRUE(prompt.Acted());
    EXPECT_EQ(Pastes(), 1);
    EXPECT_TRUE(gallery_->names.empty());
}

TEST_F(EditViewSideBarDrop, ACancelledNameLeavesTheGalleryAlone) {
    UseTool(kToolSelect, 8);
    Press(60, 60);
    MoveTo(90, 80);
    const IntPoint bar = SideBarMiddle();
    MoveTo(bar.h, bar.v);
    WhenShown prompt(ShownDialog, [](HWND dialog) {
        SendMessageA(FindChild(dialog, "Button", "Cancel"), BM_CLICK, 0, 0);
    });
    Release(bar.h, bar.v);
    EXPECT_TRUE(prompt.Acted());
    EXPECT_TRUE(view_->operations.empty());
    EXPECT_EQ(Pastes(), 0);
}

}  // namespace

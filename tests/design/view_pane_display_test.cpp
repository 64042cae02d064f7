// The view pane on a real window: the world origin through its scroll bars, the strip beyond
// the world's edge, automatic scrolling toward a drag's point, and drawing for a printer and
// into another port.
#include "design/view_pane.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "draw/offscreen.h"
#include "gui_harness.h"
#include "ui_display_support.h"

namespace {

// Runs the view pane in a real window and checks what reaches the screen and the scroll bars,
// beyond the pure arithmetic of its mapping. Each test gets its pane from MakePane, changes zoom
// or origin, then triggers a drawing and reads back pixels, bar positions or the recorded drawing
// reasons. The mapping holds the state the tests follow: the world origin, the zoom centre and the
// tracked points. World values are fixed-point numbers and are therefore scaled by kOne, while
// pixels are plain integers.
constexpr Fixed kOne = kFixedOne;

// A view pane that notes the reasons it draws with.
class NotingViewPane : public K_ViewPane {
public:
    // The reason is noted as the caller gave it, before the base class acts on it, so the tests
    // see what asked for the drawing.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        reasons.push_back(reason);
        K_ViewPane::DrawContents(reason, h, v);
    }
    std::vector<std::int32_t> reasons;
};

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

// The pane's client area, copied out at once (0x00RRGGBB, row by row).
struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Rows follow one another without padding, so x and y must lie inside width and height. The
    // cast makes the multiplication run in size_t.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Snapshot Snap(K_Pane* pane) {
    RECT r;
    GetClientRect(Hwnd(pane), &r);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return Snapshot{r.right, r.bottom, gui::ClientPixels(Hwnd(pane))};
}

constexpr std::uint32_t kWhite = gui::Rgb(255, 255, 255);
constexpr std::uint32_t kBlack = gui::Rgb(0, 0, 0);

class ViewPaneDisplay : public UiDisplay {
protected:
    // A frame wide enough for a pane that reaches past 512 pixels.
    void SetUp() override {
        UiDisplay::SetUp();
        SetWindowPos(static_cast<HWND>(frame_->Hwnd()), nullptr, 0, 0, 1000, 700,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Handles the messages caused by the resize before a test adds its pane.
        gui::PumpPending();
    }
    // The pane is initialised with both bars before it joins the window, and its scroll limits are
    // computed once it is there. Clearing the reasons last drops drawings made during this setup,
    // so a test sees only its own.
    NotingViewPane* MakePane(const IntRect& windowRect) {
        K_Window* window = MakeWindow(0x807, kCloseDestroys, windowRect);
        auto* pane = new NotingViewPane;
        pane->Init(kPaneVerticalBar | kPaneHorizontalBar);
        window->AddPane(pane);
        pane->ComputeScrollLimits();
        pane->reasons.clear();
        return pane;
    }
};

TEST_F(ViewPaneDisplay, BeyondTheWorldsRightEdgeIsAGreyCheckerBehindABlackLine) {
    NotingViewPane* pane = MakePane(IntRect{10, 10, 760, 330});
    pane->SetZoom(1.0 / 64);
    pane->Update(kUpdateFull);
    const ViewPaneMapping& mapping = pane->Mapping();
    ASSERT_EQ(mapping.worldLimits.right, 512);  // 32767 units at 1/64 of a pixel each, rounded
    // The world must reach below the pane. Otherwise its bottom edge would show as well, and the
    // columns left of 512 would not be white all the way down.
    ASSERT_GT(mapping.worldLimits.bottom, mapping.paneHeight);

    const Snapshot shot = Snap(pane);
    ASSERT_GT(shot.width, 600);
    // Mismatches are counted and reported once, since an expectation per pixel could print a
    // message for every pixel of the pane.
    std::int32_t faults = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t pixel = shot.At(x, y);
            if (x < 512) {
                faults += pixel != kWhite;
            } else if (x == 512) {
                faults += pixel != kBlack;
            } else {
                faults += pixel != kWhite && pixel != kBlack;
                // In a checker each pixel differs from its right and lower neighbours. Comparing
                // neighbours accepts either colour in the first square, and the range checks keep
                // the last column and row from reading outside the snapshot.
                if (x + 1 < shot.width) faults += pixel == shot.At(x + 1, y);
                if (y + 1 < shot.height) faults += pixel == shot.At(x, y + 1);
            }
        }
    }
    EXPECT_EQ(faults, 0);

    // At zoom 1 the world reaches far past the pane: all white.
    pane->SetZoom(1.0);
    pane->Update(kUpdateFull);
    // The same pane is used again, so this also shows that a full update paints over the earlier
    // checker and line.
    const Snapshot plain = Snap(pane);
    std::int32_t others = 0;
    for (std::uint32_t pixel : plain.pixels)
        others += pixel != kWhite;
    EXPECT_EQ(others, 0);
}

TEST_F(ViewPaneDisplay, TheWorldOriginTravelsThroughTheScrollBars) {
    NotingViewPane* pane = MakePane(IntRect{10, 10, 330, 250});
    pane->SetWorldOrigin(-300 * kOne, 200 * kOne);
    // Works out the bar positions from the new origin. Both coordinates are non-zero, so bars left
    // at 0 would be noticed.
    pane->ComputeScrollLimits();
    const IntPoint bars{pane->HorizontalScrollPos(), pane->VerticalScrollPos()};
    EXPECT_EQ(bars.h, pane->Mapping().bars[0].position);
    EXPECT_EQ(bars.v, pane->Mapping().bars[1].position);
    EXPECT_NE(bars.h, 0);
    EXPECT_NE(bars.v, 0);

    // A full redraw takes the origin back from the bars, to within one scroll unit.
    pane->Update(kUpdateFull);
    const FixedPoint2 origin = pane->Mapping().worldOrigin;
    // The bars hold whole scroll units, so an origin that passes through them can be off by up to
    // one unit. The vertical sign is reversed because scrolling down lowers the world's y.
    const FixedPoint2 unit = pane->Mapping().ScrollUnitsToWorld(1, -1);
    EXPECT_LE(std::abs(origin.x + 300 * kOne), std::abs(unit.x));
    EXPECT_LE(std::abs(origin.y - 200 * kOne), std::abs(unit.y));

    // A line down on the vertical bar scrolls (reason 2): the origin and the zoom centre move
    // down by the same world distance.
    const FixedPoint2 centre = pane->Mapping().zoomCentre;
    pane->reasons.clear();
    pane->VerticalBar()->HandleScroll(kScrollLineDown, 0);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateScrolled}));
    const FixedPoint2 moved = pane->Mapping().worldOrigin;
    EXPECT_LT(moved.y, origin.y);
    EXPECT_EQ(moved.x, origin.x);
    // The centre must travel with the origin, or the next zoom would hold a point that has already
    // been scrolled away from its pixel.
    EXPECT_EQ(pane->Mapping().zoomCentre.y - centre.y, moved.y - origin.y);
    EXPECT_EQ(pane->Mapping().zoomCentre.x, centre.x);
}

TEST_F(ViewPaneDisplay, ZoomingKeepsTheCentreUnderItsPixelAndMovesTheBars) {
    NotingViewPane* pane = MakePane(IntRect{10, 10, 330, 250});
    pane->Update(kUpdateFull);
    // A reference, not a copy, so the checks after each zoom read the pane's current values.
    ViewPaneMapping& mapping = pane->Mapping();
    // Picks the world point now under pixel (100, 60) as the fixed point of the zooming. The full
    // update comes first so that the point is taken from a settled origin.
    mapping.zoomCentre = pane->ScreenToWorld(100, 60, kPanePoint);
    const FixedPoint2 centre = mapping.zoomCentre;
    const std::int32_t barBefore = pane->HorizontalScrollPos();
    // These zooms are powers of two, which a double holds exactly, so the zoom can be compared
    // without a tolerance.
    for (const double zoom : {4.0, 0.25, 1.0}) {
        pane->SetZoom(zoom);
        EXPECT_EQ(pane->Zoom(), zoom);
        EXPECT_EQ(mapping.zoomCentre.x, centre.x);
        const IntPoint pixel = pane->WorldToScreen(centre.x, centre.y, kPanePoint);
        EXPECT_EQ(pixel.h, 100) << zoom;
        EXPECT_EQ(pixel.v, 60) << zoom;
        EXPECT_EQ(pane->HorizontalScrollPos(), mapping.bars[0].position) << zoom;
        EXPECT_EQ(pane->VerticalScrollPos(), mapping.bars[1].position) << zoom;
        // Only the first zoom is compared with the old bar position, since a later one may bring
        // the bar back to it.
        if (zoom == 4.0) {
            EXPECT_NE(pane->HorizontalScrollPos(), barBefore);
        }
    }
}

TEST_F(ViewPaneDisplay, ADragLeftOfTheFrameScrollsOneLineStepAndTheTrackedPointsFollow) {
    NotingViewPane* pane = MakePane(IntRect{10, 10, 330, 250});
    pane->Update(kUpdateFull);
    ViewPaneMapping& mapping = pane->Mapping();
    // Every point gets different coordinates, so one that is skipped or moved twice shows up under
    // its own index.
    for (std::int32_t i = 0; i < kTrackedPointCount; ++i)
        mapping.tracked[i] = IntPoint{10 * i, 5 * i};
    const FixedPoint2 before = mapping.worldOrigin;
    const std::int32_t barBefore = pane->HorizontalScrollPos();
    // The bar's line step is turned into a world distance before scrolling, to give the expected
    // move of the origin.
    const FixedPoint2 step = mapping.ScrollUnitsToWorld(mapping.lineStep[0], 0);
    pane->reasons.clear();

    EXPECT_EQ(pane->ScrollBy(40, 40), 0);  // inside the frame: nothing
    EXPECT_TRUE(pane->reasons.empty());

    // Three pixels left of the frame is enough for a whole line step. The vertical coordinate is
    // inside, so only the horizontal axis may move.
    EXPECT_EQ(pane->ScrollBy(-3, 40), 1);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateAutoScrolled}));
    EXPECT_EQ(mapping.worldOrigin.x, before.x - step.x);
    EXPECT_EQ(mapping.worldOrigin.y, before.y);
    EXPECT_LT(pane->HorizontalScrollPos(), barBefore);
    // kPixelDistance converts a length without involving the origin. The origin moves left by
    // step.x, so the picture moves right by this many pixels, and the tracked points must do the
    // same to stay on their world points.
    const std::int32_t shift = mapping.WorldToScreen(step.x, 0, kPixelDistance).h;
    EXPECT_GT(shift, 0);
    for (std::int32_t i = 0; i < kTrackedPointCount; ++i) {
        EXPECT_EQ(mapping.tracked[i].h, 10 * i + shift) << i;
        EXPECT_EQ(mapping.tracked[i].v, 5 * i) << i;
    }
}

TEST_F(ViewPaneDisplay, APrinterFitsTheVisibleWorldAndAnotherPortGetsTheBackground) {
    NotingViewPane* pane = MakePane(IntRect{10, 10, 330, 250});
    pane->Update(kUpdateFull);
    const IntRect frame = pane->Frame();
    const std::int32_t width = frame.right - frame.left;
    const std::int32_t height = frame.bottom - frame.top;

    // A page twice as wide and three times as tall as the pane: the scale becomes 2.
    K_Drawable printer;
    // The ref number is set before drawing because the expected reason goes with it:
    // kUpdatePrinter for this port and kUpdateOffscreen for the one with -6 below.
    printer.SetRefNum(-5);
    printer.SetBounds(IntRect{0, 0, 2 * width, 3 * height});
    pane->reasons.clear();
    ASSERT_EQ(pane->DrawToPort(&printer), 0);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdatePrinter}));
    // The smaller ratio wins: min(2, 3) = 2. Taking 3 would push part of the visible width off the
    // page.
    EXPECT_EQ(pane->Mapping().scale, 2 * kOne);
    // The printer pass leaves its page scale in the mapping, so the zoom is set again before the
    // next drawing.
    pane->SetZoom(1.0);

    pane->SetBackgroundColour(RgbColor{0, 0, 0xFFFF});
    K_Offscreen* port = NewOffscreen();
    // The port starts out white, so blue in two opposite corners of its 60 x 40 pixels can only
    // come from the pane's background.
    ASSERT_EQ(port->Init(IntRect{0, 0, 60, 40}, -1, &kWhiteColor), 0);
    port->SetRefNum(-6);
    pane->reasons.clear();
    ASSERT_EQ(pane->DrawToPort(port), 0);
    EXPECT_EQ(pane->reasons, (std::vector<std::int32_t>{kUpdateOffscreen}));
    EXPECT_EQ(port->GetPixel(0, 0), (RgbColor{0, 0, 0xFFFF}));
    EXPECT_EQ(port->GetPixel(59, 39), (RgbColor{0, 0, 0xFFFF}));
    port->Dispose();
}

}  // namespace

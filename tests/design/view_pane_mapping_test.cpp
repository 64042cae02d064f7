// The view pane's mapping: pixels from world points and back, zoom, scroll bars and the
// automatic scrolling of drags.
#include "design/view_pane_mapping.h"

#include <gtest/gtest.h>

#include "design/view_pane.h"

#include <cstdlib>

namespace {

constexpr Fixed Units(double value) {
    return static_cast<Fixed>(value * 65536.0);
}

// A 400 x 300 pane at a zoom, its world origin at (0, 0), its scroll bars computed.
ViewPaneMapping PaneAt(double zoom) {
    ViewPaneMapping pane;
    pane.paneWidth = 400;
    pane.paneHeight = 300;
    pane.scrollBarThickness = 16;
    pane.content = {-1000, -1000, 1000, 1000};
    pane.hasWindow = true;
    pane.SetZoom(zoom);
    pane.ComputeScrollLimits();
    return pane;
}

TEST(ViewPaneMappingTest, WorldToScreenRoundsHalfUpAndSaturates) {
    struct Case {
        double zoom;
        Fixed h, v;
        std::int32_t mode;
        IntPoint pixel;
    };
    for (const Case& c : {
             Case{1.0, Units(10), Units(10), kPanePoint, {10, -10}},
             Case{1.0, Units(0.5), 0, kPanePoint, {1, 0}},
             Case{1.0, Units(-0.5), 0, kPanePoint, {0, 0}},
             // No horizontal clamp at a scale of exactly 1.0; the vertical one always applies.
             Case{1.0, Units(20000), 0, kPixelDistance, {20000, 0}},
             Case{1.0, 0, Units(-20000), kPixelDistance, {0, 32767}},
             Case{2.0, Units(10000), 0, kPixelDistance, {32767, 0}},
             Case{2.0, Units(10000), 0, kPanePoint, {16383, 0}},
             Case{2.0, Units(-3.25), Units(1.5), kPixelDistance, {-6, -3}},
         }) {
        const ViewPaneMapping pane = PaneAt(c.zoom);
        EXPECT_EQ(pane.WorldToScreen(c.h, c.v, c.mode), c.pixel) << c.zoom << " " << c.h;
    }
    // Back to the world, unclamped, the world origin added for pane points.
    ViewPaneMapping pane = PaneAt(1.0);
    EXPECT_EQ(pane.ScreenToWorld(30000, -20, kPixelDistance),
              (FixedPoint2{Units(30000), Units(20)}));
    pane.SetWorldOrigin(Units(5), Units(7));
    EXPECT_EQ(pane.ScreenToWorld(10, 10, kPanePoint), (FixedPoint2{Units(15), Units(-3)}));
    EXPECT_EQ(PaneAt(4.0).ScreenToWorld(6, 0, kPixelDistance).x, Units(1.5));
}

TEST(ViewPaneMappingTest, ZoomKeepsTheCentreUnderItsPixel) {
    struct Case {
        double zoom;
        std::int32_t inverseShift;
        Fixed mantissa;
    };
    for (const Case& c :
         {Case{4.0, 10, Units(256)}, Case{1.0, 9, Units(512)}, Case{1.0 / 1024, 0, Units(1024)}}) {
        const ViewPaneMapping pane = PaneAt(c.zoom);
        EXPECT_EQ(pane.inverseShift, c.inverseShift) << c.zoom;
        EXPECT_EQ(pane.inverseMantissa, c.mantissa) << c.zoom;
        EXPECT_EQ(pane.scale, DoubleToFixed(c.zoom)) << c.zoom;
    }

    ViewPaneMapping pane = PaneAt(1.0);
    pane.zoomCentre = {Units(50), Units(-30)};
    for (double zoom : {2.0, 0.5, 8.0}) {
        pane.SetZoom(zoom);
        EXPECT_EQ(pane.WorldToScreen(Units(50), Units(-30), kPanePoint), (IntPoint{50, 30}))
            << zoom;
    }
    // A centre outside the pane first comes to the window's default point.
    pane = PaneAt(1.0);
    pane.defaultPoint = {200, 150};
    pane.zoomCentre = {Units(5000), 0};
    pane.SetZoom(2.0);
    EXPECT_EQ(pane.WorldToScreen(pane.zoomCentre.x, pane.zoomCentre.y, kPanePoint),
              (IntPoint{200, 150}));

    // Fitting a rectangle twice the visible height asks for half the zoom.
    pane = PaneAt(1.0);
    EXPECT_DOUBLE_EQ(pane.ZoomToFitRect({100, 0, 300, 600}), 0.5);
    EXPECT_EQ(pane.tracked[kTrackedZoomCentre], (IntPoint{200, 300}));
    EXPECT_DOUBLE_EQ(pane.ZoomToFitRect({10, 10, 10, 40}), 1.0);  // empty: unchanged
}

TEST(ViewPaneMappingTest, SnapAndClamp) {
    EXPECT_EQ(ViewPaneMapping::SnapToStep(Units(13.5), Units(-13.5), Units(8), Units(8)),
              (FixedPoint2{Units(8), Units(-8)}));
    EXPECT_EQ(ViewPaneMapping::SnapToStep(Units(13.5), Units(3), 0, Units(8)),
              (FixedPoint2{Units(13.5), 0}));
    const ViewPaneMapping pane = PaneAt(1.0);
    EXPECT_EQ(pane.ClampToVisible(Units(20), Units(-40), 0), (FixedPoint2{Units(20), Units(-40)}));
    EXPECT_EQ(pane.ClampToVisible(Units(-20), Units(-400), 0), (FixedPoint2{0, Units(-300)}));
    EXPECT_NEAR(FixedDegreesToRadians(Units(180)), kFixedPi, 2);
}

TEST(ViewPaneMappingTest, ScrollLimitsAndSteps) {
    ViewPaneMapping pane = PaneAt(1.0);
    EXPECT_EQ(pane.worldLimits, (IntRect{-16383, -16383, 16383, 16383}));
    EXPECT_EQ(pane.scrollLimits, (IntRect{-8192, -8192, 8191, 8191}));
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        EXPECT_GT(pane.lineStep[axis], 0) << axis;
        EXPECT_EQ(pane.bars[axis].unit, 12);
        EXPECT_EQ(pane.bars[axis].pageStep, 7 * pane.lineStep[axis]);
    }
    // One line step is an eighth of the pane, give or take the scroll units' rounding.
    const FixedPoint2 step = pane.ScrollUnitsToWorld(pane.lineStep[0], pane.lineStep[1]);
    EXPECT_NEAR(step.x, Units(50), Units(1));
    EXPECT_NEAR(step.y, Units(37), Units(1));
    // The bar positions follow the world origin.
    pane.SetWorldOrigin(Units(-500), Units(250));
    pane.ComputeScrollLimits();
    EXPECT_LT(pane.bars[0].position, 0);
    EXPECT_LT(pane.bars[1].position, 0);
    EXPECT_EQ(pane.scrollH, -500);
    EXPECT_EQ(pane.scrollV, -250);

    // Zoomed far out the world ends inside the pane.
    pane = PaneAt(1.0 / 128);
    EXPECT_EQ(pane.worldLimits, (IntRect{-256, -256, 256, 256}));
}

TEST(ViewPaneMappingTest, ScrollByMovesOneLineStepAndTheTrackedPointsAlike) {
    ViewPaneMapping pane = PaneAt(1.0);
    for (std::int32_t i = 0; i < kTrackedPointCount; ++i)
        pane.tracked[i] = {10 * i, 5 * i};
    const ViewPaneMapping before = pane;
    EXPECT_EQ(pane.ScrollBy(100, 100), 0);  // inside the frame
    EXPECT_EQ(pane.worldOrigin, before.worldOrigin);

    const FixedPoint2 step = pane.ScrollUnitsToWorld(pane.lineStep[0], pane.lineStep[1]);
    const std::int32_t stepPixels = pane.WorldToScreen(step.x, 0, kPixelDistance).h;
    pane = before;
    pane.worldOrigin = {};
    EXPECT_EQ(pane.ScrollBy(-5, 100), 1);  // left of the frame
    EXPECT_EQ(pane.worldOrigin, (FixedPoint2{-step.x, 0}));
    for (std::int32_t i = 0; i < kTrackedPointCount; ++i)
        EXPECT_EQ(pane.tracked[i], (IntPoint{10 * i + stepPixels, 5 * i})) << i;
    EXPECT_EQ(pane.scrollH, -stepPixels);

    // Below the frame the world moves up by a line step; the content grows to take the edge.
    pane = before;
    pane.content = {0, 0, 0, 0};
    EXPECT_EQ(pane.ScrollBy(100, 295), 1);
    EXPECT_EQ(pane.worldOrigin.y, -step.y);
    EXPECT_GT(pane.content.bottom, 0);
    EXPECT_LT(pane.tracked[1].v, 5);
}

}  // namespace

namespace {

TEST(ViewPaneMappingTest, ADrawingPassTakesItsOriginFromTheScrollAndCarriesTheZoomCentre) {
    ViewPaneMapping pane = PaneAt(1.0);
    pane.SetWorldOrigin(Units(5), Units(7));
    pane.zoomCentre = {Units(100), Units(100)};
    // After an automatic scroll the origin stays, and so does the zoom centre.
    EXPECT_EQ(pane.UpdateOrigin(true, true, 40, 30), (FixedPoint2{Units(5), Units(7)}));
    EXPECT_EQ(pane.zoomCentre, (FixedPoint2{Units(100), Units(100)}));
    // A full drawing takes the scroll position's origin and leaves the centre.
    const FixedPoint2 scrolled = pane.ScrollUnitsToWorld(40, -30);
    EXPECT_EQ(pane.UpdateOrigin(false, false, 40, 30), scrolled);
    EXPECT_EQ(pane.zoomCentre, (FixedPoint2{Units(100), Units(100)}));
    // A scroll moves the centre by as much as the origin moves.
    EXPECT_EQ(pane.UpdateOrigin(false, true, 40, 30), scrolled);
    EXPECT_EQ(pane.zoomCentre, (FixedPoint2{Units(100) + scrolled.x - Units(5),
                                            Units(100) + scrolled.y - Units(7)}));
}

TEST(ViewPaneMappingTest, APassPaintsByItsReasonAndDrawsAnAutoScrollAsAScroll) {
    struct Case {
        std::int32_t reason;
        ViewPass pass;
        std::int32_t drawnAs;
        bool keepsOrigin;
    };
    for (const Case& c : {
             Case{kUpdateFull, ViewPass::kWholePane, kUpdateFull, false},
             Case{kUpdateScrolled, ViewPass::kWholePane, kUpdateScrolled, false},
             Case{kUpdateAutoScrolled, ViewPass::kWholePane, kUpdateScrolled, true},
             Case{kUpdateOffscreen, ViewPass::kBackground, kUpdateOffscreen, false},
             Case{kUpdatePrinter, ViewPass::kFitToPage, kUpdatePrinter, false},
         }) {
        ViewPaneMapping pane = PaneAt(1.0);
        pane.worldOrigin = {Units(5), Units(7)};
        const ViewPassStart start = pane.BeginPass(c.reason, 40, 30, 200, 100);
        EXPECT_EQ(start.pass, c.pass) << c.reason;
        EXPECT_EQ(start.reason, c.drawnAs) << c.reason;
        const FixedPoint2 origin =
            c.keepsOrigin ? FixedPoint2{Units(5), Units(7)} : pane.ScrollUnitsToWorld(40, -30);
        EXPECT_EQ(start.origin, origin) << c.reason;
        // The scroll position follows the pass's origin; only a printed page changes the scale.
        EXPECT_EQ(pane.WorldToScreen(start.origin.x, start.origin.y, kPanePoint), (IntPoint{0, 0}))
            << c.reason;
        EXPECT_NEAR(FixedToDouble(pane.scale), c.reason == kUpdatePrinter ? 2.0 : 1.0, 1e-4);
    }
}

TEST(ViewPaneMappingTest, DrawingStopsAtTheWorldsEdge) {
    ViewPaneMapping pane = PaneAt(1.0);
    pane.worldLimits = {-500, -500, 250, 400};
    EXPECT_EQ(pane.DrawnLimit(IntRect{0, 0, 400, 300}), (IntPoint{250, 300}));
    EXPECT_EQ(pane.DrawnLimit(IntRect{0, 0, 200, 450}), (IntPoint{200, 400}));
    // Past the right edge: grey beyond it and its line; the bottom edge lies below the pane.
    std::vector<PastTheWorld> edges = pane.PastTheWorldEdges();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].grey, (IntRect{250, 0, 400, 300}));
    EXPECT_EQ(edges[0].lineFrom, (IntPoint{250, -500}));
    EXPECT_EQ(edges[0].lineTo, (IntPoint{250, 400}));
    pane.worldLimits = {-500, -500, 250, 200};
    edges = pane.PastTheWorldEdges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1].grey, (IntRect{0, 200, 400, 300}));
    EXPECT_EQ(edges[1].lineFrom, (IntPoint{-500, 200}));
    EXPECT_EQ(edges[1].lineTo, (IntPoint{250, 200}));
    pane.worldLimits = {-500, -500, 400, 300};
    EXPECT_TRUE(pane.PastTheWorldEdges().empty());
}

TEST(ViewPaneMappingTest, APrintedPageFitsTheWorldItsScreenFrameShows) {
    struct Case {
        double zoom;
        std::int32_t frameWidth, frameHeight;
        double scale;
    };
    for (const Case& c : {
             // A 200 x 100 frame at zoom 1 shows 200 x 100 units: 400 x 300 fits 2x.
             Case{1.0, 200, 100, 2.0},
             // At zoom 2 the frame shows half as much: the page scale doubles.
             Case{2.0, 200, 100, 4.0},
             // The narrower ratio wins.
             Case{1.0, 100, 300, 1.0},
             // An empty frame keeps the scale.
             Case{2.0, 0, 100, 2.0},
         }) {
        ViewPaneMapping pane = PaneAt(c.zoom);
        pane.FitScaleToFrame(c.frameWidth, c.frameHeight);
        EXPECT_NEAR(FixedToDouble(pane.scale), c.scale, 1e-4) << c.zoom << " " << c.frameWidth;
    }
}

}  // namespace

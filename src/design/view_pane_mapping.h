// ViewPaneMapping: where the world sits in a 2-D editing view's pane.  A world origin (the world
// point at the pane's top-left pixel) and a zoom give the scale in pixels per world unit and its
// inverse; from them come the conversions between view-plane world units (h right, v up) and pane
// pixels (h right, v down), the scroll bars' ranges, positions and steps, zooming about a centre
// point and the automatic scrolling of drags.  Portable arithmetic: the view pane on its window
// holds one, gives it the pane's size and content extent, and carries the scroll-bar settings it
// computes to the pane's bars.
//
// The world extends plus or minus 32767 units on both axes; pane pixels are clamped to plus or
// minus 16383.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

// Conversion modes.
inline constexpr std::int32_t kPanePoint = 1;      // pane pixels, the scroll position counted
inline constexpr std::int32_t kPixelDistance = 2;  // distances, nothing subtracted or added

// The eight pane-pixel points that follow every automatic scroll.
enum TrackedPoint : std::int32_t {
    kTrackedStart = 0,
    kTrackedCurrent = 1,
    kTrackedPrevious = 2,
    kTrackedHandle = 3,
    kTrackedFifth = 4,
    kTrackedMouse = 5,
    kTrackedZoomCentre = 6,
    kTrackedEighth = 7,
    kTrackedPointCount = 8,
};

// What a drawing pass of the pane paints once the mapping has taken its origin.
enum class ViewPass : std::int32_t {
    kFitToPage = 0,   // printing: nothing, the scale fitted to the page
    kBackground = 1,  // off-screen: the background only
    kWholePane = 2,   // the background, the pane's contents and the grey past the world
};
// A drawing pass begun: what it paints, the update reason its contents are drawn with (an
// automatic scroll's drawn as a scroll) and the world origin it shows, which the mapping takes
// once the pass has drawn.
struct ViewPassStart {
    ViewPass pass = ViewPass::kWholePane;
    std::int32_t reason = 0;
    FixedPoint2 origin;
};
// One side of the pane past the world's right or bottom edge: the rectangle painted grey and
// the edge's line drawn solid.
struct PastTheWorld {
    IntRect grey;
    IntPoint lineFrom;
    IntPoint lineTo;
};

// What one scroll bar of the pane should show, in scroll units.
struct ScrollBarSetting {
    std::int32_t position = 0;
    std::int32_t unit = 0;
    std::int32_t lineStep = 0;
    std::int32_t pageStep = 0;
};

class ViewPaneMapping {
public:
    virtual ~ViewPaneMapping() = default;

    // ---- what the pane tells it ----
    std::int32_t paneWidth = 0;
    std::int32_t paneHeight = 0;
    // The content extent in world units, v pointing down: what the scroll bars cover.
    IntRect content;
    bool hasWindow = false;
    // The window's default point (pane pixels), where ClampToVisible puts a point it moves.
    IntPoint defaultPoint;
    // The width of the scroll bars beside the pane.
    std::int32_t scrollBarThickness = 0;

    // ---- its own state ----
    RgbColor background{0xFFFF, 0xFFFF, 0xFFFF};
    double unitZoom = 1.0;
    double zoom = 1.0;
    FixedPoint2 worldOrigin;
    FixedPoint2 zoomCentre;
    FixedPoint2 scaleAnchor;
    std::int32_t scrollH = 0;
    std::int32_t scrollV = 0;
    IntPoint tracked[kTrackedPointCount];
    // Pane pixels of the world's edges, each within plus or minus 16383.
    IntRect worldLimits{-32768, -32767, 32767, 32767};
    Fixed scale = kFixedOne;
    Fixed inverseMantissa = kFixedOne;
    std::int32_t verticalShift = 0;
    std::int32_t inverseShift = 0;
    Fixed scrollFactor[2] = {kFixedOne, kFixedOne};
    Fixed scrollInverse[2] = {kFixedOne, kFixedOne};
    std::int32_t scrollShift[2] = {0, 0};
    std::int32_t lineStep[2] = {0, 0};
    // The pane's scroll limit rectangle and its two bars (0 horizontal, 1 vertical).
    IntRect scrollLimits;
    ScrollBarSetting bars[2];

    // ---- conversions ----
    // A world point to pixels: pane pixels (mode 1, clamped to plus or minus 16383) or a pixel
    // distance (mode 2).  A product past 16383 pixels saturates at 32767.
    IntPoint WorldToScreen(Fixed h, Fixed v, std::int32_t mode) const;
    // Pixels to a world point (mode 1 from a pane pixel, mode 2 a distance); never clamped.
    FixedPoint2 ScreenToWorld(std::int32_t h, std::int32_t v, std::int32_t mode) const;
    FixedPoint2 ScrollUnitsToWorld(std::int32_t h, std::int32_t v) const;
    IntPoint WorldToScrollUnits(Fixed h, Fixed v) const;

    // ---- position and zoom ----
    void SetWorldOrigin(Fixed h, Fixed v) { worldOrigin = {h, v}; }
    // The scroll position and the world's edges in pane pixels from a world origin.
    void SetScrollFromOrigin(Fixed h, Fixed v);
    // Moves the world origin so that the world point `from` comes where `to` lay.
    void PanBy(std::int32_t reason, FixedPoint2 from, FixedPoint2 to);
    void SetZoom(double newZoom);
    // Scale and inverse from the zoom, the zoom centre kept under its pixel.
    void ApplyZoom();
    // A scale computed elsewhere (the rulers), the zoom centre kept under its pixel.
    void SetScale(Fixed newScale, std::int32_t newVerticalShift, Fixed newInverseMantissa,
                  std::int32_t newInverseShift);
    // Makes the rectangle's centre (pane pixels) the zoom centre and answers the zoom at which
    // the rectangle would fill the visible area; the zoom unchanged for an empty rectangle.
    double ZoomToFitRect(const IntRect& rect);
    double Zoom() const { return zoom; }
    // A world point kept inside the visible area: the default point (useDefault) or the nearest
    // visible pixel when it lies outside.
    FixedPoint2 ClampToVisible(Fixed h, Fixed v, std::int32_t useDefault) const;
    // Each coordinate truncated toward zero to a multiple of its step (a step of 0 leaves it).
    static FixedPoint2 SnapToStep(Fixed h, Fixed v, Fixed stepH, Fixed stepV);

    // The right and bottom pixel up to which a drawing over `area` (pane pixels) draws: the
    // area's, cut at the world's edges.
    IntPoint DrawnLimit(const IntRect& area) const;
    // The world origin a drawing pass shows: the present one after an automatic scroll, else
    // the one at scroll position (h, v).  A scroll carries the zoom centre along with the origin.
    FixedPoint2 UpdateOrigin(bool autoScrolled, bool scrolled, std::int32_t h, std::int32_t v);
    // The scale at which the world a frame of the given size shows on the screen fills the pane
    // (a printed page); kept when that world is empty.
    void FitScaleToFrame(std::int32_t frameWidth, std::int32_t frameHeight);
    // Begins a drawing pass for an update reason of the pane (kUpdateAutoScrolled after an
    // automatic scroll): its origin (UpdateOrigin), a printed page's scale fitted to the frame
    // the pane has on the screen, and the scroll position and world edges from the origin.
    ViewPassStart BeginPass(std::int32_t reason, std::int32_t h, std::int32_t v,
                            std::int32_t frameWidth, std::int32_t frameHeight);
    // The sides of the pane past the world's right, then bottom, edge.
    std::vector<PastTheWorld> PastTheWorldEdges() const;

    // ---- scroll bars ----
    // The scroll position, the bars' ranges, factors and positions, and their steps.
    void ComputeScrollLimits();
    void SetHorizontalSteps();
    void SetVerticalSteps();
    // Scrolls one line step toward a pane pixel lying outside the visible frame (the pane less
    // the scroll bars), the content extent growing to take the new edge; the tracked points
    // follow the world.  1 when it scrolled, else 0.
    std::int32_t ScrollBy(std::int32_t h, std::int32_t v);

    // ---- hooks of the pane ----
    // The content extent in world units with v up; this version turns it to v down.
    virtual void GetContentBounds(IntRect* rect, std::int32_t reason);
    // After scale, origin or kind changed: nothing here.
    virtual void ViewChanged() {}
    // After an automatic scroll moved the origin: the scroll bars again here; the pane redraws.
    virtual void AutoScrolled(std::int32_t h, std::int32_t v);

private:
    void SetSteps(std::int32_t axis);
    void KeepZoomCentreUnderItsPixel();
};

// Degrees to radians, both Fixed.
Fixed FixedDegreesToRadians(Fixed degrees);

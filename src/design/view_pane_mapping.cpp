/*
 * Converts between world coordinates (fixed point, v up), pane pixels (v down) and scroll bar
 * units, and keeps the three in step as the view scrolls, pans and zooms. The world origin and the
 * scale are the base state: the pixel scroll, the world's pixel limits and the bars' factors,
 * positions and steps are derived from them. A change of origin or scale must therefore be
 * followed by SetScrollFromOrigin, or by ComputeScrollLimits, which calls it first. Zooming stores
 * the new scale and its inverse, then pans so that the zoom centre returns to its pixel. Hooks let
 * the owner supply the content extent and respond to changes.
 */
#include "design/view_pane_mapping.h"

#include "design/view_pane.h"

#include <algorithm>
#include <cmath>

namespace {

// The difference of two values within this limit is at most 32766, which still fits the signed
// 16-bit pixels ScreenToWorld works with.
constexpr std::int32_t kPixelLimit = 16383;
// The largest whole number a 16.16 fixed-point value holds; the world reaches this far from its
// origin in each direction.
constexpr Fixed kWorldExtent = 32767 * kFixedOne;
// The scroll bars' half range: 16383 shifted right by one.
constexpr std::int32_t kScrollRange = kPixelLimit >> 1;

// A product saturated on the integer part the fixed-point layer recorded for it.
Fixed Saturated(Fixed x) {
    // gFixedHighWord is shared state left by the last fixed-point operation, so Saturated must be
    // applied directly to that operation's result, with no other fixed-point call in between.
    if (gFixedHighWord > kPixelLimit) return kWorldExtent;
    if (gFixedHighWord < -kPixelLimit) return -kWorldExtent;
    return x;
}

std::int32_t ClampPixel(std::int32_t x) {
    return std::clamp(x, -kPixelLimit, kPixelLimit);
}

// The number of doublings that bring `ratio` to 512 or more, ten at most, and the doubled value.
std::int32_t DoublingShift(double* ratio) {
    std::int32_t shift = 0;
    // A ratio of 1.0 reaches 512 after nine doublings, while 0.25 stops at 256 after ten. A ratio
    // of 512 or more is left alone with shift 0.
    while (*ratio < 512.0 && shift <= 9) {
        *ratio *= 2.0;
        ++shift;
    }
    return shift;
}

}  // namespace

// ---- conversions ----------------------------------------------------------------------------

IntPoint ViewPaneMapping::WorldToScreen(Fixed h, Fixed v, std::int32_t mode) const {
    // A scale of exactly 1.0 records no integer part, so h is never clamped at that scale; the
    // vertical shift (even by 0) records pv's own, so v always is.
    const Fixed ph = Saturated(FixedMul(scale, h));
    const Fixed pv = Saturated(FixedShift(FixedMul(scale, FixedNegate(v)), -verticalShift));
    IntPoint pixel{FixedRoundHalfUp(ph), FixedRoundHalfUp(pv)};
    // Only a pane point is offset by the scroll and clamped; a distance has no position, so it
    // stays as scaled.
    if (mode == kPanePoint) {
        pixel.h = ClampPixel(pixel.h - scrollH);
        pixel.v = ClampPixel(pixel.v - scrollV);
    }
    return pixel;
}

FixedPoint2 ViewPaneMapping::ScreenToWorld(std::int32_t h, std::int32_t v,
                                           std::int32_t mode) const {
    // The inverse is stored as a mantissa multiplied by 2^inverseShift, which the fraction product
    // divides out again. At scale 2.0 the mantissa is 512.0 and the shift 10, so 100 pixels give
    // 100 * 512 / 1024 = 50 world units. Pixels are cut to 16 bits and must already lie in that
    // range.
    const auto shift = static_cast<std::int16_t>(inverseShift);
    FixedPoint2 world{FixedMulFraction(inverseMantissa, static_cast<std::int16_t>(h), shift),
                      FixedMulFraction(inverseMantissa, static_cast<std::int16_t>(-v), shift)};
    if (mode == kPanePoint) {
        world.x = FixedAdd(world.x, worldOrigin.x);
        world.y = FixedAdd(world.y, worldOrigin.y);
    }
    return world;
}

FixedPoint2 ViewPaneMapping::ScrollUnitsToWorld(std::int32_t h, std::int32_t v) const {
    // Dividing by 2^scrollShift undoes the doublings ComputeScrollLimits applied to the factor.
    const double fh = FixedToDouble(scrollFactor[0]) / std::ldexp(1.0, scrollShift[0]);
    const double fv = FixedToDouble(scrollFactor[1]) / std::ldexp(1.0, scrollShift[1]);
    const auto world = [](double x) {
        return DoubleToFixed(std::clamp(x, double{-kPixelLimit}, double{kPixelLimit}));
    };
    // The vertical factor is negative, so the two signs cancel and positive units mean world v
    // upward. Callers holding a bar position, which grows downward, have to negate it first.
    return {world(h * fh), world(-v * fv)};
}

IntPoint ViewPaneMapping::WorldToScrollUnits(Fixed h, Fixed v) const {
    const std::int32_t sh = FixedRoundHalfUp(FixedMul(scrollInverse[0], h));
    const std::int32_t sv = FixedRoundHalfUp(FixedMul(scrollInverse[1], FixedNegate(v)));
    return {sh, sv};
}

// ---- position and zoom ----------------------------------------------------------------------

void ViewPaneMapping::SetScrollFromOrigin(Fixed h, Fixed v) {
    // Sets only the derived values and leaves worldOrigin alone, so a caller can pass an origin it
    // has not stored yet.
    scrollH = FixedMulHigh(scale, h);
    scrollV = FixedMulHigh(scale, FixedNegate(v));
    // The world's edge in pixels from the world's origin. At scale 0.25 that is about 8191, so
    // with scrollH at 1000 the right limit is about 7191. At scale 1.0 the pixel limit cuts it to
    // 16383 instead.
    const std::int32_t e = FixedMulHigh(scale, kWorldExtent);
    worldLimits = {std::max(-e - scrollH, -kPixelLimit), std::max(-e - scrollV, -kPixelLimit),
                   std::min(e - scrollH, kPixelLimit), std::min(e - scrollV, kPixelLimit)};
}

IntPoint ViewPaneMapping::DrawnLimit(const IntRect& area) const {
    return IntPoint{std::min(area.right, worldLimits.right),
                    std::min(area.bottom, worldLimits.bottom)};
}

FixedPoint2 ViewPaneMapping::UpdateOrigin(bool autoScrolled, bool scrolled, std::int32_t h,
                                          std::int32_t v) {
    // An automatic scroll has already moved worldOrigin, so the bars are not consulted. Otherwise
    // the bar position is the source, with v negated because the bar runs down.
    const FixedPoint2 origin = autoScrolled ? worldOrigin : ScrollUnitsToWorld(h, -v);
    if (scrolled) {
        // The shift is measured against worldOrigin, which must still hold the previous origin
        // here.
        zoomCentre.x = FixedAdd(zoomCentre.x, FixedSub(origin.x, worldOrigin.x));
        zoomCentre.y = FixedAdd(zoomCentre.y, FixedSub(origin.y, worldOrigin.y));
    }
    return origin;
}

ViewPassStart ViewPaneMapping::BeginPass(std::int32_t reason, std::int32_t h, std::int32_t v,
                                         std::int32_t frameWidth, std::int32_t frameHeight) {
    ViewPassStart start;
    const bool autoScrolled = reason == kUpdateAutoScrolled;
    start.reason = autoScrolled ? std::int32_t{kUpdateScrolled} : reason;
    // The origin is read before the printer case changes the scale, and SetScrollFromOrigin runs
    // after it, so the pixel scroll matches the scale the pass draws with.
    start.origin = UpdateOrigin(autoScrolled, start.reason == kUpdateScrolled, h, v);
    if (start.reason == kUpdatePrinter) {
        // The world the pane shows on the screen (its frame), fitted to the page.
        FitScaleToFrame(frameWidth, frameHeight);
        start.pass = ViewPass::kFitToPage;
    } else if (start.reason == kUpdateOffscreen) {
        start.pass = ViewPass::kBackground;
    }
    SetScrollFromOrigin(start.origin.x, start.origin.y);
    return start;
}

std::vector<PastTheWorld> ViewPaneMapping::PastTheWorldEdges() const {
    const IntRect& world = worldLimits;
    std::vector<PastTheWorld> edges;
    // With a pane 800 wide and the limit at 600, the strip covers 600 to 800 and its line stands
    // at 600. When both edges show, the two strips overlap in the lower right corner.
    if (paneWidth > world.right)
        edges.push_back(PastTheWorld{IntRect{world.right, 0, paneWidth, paneHeight},
                                     IntPoint{world.right, world.top},
                                     IntPoint{world.right, world.bottom}});
    if (paneHeight > world.bottom)
        edges.push_back(PastTheWorld{IntRect{0, world.bottom, paneWidth, paneHeight},
                                     IntPoint{world.left, world.bottom},
                                     IntPoint{world.right, world.bottom}});
    return edges;
}

void ViewPaneMapping::FitScaleToFrame(std::int32_t frameWidth, std::int32_t frameHeight) {
    // Measured through the inverse, which still describes the screen's zoom; only scale is
    // replaced below.
    const FixedPoint2 shown = ScreenToWorld(frameWidth, frameHeight, kPixelDistance);
    const std::int32_t worldWidth = FixedRoundHalfUp(shown.x);
    const std::int32_t worldHeight = FixedRoundHalfUp(FixedNegate(shown.y));
    // An extent that rounds to nothing would divide by zero, so the scale is kept.
    if (worldWidth <= 0 || worldHeight <= 0) return;
    // The smaller ratio lets the whole visible world fit. If the frame shows 200 by 150 units and
    // the pane is 1600 by 900, the ratios are 8 and 6, and 6 is used.
    scale = DoubleToFixed(std::min(static_cast<double>(paneWidth) / worldWidth,
                                   static_cast<double>(paneHeight) / worldHeight));
}

void ViewPaneMapping::PanBy(std::int32_t reason, FixedPoint2 from, FixedPoint2 to) {
    // Moving the origin the opposite way puts the world point from where to was seen: from 10 to
    // 15 lowers the origin by 5.
    worldOrigin.x = FixedSub(worldOrigin.x, FixedSub(to.x, from.x));
    worldOrigin.y = FixedSub(worldOrigin.y, FixedSub(to.y, from.y));
    // Without a window only the origin changes; the content extent and the bars' values stay as
    // they were.
    if (!hasWindow) return;
    // The hook sees the extent with v up, as world rectangles are.
    IntRect bounds{content.left, -content.top, content.right, -content.bottom};
    GetContentBounds(&bounds, reason);
    // The hook has to hand the rectangle back with v down, because it is stored as the content
    // extent without further conversion.
    content = bounds;
    ComputeScrollLimits();
}

void ViewPaneMapping::SetZoom(double newZoom) {
    zoom = newZoom;
    ApplyZoom();
}

void ViewPaneMapping::KeepZoomCentreUnderItsPixel() {
    const IntPoint pixel = tracked[kTrackedZoomCentre];
    // The world point that the new scale places at the remembered pixel. Panning from the zoom
    // centre to it brings the centre back under that pixel, so the inverse must be set before this
    // call.
    const FixedPoint2 seen = ScreenToWorld(pixel.h, pixel.v, kPanePoint);
    PanBy(0, zoomCentre, seen);
}

void ViewPaneMapping::ApplyZoom() {
    // The centre and its pixel are taken with the old scale, before any of it is overwritten. A
    // centre out of view is replaced by the world point at the default point.
    zoomCentre = ClampToVisible(zoomCentre.x, zoomCentre.y, 1);
    tracked[kTrackedZoomCentre] = WorldToScreen(zoomCentre.x, zoomCentre.y, kPanePoint);
    verticalShift = 0;
    // Needs a zoom other than 0. Doubling the ratio before it becomes fixed point keeps more of
    // its fraction bits when zoomed in.
    double ratio = unitZoom / zoom;
    inverseShift = DoublingShift(&ratio);
    inverseMantissa = DoubleToFixed(std::ldexp(unitZoom / zoom, inverseShift));
    scale = DoubleToFixed(zoom / unitZoom);
    SetScrollFromOrigin(worldOrigin.x, worldOrigin.y);
    KeepZoomCentreUnderItsPixel();
    ViewChanged();
}

void ViewPaneMapping::SetScale(Fixed newScale, std::int32_t newVerticalShift,
                               Fixed newInverseMantissa, std::int32_t newInverseShift) {
    // The inverse is taken as given and must match the scale: 2.0 goes with mantissa 512.0 and
    // shift 10, for example. A mismatch would make ScreenToWorld disagree with WorldToScreen.
    scale = newScale;
    verticalShift = newVerticalShift;
    inverseMantissa = newInverseMantissa;
    inverseShift = newInverseShift;
    zoom = FixedToDouble(newScale);
    SetScrollFromOrigin(worldOrigin.x, worldOrigin.y);
    KeepZoomCentreUnderItsPixel();
    tracked[kTrackedZoomCentre] = WorldToScreen(zoomCentre.x, zoomCentre.y, kPanePoint);
    ViewChanged();
}

double ViewPaneMapping::ZoomToFitRect(const IntRect& rect) {
    const std::int32_t visibleWidth = std::min(paneWidth, worldLimits.right);
    const std::int32_t visibleHeight = std::min(worldLimits.bottom, paneHeight);
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t height = rect.bottom - rect.top;
    // An empty rectangle or pane returns the current zoom before the zoom centre is touched.
    if (width <= 0 || height <= 0 || visibleWidth <= 0 || visibleHeight <= 0) return zoom;
    const IntPoint centre{((rect.right - rect.left) >> 1) + rect.left,
                          ((rect.bottom - rect.top) >> 1) + rect.top};
    // The rectangle's centre becomes the zoom centre, but the zoom itself is only returned; the
    // caller has to apply it.
    tracked[kTrackedZoomCentre] = centre;
    zoomCentre = ScreenToWorld(centre.h, centre.v, kPanePoint);
    const double fw = static_cast<double>(width) / visibleWidth;
    const double fh = static_cast<double>(height) / visibleHeight;
    // The tighter side decides. A 200 by 300 rectangle in an 800 by 600 view gives 0.25 and 0.5,
    // so the zoom doubles.
    return zoom / std::max(fw, fh);
}

FixedPoint2 ViewPaneMapping::ClampToVisible(Fixed h, Fixed v, std::int32_t useDefault) const {
    const std::int32_t right = std::min(paneWidth, worldLimits.right);
    const std::int32_t bottom = std::min(worldLimits.bottom, paneHeight);
    IntPoint pixel = WorldToScreen(h, v, kPanePoint);
    // A visible point is returned untouched, which spares it the rounding of a trip through
    // pixels.
    if (pixel.h >= 0 && pixel.h <= right && pixel.v >= 0 && pixel.v <= bottom) return {h, v};
    if (useDefault) {
        pixel = defaultPoint;
    } else {
        // The inner max keeps the upper bound from falling below 0, since std::clamp requires
        // ordered bounds.
        pixel.h = std::clamp(pixel.h, 0, std::max(right, 0));
        pixel.v = std::clamp(pixel.v, 0, std::max(bottom, 0));
    }
    return ScreenToWorld(pixel.h, pixel.v, kPanePoint);
}

FixedPoint2 ViewPaneMapping::SnapToStep(Fixed h, Fixed v, Fixed stepH, Fixed stepV) {
    const auto snap = [](Fixed x, Fixed step) {
        // The remainder in 64 bits: no trap for the most negative value over -1.
        return step == 0 ? x : static_cast<Fixed>(x - std::int64_t{x} % step);
    };
    return {snap(h, stepH), snap(v, stepV)};
}

// ---- scroll bars ----------------------------------------------------------------------------

void ViewPaneMapping::ComputeScrollLimits() {
    // Comes first because the comparisons with worldLimits below need limits that match the
    // current origin and scale.
    SetScrollFromOrigin(worldOrigin.x, worldOrigin.y);
    // The halves are uneven: the arithmetic shift takes -16383 to -8192 but 16383 to 8191.
    scrollLimits = {-kPixelLimit >> 1, -kPixelLimit >> 1, kPixelLimit >> 1, kPixelLimit >> 1};
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        scrollFactor[axis] = scrollInverse[axis] = kFixedOne;
        scrollShift[axis] = 0;
    }

    // The visible world size; a pane reaching past the world's edge sees all of it.
    const bool pastRight = paneWidth > worldLimits.right;
    const bool pastBottom = paneHeight > worldLimits.bottom;
    FixedPoint2 visible =
        ScreenToWorld(pastRight ? 0 : paneWidth, pastBottom ? 0 : paneHeight, kPixelDistance);
    if (pastRight) visible.x = kWorldExtent;
    if (pastBottom) visible.y = kWorldExtent;

    // Each range spans the content together with what the pane shows. The vertical terms negate
    // world v because content is kept with v down.
    const std::int32_t ranges[2] = {std::max(content.right, FixedRoundHalfUp(visible.x)) -
                                        std::min(content.left, FixedRoundHalfUp(worldOrigin.x)),
                                    std::max(content.bottom, -FixedRoundHalfUp(visible.y)) -
                                        std::min(content.top, -FixedRoundHalfUp(worldOrigin.y))};
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        // The minimum of 2 keeps the divisor below from being 0 when the extent is empty.
        const std::int32_t range = std::max(ranges[axis], 2);
        double ratio = static_cast<double>(range) / kScrollRange;
        // For a range of 16382 the ratio is 2, which eight doublings take to 512. The factor is
        // then 512 with shift 8, two world units per scroll unit, and the inverse is 0.5.
        scrollShift[axis] = DoublingShift(&ratio);
        // The vertical bar runs down while world v runs up.
        const double sign = axis == 0 ? 1.0 : -1.0;
        scrollFactor[axis] = DoubleToFixed(sign * ratio);
        scrollInverse[axis] = DoubleToFixed(sign * (double{kScrollRange} / range));
    }

    // Uses the inverses just computed, so it must follow the loop. The negated v matches the
    // negation UpdateOrigin applies when reading the bar.
    const IntPoint position = WorldToScrollUnits(worldOrigin.x, worldOrigin.y);
    bars[0].position = position.h;
    bars[1].position = -position.v;
    SetHorizontalSteps();
    SetVerticalSteps();
}

void ViewPaneMapping::SetHorizontalSteps() {
    SetSteps(0);
}

void ViewPaneMapping::SetVerticalSteps() {
    SetSteps(1);
}

void ViewPaneMapping::SetSteps(std::int32_t axis) {
    // An eighth of the visible part of the pane, in world units and then scroll units (the
    // vertical bar's units run against world v, so they come back negated).
    Fixed scaled;
    if (axis == 0) {
        const std::int32_t eighth = std::min(paneWidth, worldLimits.right) >> 3;
        scaled = FixedMul(scrollInverse[0], ScreenToWorld(eighth, 0, kPixelDistance).x);
    } else {
        const std::int32_t eighth = std::min(paneHeight, worldLimits.bottom) >> 3;
        const Fixed world = ScreenToWorld(0, eighth, kPixelDistance).y;
        scaled = FixedMul(scrollInverse[1], FixedNegate(world));
    }
    // The status is shared by the fixed-point layer, so it is read right after the multiplication
    // and before the rounding calls.
    const bool overflow = gFixedStatus == kFixedOverflow;
    const std::int32_t units = axis == 0 ? FixedRoundHalfUp(scaled) : -FixedRoundHalfUp(scaled);
    std::int32_t line = overflow ? kPixelLimit >> 4 : units;
    std::int32_t page = 7 * line;
    if (line == 0) line = page;
    if (line == 0) line = 1;
    if (page == 0) page = 1;
    // Kept separately for ScrollBy, which turns it back into a world distance.
    lineStep[axis] = line;
    bars[axis] = {bars[axis].position, 12, line, page};
}

std::int32_t ViewPaneMapping::ScrollBy(std::int32_t h, std::int32_t v) {
    const FixedPoint2 step = ScrollUnitsToWorld(lineStep[0], lineStep[1]);
    const FixedPoint2 oldOrigin = worldOrigin;
    const std::int32_t frameRight = paneWidth - scrollBarThickness;
    const std::int32_t frameBottom = paneHeight - scrollBarThickness;
    // A coordinate of exactly 0 counts as no request on that axis. With a frame 784 wide, -5 and
    // 784 both scroll and 400 does not.
    const bool scrollsH = !(0 < h && h < frameRight) && h != 0;
    const bool scrollsV = !(0 < v && v < frameBottom) && v != 0;
    if (scrollsH) {
        const Fixed stepH = h < 0 ? FixedNegate(step.x) : step.x;
        std::int32_t edge = FixedRoundHalfUp(worldOrigin.x) + FixedRoundHalfUp(stepH);
        // If the step would pass the limit, the origin stays put and only the content extent
        // grows, up to the limit.
        if (edge > kPixelLimit || edge < -kPixelLimit)
            edge = ClampPixel(edge);
        else
            worldOrigin.x = FixedAdd(worldOrigin.x, stepH);
        // The extent takes in the new edge so that the bar range computed from it covers the
        // origin.
        content.left = std::min(content.left, edge);
        content.right = std::max(content.right, edge);
    }
    if (scrollsV) {
        // A point below the frame moves the origin down, which is negative in world v; the edge is
        // negated again to suit content.
        const Fixed stepV = v > 0 ? FixedNegate(step.y) : step.y;
        std::int32_t edge = -FixedRoundHalfUp(worldOrigin.y) - FixedRoundHalfUp(stepV);
        if (edge > kPixelLimit || edge < -kPixelLimit)
            edge = ClampPixel(edge);
        else
            worldOrigin.y = FixedAdd(worldOrigin.y, stepV);
        content.top = std::min(content.top, edge);
        content.bottom = std::max(content.bottom, edge);
    }
    if (!scrollsH && !scrollsV) return 0;
    // Runs once the origin and content are final, because the default hook derives the scroll
    // limits from both.
    AutoScrolled(h, v);
    // The world moved under the pane: every tracked point moves with it.
    const IntPoint moved = WorldToScreen(FixedSub(oldOrigin.x, worldOrigin.x),
                                         FixedSub(oldOrigin.y, worldOrigin.y), kPixelDistance);
    // If the origin moves right by 10 units at scale 1.0, the points move left by 10 pixels and
    // stay on the same world spots.
    for (IntPoint& point : tracked)
        point.Offset(moved.h, moved.v);
    return 1;
}

// ---- hooks ----------------------------------------------------------------------------------

void ViewPaneMapping::GetContentBounds(IntRect* rect, std::int32_t) {
    // Turns v up into v down. An override that fills in its own extent must end with the same
    // flip, because PanBy stores the result directly.
    rect->top = -rect->top;
    rect->bottom = -rect->bottom;
}

void ViewPaneMapping::AutoScrolled(std::int32_t, std::int32_t) {
    ComputeScrollLimits();
}

Fixed FixedDegreesToRadians(Fixed degrees) {
    constexpr Fixed kRadiansPerDegreeTimes256 = 292818;  // 256 pi / 180
    // The constant carries a factor of 256 for eight more bits of precision, and the shift takes
    // it out: 180 gives about 804.25, then 3.1416. The product must stay below 32768, which limits
    // the angle to roughly 7300 degrees either way.
    return FixedShift(FixedMul(degrees, kRadiansPerDegreeTimes256), -8);
}

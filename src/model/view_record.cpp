/*
 * Maps between the world, the plane of one 2-D view and that view's pixels. The view's kind
 * selects how axes are exchanged and negated, and the scale then turns plane units into pixels,
 * with v changing from upward to downward. Update stores the rectangles, scroll and scale, so it
 * has to run before the pixel conversions mean anything. Points and rotation angles follow
 * separate tables, ProjectPoint and MapAngles, because their three values are ordered differently.
 * In both, direction 0 goes from world to view and direction 1 goes back.
 */
#include "model/view_record.h"

#include <algorithm>
#include <cstdlib>

#include "core/array.h"
#include "draw/patterns.h"
#include "math/plane_geometry.h"

void ViewRecord::Init() {
    penSize = 1;
    secondPenSize = 1;
}

void ViewRecord::SetPenSizes(std::int16_t pen, std::int16_t secondPen) {
    penSize = pen;
    secondPenSize = secondPen;
}

IntPoint ViewRecord::Update(const IntRect& screen, const IntRect& clip, std::int32_t h,
                            std::int32_t v, Fixed newScale, std::int16_t depth) {
    // The rectangle is widened by 5 pixels on each side. The view projector clips faces to it, so
    // the edges made by the cut fall outside the pane itself.
    screenRect = {screen.left - 5, screen.top - 5, screen.right + 5, screen.bottom + 5};
    clipRect = clip;
    scrollH = h;
    scrollV = v;
    scale = newScale;
    portDepth = depth;
    originH = h;
    originV = v;
    // Reads the scroll values, so it has to follow their assignment.
    AlignDotPattern();
    // The whole part of each 16.16 product, rounded.
    const auto times = [&](std::int32_t value) {
        // Widened to 64 bits before rounding. At scale 0.5 a value of 3 becomes 1.5 and then 2,
        // and -3 becomes -1.
        const std::int64_t product = FixedMulWide(std::int64_t{value} * kFixedOne, newScale);
        return static_cast<std::int32_t>((product + kFixedHalf) >> 16);
    };
    // The clip rectangle has v growing upward, so top and bottom are negated to give downward
    // pixels: at scale 2 a top of 10 becomes -20.
    worldRect = {times(clip.left), times(-clip.top), times(clip.right), times(-clip.bottom)};
    return {originH, originV};
}

void ViewRecord::AlignDotPattern() const {
    SetPatternBit(scrollH, scrollV);
}

// Here top is the larger v. Rectangles that only touch along an edge count as meeting.
std::int32_t ViewRecord::IntersectsClip(const IntRect& rect) const {
    return rect.top >= clipRect.bottom && rect.bottom <= clipRect.top &&
                   rect.left <= clipRect.right && rect.right >= clipRect.left
               ? 1
               : 0;
}

// Any side other than 0 and 2 leaves the kind as it was.
void ViewRecord::SetSurfaceSide(std::int32_t side) {
    if (side == 0) kind = kViewInnerSide;
    if (side == 2) kind = kViewOuterSide;
}

// Numbers the world axis the view looks along from 1: x is 1, y is 2, z is 3. 0 means the kind has
// none. ClassifyFace counts its axes from 0 instead.
std::int32_t ViewRecord::DepthAxis() const {
    switch (kind) {
        case kViewTop:
        case kViewBottom:
        case kViewInnerSide:
        case kViewOuterSide:
            return 3;
        case kViewFront:
        case kViewBack:
            return 2;
        case kViewRight:
        case kViewLeft:
            return 1;
        default:
            return 0;
    }
}

// Selector 3 returns the view's own kind, even one outside the six design views. The table is read
// by selector and kind, each less one: selector 2 with kind 3 gives 2.
std::int32_t ViewRecord::MappedKind(std::int32_t selector) const {
    static constexpr std::int8_t kBySelector[2][6] = {{4, 3, 6, 5, 1, 2}, {4, 3, 2, 1, 6, 5}};
    if (selector == 3) return kind;
    if ((selector != 1 && selector != 2) || kind < kViewTop || kind > kViewLeft) return 0;
    return kBySelector[selector - 1][kind - 1];
}

// The first two results lie in the view plane and the third is depth. The two Front forms undo
// each other: (1, 2, 3) becomes (1, 3, -2), and the other direction restores (1, 2, 3). Any change
// to one form needs the matching change in the other.
FixedVector3 ViewRecord::ProjectPoint(std::int32_t direction, const FixedVector3& p) const {
    const Fixed a = p.x, b = p.y, c = p.z;
    const bool toView = direction == 0;
    // Top, Bottom, Back and the surface sides map the same way in both directions.
    switch (kind) {
        case kViewTop:
        case kViewOuterSide:
            return {a, b, c};
        case kViewBottom:
            return {-a, b, -c};
        case kViewFront:
            return toView ? FixedVector3{a, c, -b} : FixedVector3{a, -c, b};
        case kViewBack:
            return {-a, c, b};
        case kViewRight:
            return toView ? FixedVector3{b, c, a} : FixedVector3{c, a, b};
        case kViewLeft:
            return toView ? FixedVector3{-b, c, -a} : FixedVector3{-c, -a, b};
        case kViewInnerSide:
            // The depth is dropped, so a point taken to this view and back loses its third value.
            return {-a, b, 0};
        default:
            return p;
    }
}

FixedVector3 ViewRecord::ProjectPlanePoint(std::int32_t direction, Fixed a, Fixed b) const {
    return ProjectPoint(direction, {a, b, 0});
}

FixedPoint2 ViewRecord::ProjectPointFlat(std::int32_t direction, const FixedVector3& p) const {
    const FixedVector3 q = ProjectPoint(direction, p);
    return {q.x, q.y};
}

void ViewRecord::ProjectShortPoint(std::int32_t direction, const std::int16_t in[3],
                                   std::int16_t out[3]) const {
    // Whole units fit a Fixed exactly, and the 16-bit negation wraps as the short form does.
    const FixedVector3 q =
        ProjectPoint(direction, {in[0] * kFixedOne, in[1] * kFixedOne, in[2] * kFixedOne});
    // The shift is exact, since every component is still a whole number of units.
    for (std::int32_t i = 0; i < 3; ++i)
        out[i] = static_cast<std::int16_t>(q[i] >> 16);
}

IntPoint ViewRecord::WorldToPixels(const FixedVector3& point) const {
    const FixedVector3 q = ProjectPoint(0, point);
    return PlaneToPixels(q.x, q.y);
}

PixelPoint3 ViewRecord::WorldToPixels3(const FixedVector3& point) const {
    const FixedVector3 q = ProjectPoint(0, point);
    return {FixedMulHigh(q.x, scale), -FixedMulHigh(q.y, scale), -FixedMulHigh(q.z, scale)};
}

namespace {
// A 16.16 product to a whole pixel: one more when its bit 15 is set (a half rounds up).
std::int32_t RoundScaled(Fixed a, Fixed scale) {
    // The shift rounds toward minus infinity, so the added bit works for negative values too: -1.5
    // shifts to -2 and becomes -1.
    const Fixed product = FixedMul(a, scale);
    return (product >> 16) + ((product >> 15) & 1);
}
}  // namespace

// Unlike PlaneToPixels, this applies no view mapping and leaves v pointing up; the view projector
// flips it when it turns the point. The fourth value is always 0.
ScaledPoint4 ViewRecord::ScaleToPixels(Fixed a, Fixed b, Fixed c) const {
    return {RoundScaled(a, scale), RoundScaled(b, scale), RoundScaled(c, scale), 0};
}

IntPoint ViewRecord::PlaneToPixels(Fixed h, Fixed v) const {
    // Negates the product, not the operand, just as WorldToPixels3 does, so both give the same h
    // and v for a point.
    return {FixedMulHigh(h, scale), -FixedMulHigh(v, scale)};
}

// Takes angles in the order of AngleToAxes, not coordinates: the first value belongs to Front and
// Back, the second to Right and Left. In mode 1 it undoes AngleToAxes, so Front turns the stored
// -angle back into angle.
Fixed ViewRecord::DepthValue(Fixed a, Fixed b, Fixed c, std::int32_t mode) const {
    const bool signedMode = mode == 1;
    switch (kind) {
        case kViewTop:
        case kViewOuterSide:
            return c;
        case kViewBottom:
            return signedMode ? -c : c;
        case kViewFront:
            return signedMode ? -a : a;
        case kViewBack:
            return a;
        case kViewRight:
            return b;
        case kViewLeft:
            return signedMode ? -b : b;
        case kViewInnerSide:
            return -c;
        default:
            return 0;
    }
}

// Returns 2 for a face within 5 of edge-on; otherwise 4 for a normal straight along the axis or 8
// for an oblique one, plus 1 when it faces the viewer. In the Top view (0, 0, 100) gives 5, (30,
// 0, 100) gives 9, (0, 0, -100) gives 4 and (100, 0, 5) gives 2. Kinds outside the six design
// views give 0.
std::int32_t ViewRecord::ClassifyFace(const std::int16_t normal[3]) const {
    // Per design view: the normal's component along the view axis, and its sign toward the
    // viewer.
    static constexpr std::int8_t kAxis[6] = {2, 2, 1, 1, 0, 0};
    static constexpr std::int8_t kTowardViewer[6] = {1, -1, -1, 1, 1, -1};
    if (kind < kViewTop || kind > kViewLeft) return 0;
    const std::int32_t axis = kAxis[kind - 1];
    const std::int32_t along = normal[axis];
    if (std::abs(along) <= 5) return 2;
    const std::int32_t facing = along * kTowardViewer[kind - 1] > 0 ? 1 : 0;
    const bool oblique = normal[(axis + 1) % 3] != 0 || normal[(axis + 2) % 3] != 0;
    return facing + (oblique ? 8 : 4);
}

std::int16_t ViewRecord::InPlaneAngle(Fixed rx, Fixed ry, Fixed rz) const {
    constexpr Fixed kDegreesPerRadian = 3754936;  // 57.2958
    const Fixed degrees = FixedMul(DepthValue(rx, ry, rz, 1), kDegreesPerRadian);
    // The whole degrees below the value, one more only past an exact half.
    std::int32_t whole = degrees >> 16;
    // An exact half stays down, so 10.5 gives 10. For -0.25 the shift gives -1 with a fraction of
    // 0.75, and the step up makes it 0.
    if ((degrees & 0xFFFF) > kFixedHalf) ++whole;
    // Brings the result into 0 to 359: -90 becomes 270, and 359.75, rounded to 360, becomes 0.
    while (whole >= 360)
        whole -= 360;
    while (whole < 0)
        whole += 360;
    return static_cast<std::int16_t>(whole);
}

// The third result toward the view is the turn within the view plane, equal to DepthValue in mode
// 1. The surface sides and any direction but 0 and 1 give zeros, whereas ProjectPoint treats every
// non-zero direction as the way back.
FixedVector3 ViewRecord::MapAngles(std::int32_t direction, Fixed a, Fixed b, Fixed c) const {
    if (direction != 0 && direction != 1) return {};
    const bool toView = direction == 0;
    switch (kind) {
        case kViewTop:
            return {a, b, c};
        case kViewBottom:
            return {a, b, -c};
        case kViewFront:
            return toView ? FixedVector3{c, b, -a} : FixedVector3{-c, b, a};
        case kViewBack:
            return {c, b, a};
        case kViewRight:
            return toView ? FixedVector3{c, a, b} : FixedVector3{b, c, a};
        case kViewLeft:
            return toView ? FixedVector3{c, a, -b} : FixedVector3{b, -c, a};
        default:
            return {};
    }
}

FixedVector3 ViewRecord::AngleToAxes(Fixed angle) const {
    switch (kind) {
        case kViewTop:
        case kViewOuterSide:
            return {0, 0, angle};
        case kViewBottom:
        case kViewInnerSide:
            return {0, 0, -angle};
        case kViewFront:
            return {-angle, 0, 0};
        case kViewBack:
            return {angle, 0, 0};
        case kViewRight:
            return {0, angle, 0};
        case kViewLeft:
            return {0, -angle, 0};
        default:
            return {};
    }
}

namespace {

// The middle of the outline's bounds, each bound halved before the sum so nothing overflows.
FixedPoint2 OutlineCentre(const FixedPoint2* points, std::int32_t count) {
    constexpr Fixed kExtent = 32767 * kFixedOne;
    // The bounds start inside out so that the first point replaces them. With no points the halves
    // cancel and the centre is (0, 0).
    Fixed minH = kExtent, minV = kExtent, maxH = -kExtent, maxV = -kExtent;
    for (std::int32_t i = 0; i < count; ++i) {
        minH = std::min(minH, points[i].x);
        maxH = std::max(maxH, points[i].x);
        minV = std::min(minV, points[i].y);
        maxV = std::max(maxV, points[i].y);
    }
    constexpr Fixed kTwo = 2 * kFixedOne;
    return {FixedAdd(FixedDiv(minH, kTwo), FixedDiv(maxH, kTwo)),
            FixedAdd(FixedDiv(minV, kTwo), FixedDiv(maxV, kTwo))};
}

}  // namespace

// Rewrites the points in place, relative to an origin and in the view's orientation, and returns
// that origin in world coordinates. The origin is (a, b, c) when useOffset is set; otherwise it is
// the outline's centre at depth 0, and the values passed in are ignored.
FixedVector3 ViewRecord::OrientOutline(K_Array* points, Fixed a, Fixed b, Fixed c,
                                       std::int32_t useOffset) const {
    const std::int32_t count = points->Count();
    auto* list = static_cast<FixedPoint2*>(points->Lock());
    if (!useOffset) {
        const FixedPoint2 centre = OutlineCentre(list, count);
        a = centre.x;
        b = centre.y;
        c = 0;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const Fixed h = FixedSub(list[i].x, a);
        const Fixed v = FixedSub(list[i].y, b);
        // With h = 2 and v = 1, Front stores (1, 2), Back (1, -2) and Left (-2, 1).
        switch (kind) {
            case kViewBottom:
            case kViewLeft:
            case kViewInnerSide:
                list[i] = {FixedNegate(h), v};
                break;
            case kViewFront:
                list[i] = {v, h};
                break;
            case kViewBack:
                list[i] = {v, FixedNegate(h)};
                break;
            default:
                list[i] = {h, v};
                break;
        }
    }
    points->Unlock();
    // Mirroring or exchanging the axes reverses the winding, so this is tested on the finished
    // points. The surface sides keep the order they have.
    if (kind >= kViewTop && kind <= kViewLeft && FixedPolygonOrientation(points) == 0) {
        list = static_cast<FixedPoint2*>(points->Lock());
        std::reverse(list, list + count);
        points->Unlock();
    }
    return ProjectPoint(1, {a, b, c});
}

FixedVector3 FixedVectorFromPoint(std::int32_t packedPoint, std::int32_t depth) {
    const auto units = [](std::int32_t whole) {
        return static_cast<Fixed>(static_cast<std::uint32_t>(whole) << 16);
    };
    // The low half is h and the high half is v, both signed: 0xFFFF0002 gives h = 2 and v = -1.
    const std::int16_t h = static_cast<std::int16_t>(packedPoint & 0xFFFF);
    const std::int16_t v = static_cast<std::int16_t>(static_cast<std::uint32_t>(packedPoint) >> 16);
    return {units(h), units(v), units(depth)};
}

ShortPoint3 ShortPointFromFixed(Fixed a, Fixed b, Fixed c) {
    const auto round = [](Fixed x) {
        // Bit 15 is the half, so 1.5 gives 2 and -1.5 gives -1. From 32767.5 upward the result
        // wraps to a negative number.
        return static_cast<std::int16_t>((x >> 16) + ((x & kFixedHalf) ? 1 : 0));
    };
    return {round(a), round(b), round(c)};
}

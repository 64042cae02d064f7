// Polygon painting through clip regions, the design views' rectangle clipping and the row bounds
// of a region.
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "draw/paint_requests.h"
#include "draw/polygon_port.h"
#include "draw/raster_target.h"

namespace {

// The hit record of a polygon painted during a hit-test pass becomes the current one.
void NoteHitRecord(const void* hit) {
    // Copies the whole record, so the caller's may go away afterwards. A null `hit` leaves the
    // previous record current.
    if (gHitTestActive && hit) gCurrentHitRecord = *static_cast<const HitRecord*>(hit);
}

// A descriptor without values counts as no shading, so the polygon falls back to the flat fill.
const ShadeDescriptor* Shading(const void* shade) {
    const auto* descriptor = static_cast<const ShadeDescriptor*>(shade);
    return descriptor && descriptor->values ? descriptor : nullptr;
}

// The rasteriser's flat fill of device points inside the region (or the port when unbounded).
std::int32_t FillFlat(K_ClipRegion* region, K_Array* points, const RgbColor* fill,
                      const RgbColor* frame, std::int32_t flags, std::int32_t fillPattern) {
    // A procedure that is not installed gives 0, the same answer as a polygon that could not be
    // painted.
    if (region->bounded_)
        return gRasterProcs.flatInRegion
                   ? gRasterProcs.flatInRegion(gSharedOffscreen, points, fill, frame, region, flags,
                                               fillPattern)
                   : 0;
    return gRasterProcs.flatInPort
               ? gRasterProcs.flatInPort(gSharedOffscreen, points, fill, frame, flags, fillPattern)
               : 0;
}

// Follows the choice made in FillFlat, with a value per corner and a shade number in place of the
// fill colour.
std::int32_t FillShaded(K_ClipRegion* region, K_Array* points, K_Array* values, std::uint8_t shade,
                        const RgbColor* frame, std::int32_t flags, std::int32_t fillPattern) {
    if (region->bounded_)
        return gRasterProcs.shadedInRegion
                   ? gRasterProcs.shadedInRegion(gSharedOffscreen, points, values, shade, frame,
                                                 region, flags, fillPattern)
                   : 0;
    return gRasterProcs.shadedInPort ? gRasterProcs.shadedInPort(gSharedOffscreen, points, values,
                                                                 shade, frame, flags, fillPattern)
                                     : 0;
}

// What a painting call asks for, beside its points.
struct PaintArguments {
    std::int32_t flags;
    // The caller's pointer, used here only for recording; the fill itself relies on the descriptor
    // already checked by Shading.
    const void* shade;
    std::int32_t fillPattern;
    // Reaches only the port drawing and the record; the rasteriser procedures take no frame
    // pattern.
    std::int32_t framePattern;
    const RgbColor* fillColour;
    const RgbColor* frameColour;
    // Already applied when the points were converted, and carried along only for the record.
    std::int32_t forward;
    const void* hit;
};

// Paints a polygon already in device points: recorded (the tests' hook), drawn through the port
// in device mode, or filled by the rasteriser, shaded when it has per-corner values.
std::int32_t PaintDevicePolygon(K_ClipRegion* region, K_Array* devicePoints, K_Array* values,
                                const ShadeDescriptor* shading, const PaintArguments& a) {
    // A recorded request counts as painted, so it returns 1 and neither the port nor the
    // rasteriser is reached.
    if (RecordPaintRequest(region, devicePoints, a.flags, a.shade, a.fillPattern, a.framePattern,
                           a.fillColour, a.frameColour, a.forward, a.hit))
        return 1;
    // Device mode has no shading: the callers pass a null descriptor when mode_ is 0. The pen mode
    // is fixed at 0 on this path.
    if (!region->mode_)
        return region->PaintPolygonDevice(devicePoints, a.fillColour, a.frameColour, a.flags, 0,
                                          a.fillPattern, a.framePattern);
    if (shading)
        return FillShaded(region, devicePoints, values, shading->shade, a.frameColour, a.flags,
                          a.fillPattern);
    return FillFlat(region, devicePoints, a.fillColour, a.frameColour, a.flags, a.fillPattern);
}

// One Sutherland-Hodgman pass of `in` into `out` against one side of a rectangle.
enum class Side { kTop, kBottom, kLeft, kRight };

// Points on the line count as inside on all four sides, so right and bottom belong to the
// rectangle.
bool Inside(const IntPoint& p, Side side, std::int32_t s) {
    switch (side) {
        case Side::kTop:
            return p.v >= s;
        case Side::kBottom:
            return p.v <= s;
        case Side::kLeft:
            return p.h >= s;
        default:
            return p.h <= s;
    }
}

// Called only for ends on different sides of the line, so they differ in the coordinate divided by
// and the divisor is not 0. From (0, 0) to (10, 4) with a left side at 5, v = 0 + 5 x 4 / 10 = 2.
// The coordinate on the line is set exactly and the other is cut to a whole number.
IntPoint Crossing(const IntPoint& p, const IntPoint& q, Side side, std::int32_t s) {
    if (side == Side::kTop || side == Side::kBottom) {
        const std::int64_t x = p.h + std::int64_t{s - p.v} * (q.h - p.h) / (q.v - p.v);
        return IntPoint{static_cast<std::int32_t>(x), s};
    }
    const std::int64_t y = p.v + std::int64_t{s - p.h} * (q.v - p.v) / (q.h - p.h);
    return IntPoint{s, static_cast<std::int32_t>(y)};
}

// Each corner that is inside is kept, followed by the crossing of the side that starts there,
// which preserves the order round the polygon. The square (0,0), (4,0), (4,4), (0,4) against left
// 2 gives (2,0), (4,0), (4,4), (2,4). A corner exactly on the line next to an outside one appears
// twice, as itself and as the crossing.
std::vector<IntPoint> ClipPass(const std::vector<IntPoint>& in, Side side, std::int32_t s) {
    std::vector<IntPoint> out;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const IntPoint& p = in[k];
        // The remainder brings the last corner back to the first, so the closing side is clipped
        // like the others.
        const IntPoint& q = in[(k + 1) % in.size()];
        const bool pIn = Inside(p, side, s);
        const bool qIn = Inside(q, side, s);
        if (pIn) out.push_back(p);
        if (pIn != qIn) out.push_back(Crossing(p, q, side, s));
    }
    return out;
}

void Store(K_Array* array, const std::vector<IntPoint>& points) {
    if (!array) return;
    array->SetCount(0);
    for (const IntPoint& point : points)
        array->Append(&point);
}

// One end of a segment moved onto the rectangle toward the other end; false when both lie
// beyond the same side.
bool MoveOntoRect(IntPoint* p, const IntPoint& q, const IntRect& rect) {
    // v is changed first because the formula needs the old h. The divisor cannot be 0: p is
    // strictly beyond the side and q, by the test before the call, is not.
    const auto alongX = [&](std::int32_t side) {
        p->v += static_cast<std::int32_t>(std::int64_t{q.v - p->v} * (side - p->h) / (q.h - p->h));
        p->h = side;
    };
    const auto alongY = [&](std::int32_t side) {
        p->h += static_cast<std::int32_t>(std::int64_t{side - p->v} * (q.h - p->h) / (q.v - p->v));
        p->v = side;
    };
    // From (0, 0) toward (10, 20) with left at 5, p becomes (5, 10). The top and bottom tests
    // further down then use this moved point, not the original one.
    if (p->h < rect.left) {
        if (q.h < rect.left) return false;
        alongX(rect.left);
    }
    if (p->h > rect.right) {
        if (q.h > rect.right) return false;
        alongX(rect.right);
    }
    if (p->v < rect.top) {
        if (q.v < rect.top) return false;
        alongY(rect.top);
    }
    if (p->v > rect.bottom) {
        if (q.v > rect.bottom) return false;
        alongY(rect.bottom);
    }
    return true;
}

}  // namespace

// Converts the points to device points first and returns 0 if that fails. The hit record is noted
// before the conversion, so it becomes current even when nothing gets painted.
std::int32_t K_ClipRegion::PaintPolygon(const K_Array* points, std::int32_t flags,
                                        const void* shade, std::int32_t fillPattern,
                                        std::int32_t framePattern, const RgbColor* fillColour,
                                        const RgbColor* frameColour, std::int32_t forward,
                                        const void* hit) {
    NoteHitRecord(hit);
    // Per-corner values are used only in rasteriser mode; in device mode the shade argument has no
    // effect beyond being recorded.
    const ShadeDescriptor* shading = mode_ ? Shading(shade) : nullptr;
    K_Array* devicePoints = nullptr;
    K_Array* values = nullptr;
    if (shading) {
        if (ToDeviceShadedPoints(points, forward, shading->values, &devicePoints, &values) != 0)
            return 0;
    } else {
        devicePoints = ToDevicePoints(points, forward);
        if (!devicePoints) return 0;
    }
    return PaintDevicePolygon(
        this, devicePoints, values, shading,
        {flags, shade, fillPattern, framePattern, fillColour, frameColour, forward, hit});
}

// Works as PaintPolygon does, but the corners are picked from a shared vertex array through the
// indices; only the conversion step differs.
std::int32_t K_ClipRegion::PaintIndexedPolygon(const K_Array* vertices, const K_Array* indices,
                                               std::int32_t flags, const void* shade,
                                               std::int32_t fillPattern, std::int32_t framePattern,
                                               const RgbColor* fillColour,
                                               const RgbColor* frameColour, std::int32_t forward,
                                               const void* hit) {
    NoteHitRecord(hit);
    const ShadeDescriptor* shading = mode_ ? Shading(shade) : nullptr;
    K_Array* devicePoints = nullptr;
    K_Array* values = nullptr;
    if (shading) {
        if (IndexedToDeviceShadedPoints(vertices, indices, forward, shading->values, &devicePoints,
                                        &values) != 0)
            return 0;
    } else {
        devicePoints = IndexedToDevicePoints(vertices, indices, forward);
        if (!devicePoints) return 0;
    }
    return PaintDevicePolygon(
        this, devicePoints, values, shading,
        {flags, shade, fillPattern, framePattern, fillColour, frameColour, forward, hit});
}

// Draws through the port whatever mode_ is, and passes on the caller's pen mode. The unnamed
// argument is ignored, and the record gets a null shade.
std::int32_t K_ClipRegion::PaintPolygonGdi(const K_Array* points, std::int32_t flags, std::int32_t,
                                           std::int32_t penMode, std::int32_t fillPattern,
                                           std::int32_t framePattern, const RgbColor* fillColour,
                                           const RgbColor* frameColour, std::int32_t forward,
                                           const void* hit) {
    NoteHitRecord(hit);
    K_Array* devicePoints = ToDevicePoints(points, forward);
    if (!devicePoints) return 0;
    if (RecordPaintRequest(this, devicePoints, flags, nullptr, fillPattern, framePattern,
                           fillColour, frameColour, forward, hit))
        return 1;
    // The fill mode is switched only after the early returns, so each path that changes it also
    // reaches the restoring call. A return added between the two would leave the port in winding
    // mode.
    const std::int32_t previous = UseWindingPolygonFill();
    const std::int32_t result = PaintPolygonDevice(devicePoints, fillColour, frameColour, flags,
                                                   penMode, fillPattern, framePattern);
    RestorePolygonFillMode(previous);
    return result;
}

std::int32_t K_ClipRegion::PaintPolygonDevice(const K_Array* devicePoints,
                                              const RgbColor* fillColour,
                                              const RgbColor* frameColour, std::int32_t flags,
                                              std::int32_t penMode, std::int32_t fillPattern,
                                              std::int32_t framePattern) {
    // gGdiPolygon holds the outline that is finally drawn, so without it there is nothing to
    // paint.
    if (!devicePoints || !ScratchArray(&gGdiPolygon, sizeof(IntPoint))) return 0;
    // A bounded region clips by geometry: the polygon becomes a region of its own, is intersected
    // with this one, and the outline of the result is drawn. An unbounded region takes the points
    // as they are.
    if (bounded_) {
        K_ClipRegion* shape = NewClipRegion();
        if (!shape) return 0;
        // The temporary region is put in device mode before it is built from the polygon.
        shape->mode_ = 0;
        shape->BuildFromPolygon(devicePoints);
        K_ClipRegion* inside = Intersect(shape);
        if (!inside) return 0;
        inside->OutlineToDevicePolygon();
        inside->Dispose();
    } else {
        gGdiPolygon->SetCount(0);
        for (std::int32_t k = 0; k < devicePoints->Count(); ++k)
            gGdiPolygon->Append(devicePoints->ElementAt(k));
        // Repeats the first point to close the outline; an empty polygon has none and stays empty.
        if (devicePoints->Count() > 0) gGdiPolygon->Append(devicePoints->ElementAt(0));
    }
    // During a hit-test pass nothing is drawn. The test gets the original device points, not the
    // clipped outline, and 1 is returned whatever it finds.
    if (gHitTestActive) {
        TestHitInRegion(this, devicePoints);
        return 1;
    }
    return DrawPolygonOnPort(gGdiPolygon, fillColour, frameColour, flags, penMode, fillPattern,
                             framePattern);
}

// The last value is the first row plus Count(), one past the last row: a first row of 10 with a
// count of 5 gives 10 and 15.
void K_ClipRegion::GetRowBounds(IntRect* out) const {
    out->Set(unmaintained_[1], unmaintained_[0], unmaintained_[2], unmaintained_[0] + Count());
}

// ---- rectangle clipping ------------------------------------------------------------------------

K_Array* ClipPolygonToRect(const K_Array* points, const IntRect& rect, std::int32_t dh,
                           std::int32_t dv) {
    // All three arrays must be available before the work starts, so a failure returns null without
    // changing the result of an earlier call.
    for (K_Array** scratch : {&gClippedPolygon, &gClipPassA, &gClipPassB})
        if (!ScratchArray(scratch, sizeof(IntPoint))) return nullptr;
    const IntPoint centre = gDeviceCentre;
    std::vector<IntPoint> polygon;
    for (std::int32_t k = 0; points && k < points->Count(); ++k) {
        IntPoint p;
        points->Get(k, &p);
        // Moves the points by the offset and makes them relative to the device centre. With centre
        // 100 and dh = 10, h = 130 becomes 20. The whole input is copied here, which allows it to
        // be one of the scratch arrays.
        polygon.push_back(IntPoint{p.h - dh - centre.h, p.v - dv - centre.v});
    }
    // The rectangle is made relative to the same centre but is not moved by dh and dv, so the
    // offset shifts the polygon against it.
    const struct {
        Side side;
        std::int32_t at;
    } passes[] = {{Side::kTop, rect.top - centre.v},
                  {Side::kBottom, rect.bottom - centre.v},
                  {Side::kLeft, rect.left - centre.h},
                  {Side::kRight, rect.right - centre.h}};
    K_Array* scratch[] = {gClipPassB, gClipPassA, gClipPassB, gClipPassA};
    // Stops once nothing is left. The scratch arrays of the passes not run then keep their former
    // contents; the clipping itself works on the vector and does not read them.
    for (std::size_t k = 0; k < 4 && !polygon.empty(); ++k) {
        polygon = ClipPass(polygon, passes[k].side, passes[k].at);
        Store(scratch[k], polygon);
    }
    gClippedPolygon->SetCount(0);
    for (const IntPoint& p : polygon) {
        // Turns v round, so the result has v growing upward from the centre, unlike the input.
        const IntPoint centred{p.h, -p.v};
        gClippedPolygon->Append(&centred);
    }
    // The array is shared and is overwritten by the next call. A polygon clipped away, or null
    // points, gives an empty array; null means only that a scratch array was not available.
    return gClippedPolygon;
}

K_Array* ClipIndexedPolygonToRect(const K_Array* vertices, const K_Array* indices,
                                  const IntRect& rect, std::int32_t dh, std::int32_t dv) {
    if (!ScratchArray(&gClipPassA, sizeof(IntPoint))) return nullptr;
    gClipPassA->SetCount(0);
    for (std::int32_t k = 0; vertices && indices && k < indices->Count(); ++k) {
        // Indices are 16-bit signed numbers. The starting value of -1 keeps a failed read from
        // reusing the index of the round before.
        std::int16_t index = -1;
        indices->Get(k, &index);
        IntPoint point;
        // A corner whose vertex cannot be read is left out, so the polygon goes on with fewer
        // corners instead of failing.
        if (vertices->Get(index, &point) == kArrayOk) gClipPassA->Append(&point);
    }
    // The clipping reads its input before its passes write gClipPassA again.
    return ClipPolygonToRect(gClipPassA, rect, dh, dv);
}

// Returns 1 when a piece of the segment remains and 0 when it misses the rectangle, unlike the
// 16.16 overload, which returns 0 and -1. The ends may have been moved even when the result is 0.
std::int32_t ClipSegmentToRect(IntPoint* p1, IntPoint* p2, const IntRect& rect) {
    if (!MoveOntoRect(p1, *p2, rect)) return 0;
    // Works against the first end as already moved. Moving p1 to the top or bottom can carry it
    // past the left or right side when the segment passes a corner; p2 then lies beyond that same
    // side and is rejected here.
    if (!MoveOntoRect(p2, *p1, rect)) return 0;
    // A segment that only touches the rectangle shrinks to one point and counts as nothing.
    return *p1 == *p2 ? 0 : 1;
}

#include "model/face_drawing.h"

#include <algorithm>
#include <new>

#include "draw/feature_shape.h"
#include "math/fixed_vector.h"
#include "math/plane_geometry.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/view_record.h"

namespace {

constexpr Fixed kLargestPlaneValue = 32767 * kFixedOne;

IntPoint PointAt(const K_Array* points, std::int32_t i) {
    IntPoint p;
    points->Get(i, &p);
    return p;
}

// The closed outline, with the pen as it is.
void FramePolygon(const K_Array* points, ShapePen* pen) {
    const std::int32_t n = points->Count();
    if (n == 0) return;
    const IntPoint first = PointAt(points, 0);
    pen->MovePenTo(first.h, first.v);
    for (std::int32_t i = 1; i <= n; ++i) {
        const IntPoint p = PointAt(points, i % n);
        pen->DrawLineTo(p.h, p.v);
    }
}

}  // namespace

FaceDrawing* NewFaceDrawing() {
    return new (std::nothrow) FaceDrawing;
}

std::int32_t FaceDrawing::Init() {
    points = NewArray(0, sizeof(IntPoint), 4);
    side = 1;
    rebuild = 1;
    return points ? 0 : -3;
}

void FaceDrawing::Free() {
    if (points) points->Destroy();
    delete this;
}

void FaceDrawing::Rebuild() {
    rebuild = 0;
    if (!points) return;
    points->SetCount(0);
    const K_Array* shown =
        feature ? feature->EditorPoints() : (surface ? surface->ProjectedPoints() : nullptr);
    const std::int32_t count = shown ? shown->Count() : 0;
    if (!view || count == 0) {
        for (std::int32_t& bound : planeBounds)
            bound = 0;
        referencePoint = IntPoint{};
        return;
    }
    const bool inner = view->SurfaceSide() == 0;
    Fixed least[2] = {kLargestPlaneValue, kLargestPlaneValue};
    Fixed most[2] = {-kLargestPlaneValue, -kLargestPlaneValue};
    for (std::int32_t i = 0; i < count; ++i) {
        FixedPoint2 q;
        shown->Get(i, &q);
        least[0] = std::min(least[0], q.x);
        least[1] = std::min(least[1], q.y);
        most[0] = std::max(most[0], q.x);
        most[1] = std::max(most[1], q.y);
        IntPoint p = view->PlaneToPixels(q.x, q.y);
        if (inner) p.h = -p.h;  // the inner side is seen from behind
        points->Append(&p);
    }
    // Integer parts, by arithmetic shift.
    planeBounds[0] = least[0] >> 16;
    planeBounds[1] = least[1] >> 16;
    planeBounds[2] = most[0] >> 16;
    planeBounds[3] = most[1] >> 16;
    const IntRect pixels = Bounds();
    referencePoint = IntPoint{((pixels.right - pixels.left) >> 1) + pixels.left,
                              ((pixels.bottom - pixels.top) >> 1) + pixels.top};
}

FaceFillStyle FaceDrawing::FillStyle(const RgbColor& colour, std::uint16_t colourIndex,
                                     std::int32_t viewSide) const {
    FaceFillStyle style;
    style.colour = colour;
    if (side != 1 && side != viewSide) {
        style.frameOnly = true;
        style.pattern = kFacePatternGrey;
        return style;
    }
    if (colourIndex < 0x1000) {
        style.colour = RgbColor{};
    } else if (colourIndex < 0xF000) {
        style.pattern = kFacePatternLight;
    }
    return style;
}

void FaceDrawing::Draw(std::int32_t) {
    if (rebuild) Rebuild();
    ++drawCount;
    ShapePen* pen = gShapePen;
    if (!pen || !view || !points || points->Count() < 3 || (!feature && !surface)) return;
    const std::int32_t viewSide = view->SurfaceSide();
    const RgbColor colour = feature ? feature->GetColour() : surface->GetColour(viewSide);
    const std::uint16_t index = feature ? feature->GetOpacity() : surface->GetOpacity();
    const FaceFillStyle style = FillStyle(colour, index, viewSide);

    // Pane pixels: the points less the scroll position, clipped to the screen.
    K_Array* device = NewArray(0, sizeof(IntPoint), 4);
    if (!device) return;
    const IntPoint origin{view->scrollH, view->scrollV};
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const IntPoint p = PointAt(points, i);
        const IntPoint moved{p.h - origin.h, p.v - origin.v};
        device->Append(&moved);
    }
    K_Array* clipped = ClipPolygonToRect(device, view->screenRect);
    device->Destroy();
    if (!clipped) return;
    pen->SetForeColor(RgbColor{});
    if (style.frameOnly) {
        pen->SetPenPattern(style.pattern);
        FramePolygon(clipped, pen);
    } else {
        pen->SetPenPattern(style.pattern);
        pen->PaintPolygon(clipped, style.colour);
    }
    clipped->Destroy();
    pen->SetForeColor(RgbColor{});
    pen->SetPenPattern(kFacePatternSolid);
}

std::int32_t FaceDrawing::Test(IntPoint* point, std::int32_t testParts, std::int32_t* index) {
    if (rebuild) Rebuild();
    *index = -1;
    const std::int32_t n = points ? points->Count() : 0;
    const IntPoint at = *point;
    if (testParts) {
        for (std::int32_t i = 0; i < n; ++i) {
            const IntPoint p = PointAt(points, i);
            if (p.h - 3 <= at.h && at.h < p.h + 3 && p.v - 3 <= at.v && at.v < p.v + 3) {
                *index = i;
                *point = p;
                return kFacePartVertex;
            }
        }
        for (std::int32_t i = 0; n >= 2 && i < n; ++i) {
            const IntPoint a = PointAt(points, i);
            const IntPoint b = PointAt(points, (i + 1) % n);
            if (PointNearSegment(at.h, at.v, a.h, a.v, b.h, b.v)) {
                FootOfPerpendicular(at.h, at.v, a.h, a.v, b.h, b.v, &point->h, &point->v);
                *index = i;
                return kFacePartEdge;
            }
        }
    }
    if (n < 3) return kFacePartNone;
    // The points turn the other way in the inner side's mirrored pixels.
    const std::int32_t outside = view && view->SurfaceSide() == 2 ? 1 : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint a = PointAt(points, i);
        const IntPoint b = PointAt(points, (i + 1) % n);
        if (TurnSide(at.h, at.v, a.h, a.v, b.h, b.v) == outside) return kFacePartNone;
    }
    return kFacePartInside;
}

std::int32_t FaceDrawing::HitTest(IntPoint* point, std::int32_t mode, std::int32_t testParts) {
    std::int32_t index = -1;
    const std::int32_t part = Test(point, testParts, &index);
    if (index >= 0) hitIndex = static_cast<std::int16_t>(index);
    if (testParts)
        hitPart = static_cast<std::int16_t>(part == kFacePartNone ? kFacePartInside : part);
    else if (!(mode & 4))
        hitPart = static_cast<std::int16_t>(part);
    else if (part == kFacePartInside)
        hitPart = 0;
    return part;
}

std::int32_t FaceDrawing::ProbeHit(IntPoint* point, std::int32_t, std::int32_t testParts,
                                   std::int32_t* index) {
    std::int32_t scratch = -1;
    return Test(point, testParts, index ? index : &scratch);
}

std::int32_t FaceDrawing::LiesInsideRect(const IntRect& rect) {
    if (rebuild) Rebuild();
    return rect.left <= planeBounds[0] && planeBounds[2] <= rect.right &&
                   rect.bottom <= planeBounds[1] && planeBounds[3] <= rect.top
               ? 1
               : 0;
}

IntRect FaceDrawing::Bounds() const {
    IntRect bounds;
    for (std::int32_t i = 0; points && i < points->Count(); ++i) {
        const IntPoint p = PointAt(points, i);
        if (i == 0) bounds = {p.h, p.v, p.h, p.v};
        if (p.h < bounds.left) bounds.left = p.h;
        if (p.h > bounds.right) bounds.right = p.h;
        if (p.v < bounds.top) bounds.top = p.v;
        if (p.v > bounds.bottom) bounds.bottom = p.v;
    }
    return bounds;
}

IntPoint FaceDrawing::ReferenceOffset(std::int32_t) {
    if (rebuild) Rebuild();
    return referencePoint;
}

std::int32_t FaceDrawing::IntersectsRect(const IntRect& rect) {
    if (rebuild) Rebuild();
    if (!points || points->Count() == 0) return 0;
    const IntRect b = Bounds();
    return rect.left <= b.right && b.left <= rect.right && rect.top <= b.bottom &&
                   b.top <= rect.bottom
               ? 1
               : 0;
}

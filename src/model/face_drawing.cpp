#include "model/face_drawing.h"

#include <algorithm>
#include <new>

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

void FaceDrawing::Draw(std::int32_t) {
    if (rebuild) Rebuild();
    ++drawCount;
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

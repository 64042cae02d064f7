#include "model/face_drawing.h"

#include <cstdlib>
#include <new>

#include "math/fixed_vector.h"
#include "math/plane_geometry.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/view_record.h"

namespace {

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

void FaceDrawing::RebuildPoints() {
    rebuild = 0;
    if (!points || !view) return;
    const K_Array* shown =
        feature ? feature->EditorPoints() : (surface ? surface->ProjectedPoints() : nullptr);
    points->SetCount(0);
    for (std::int32_t i = 0; shown && i < shown->Count(); ++i) {
        FixedPoint2 q;
        shown->Get(i, &q);
        const IntPoint p = view->PlaneToPixels(view->FlipForInnerSide(q.x), q.y);
        points->Append(&p);
    }
}

void FaceDrawing::Draw(std::int32_t) {
    if (rebuild) RebuildPoints();
    ++drawCount;
}

std::int32_t FaceDrawing::Test(IntPoint p, std::int32_t vertexAndEdge, std::int32_t* index) {
    if (scriptedPart >= 0) {
        *index = scriptedIndex;
        return scriptedPart;
    }
    if (rebuild) RebuildPoints();
    *index = -1;
    const std::int32_t n = points ? points->Count() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint q = PointAt(points, i);
        if (std::abs(q.h - p.h) <= 3 && std::abs(q.v - p.v) <= 3) {
            *index = i;
            return kFacePartVertex;
        }
    }
    if (n < 3) return kFacePartNone;
    bool left = false;
    bool right = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint a = PointAt(points, i);
        const IntPoint b = PointAt(points, (i + 1) % n);
        if (vertexAndEdge && PointNearSegment(p.h, p.v, a.h, a.v, b.h, b.v)) {
            *index = i;
            return kFacePartEdge;
        }
        const std::int64_t cross = static_cast<std::int64_t>(b.h - a.h) * (p.v - a.v) -
                                   static_cast<std::int64_t>(b.v - a.v) * (p.h - a.h);
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return left && right ? kFacePartNone : kFacePartInside;
}

std::int32_t FaceDrawing::HitTest(IntPoint* point, std::int32_t, std::int32_t vertexAndEdge) {
    std::int32_t index = -1;
    const std::int32_t part = Test(*point, vertexAndEdge, &index);
    hitPart = static_cast<std::int16_t>(part);
    hitIndex = static_cast<std::int16_t>(index);
    return part;
}

std::int32_t FaceDrawing::ProbeHit(IntPoint* point, std::int32_t, std::int32_t vertexAndEdge,
                                   std::int32_t* index) {
    std::int32_t scratch = -1;
    return Test(*point, vertexAndEdge, index ? index : &scratch);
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
    if (rebuild) RebuildPoints();
    const IntRect b = Bounds();
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

std::int32_t FaceDrawing::IntersectsRect(const IntRect& rect) {
    if (rebuild) RebuildPoints();
    if (!points || points->Count() == 0) return 0;
    const IntRect b = Bounds();
    return rect.left <= b.right && b.left <= rect.right && rect.top <= b.bottom &&
                   b.top <= rect.bottom
               ? 1
               : 0;
}

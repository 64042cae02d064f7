#include "model/screen_outline.h"

#include <cstdint>
#include <new>

#include "draw/feature_shape.h"
#include "math/plane_geometry.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

IntPoint PointAt(const K_Array* points, std::int32_t i) {
    IntPoint p;
    if (points && i >= 0 && i < points->Count()) points->Get(i, &p);
    return p;
}

std::int16_t IndexAt(const K_Array* indices, std::int32_t i) {
    std::int16_t index = 0;
    indices->Get(i, &index);
    return index;
}

void AppendIndex(K_Array* indices, std::int32_t index) {
    const auto value = static_cast<std::int16_t>(index);
    indices->Append(&value);
}

// Whether the point lies inside or on the polygon of the face's points, whichever way it winds.
bool InsidePolygon(const K_Array* points, const K_Array* faceIndices, IntPoint p) {
    const std::int32_t n = faceIndices->Count();
    if (n < 3) return false;
    bool left = false;
    bool right = false;
    for (std::int32_t j = 0; j < n; ++j) {
        const IntPoint a = PointAt(points, IndexAt(faceIndices, j));
        const IntPoint b = PointAt(points, IndexAt(faceIndices, (j + 1) % n));
        const std::int64_t cross = static_cast<std::int64_t>(b.h - a.h) * (p.v - a.v) -
                                   static_cast<std::int64_t>(b.v - a.v) * (p.h - a.h);
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return !(left && right);
}

void ForEachNode(K_Array* list, WalkNode* node, const auto& action) {
    if (list) {
        for (std::int32_t i = 0; i < list->Count(); ++i)
            if (action(static_cast<WalkNode*>(list->PointerAt(i)))) return;
    } else if (node) {
        action(node);
    }
}

}  // namespace

ScreenOutline* NewScreenOutline() {
    return new (std::nothrow) ScreenOutline;
}

std::int32_t ScreenOutline::Init() {
    indices = NewArray(0, 2, 4);
    points = NewArray(0, sizeof(IntPoint), 4);
    rebuild = 1;
    shapeKind = kOutlineEndView;
    return indices && points ? 0 : -3;
}

void ScreenOutline::Free() {
    if (indices) indices->Destroy();
    if (points) points->Destroy();
    delete this;
}

IntPoint ScreenOutline::OutlinePoint(std::int32_t i) const {
    const std::int32_t vertex = VertexAt(i);
    return vertex < 0 ? IntPoint{} : PointAt(points, vertex);
}

std::int32_t ScreenOutline::VertexAt(std::int32_t i) const {
    const std::int32_t n = indices ? indices->Count() : 0;
    if (n == 0) return -1;
    return IndexAt(indices, ((i % n) + n) % n);
}

void ScreenOutline::Build(const K_Array* vertices, std::int32_t boxModeFlag, std::int32_t axis,
                          std::int32_t ringCount, std::int32_t option, std::int32_t levels,
                          Fixed lowExtent, Fixed highExtent) {
    if (!indices || !view) return;
    const std::int32_t n = vertices ? vertices->Count() : 0;
    boxMode = static_cast<std::int16_t>(boxModeFlag != 0);
    if (boxMode) {
        shapeKind = kOutlineBox;
        indices->SetCount(0);
        for (std::int32_t k = 0; k < 4; ++k)
            AppendIndex(indices, n + k);
        Project(vertices);
        return;
    }
    if (axis == 0) {
        // A feature's outline: every point, in order.
        shapeKind = kOutlineEndView;
        indices->SetCount(0);
        for (std::int32_t k = 0; k < n; ++k)
            AppendIndex(indices, k);
        Project(vertices);
        return;
    }
    const std::int32_t b = ringCount;
    const std::int32_t a = static_cast<std::int16_t>(b * (levels - 1) + 1);
    const bool flipped = highExtent < lowExtent;
    const std::int32_t m = view->MappedKind(axis);
    if (m < 1 || m > 6) return;
    indices->SetCount(0);
    if (m <= 2) {
        shapeKind = kOutlineEndView;
        std::int32_t first = 0;
        std::int32_t second = b;  // the other end's ring, seen reversed
        if (option == 3) {
            first = a;
            second = 1;
        } else if (option == 5) {
            first = second = a;
        } else if (option == 2 || option == 4) {
            first = second = flipped ? a : 0;
        }
        for (std::int32_t k = 0; k < b; ++k)
            AppendIndex(indices, m == 1 ? first + k : second + b - 1 - k);
    } else {
        shapeKind = kOutlineSideView;
        std::int32_t s = 0;
        if (option == 2 || option == 4) s = flipped ? a : 0;
        if (option == 3 || option == 5) s = a;
        std::int32_t lo = s;
        std::int32_t hi = s;
        Fixed loKey = 0;
        Fixed hiKey = 0;
        for (std::int32_t k = 0; k < b && s + k < n; ++k) {
            FixedVector3 vertex;
            vertices->Get(s + k, &vertex);
            const FixedVector3 q = view->ProjectPoint(0, vertex);
            const bool useH = axis == 3 || (axis == 2 && (view->kind == 1 || view->kind == 2));
            const Fixed key = useH ? q.x : q.y;
            if (k == 0 || key < loKey) lo = s + k, loKey = key;
            if (k == 0 || key > hiKey) hi = s + k, hiKey = key;
        }
        if (option == 2 || option == 4) {
            for (const std::int32_t i : {hi, lo, flipped ? 0 : (option == 2 ? b : n - 1)})
                AppendIndex(indices, i);
        } else if (option == 3 || option == 5) {
            for (const std::int32_t i : {0, lo, n - 1, hi})
                AppendIndex(indices, i);
        } else {
            for (const std::int32_t i : {hi, lo, lo + b, hi + b})
                AppendIndex(indices, i);
        }
    }
    Project(vertices);
}

void ScreenOutline::Project(const K_Array* vertices) {
    if (!points || !view) return;
    const std::int32_t n = vertices ? vertices->Count() : 0;
    points->SetCount(0);
    for (std::int32_t i = 0; i < n; ++i) {
        FixedVector3 vertex;
        vertices->Get(i, &vertex);
        const IntPoint p = view->WorldToPixels(vertex);
        points->Append(&p);
    }
    if (shapeKind == kOutlineBox) AppendBoxPoints();
    MeasurePoints();
    rebuild = 0;
    ++rebuildCount;
}

void ScreenOutline::MeasurePoints() {
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const IntPoint p = PointAt(points, i);
        if (i == 0) smallest = largest = p;
        GrowBounds(p);
    }
    centre = {(largest.h - smallest.h) / 2 + smallest.h, (largest.v - smallest.v) / 2 + smallest.v};
    smallest = {smallest.h - 4, smallest.v - 4};
    largest = {largest.h + 4, largest.v + 4};
}

void ScreenOutline::GrowBounds(IntPoint p) {
    if (p.h < smallest.h) smallest.h = p.h;
    if (p.v < smallest.v) smallest.v = p.v;
    if (p.h > largest.h) largest.h = p.h;
    if (p.v > largest.v) largest.v = p.v;
}

void ScreenOutline::AppendBoxPoints() {
    const FixedVector3 lo{boxMinimum[0] * kFixedOne, boxMinimum[1] * kFixedOne,
                          boxMinimum[2] * kFixedOne};
    const FixedVector3 hi{boxMaximum[0] * kFixedOne, boxMaximum[1] * kFixedOne,
                          boxMaximum[2] * kFixedOne};
    const IntPoint p = view->WorldToPixels(lo);
    const IntPoint q = view->WorldToPixels(hi);
    for (const IntPoint corner :
         {IntPoint{p.h, p.v}, IntPoint{p.h, q.v}, IntPoint{q.h, q.v}, IntPoint{q.h, p.v}})
        points->Append(&corner);
}

void ScreenOutline::SetBoundsFromBox(const std::int16_t minimum[3], const std::int16_t maximum[3]) {
    for (std::int32_t i = 0; i < 3; ++i) {
        boxMinimum[i] = minimum[i];
        boxMaximum[i] = maximum[i];
    }
    if (!view) return;
    std::int16_t p[3];
    std::int16_t q[3];
    view->ProjectShortPoint(0, minimum, p);
    view->ProjectShortPoint(0, maximum, q);
    boxRect = {(p[0] < q[0] ? p[0] : q[0]) - 1, (p[1] > q[1] ? p[1] : q[1]) + 1,
               (p[0] > q[0] ? p[0] : q[0]) + 1, (p[1] < q[1] ? p[1] : q[1]) - 1};
    // A box outline shows the box itself: its corners follow.
    if (shapeKind == kOutlineBox && points && points->Count() >= 4) {
        points->SetCount(points->Count() - 4);
        AppendBoxPoints();
        MeasurePoints();
    }
}

void ScreenOutline::Rebuild(const OutlineDrawContext& context) {
    for (std::int32_t i = 0; i < 3; ++i) {
        boxMinimum[i] = context.boxMinimum[i];
        boxMaximum[i] = context.boxMaximum[i];
    }
    Project(context.vertices);
}

void ScreenOutline::Draw(const OutlineDrawContext& context) {
    if (!view || !view->IntersectsClip(boxRect)) return;
    if (rebuild) Rebuild(context);
    ++drawCount;
}

std::int32_t ScreenOutline::DrawSelected(const OutlineDrawContext& context, std::int32_t,
                                         std::int32_t) {
    if (rebuild) Rebuild(context);
    ++drawCount;
    return 0;
}

void ScreenOutline::DrawShape(const OutlineDrawContext& context) {
    ++drawCount;
    if (!view || !indices || !points) return;
    if (rebuild) Rebuild(context);
    if (!gShapePen) return;
    K_Array* shape = NewArray(0, sizeof(IntPoint), 8);
    if (!shape) return;
    for (std::int32_t i = 0; i < indices->Count(); ++i) {
        std::int16_t index = 0;
        indices->Get(i, &index);
        if (index >= 0 && index < points->Count()) shape->Append(points->ElementAt(index));
    }
    ShapeView shapeView;
    shapeView.pixelDepth = view->portDepth;
    shapeView.origin = view->Origin();
    shapeView.clip = view->clipRect;
    shapeView.penSize = view->penSize;
    shapeView.secondPenSize = view->secondPenSize;
    FeatureShapeRecord record;
    record.colour = context.colour;
    record.shapeKind = context.outlineKind;
    record.skip = context.skip;
    record.picture = context.picture;
    DrawFeatureShape(shape, shapeView, record, gShapePen);
    shape->Destroy();
}

void ScreenOutline::FrameVertexHandles(std::int32_t) {
    ++drawCount;
}

void ScreenOutline::PaintVertexHandles(std::int32_t) {
    ++drawCount;
}

std::int32_t ScreenOutline::HitTest(K_Array* walkNodeList, WalkNode* walkNode, IntPoint* point,
                                    std::int32_t mode, std::int32_t margin) {
    if (scriptedFace != -2) return scriptedFace;
    if (!(smallest.h + margin < point->h && point->h < largest.h - margin &&
          smallest.v + margin < point->v && point->v < largest.v - margin))
        return -1;
    std::int32_t face = -1;
    ForEachNode(walkNodeList, walkNode, [&](WalkNode* node) {
        face = FaceAt(node, *point, mode);
        return face >= 0;
    });
    return face;
}

std::int32_t ScreenOutline::FaceAt(const WalkNode* node, IntPoint p, std::int32_t mode) const {
    for (std::int32_t f = 0; f < node->FaceCount(); ++f) {
        const K_WalkFace* face = node->FaceAt(f);
        const K_Array* faceIndices = face->VertexIndices();
        const std::int32_t seen = view->ClassifyFace(face->WorldNormal());
        const std::int32_t n = faceIndices ? faceIndices->Count() : 0;
        if (mode & 2) {
            if (!(seen & mode)) continue;
            for (std::int32_t j = 0; j < n; ++j) {
                const IntPoint a = PointAt(points, IndexAt(faceIndices, j));
                const IntPoint b = PointAt(points, IndexAt(faceIndices, (j + 1) % n));
                if (PointNearSegment(p.h, p.v, a.h, a.v, b.h, b.v)) return face->PolygonIndex();
            }
        } else if ((seen & 1) && InsidePolygon(points, faceIndices, p)) {
            return face->PolygonIndex();
        }
    }
    return -1;
}

std::int32_t ScreenOutline::HitPart(IntPoint* point, std::int16_t* index, std::int16_t* second,
                                    std::int32_t option) {
    auto answer = [&](std::int32_t part, std::int32_t i) {
        *index = static_cast<std::int16_t>(i);
        if (second) *second = static_cast<std::int16_t>(i);
        return part;
    };
    if (scriptedPart >= 0) return answer(scriptedPart, scriptedIndex);
    const IntPoint p = *point;
    if (!(smallest.h < p.h && p.h < largest.h && smallest.v < p.v && p.v < largest.v))
        return answer(0, -1);
    if (shapeKind == kOutlineBox) return answer(8, -1);
    const std::int32_t n = indices ? indices->Count() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint q = OutlinePoint(i);
        if (!(q.h - 3 < p.h && p.h < q.h + 4 && q.v - 3 < p.v && p.v < q.v + 4)) continue;
        *point = q;
        if (shapeKind == kOutlineEndView) return answer(1, i);
        switch (option) {
            case 1:
                return answer(2, i & ~1);
            case 2:
            case 4:
                return answer(2, i);
            case 3:
            case 5:
                return answer(i == 0 || i == 2 ? 2 : 4, i);
            default:
                return answer(0, i);
        }
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint a = OutlinePoint(i);
        const IntPoint b = OutlinePoint(i + 1);
        if (!PointNearSegment(p.h, p.v, a.h, a.v, b.h, b.v)) continue;
        const bool plainEdge =
            shapeKind == kOutlineEndView || (shapeKind == kOutlineSideView && (i == 0 || i == 2));
        return answer(plainEdge ? 2 : 4, i);
    }
    return answer(0, -1);
}

IntPoint ScreenOutline::ReferenceOffset(std::int32_t dragMode, std::int32_t index) const {
    const IntPoint origin = view ? view->Origin() : IntPoint{};
    const IntPoint p = dragMode == 2 ? OutlinePoint(index + 2) : centre;
    return {p.h - origin.h, p.v - origin.v};
}

std::int32_t ScreenOutline::Remember(OutlineFeedback feedback, IntPoint offset) {
    lastFeedback = feedback;
    lastOffset = offset;
    return 1;
}

std::int32_t ScreenOutline::DrawMoveOutline(IntPoint offset) {
    return Remember(kFeedbackMove, offset);
}
std::int32_t ScreenOutline::DrawRotateOutline(IntPoint centrePoint, Fixed) {
    return Remember(kFeedbackRotate, centrePoint);
}
std::int32_t ScreenOutline::DrawResizeOutline(IntPoint anchor, const Fixed*, std::int32_t) {
    return Remember(kFeedbackResize, anchor);
}
std::int32_t ScreenOutline::DrawNeighbourEdges(IntPoint point, std::int32_t, std::int32_t) {
    return Remember(kFeedbackNeighbourEdges, point);
}
std::int32_t ScreenOutline::DrawVertexDrag(IntPoint point, std::int32_t, std::int32_t) {
    return Remember(kFeedbackVertexDrag, point);
}
std::int32_t ScreenOutline::DrawVertexDepthDrag(IntPoint point, Fixed, std::int32_t) {
    return Remember(kFeedbackVertexDepthDrag, point);
}
std::int32_t ScreenOutline::DrawReferenceDrag(IntPoint point, std::int32_t, std::int32_t,
                                              std::int32_t) {
    return Remember(kFeedbackReferenceDrag, point);
}
std::int32_t ScreenOutline::DrawEdgeDrag(IntPoint offset, std::int32_t, std::int32_t, std::int32_t,
                                         std::int32_t) {
    return Remember(kFeedbackEdgeDrag, offset);
}
std::int32_t ScreenOutline::DrawEdgeDepthDrag(IntPoint point, Fixed, std::int32_t) {
    return Remember(kFeedbackEdgeDepthDrag, point);
}
std::int32_t ScreenOutline::DrawEdgeReferenceDrag(IntPoint point, std::int32_t, std::int32_t) {
    return Remember(kFeedbackEdgeReferenceDrag, point);
}

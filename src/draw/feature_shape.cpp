/*
 * Draws one feature outline through a ShapePen, choosing by shape kind between lines, a picture,
 * nothing, or a filled polygon. Every point has the view origin subtracted just before it is used.
 * The line and picture kinds return early, so only the polygon case changes the pen size, and it
 * sets the view's size again at the end.
 */
#include "draw/feature_shape.h"

ShapePen* gShapePen = nullptr;

namespace {

IntPoint PointAt(const K_Array* points, std::int32_t index, const IntPoint& origin) {
    const auto* p = static_cast<const IntPoint*>(points->ElementAt(index));
    return IntPoint{p->h - origin.h, p->v - origin.v};
}

void DrawLine(const K_Array* points, const IntPoint& origin, bool closed, ShapePen* pen) {
    const std::int32_t count = points->Count();
    if (count == 0) return;
    pen->SetPenPattern(1);
    // A closed line starts at the last point and then visits them all: with three points the pen
    // goes 2, 0, 1, 2. An open line starts at point 0 and draws from point 1 on.
    const IntPoint start = PointAt(points, closed ? count - 1 : 0, origin);
    pen->MovePenTo(start.h, start.v);
    for (std::int32_t i = closed ? 0 : 1; i < count; ++i) {
        const IntPoint next = PointAt(points, i, origin);
        pen->DrawLineTo(next.h, next.v);
    }
}

}  // namespace

// The result is a separate array that the caller must destroy. A failed copy is destroyed here, so
// no partial polygon gets out.
K_Array* ClipPolygonToRect(const K_Array* points, const IntRect&) {
    K_Array* copy = NewArray(0, sizeof(IntPoint), 8);
    if (copy && points->CopyTo(copy) != kArrayOk) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

void DrawFeatureShape(const K_Array* points, const ShapeView& view,
                      const FeatureShapeRecord& record, ShapePen* pen) {
    if (!points) return;
    if (view.pixelDepth > 2) pen->SetForeColor(record.colour);
    switch (record.shapeKind) {
        case kShapeOpenLine:
        case kShapeOpenLineToo:
            if (!record.skip) DrawLine(points, view.origin, false, pen);
            return;
        case kShapeClosedLine:
            if (!record.skip) DrawLine(points, view.origin, true, pen);
            return;
        case 13:
        case 14:
            return;
        case kShapePicture:
            if (!record.skip && points->Count() >= 3) {
                const IntPoint a = PointAt(points, 0, view.origin);
                const IntPoint c = PointAt(points, 2, view.origin);
                pen->DrawPicture(IntRect{a.h, a.v, c.h, c.v}, record.picture);
            }
            return;
        default:
            break;
    }
    // With secondPenSize 1 this gives 0, or 3 when skip is set; here skip changes the frame's
    // width and the polygon is still painted.
    const std::int32_t size = view.secondPenSize * (record.skip ? 4 : 1) - 1;
    pen->SetPenSize(size, size);
    K_Array* moved = NewArray(0, sizeof(IntPoint), 8);
    if (moved) {
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            const IntPoint p = PointAt(points, i, view.origin);
            moved->Append(&p);
        }
        if (K_Array* clipped = ClipPolygonToRect(moved, view.clip)) {
            pen->PaintPolygon(clipped, record.colour);
            clipped->Destroy();
        }
        moved->Destroy();
    }
    pen->SetPenSize(view.penSize, view.penSize);
}

/*
 * Keeps an object's vertices projected for one view and uses them for drawing, hit-testing and
 * drag feedback. Build picks a shape kind and fills the index list, then Project turns the
 * vertices into world pixels and MeasurePoints takes the bounds and centre from them. SetView has
 * to come before Build, which returns with nothing done when there is no view. A set rebuild flag
 * makes Draw, DrawSelected and DrawShape project again with the same index list, while the hit
 * tests and drag figures read the lists as they stand. Points stay in world pixels until the
 * view's origin or scroll position is subtracted for drawing.
 */
#include "model/screen_outline.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "core/cursor.h"
#include "draw/feature_shape.h"
#include "draw/outline_canvas.h"
#include "math/angles.h"
#include "math/plane_geometry.h"
#include "model/editable_feature.h"
#include "model/layer.h"
#include "model/surface.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

// A missing list or an index outside it gives a default point, so an index list that no longer
// matches the points does not read past their end.
IntPoint PointAt(const K_Array* points, std::int32_t i) {
    IntPoint p;
    if (points && i >= 0 && i < points->Count()) points->Get(i, &p);
    return p;
}

// There is no range check here: callers run i from 0 to Count() - 1, or wrap it first as VertexAt
// does.
std::int16_t IndexAt(const K_Array* indices, std::int32_t i) {
    std::int16_t index = 0;
    indices->Get(i, &index);
    return index;
}

void AppendIndex(K_Array* indices, std::int32_t index) {
    // The value must have the 2-byte element size that Init gives the list, so a vertex number
    // above 32767 would not survive the cast.
    const auto value = static_cast<std::int16_t>(index);
    indices->Append(&value);
}

// Whether the point lies inside or on the polygon of the face's points, whichever way it winds.
bool InsidePolygon(const K_Array* points, const K_Array* faceIndices, IntPoint p) {
    const std::int32_t n = faceIndices->Count();
    if (n < 3) return false;
    // A point on the same side of all edges is inside, which holds for convex polygons. For the
    // square (0,0), (4,0), (4,4), (0,4), the point (2,2) gives 8 on each edge and is inside; (6,2)
    // gives 8 on the first edge and -8 on the second, so both flags are set and it is outside.
    bool left = false;
    bool right = false;
    for (std::int32_t j = 0; j < n; ++j) {
        const IntPoint a = PointAt(points, IndexAt(faceIndices, j));
        const IntPoint b = PointAt(points, IndexAt(faceIndices, (j + 1) % n));
        // The product is taken in 64 bits so that long edges do not overflow. A cross product of 0
        // means the point is on the edge's line and sets neither flag, which is why border points
        // count as inside.
        const std::int64_t cross = static_cast<std::int64_t>(b.h - a.h) * (p.v - a.v) -
                                   static_cast<std::int64_t>(b.v - a.v) * (p.h - a.h);
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return !(left && right);
}

constexpr RgbColor kBlackColour{0, 0, 0};
constexpr RgbColor kWhiteColour{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kRedColour{0xFFFF, 0, 0};
// One of these bits on a surface is enough for DrawFaces to go through its features.
constexpr std::uint16_t kFeatureBits =
    kSurfaceInnerFeatures | kSurfaceBothFeatures | kSurfaceOuterFeatures;

IntPoint Minus(IntPoint a, IntPoint b) {
    return {a.h - b.h, a.v - b.v};
}

// Whether the point lies in the rectangle, right and bottom excluded.
bool InsideRect(IntPoint p, const IntRect& r) {
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

// factor x d in whole pixels, rounded half up.
std::int32_t ScaleRounded(Fixed factor, std::int32_t d) {
    // The distance is narrowed to 16 bits, so it must lie within -32768 to 32767 pixels.
    const std::int32_t product = FixedMulFraction(factor, static_cast<std::int16_t>(d), 0);
    // Adding half a pixel before the shift, which rounds down, gives half up: 1.5 becomes 2 and
    // -1.5 becomes -1. The 64-bit sum keeps a product near the top of the range from wrapping.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(product) + 0x8000) >> 16);
}

// The list takes precedence, and the single node counts only when there is no list; an empty list
// therefore visits nothing. The action returns true to stop the walk early.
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
    // If one list could not be made the other is kept, and Free copes with either being null.
    return indices && points ? 0 : -3;
}

void ScreenOutline::Free() {
    if (indices) indices->Destroy();
    if (points) points->Destroy();
    // The outline deletes itself, so it must come from NewScreenOutline and must not be touched
    // afterwards. The view and the source vertices are borrowed and stay alive.
    delete this;
}

IntPoint ScreenOutline::OutlinePoint(std::int32_t i) const {
    const std::int32_t vertex = VertexAt(i);
    return vertex < 0 ? IntPoint{} : PointAt(points, vertex);
}

std::int32_t ScreenOutline::VertexAt(std::int32_t i) const {
    const std::int32_t n = indices ? indices->Count() : 0;
    if (n == 0) return -1;
    // The second modulo brings negative positions into range, which the drag figures need for
    // their i - 1 and i - 2 neighbours. With n = 4, position -1 gives -1 + 4 = 3 and position 5
    // gives 1.
    return IndexAt(indices, ((i % n) + n) % n);
}

void ScreenOutline::Build(const K_Array* vertices, std::int32_t boxModeFlag, std::int32_t axis,
                          std::int32_t ringCount, std::int32_t option, std::int32_t levels,
                          Fixed lowExtent, Fixed highExtent) {
    if (!indices || !view) return;
    // Only the pointer is kept, so the array must outlive any later DrawShape that finds the
    // rebuild flag set.
    source = vertices;
    const std::int32_t n = vertices ? vertices->Count() : 0;
    boxMode = static_cast<std::int16_t>(boxModeFlag != 0);
    if (boxMode) {
        shapeKind = kOutlineBox;
        // The four indices point just past the vertices, where Project appends the box corners: 8
        // vertices give 8, 9, 10 and 11.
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
    // When a lone vertex 0 comes before the rings, this is where the last ring starts: rings of 4
    // and 3 levels give 4 * 2 + 1 = 9, after the rings at 1 and 5.
    const std::int32_t a = static_cast<std::int16_t>(b * (levels - 1) + 1);
    const bool flipped = highExtent < lowExtent;
    const std::int32_t m = view->MappedKind(axis);
    // An unmapped view kind leaves the old index list, points and rebuild flag in place; this
    // check must stay ahead of the clearing below.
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
            // These options have a single ring, so both ends show the same one. It starts at 0, or
            // after the lone vertex when the extents are flipped.
            first = second = flipped ? a : 0;
        }
        // Mapped kind 1 takes the ring forwards and kind 2 backwards, as it is seen from the other
        // end. With rings of 4 and second = 4, kind 2 gives 7, 6, 5, 4.
        for (std::int32_t k = 0; k < b; ++k)
            AppendIndex(indices, m == 1 ? first + k : second + b - 1 - k);
    } else {
        shapeKind = kOutlineSideView;
        // s is the start of the ring whose two extreme vertices become the sides of the outline.
        std::int32_t s = 0;
        if (option == 2 || option == 4) s = flipped ? a : 0;
        if (option == 3 || option == 5) s = a;
        std::int32_t lo = s;
        std::int32_t hi = s;
        Fixed loKey = 0;
        Fixed hiKey = 0;
        // The second condition stops the search at the end of the vertices if the ring is shorter
        // than ringCount says.
        for (std::int32_t k = 0; k < b && s + k < n; ++k) {
            FixedVector3 vertex;
            vertices->Get(s + k, &vertex);
            const FixedVector3 q = view->ProjectPoint(0, vertex);
            // The key is the projected coordinate running across the extrusion, so its extremes
            // are the silhouette's sides; the axis and view kind decide which one that is.
            const bool useH = axis == 3 || (axis == 2 && (view->kind == 1 || view->kind == 2));
            const Fixed key = useH ? q.x : q.y;
            // Strict comparisons keep the first of equal vertices: keys 5, 2, 9, 2 from s = 0 give
            // lo = 1 and hi = 2.
            if (k == 0 || key < loKey) lo = s + k, loKey = key;
            if (k == 0 || key > hiKey) hi = s + k, hiKey = key;
        }
        if (option == 2 || option == 4) {
            // A triangle with the ring's edge at positions 0 and 1 and the apex at position 2.
            // DrawEdgeDrag relies on the apex being there.
            for (const std::int32_t i : {hi, lo, flipped ? 0 : (option == 2 ? b : n - 1)})
                AppendIndex(indices, i);
        } else if (option == 3 || option == 5) {
            // The end vertices go to positions 0 and 2 and the ring's extremes to 1 and 3. HitPart
            // tells tips from sides by these positions.
            for (const std::int32_t i : {0, lo, n - 1, hi})
                AppendIndex(indices, i);
        } else {
            // Going round the four corners makes edges 0 and 2 the ends and edges 1 and 3 the long
            // sides, which HitPart and DrawEdgeDepthDrag depend on. With rings of 4, lo = 1 and hi
            // = 3 this gives 3, 1, 5, 7.
            for (const std::int32_t i : {hi, lo, lo + b, hi + b})
                AppendIndex(indices, i);
        }
    }
    Project(vertices);
}

void ScreenOutline::Project(const K_Array* vertices) {
    // Without a point list or view the rebuild flag stays set, so a later draw tries again.
    if (!points || !view) return;
    SetCursorById(kBusyCursorId);
    const std::int32_t n = vertices ? vertices->Count() : 0;
    points->SetCount(0);
    for (std::int32_t i = 0; i < n; ++i) {
        FixedVector3 vertex;
        vertices->Get(i, &vertex);
        const IntPoint p = view->WorldToPixels(vertex);
        points->Append(&p);
    }
    // The corners must follow the vertices directly, because a box outline's indices count from
    // the number of vertices.
    if (shapeKind == kOutlineBox) AppendBoxPoints();
    MeasurePoints();
    rebuild = 0;
}

void ScreenOutline::MeasurePoints() {
    // With no points the bounds and centre collapse to (0, 0) before the margin is added, so no
    // values from an earlier shape linger.
    if (points->Count() == 0) smallest = largest = {};
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const IntPoint p = PointAt(points, i);
        if (i == 0) smallest = largest = p;
        GrowBounds(p);
    }
    // Adding half the difference to the smaller value avoids summing two large coordinates: 10 and
    // 15 give 5 / 2 + 10 = 12.
    centre = {(largest.h - smallest.h) / 2 + smallest.h, (largest.v - smallest.v) / 2 + smallest.v};
    // The 4-pixel margin lets HitPart's strict bounds test pass points that lie just outside a
    // vertex but still within its hit square.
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
    // The box is kept in whole units, while WorldToPixels takes fixed-point values.
    const FixedVector3 lo{boxMinimum[0] * kFixedOne, boxMinimum[1] * kFixedOne,
                          boxMinimum[2] * kFixedOne};
    const FixedVector3 hi{boxMaximum[0] * kFixedOne, boxMaximum[1] * kFixedOne,
                          boxMaximum[2] * kFixedOne};
    const IntPoint p = view->WorldToPixels(lo);
    const IntPoint q = view->WorldToPixels(hi);
    // The corners run round the rectangle, so neighbours in the list share a side; another order
    // would make the closed outline cross itself.
    for (const IntPoint corner :
         {IntPoint{p.h, p.v}, IntPoint{p.h, q.v}, IntPoint{q.h, q.v}, IntPoint{q.h, p.v}})
        points->Append(&corner);
}

void ScreenOutline::SetBoundsFromBox(const std::int16_t minimum[3], const std::int16_t maximum[3]) {
    // The box is stored even when there is no view, since a later Project may need it for the
    // corners.
    for (std::int32_t i = 0; i < 3; ++i) {
        boxMinimum[i] = minimum[i];
        boxMaximum[i] = maximum[i];
    }
    if (!view) return;
    std::int16_t p[3];
    std::int16_t q[3];
    view->ProjectShortPoint(0, minimum, p);
    view->ProjectShortPoint(0, maximum, q);
    // The larger v goes in the top field because v grows upwards here. Corners (2, 3) and (8, 1)
    // give left 1, top 4, right 9 and bottom 0.
    boxRect = {(p[0] < q[0] ? p[0] : q[0]) - 1, (p[1] > q[1] ? p[1] : q[1]) + 1,
               (p[0] > q[0] ? p[0] : q[0]) + 1, (p[1] < q[1] ? p[1] : q[1]) - 1};
    // A box outline shows the box itself: its corners follow.
    if (shapeKind == kOutlineBox && points && points->Count() >= 4) {
        // The last four points are the old corners. Replacing just those leaves the projected
        // vertices and the index list valid.
        points->SetCount(points->Count() - 4);
        AppendBoxPoints();
        MeasurePoints();
    }
}

void ScreenOutline::Rebuild(const OutlineDrawContext& context) {
    // The box is copied before projecting because Project may build the corners from it. The clip
    // rectangle boxRect is not touched here; SetBoundsFromBox sets it.
    for (std::int32_t i = 0; i < 3; ++i) {
        boxMinimum[i] = context.boxMinimum[i];
        boxMaximum[i] = context.boxMaximum[i];
    }
    Project(context.vertices);
}

void ScreenOutline::Draw(const OutlineDrawContext& context) {
    // An outline outside the clip area returns before the rebuild, so its flag stays set and the
    // projection waits until it comes into view.
    if (!view || !view->IntersectsClip(boxRect)) return;
    // This comes before the hidden-layer test, so hit tests have current points even when nothing
    // is drawn.
    if (rebuild) Rebuild(context);
    if (context.layer && (context.layer->GetFlags() & kLayerHide)) return;
    if (gOutlineCanvas) gOutlineCanvas->SetPenMode(kCanvasCopy);
    DrawFaces(context.walkNodeList, context.walkNode, view->scrollH, view->scrollV, context);
}

void ScreenOutline::DrawFaces(K_Array* walkNodeList, WalkNode* walkNode, std::int32_t scrollH,
                              std::int32_t scrollV, const OutlineDrawContext& context) {
    if (!view) return;
    OutlineCanvas* canvas = gOutlineCanvas;
    if (canvas) {
        canvas->SetPenPattern(kCanvasSolid);
        canvas->SetForeColor(context.colour);
    }
    const IntPoint scroll{scrollH, scrollV};
    const bool showFeatures = context.layer && (context.layer->GetFlags() & kLayerFeatures);
    // A copy is needed because edgeOn changes from face to face while the caller's context is
    // const.
    OutlineDrawContext featureContext = context;
    bool anyFacing = false;
    ForEachNode(walkNodeList, walkNode, [&](WalkNode* node) {
        for (std::int32_t f = 0; f < node->FaceCount(); ++f) {
            const K_WalkFace* face = node->FaceAt(f);
            const std::int32_t seen = view->ClassifyFace(face->WorldNormal());
            // Bit 1 of the classification marks a face towards the viewer and bit 2 one seen
            // edge-on. Edge-on faces are not framed, but their features may still draw.
            if (seen & 1) {
                anyFacing = true;
                FrameFace(face->VertexIndices(), scroll);
            }
            const K_Surface* surface = face->Surface();
            if (!showFeatures || !(seen & 3) || !surface || !(surface->Flags() & kFeatureBits))
                continue;
            featureContext.edgeOn = static_cast<std::int16_t>(seen & 2);
            ForEachEditableFeature(surface, [&](K_EditableFeature* feature) {
                feature->DrawInView(&featureContext);
                // A feature may leave another colour behind, so the frame colour is set again for
                // the faces that follow.
                if (canvas) canvas->SetForeColor(context.colour);
            });
        }
        return false;
    });
    if (anyFacing) return;
    // Seen from no side at all: every face is framed, so the object never vanishes.
    ForEachNode(walkNodeList, walkNode, [&](WalkNode* node) {
        for (std::int32_t f = 0; f < node->FaceCount(); ++f)
            FrameFace(node->FaceAt(f)->VertexIndices(), scroll);
        return false;
    });
}

K_Array* ScreenOutline::GatherPanePoints(const K_Array* order, IntPoint less) const {
    K_Array* gathered = NewArray(0, sizeof(IntPoint), 8);
    if (!gathered) return nullptr;
    const std::int32_t n = order ? order->Count() : 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const IntPoint p = PointAt(points, IndexAt(order, j));
        const IntPoint q{p.h - less.h, p.v - less.v};
        // A negative result is a failed append; the partial list is dropped so that no polygon
        // with missing corners is drawn.
        if (gathered->Append(&q) < 0) {
            gathered->Destroy();
            return nullptr;
        }
    }
    // Clipping comes after the subtraction because the screen rectangle is in pane pixels. The
    // clipped polygon is a separate array, so the gathered one is released here and the result
    // passes to the caller.
    K_Array* clipped = ClipPolygonToRect(gathered, view->screenRect);
    gathered->Destroy();
    return clipped;
}

void ScreenOutline::FrameFace(const K_Array* faceIndices, IntPoint scroll) const {
    if (!gOutlineCanvas || !faceIndices || faceIndices->Count() == 0) return;
    if (K_Array* polygon = GatherPanePoints(faceIndices, scroll)) {
        gOutlineCanvas->FramePolygon(polygon);
        polygon->Destroy();
    }
}

std::int32_t ScreenOutline::DrawSelected(const OutlineDrawContext& context, std::int32_t,
                                         std::int32_t flags) {
    if (rebuild) Rebuild(context);
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || !view || !indices) return 0;
    // The polygon is gathered before the pen is changed, so a failure here leaves the canvas state
    // alone.
    K_Array* outline = GatherPanePoints(indices, view->Origin());
    if (!outline) return 0;
    canvas->SetPenPattern(shapeKind == kOutlineBox ? kCanvasGrey : kCanvasSolid);
    canvas->SetPenMode(kCanvasNotXor);
    canvas->SetForeColor((flags & 4) ? kRedColour : kBlackColour);
    canvas->SetBackColor(kWhiteColour);
    const IntRect& screen = view->screenRect;
    for (std::int32_t i = 0; i < indices->Count(); ++i) {
        const IntPoint p = PanePoint(i);
        if (!InsideRect(p, screen)) continue;
        // The rectangle excludes its right and bottom, so this is 5 pixels wide and centred: h =
        // 10 covers 8 to 12.
        const IntRect square{p.h - 2, p.v - 2, p.h + 3, p.v + 3};
        if (shapeKind == kOutlineSideView)
            canvas->FrameRect(square);
        else
            canvas->PaintRect(square);
    }
    canvas->SetPenPattern(kCanvasOneDot);
    canvas->FillPolygon(outline);
    // Pattern and mode go back to solid copy so that later drawing does not inherit the inverting
    // dots.
    canvas->SetPenPattern(kCanvasSolid);
    canvas->SetPenMode(kCanvasCopy);
    outline->Destroy();
    return 0;
}

void ScreenOutline::DrawShape(const OutlineDrawContext& context) {
    if (!view || !indices || !points) return;
    // Runs before the pen check, so the points are brought up to date even when nothing can be
    // drawn.
    if (rebuild) Project(source);
    if (!gShapePen) return;
    K_Array* shape = NewArray(0, sizeof(IntPoint), 8);
    if (!shape) return;
    for (std::int32_t i = 0; i < indices->Count(); ++i) {
        std::int16_t index = 0;
        indices->Get(i, &index);
        // An index without a point is skipped, which gives a shape with fewer corners and avoids
        // asking for an element that is not there.
        if (index >= 0 && index < points->Count()) shape->Append(points->ElementAt(index));
    }
    ShapeView shapeView;
    shapeView.pixelDepth = view->portDepth;
    // The shape's points are passed on in world pixels, with the origin beside them; they are not
    // reduced to pane pixels here.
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

void ScreenOutline::DrawHandles(std::int32_t size, std::int32_t before, bool framed) const {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || !view || !indices) return;
    canvas->SetPenMode(kCanvasNotXor);
    canvas->SetPenPattern(kCanvasSolid);
    for (std::int32_t i = 0; i < indices->Count(); ++i) {
        const IntPoint p = PanePoint(i);
        if (!InsideRect({p.h - 2, p.v}, view->screenRect)) continue;
        // Size 5 with before 2 covers p - 2 to p + 2, and size 3 with before 1 covers p - 1 to p +
        // 1, so both squares are centred on the point.
        const IntRect square{p.h - before, p.v - before, p.h - before + size, p.v - before + size};
        if (framed)
            canvas->FrameRect(square);
        else
            canvas->PaintRect(square);
    }
    canvas->SetPenPattern(kCanvasSolid);
    canvas->SetPenMode(kCanvasCopy);
}

void ScreenOutline::FrameVertexHandles(std::int32_t) {
    DrawHandles(5, 2, true);
}

void ScreenOutline::PaintVertexHandles(std::int32_t) {
    DrawHandles(3, 1, false);
}

std::int32_t ScreenOutline::HitTest(K_Array* walkNodeList, WalkNode* walkNode, IntPoint* point,
                                    std::int32_t mode, std::int32_t margin) {
    // The bounds already reach 4 pixels beyond the points, so the margin is taken off that. Points
    // from 10 to 30 give bounds 6 to 34, and a margin of 4 accepts 11 to 29.
    if (!(smallest.h + margin < point->h && point->h < largest.h - margin &&
          smallest.v + margin < point->v && point->v < largest.v - margin))
        return -1;
    std::int32_t face = -1;
    ForEachNode(walkNodeList, walkNode, [&](WalkNode* node) {
        face = FaceAt(node, *point, mode);
        // Stops at the first node with a hit, so list order decides between overlapping objects.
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
            // Mode 2 keeps just the edge-on faces. Such a face projects to a line with no inside,
            // so its edges are what can be hit.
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
    // Fills both outputs with the same position, -1 meaning none. The second pointer may be null,
    // but index must not be.
    auto answer = [&](std::int32_t part, std::int32_t i) {
        *index = static_cast<std::int16_t>(i);
        if (second) *second = static_cast<std::int16_t>(i);
        return part;
    };
    const IntPoint p = *point;
    if (!(smallest.h < p.h && p.h < largest.h && smallest.v < p.v && p.v < largest.v))
        return answer(0, -1);
    // A box has no parts to tell apart, so any point within its bounds is a hit.
    if (shapeKind == kOutlineBox) return answer(8, -1);
    const std::int32_t n = indices ? indices->Count() : 0;
    // Vertices are tried before edges; otherwise a point near a corner would be taken by one of
    // the edges that meet there.
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint q = OutlinePoint(i);
        // Accepts 2 pixels before the vertex to 3 after it: for q.h = 10, h from 8 to 13.
        if (!(q.h - 3 < p.h && p.h < q.h + 4 && q.v - 3 < p.v && p.v < q.v + 4)) continue;
        *point = q;
        if (shapeKind == kOutlineEndView) return answer(1, i);
        switch (option) {
            case 1:
                // Clearing the low bit turns a corner into the end edge it belongs to: positions 0
                // and 1 give edge 0, positions 2 and 3 give edge 2.
                return answer(2, i & ~1);
            case 2:
            case 4:
                return answer(2, i);
            case 3:
            case 5:
                // Positions 0 and 2 are the tips that Build placed there, and 1 and 3 are the
                // ring's extremes.
                return answer(i == 0 || i == 2 ? 2 : 4, i);
            default:
                // For other options a side-view vertex reports no part, although the point has
                // moved onto it and the position is filled in.
                return answer(0, i);
        }
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint a = OutlinePoint(i);
        // The position wraps, so the last edge runs from the last point back to the first.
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
    // In a four-point outline, two positions on is the opposite corner; index 3 gives 5, which
    // wraps to 1.
    const IntPoint p = dragMode == 2 ? OutlinePoint(index + 2) : centre;
    return {p.h - origin.h, p.v - origin.v};
}

IntPoint ScreenOutline::PanePoint(std::int32_t i) const {
    const IntPoint p = OutlinePoint(i);
    const IntPoint origin = view ? view->Origin() : IntPoint{};
    return {p.h - origin.h, p.v - origin.v};
}

std::int32_t ScreenOutline::DrawMoveOutline(IntPoint offset) {
    const std::int32_t n = indices ? indices->Count() : 0;
    // The offset is subtracted, so a positive one moves the figure towards smaller coordinates:
    // (5, 0) takes (20, 10) to (15, 10).
    StrokeClosedOutline(n, [&](std::int32_t i) { return Minus(PanePoint(i), offset); });
    return 1;
}

std::int32_t ScreenOutline::DrawEndMoveOutline(IntPoint offset, std::int32_t first,
                                               std::int32_t count) {
    const std::int32_t n = indices ? indices->Count() : 0;
    StrokeClosedOutline(n, [&](std::int32_t i) {
        const std::int32_t vertex = VertexAt(i);
        const IntPoint p = PanePoint(i);
        // The test uses vertex numbers, not list positions, so it holds whatever order Build
        // chose. With first 4 and count 4, vertices 4 to 7 move and the rest stay joined to them.
        return vertex >= first && vertex < first + count ? Minus(p, offset) : p;
    });
    return 1;
}

std::int32_t ScreenOutline::DrawResizeOutline(IntPoint anchor, const Fixed factors[2],
                                              std::int32_t) {
    // A factor of 0 stands for no scaling in that direction and would otherwise flatten the figure
    // onto the anchor.
    const Fixed fh = factors[0] == 0 ? kFixedOne : factors[0];
    const Fixed fv = factors[1] == 0 ? kFixedOne : factors[1];
    const std::int32_t n = indices ? indices->Count() : 0;
    StrokeClosedOutline(n, [&](std::int32_t i) {
        const IntPoint p = PanePoint(i);
        // The distance from the anchor is scaled, so the anchor stays put. Anchor 10, point 30 and
        // factor 1.5 give 10 + 30 = 40.
        return IntPoint{anchor.h + ScaleRounded(fh, p.h - anchor.h),
                        anchor.v + ScaleRounded(fv, p.v - anchor.v)};
    });
    return 1;
}

std::int32_t ScreenOutline::DrawRotateOutline(IntPoint centrePoint, Fixed angle) {
    const std::int32_t n = indices ? indices->Count() : 0;
    StrokeTurnedOutline(
        n, [&](std::int32_t i) { return PanePoint(i); }, centrePoint, angle);
    return 1;
}

std::int32_t ScreenOutline::DrawVertexDrag(IntPoint point, std::int32_t, std::int32_t index) {
    const std::int32_t i = index;
    const std::int32_t n = indices ? indices->Count() : 0;
    // A triangle stays convex wherever its corner goes, so the test needs more than three points.
    // It takes the two neighbours on each side, outer one first: for index 0 of 6 these are 4, 5,
    // 2 and 1.
    if (n > 3 && !MovedVertexKeepsConvex(PanePoint(i - 2), PanePoint(i - 1), PanePoint(i + 2),
                                         PanePoint(i + 1), point)) {
        StrokeOutline({PanePoint(i - 1), PanePoint(i + 1)});
        return 0;
    }
    StrokeOutline({PanePoint(i - 1), point, PanePoint(i + 1)});
    return 1;
}

std::int32_t ScreenOutline::DrawNeighbourEdges(IntPoint point, std::int32_t index,
                                               std::int32_t split) {
    return StrokeNeighbourEdges([&](std::int32_t i) { return PanePoint(i); }, index, point,
                                split != 0);
}

std::int32_t ScreenOutline::DrawVertexDepthDrag(IntPoint point, Fixed angle, std::int32_t index) {
    const IntPoint moving = PanePoint(index);
    IntPoint quad[4];
    // The opposite corner goes in beside the moving one, and the drag goes in as a displacement:
    // from (20, 10) to a pointer at (26, 13) it is (6, 3).
    MakeRotatedDragQuad(quad, moving, PanePoint(index + 2), Minus(point, moving), angle, kDragFree,
                        gOutlineCanvas);
    return 1;
}

std::int32_t ScreenOutline::DrawEdgeDepthDrag(IntPoint point, Fixed angle, std::int32_t index) {
    // The ends' edges (positions 0 and 2) move across the extrusion, the others along it.
    const std::int32_t mode = index == 0 || index == 2 ? kDragHorizontalOnly : kDragVerticalOnly;
    const IntPoint moving = PanePoint(index);
    IntPoint quad[4];
    MakeRotatedDragQuad(quad, moving, PanePoint(index + 2), Minus(point, moving), angle, mode,
                        gOutlineCanvas);
    return 1;
}

void ScreenOutline::DrawRegularFigure(IntPoint through, std::int32_t startDegrees) const {
    if (!gOutlineCanvas || !indices) return;
    const IntPoint middle = Minus(centre, view ? view->Origin() : IntPoint{});
    const std::int64_t dx = through.h - middle.h;
    const std::int64_t dy = through.v - middle.v;
    // Squares are summed in 64 bits and capped so that the cast below holds. Differences of 3 and
    // 4 give 25 and radius 5, while a difference of 50000 alone would already exceed 32 bits.
    const std::int64_t squared = std::min<std::int64_t>(dx * dx + dy * dy, INT32_MAX);
    const std::int32_t radius = IntegerSquareRoot(static_cast<std::int32_t>(squared));
    K_Array* corners = MakeCirclePoints(indices->Count(), middle.h, middle.v, radius, startDegrees);
    if (!corners) return;
    StrokeClosedOutline(corners->Count(), [&](std::int32_t i) { return PointAt(corners, i); });
    corners->Destroy();
}

std::int32_t ScreenOutline::DrawReferenceDrag(IntPoint point, std::int32_t, std::int32_t,
                                              std::int32_t) {
    const IntPoint middle = Minus(centre, view ? view->Origin() : IntPoint{});
    // The start angle follows the pointer, so the figure turns with it as well as changing size.
    DrawRegularFigure(point, VectorAngleDegrees(point.h - middle.h, point.v - middle.v));
    return 1;
}

std::int32_t ScreenOutline::DrawEdgeReferenceDrag(IntPoint point, std::int32_t, std::int32_t) {
    const IntPoint middle = Minus(centre, view ? view->Origin() : IntPoint{});
    // The start angle comes from the outline's first point, so the figure keeps its turn and the
    // pointer changes only the radius.
    const IntPoint first = PanePoint(0);
    DrawRegularFigure(point, VectorAngleDegrees(first.h - middle.h, first.v - middle.v));
    return 1;
}

std::int32_t ScreenOutline::DrawEdgeDrag(IntPoint offset, std::int32_t, std::int32_t index,
                                         std::int32_t option, std::int32_t) {
    std::int32_t i = index;
    // The shift rounds down for negative offsets too: 5 gives 2 and -5 gives -3.
    const IntPoint half{offset.h >> 1, offset.v >> 1};
    if (shapeKind == kOutlineSideView && (option == 3 || option == 5)) {
        // A tapered side: the apex edge moves whole, its neighbours by half.
        StrokeOutline({PanePoint(i + 2), Minus(PanePoint(i - 1), half), Minus(PanePoint(i), offset),
                       Minus(PanePoint(i + 1), half), PanePoint(i + 2)});
        return 1;
    }
    if (shapeKind == kOutlineSideView && (option == 2 || option == 4)) {
        // Position 2 is the apex in these shapes: it moves alone while the base points 0 and 1
        // stay.
        if (i == 2) {
            StrokeOutline({PanePoint(1), Minus(PanePoint(2), offset), PanePoint(0)});
            return 1;
        }
        // Any other index means the base, which is the edge from position 0 to 1; the general code
        // below then moves it.
        i = 0;
    }
    // An unknown option draws nothing and is not reported as a refusal.
    if (option < 1 || option > 5) return 1;
    const IntPoint a = Minus(PanePoint(i), offset);
    const IntPoint b = Minus(PanePoint(i + 1), offset);
    const std::int32_t n = indices ? indices->Count() : 0;
    // With four points, i + 3 is the same as i - 1 and i - 2 the same as i + 2, so there are no
    // outer neighbours to test against and the drag is accepted.
    if (n > 4 &&
        !MovedEdgeKeepsConvex(PanePoint(i + 3).h, PanePoint(i + 3).v, PanePoint(i + 2).h,
                              PanePoint(i + 2).v, PanePoint(i - 2).h, PanePoint(i - 2).v,
                              PanePoint(i - 1).h, PanePoint(i - 1).v, a.h, a.v, b.h, b.v)) {
        StrokeOutline({PanePoint(i + 2), PanePoint(i - 1)});
        return 0;
    }
    // Position wrapping makes this work for a triangle as well: from edge 0, i - 1 and i + 2 are
    // both the apex, and the stroke closes there.
    StrokeOutline({PanePoint(i - 1), a, b, PanePoint(i + 2)});
    return 1;
}

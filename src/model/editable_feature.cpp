/*
 * Keeps the drawn forms of a surface feature in step with its outline, tests them for hits and
 * carries out edits of the outline. The outline is held in the feature's own coordinates; Update
 * rebuilds the screen outline of each design view that has one and, once EnsureDrawHelper has run,
 * the editor points that the surface editor works on. Vertex and edge edits convert the given
 * offset or point through the placement first, and those that reshape the outline as a whole call
 * Update afterwards. Hit tests need the drawing, so they find nothing before EnsureDrawHelper.
 * Init comes first and Dispose last.
 */
#include "model/editable_feature.h"

#include "core/result.h"
#include "draw/offscreen.h"
#include "math/plane_geometry.h"
#include "math/transform.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/outline_reshape.h"
#include "model/screen_outline.h"
#include "model/view_record.h"

namespace {

FixedPoint2* PointAt(K_Array* outline, std::int32_t i) {
    return static_cast<FixedPoint2*>(outline->ElementAt(i));
}

// Null stands alike for a missing list, a number outside it and an empty slot, so callers need one
// test.
ScreenOutline* OutlineAt(const K_Array* list, std::int32_t number) {
    if (!list || number < 0 || number >= list->Count()) return nullptr;
    return static_cast<ScreenOutline*>(list->PointerAt(number));
}

}  // namespace

void GrowFixedBounds(FixedPoint2* minimum, FixedPoint2* maximum, const FixedPoint2& point) {
    // The low and high tests are independent, so the first point sets both ends: from a start of
    // 32767 and -32767, the point (5, -2) becomes minimum and maximum at once.
    if (point.x < minimum->x) minimum->x = point.x;
    if (point.y < minimum->y) minimum->y = point.y;
    if (point.x > maximum->x) maximum->x = point.x;
    if (point.y > maximum->y) maximum->y = point.y;
}

// ---- lifecycle -------------------------------------------------------------------------------

void K_EditableFeature::Init() {
    viewOutlines_ = NewArray(0, kPointerSize, 4);
    editorPoints_ = nullptr;
    ownerLink_ = 0;
    drawing_ = nullptr;
    picture_ = nullptr;
    stateBits_ = 0;
    K_SurfaceFeature::Init();
}

void K_EditableFeature::Dispose() {
    TellFreeingPartOf(Owner() ? Owner()->Owner() : nullptr, this);
    for (std::int32_t i = 0; viewOutlines_ && i < viewOutlines_->Count(); ++i)
        if (ScreenOutline* outline = OutlineAt(viewOutlines_, i)) outline->Free();
    if (viewOutlines_) viewOutlines_->Destroy();
    viewOutlines_ = nullptr;
    FreeDrawHelper();
    if (picture_) picture_->Dispose();
    picture_ = nullptr;
    K_SurfaceFeature::Dispose();
}

void K_EditableFeature::Update() {
    K_SurfaceFeature::Update();
    for (std::int32_t i = 0; viewOutlines_ && i < viewOutlines_->Count(); ++i)
        if (ScreenOutline* outline = OutlineAt(viewOutlines_, i))
            outline->Build(worldOutline_, 0, 0, worldOutline_ ? worldOutline_->Count() : 0, 1, 0, 0,
                           0);
    UpdateSubItems(1);
}

void K_EditableFeature::UpdateSubItems(std::int32_t flag) {
    for (std::int32_t i = 0; viewOutlines_ && i < viewOutlines_->Count(); ++i)
        if (ScreenOutline* outline = OutlineAt(viewOutlines_, i)) outline->SetRebuild(flag);
    // The owner test has to stay ahead of RecomputeEditorPoints, which uses owner_ unchecked. The
    // view outlines above are marked even without a drawing.
    if (!drawing_ || !owner_) return;
    RecomputeEditorPoints();
    drawing_->SetRebuild(flag);
}

void K_EditableFeature::RecomputeEditorPoints() {
    if (!editorPoints_ || !outline_ || !placement_ || !owner_->Frame() || !owner_->Owner()) return;
    const ScaledPlaneMapping mapping(*owner_);
    editorPoints_->SetCount(0);
    // One point is added for each outline point, in the same order, so an index hit among the
    // editor points also names the outline vertex in the edits. The placement takes a point to the
    // surface, and the mapping takes it to the drawn scale.
    for (std::int32_t i = 0; i < outline_->Count(); ++i) {
        const FixedPoint2 shown = mapping.Map(placement_->LocalToWorld2D(*PointAt(outline_, i)));
        editorPoints_->Append(&shown);
    }
}

// ---- design views ----------------------------------------------------------------------------

ScreenOutline* K_EditableFeature::ViewOutline(std::int32_t number) const {
    return OutlineAt(viewOutlines_, number);
}

std::int32_t K_EditableFeature::AddViewOutline(ViewRecord* view) {
    const std::int32_t n = view->Number();
    if (!viewOutlines_ || n < 0) return kResultNoMemory;
    const void* none = nullptr;
    // Slots are indexed by view number, so gaps are filled with null: for view 3 and a list of
    // one, three are appended, giving slots 0 to 3.
    while (viewOutlines_->Count() <= n)
        if (viewOutlines_->Append(&none) < 0) return kResultNoMemory;
    if (ScreenOutline* old = OutlineAt(viewOutlines_, n)) old->Free();
    // Emptied at once, so that a failure below leaves a null slot and not a pointer to the freed
    // outline.
    viewOutlines_->Set(n, &none);
    ScreenOutline* outline = NewScreenOutline();
    if (!outline) return kResultNoMemory;
    if (outline->Init() != 0) {
        outline->Free();
        return kResultNoMemory;
    }
    outline->SetView(view);
    viewOutlines_->Set(n, &outline);
    outline->Build(worldOutline_, 0, 0, worldOutline_ ? worldOutline_->Count() : 0, 1, 0, 0, 0);
    return 0;
}

void K_EditableFeature::FreeViewOutline(const ViewRecord* view) {
    ScreenOutline* outline = OutlineAt(viewOutlines_, view->Number());
    if (!outline) return;
    outline->Free();
    // The slot is emptied, not removed, since removal would shift the outlines of higher-numbered
    // views.
    const void* none = nullptr;
    viewOutlines_->Set(view->Number(), &none);
}

void K_EditableFeature::DrawInView(OutlineDrawContext* context) {
    if (stateBits_ & kFeatureHidden) return;
    ScreenOutline* outline = context->view ? ViewOutline(context->view->Number()) : nullptr;
    if (!outline) return;
    const std::int16_t kind = context->outlineKind;
    context->outlineKind = kind_;
    outline->DrawShape(*context);
    context->outlineKind = kind;
}

// ---- the surface editor ----------------------------------------------------------------------

std::int32_t K_EditableFeature::EnsureDrawHelper(ViewRecord* view) {
    // A later call keeps the first drawing and its view, whatever view it passes.
    if (drawing_) return 0;
    drawing_ = NewFaceDrawing();
    editorPoints_ = NewArray(0, sizeof(FixedPoint2), 4);
    // The drawing and the points exist together or not at all: if either fails, both are released.
    if (!drawing_ || !editorPoints_ || drawing_->Init() != 0) {
        FreeDrawHelper();
        return kResultNoMemory;
    }
    drawing_->AttachFeature(this);
    drawing_->SetView(view);
    if (owner_) RecomputeEditorPoints();
    return 0;
}

void K_EditableFeature::FreeDrawHelper() {
    if (drawing_) drawing_->Free();
    drawing_ = nullptr;
    if (editorPoints_) editorPoints_->Destroy();
    editorPoints_ = nullptr;
}

void K_EditableFeature::SetDrawSide(std::int32_t side) {
    if (drawing_) drawing_->SetSide(side);
}

std::int32_t K_EditableFeature::GetDrawSide() const {
    return drawing_ ? drawing_->Side() : 0;
}

void K_EditableFeature::Draw() {
    if ((stateBits_ & kFeatureHidden) || !drawing_) return;
    drawing_->Draw(stateBits_ & kFeatureLocked);
}

void K_EditableFeature::SetPicture(K_Offscreen* picture) {
    // The feature owns its picture: a different one, or null, disposes of the old, while setting
    // the same one again keeps it.
    if (picture_ && picture_ != picture) picture_->Dispose();
    picture_ = picture;
}

void K_EditableFeature::SetHitPart(std::int32_t part) {
    if (drawing_) drawing_->SetHitPart(part);
}

std::int32_t K_EditableFeature::GetHitPart() const {
    return drawing_ ? drawing_->HitPart() : 0;
}

std::int32_t K_EditableFeature::GetHitIndex() const {
    return drawing_ ? drawing_->HitIndex() : -1;
}

IntPoint K_EditableFeature::ReferenceOffset(std::int32_t part) const {
    return drawing_ ? drawing_->ReferenceOffset(part) : IntPoint{};
}

// ---- hit tests -------------------------------------------------------------------------------

std::int32_t K_EditableFeature::TakesPart(std::int32_t mode) const {
    // A feature both locked and hidden answers to each of those two modes and to kPickAll, but not
    // to kPickPlain, which needs both bits clear. An unknown mode takes nothing.
    switch (mode) {
        case kPickLocked:
            return (stateBits_ & kFeatureLocked) ? 1 : 0;
        case kPickHidden:
            return (stateBits_ & kFeatureHidden) ? 1 : 0;
        case kPickPlain:
            return (stateBits_ & (kFeatureLocked | kFeatureHidden)) ? 0 : 1;
        case kPickAll:
            return 1;
        default:
            return 0;
    }
}

K_EditableFeature* K_EditableFeature::Hit(IntPoint* screen, FixedPoint2* surfacePoint,
                                          std::int32_t argument, std::int32_t vertexAndEdge,
                                          std::int32_t mode, bool record) {
    if (!TakesPart(mode) || !drawing_ || !editorPoints_) return nullptr;
    std::int32_t index = -1;
    // HitTest leaves its result in the drawing, where GetHitPart and GetHitIndex find it later;
    // ProbeHit hands the index back through its argument instead.
    const std::int32_t part = record ? drawing_->HitTest(screen, argument, vertexAndEdge)
                                     : drawing_->ProbeHit(screen, argument, vertexAndEdge, &index);
    if (record) index = drawing_->HitIndex();
    const ViewRecord* view = drawing_->view;
    const std::int32_t n = editorPoints_->Count();
    auto flipped = [&](std::int32_t i) {
        // The index wraps round the outline, negative numbers included: with 4 points, edge 3 ends
        // at index 4, which becomes 0, and -1 becomes 3. The n > 0 tests below keep the remainder
        // from dividing by zero.
        const FixedPoint2 p = *PointAt(editorPoints_, ((i % n) + n) % n);
        return view ? view->FlipPairForInnerSide(p.x, p.y) : p;
    };
    switch (part) {
        case kFacePartVertex:
            if (n > 0 && index >= 0) *surfacePoint = flipped(index);
            return this;
        case kFacePartEdge:
            if (n > 0 && index >= 0) {
                const FixedPoint2 a = flipped(index);
                const FixedPoint2 b = flipped(index + 1);
                // The point is moved onto the edge's line by the shortest way: (3, 2) near an edge
                // along y = 0 gets the offset (0, -2) and becomes (3, 0).
                const FixedPoint2 foot =
                    FixedOffsetToLine(surfacePoint->x, surfacePoint->y, a.x, a.y, b.x, b.y);
                *surfacePoint = {FixedAdd(surfacePoint->x, foot.x),
                                 FixedAdd(surfacePoint->y, foot.y)};
            }
            return this;
        case kFacePartInside:
            return this;
        default:
            return nullptr;
    }
}

K_EditableFeature* K_EditableFeature::HitTest(IntPoint* screen, FixedPoint2* surfacePoint,
                                              std::int32_t argument, std::int32_t vertexAndEdge,
                                              std::int32_t mode) {
    return Hit(screen, surfacePoint, argument, vertexAndEdge, mode, true);
}

K_EditableFeature* K_EditableFeature::ProbeHit(IntPoint* screen, FixedPoint2* surfacePoint,
                                               std::int32_t argument, std::int32_t vertexAndEdge,
                                               std::int32_t mode) {
    return Hit(screen, surfacePoint, argument, vertexAndEdge, mode, false);
}

std::int32_t K_EditableFeature::InRect(const IntRect& rect, std::int32_t mode) const {
    if (!TakesPart(mode) || !drawing_) return 0;
    return drawing_->IntersectsRect(rect);
}

void K_EditableFeature::GetOutlineBounds(FixedPoint2* minimum, FixedPoint2* maximum) const {
    *minimum = {32767 * kFixedOne, 32767 * kFixedOne};
    *maximum = {-32767 * kFixedOne, -32767 * kFixedOne};
    // These bounds are in surface coordinates and do not need the editor drawing. Without points
    // the box stays inside out, minimum above maximum.
    for (std::int32_t i = 0; outline_ && placement_ && i < outline_->Count(); ++i)
        GrowFixedBounds(minimum, maximum, placement_->LocalToWorld2D(*PointAt(outline_, i)));
}

void K_EditableFeature::GetPointBounds(FixedPoint2* minimum, FixedPoint2* maximum) const {
    *minimum = {32767 * kFixedOne, 32767 * kFixedOne};
    *maximum = {-32767 * kFixedOne, -32767 * kFixedOne};
    for (std::int32_t i = 0; editorPoints_ && i < editorPoints_->Count(); ++i)
        GrowFixedBounds(minimum, maximum, *PointAt(editorPoints_, i));
}

// ---- edits -----------------------------------------------------------------------------------

FixedPoint2 K_EditableFeature::ToFeatureOffset(Fixed x, Fixed y) const {
    if (!placement_) return {x, y};
    // An offset must not pick up the placement's position, so the image of the origin is
    // subtracted. With the placement at (10, 0), unturned and unscaled, (3, 0) maps to (-7, 0) and
    // the origin to (-10, 0), which leaves (3, 0).
    return FixedPointSub(placement_->WorldToLocal2D({x, y}), placement_->WorldToLocal2D({0, 0}));
}

std::int32_t K_EditableFeature::Translate(Fixed dx, Fixed dy) {
    K_SurfaceFeature::Translate(dx, dy);
    return 0;
}

void K_EditableFeature::MoveReference(Fixed dx, Fixed dy) {
    if (!placement_) return;
    // The offset in the feature's own coordinates, taken before the origin moves.
    const FixedPoint2 d = ToFeatureOffset(dx, dy);
    placement_->Translate2D(dx, dy);
    // The points go back by as much as the origin goes forward, so the shape stays in place: with
    // the origin moved from 10 to 13, a point at 5 becomes 2, and both stand at 15.
    for (std::int32_t i = 0; outline_ && i < outline_->Count(); ++i) {
        FixedPoint2* point = PointAt(outline_, i);
        *point = {FixedSub(point->x, d.x), FixedSub(point->y, d.y)};
    }
    Update();
}

std::int32_t K_EditableFeature::MoveShapeVertex(FixedPoint2 d, std::int32_t i) {
    // A rectangle's even corners pair with their neighbours the other way round.
    return ReshapeOutlineKeepingKind(outline_, kind_, d, i, (i & 1) == 0);
}

std::int32_t K_EditableFeature::DragVertex(Fixed x, Fixed y, std::int32_t i) {
    const FixedPoint2 d = ToFeatureOffset(x, y);
    if (kind_ != kFeatureRectangle && kind_ != kFeatureRegularPolygon) {
        MovePoint(i, d.x, d.y);
        return i;
    }
    // The corner may come back under another number, which the caller needs to go on dragging the
    // same one.
    const std::int32_t moved = MoveShapeVertex(d, i);
    Update();
    return moved;
}

std::int32_t K_EditableFeature::DragEdge(Fixed x, Fixed y, std::int32_t i) {
    FixedPoint2 d = ToFeatureOffset(x, y);
    const std::int32_t n = outline_ ? outline_->Count() : 0;
    if (i < 0 || i >= n) return i;
    if (kind_ == kFeatureRectangle) {
        // A rectangle's edge moves across itself: odd edges keep the y part of the offset, even
        // edges the x part.
        if (i & 1)
            d.x = 0;
        else
            d.y = 0;
        std::int32_t edge = MoveShapeVertex(d, i);
        // When the corner came back under another number, the edge begins one point before it: 2
        // gives 1, and 0 wraps to 3 in a rectangle of four.
        if (edge != i) edge = edge - 1 < 0 ? n - 1 : edge - 1;
        Update();
        return edge;
    }
    if (kind_ == kFeatureRegularPolygon) {
        // Vertex i is placed for the moved edge first; the reshape by a zero offset then brings
        // the other vertices into line with it.
        PutOnMovedEdgeRadius(outline_, i, d);
        const std::int32_t moved = MoveShapeVertex({0, 0}, i);
        Update();
        return moved;
    }
    MoveEdge(i, d.x, d.y);
    return i;
}

std::int32_t K_EditableFeature::InsertVertex(Fixed x, Fixed y, std::int32_t i) {
    const FixedPoint2 point = placement_ ? placement_->WorldToLocal2D({x, y}) : FixedPoint2{x, y};
    if (kind_ == kFeatureRectangle) SetKind(kFeatureFreePolygon);
    // The new point falls on edge i, between i and i + 1: on edge 2 it becomes vertex 3.
    InsertPoint(i + 1, point);
    if (kind_ != kFeatureRegularPolygon) return i;
    const std::int32_t moved = MoveShapeVertex({0, 0}, i);
    Update();
    return moved;
}

std::int32_t K_EditableFeature::DeleteVertex(FixedPoint2* out, std::int32_t i) {
    const std::int32_t n = outline_ ? outline_->Count() : 0;
    // At least three vertices must remain, so 4 is the smallest count that can lose one. On a
    // refusal `out` is not written.
    if (n < 4 || i < 0 || i >= n) return -1;
    if (kind_ == kFeatureRectangle) SetKind(kFeatureFreePolygon);
    if (kind_ != kFeatureRegularPolygon) {
        // The vertex is read before it is deleted, and given in surface coordinates, the form that
        // InsertVertex takes.
        const FixedPoint2 vertex = *PointAt(outline_, i);
        *out = placement_ ? placement_->LocalToWorld2D(vertex) : vertex;
        DeletePoint(i);
        return i;
    }
    DeletePoint(i);
    // The reshape starts from vertex 0 because i may no longer exist: deleting vertex 4 of 5
    // leaves 0 to 3. `out` is not written on this path.
    const std::int32_t moved = MoveShapeVertex({0, 0}, 0);
    Update();
    return moved;
}

// K_ObjectNode: the point and shape operations that the design views' undo records replay (in
// world coordinates, taken into the object's outline coordinates), grouping, fitting a prism to
// its features, placing features and pictures on a cap, and projecting onto faces.
#include <new>

#include "core/result.h"
#include "draw/offscreen.h"
#include "math/plane_geometry.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/object_node.h"
#include "model/outline_reshape.h"
#include "model/surface.h"
#include "model/walk_face.h"

namespace {

// The pointer leads into the array's own storage, so writing through it changes the outline in
// place, as MoveReference does. The index is not checked here.
FixedPoint2* OutlineAt(K_Array* outline, std::int32_t i) {
    return static_cast<FixedPoint2*>(outline->ElementAt(i));
}

constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

}  // namespace

// The normal need not have unit length, because the plane equation's value at the point is divided
// by the squared length. For the plane z = 2, given as (0, 0, 1, -2), the point (5, 5, 6) gives k
// = 4 and the offset (0, 0, -4). A zero normal gives a zero offset.
FixedVector3 FixedPlaneFootOffset(const FixedVector3& point, const K_FixedPlane& plane) {
    const double a = FixedToDouble(plane.a);
    const double b = FixedToDouble(plane.b);
    const double c = FixedToDouble(plane.c);
    const double d = FixedToDouble(plane.d);
    const double norm = a * a + b * b + c * c;
    if (norm == 0.0) return {};
    const double k =
        (a * FixedToDouble(point.x) + b * FixedToDouble(point.y) + c * FixedToDouble(point.z) + d) /
        norm;
    return {DoubleToFixed(-a * k), DoubleToFixed(-b * k), DoubleToFixed(-c * k)};
}

// ---- coordinates -----------------------------------------------------------------------------

FixedVector3 K_ObjectNode::LocalOffset(const FixedVector3& worldOffset) const {
    FixedVector3 offset;
    // The transform carries a translation that must not act on an offset. Subtracting the image of
    // the world origin cancels it. worldTransform_ must exist, as it is not tested here.
    FixedVectorSub(&offset, worldTransform_->WorldToLocal(worldOffset),
                   worldTransform_->WorldToLocal({0, 0, 0}));
    return offset;
}

FixedPoint2 K_ObjectNode::ToOutlinePlane(const FixedVector3& vector, Fixed* depth) const {
    // Axes 1, 2 and 3 pick x, y and z as the depth, and another value of axis_ gives 0. Callers
    // that need just the outline coordinates pass null.
    if (depth) *depth = axis_ >= 1 && axis_ <= 3 ? vector[axis_ - 1] : 0;
    return FromOutlineAxes(vector.x, vector.y, vector.z);
}

// ---- point edits -----------------------------------------------------------------------------

std::int32_t K_ObjectNode::MoveBy(const FixedVector3& offset) {
    FixedVector3 d = offset;
    if (parent_ && parent_->WorldTransform()) {
        const K_Transform* frame = parent_->WorldTransform();
        // Translate is given the offset in the parent's axes, so the parent's translation is
        // cancelled here as in LocalOffset. Without a parent transform the world offset is used as
        // it stands.
        FixedVectorSub(&d, frame->WorldToLocal(offset), frame->WorldToLocal({0, 0, 0}));
    }
    Translate(d.x, d.y, d.z);
    return 0;
}

std::int32_t K_ObjectNode::ReshapeOutline(Fixed u, Fixed v, std::int32_t i) {
    // The rectangle's neighbours pair by the axis the outline lies across.
    const bool swap = axis_ != 2 ? (i == 0 || i == 2) : (i == 1 || i == 3);
    // The index that comes back can differ from i, and callers use it to follow the point or edge
    // being edited.
    return ReshapeOutlineKeepingKind(outline_, outlineKind_, {u, v}, i, swap);
}

std::int32_t K_ObjectNode::InsertPoint(const FixedVector3& position, std::int32_t i) {
    if (!worldTransform_) return i;
    const FixedPoint2 at = ToOutlinePlane(worldTransform_->WorldToLocal(position), nullptr);
    // The kind is tested again after this change, so an outline of kind 2 goes on as kind 1 and
    // takes the new point directly.
    if (outlineKind_ == 2) SetOutlineKind(1);
    if (outlineKind_ == 1) {
        InsertOutlinePoint(i + 1, at);
        return i;
    }
    if (outlineKind_ != 3) return i;
    InsertOutlinePoint(i + 1, at);
    const std::int32_t moved = ReshapeOutline(0, 0, i);
    Rebuild();
    return moved;
}

std::int32_t K_ObjectNode::DeletePoint(FixedVector3* out, std::int32_t i) {
    // At least three points must remain after the deletion, so a triangle is refused with -1 and
    // out is left alone.
    if (OutlinePointCount() < 4) return -1;
    if (outlineKind_ == 2) SetOutlineKind(1);
    if (outlineKind_ == 1) {
        // The point has to be read before it is deleted. Its world position at depth 0 goes to
        // out, which the path for kind 3 does not write.
        const FixedPoint2 point = OutlinePoint(i);
        *out = worldTransform_->LocalToWorld(ToOutlineAxes(point.x, point.y, 0));
        DeleteOutlinePoint(i);
        return i;
    }
    if (outlineKind_ != 3) return i;
    DeleteOutlinePoint(i);
    // Point i may no longer exist: deleting index 4 of five points leaves 3 as the last index.
    // Index 0 is still there, so the zero move starts from it.
    const std::int32_t moved = ReshapeOutline(0, 0, 0);
    Rebuild();
    return moved;
}

std::int32_t K_ObjectNode::MovePoint(const FixedVector3& offset, std::int32_t i) {
    Fixed w = 0;
    const FixedPoint2 d = ToOutlinePlane(LocalOffset(offset), &w);
    // The part of the move along the axis shifts both extents alike, which keeps their distance.
    // It is applied before the kind is tested, so it also happens for kinds whose points stay put.
    if (w != 0) AddToExtents(-w, -w);
    if (outlineKind_ == 1) {
        MoveOutlinePoint(i, d.x, d.y);
        return i;
    }
    if (outlineKind_ != 2 && outlineKind_ != 3) return i;
    const std::int32_t moved = ReshapeOutline(d.x, d.y, i);
    Rebuild();
    return moved;
}

std::int32_t K_ObjectNode::MoveEdge(const FixedVector3& offset, std::int32_t i) {
    FixedPoint2 d = ToOutlinePlane(LocalOffset(offset), nullptr);
    const std::int32_t n = OutlinePointCount();
    if (outlineKind_ == 1) {
        MoveOutlineEdge(i, d.x, d.y);
        return i;
    }
    if (i < 0 || i >= n) return i;
    if (outlineKind_ == 2) {
        // The edge moves across itself only.
        const bool clearU = (axis_ == 2) == (i == 0 || i == 2);
        // Edge 0 with axis 2 gives true == true and loses its u part. Edge 0 with axis 1 gives
        // false == true and loses its v part instead.
        if (clearU)
            d.x = 0;
        else
            d.y = 0;
        const std::int32_t r = ReshapeOutline(d.x, d.y, i);
        std::int32_t edge = i;
        // When the reshape renumbers the points, r is a point index and the edge starts one before
        // it, wrapping below zero. With n = 4, r = 3 gives edge 2 and r = 0 gives edge 3.
        if (r != i) edge = r - 1 < 0 ? n + r - 1 : r - 1;
        Rebuild();
        return edge;
    }
    if (outlineKind_ != 3) return i;
    PutOnMovedEdgeRadius(outline_, i, d);
    ReshapeOutline(0, 0, i);
    Rebuild();
    return 0;
}

std::int32_t K_ObjectNode::MoveCorners(const FixedVector3& first, const FixedVector3& second) {
    Fixed w1 = 0;
    Fixed w2 = 0;
    const FixedPoint2 a = ToOutlinePlane(LocalOffset(first), &w1);
    const FixedPoint2 b = ToOutlinePlane(LocalOffset(second), &w2);
    AddToShapeValues(a.x, a.y, b.x, b.y);
    AddToExtents(w1, w2);
    return 0;
}

void K_ObjectNode::MoveReference(const FixedVector3& offset) {
    if (!IsPrism()) return;
    Translate(offset.x, offset.y, offset.z);
    Fixed w = 0;
    // Taking the offset off the outline points and off both extents holds the shape still while
    // the object's position moves. LocalOffset ignores translation, so the Translate above does
    // not disturb this conversion.
    const FixedPoint2 d = ToOutlinePlane(LocalOffset(offset), &w);
    for (std::int32_t i = 0; i < OutlinePointCount(); ++i)
        *OutlineAt(outline_, i) = FixedPointSub(*OutlineAt(outline_, i), d);
    AddToExtents(-w, -w);
    Rebuild();
}

std::int32_t K_ObjectNode::ExchangeExtents(FixedVector3* first, FixedVector3* second) {
    if (!IsPrism()) return 0;
    // Both arguments are input and output, so the incoming points are copied before the current
    // ends overwrite them. The caller gets the old ends back and can pass them in again to reverse
    // the exchange.
    const FixedVector3 saved1 = *first;
    const FixedVector3 saved2 = *second;
    *first = worldTransform_->LocalToWorld(ToOutlineAxes(offset1_.x, offset1_.y, extent1_));
    *second = worldTransform_->LocalToWorld(ToOutlineAxes(offset2_.x, offset2_.y, extent2_));
    Fixed w1 = 0;
    Fixed w2 = 0;
    ToOutlinePlane(worldTransform_->WorldToLocal(saved1), &w1);
    ToOutlinePlane(worldTransform_->WorldToLocal(saved2), &w2);
    // AddToExtents takes differences: with extent1_ at 16 and a given depth of 24 it receives 8.
    // The given points' place in the outline plane plays no part.
    AddToExtents(FixedSub(w1, extent1_), FixedSub(w2, extent2_));
    return 0;
}

// ---- shape building --------------------------------------------------------------------------

std::int32_t K_ObjectNode::MakeGroupOf(const K_Array* list) {
    // An empty or null list returns the same 1 as a completed grouping, with nothing changed.
    if (!list || list->Count() == 0) return 1;
    K_ModelObject* parent = static_cast<K_ModelObject*>(list->PointerAt(0))->Parent();
    WalkBox joint;
    for (std::int32_t k = 0; k < 3; ++k) {
        // The box starts inside out, so the first object united with it sets both sides.
        joint.minimum[k] = 32767;
        joint.maximum[k] = -32767;
    }
    for (std::int32_t i = 0; i < list->Count(); ++i)
        UniteWalkBoxes(&joint, static_cast<K_ModelObject*>(list->PointerAt(i))->WorldBounds());
    FixedVector3 centre;
    // Each side is halved, rounding down, before the sum, so the centre is a whole number and can
    // fall one short: 11 and 21 give 5 + 10 = 15.
    for (std::int32_t k = 0; k < 3; ++k)
        centre[k] = ((joint.maximum[k] >> 1) + (joint.minimum[k] >> 1)) * kFixedOne;
    SetPosition(centre.x, centre.y, centre.z);
    // The objects leave their old parent before they join this group, and the group is hung under
    // that parent last, when it already holds them. The parent is the first object's, so the list
    // should hold siblings.
    if (parent) parent->RemoveChildren(list);
    AddChildren(list);
    if (parent) parent->AddChild(this);
    return 1;
}

void K_ObjectNode::FitToFeatures() {
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            static_cast<K_ObjectNode*>(ChildAt(i))->FitToFeatures();
    } else if ((IsPrism() || IsMesh()) && surfaces_ && outline_) {
        constexpr Fixed kFar = 32767 * kFixedOne;
        FixedPoint2 lo{kFar, kFar};
        FixedPoint2 hi{-kFar, -kFar};
        FixedVector3 a;
        FixedVector3 b;
        bool found = false;
        for (std::int32_t s = 0; s < surfaces_->Count(); ++s) {
            const auto* surface = static_cast<const K_Surface*>(surfaces_->PointerAt(s));
            // A surface without a frame or features has no say in the fit. If this skips them all,
            // found stays false and the outline is kept.
            if (!surface || !surface->Frame() || surface->FeatureCount() == 0) continue;
            auto forEach = [&](const auto& action) {
                for (std::int32_t side = 0; side < 3; ++side) {
                    const K_Array* list = surface->FeatureList(side);
                    for (std::int32_t k = 0; list && k < list->Count(); ++k)
                        action(static_cast<K_SurfaceFeature*>(list->PointerAt(k)));
                }
            };
            forEach([&](K_SurfaceFeature* feature) {
                if (auto* editable = dynamic_cast<K_EditableFeature*>(feature)) {
                    FixedPoint2 low;
                    FixedPoint2 high;
                    editable->GetOutlineBounds(&low, &high);
                    GrowFixedBounds(&lo, &hi, low);
                    GrowFixedBounds(&lo, &hi, high);
                }
            });
            // Just the editable features were measured, but every feature on the surface is
            // shifted, so their places relative to one another are kept.
            forEach([&](K_SurfaceFeature* feature) { feature->Translate(-lo.x, -lo.y); });
            a = surface->Frame()->LocalToWorld({lo.x, lo.y, 0});
            b = surface->Frame()->LocalToWorld({hi.x, hi.y, 0});
            found = true;
        }
        // Without features the outline stays as it is.
        if (found) {
            const FixedPoint2 pa = FromOutlineAxes(a.x, a.y, a.z);
            const FixedPoint2 pb = FromOutlineAxes(b.x, b.y, b.z);
            const Fixed w = FixedSub(pb.x, pa.x);
            const Fixed h = FixedSub(pb.y, pa.y);
            outline_->SetCount(4);
            // The rectangle starts at the outline's origin, and the Translate below carries the
            // object to the low corner.
            const FixedPoint2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
            for (std::int32_t k = 0; k < 4; ++k)
                outline_->Set(k, &corners[k]);
            Translate(a.x, a.y, a.z);
        }
    }
    Rebuild();
}

std::int32_t K_ObjectNode::AddOutlineFeature(const K_Array* points, const FixedVector3& position,
                                             const RgbColor& colour, std::int16_t kind) {
    Fixed depth = 0;
    ToOutlinePlane(position, &depth);
    // The sign of the depth picks the cap: above zero takes surface 0, and zero or below takes
    // surface 5.
    K_Surface* surface = GetSurface(depth > 0 ? 0 : 5);
    if (!surface) return -1;
    surface->SetColour(kWhite, 0xFFFF, 1);
    K_SurfaceFeature* feature = surface->NewFeature();
    if (!feature) return kResultNoObject;
    feature->Init();
    feature->InitFromPoints(points, 0, 0);
    feature->SetColour(colour, 0xFFFF);
    feature->SetKind(kind);
    const std::int32_t result = surface->AddFeature(feature, 1);
    // A result other than 0 means the surface did not take the feature, so it is disposed of here.
    // After 0 it must be left alone.
    if (result != 0) feature->Dispose();
    return result;
}

std::int32_t K_ObjectNode::AddPictureFeature(K_Offscreen* picture, const FixedVector3& position,
                                             std::int16_t kind) {
    if (!picture || !IsPrism()) return -1;
    IntRect bounds;
    picture->GetBounds(&bounds);
    Fixed depth = 0;
    ToOutlinePlane(position, &depth);
    const bool front = depth > 0;
    K_Surface* surface = GetSurface(front ? 0 : 5);
    K_Array* list = NewArray(0, sizeof(FixedPoint2), 4);
    if (!surface || !list) {
        if (list) list->Destroy();
        return -1;
    }
    // On surface 5 the picture's horizontal range is mirrored about zero: left 0 and right 64
    // become -64 and 0.
    std::int32_t x0 = front ? bounds.left : -bounds.right;
    std::int32_t x1 = front ? bounds.right : -bounds.left;
    std::int32_t y0 = bounds.top;
    std::int32_t y1 = bounds.bottom;
    // Axis 2 exchanges the two outline coordinates and negates one. A front picture with corners
    // (0, 0) and (64, 32) gives (0, 0) and (32, -64).
    if (axis_ == 2) {
        const std::int32_t l = x0, t = y0, r = x1, b = y1;
        x0 = t;
        y0 = -l;
        x1 = b;
        y1 = -r;
    }
    auto fill = [&](std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
        list->SetCount(0);
        for (const FixedPoint2 p :
             {FixedPoint2{l * kFixedOne, t * kFixedOne}, FixedPoint2{r * kFixedOne, t * kFixedOne},
              FixedPoint2{r * kFixedOne, b * kFixedOne}, FixedPoint2{l * kFixedOne, b * kFixedOne}})
            list->Append(&p);
    };
    fill(bounds.left, bounds.top, bounds.right, bounds.bottom);
    surface->SetColour(kWhite, 0xFFFF, 1);
    // This value is returned if no feature can be made. The object's outline is still replaced
    // below, whatever the result.
    std::int32_t result = -4;
    if (K_SurfaceFeature* feature = surface->NewFeature()) {
        feature->Init();
        feature->InitFromPoints(list, 0, 0);
        feature->SetKind(kind);
        if (auto* editable = dynamic_cast<K_EditableFeature*>(feature))
            editable->SetPicture(picture);
        result = surface->AddFeature(feature, 1);
        if (result != 0) feature->Dispose();
    }
    // The same list is refilled for the object's own outline, now with the mirrored and exchanged
    // corners. Those steps can turn the ring's direction, so its orientation is tested after the
    // copy.
    fill(x0, y0, x1, y1);
    if (list->CopyTo(outline_) == kArrayOk && FixedPolygonOrientation(outline_) == 0)
        outline_->Reverse();
    Rebuild();
    list->Destroy();
    return result;
}

FixedVector3* K_ObjectNode::ProjectOntoFace(FixedVector3* out, const FixedVector3& point,
                                            std::int32_t i) {
    *out = point;
    const K_WalkFace* face = GetFace(i);
    const K_Array* indices = face ? face->VertexIndices() : nullptr;
    const std::int32_t n = indices ? indices->Count() : 0;
    if (n < 3 || !worldVertices_) return out;
    auto vertex = [&](std::int32_t k) {
        std::int16_t index = 0;
        indices->Get(k, &index);
        FixedVector3 v;
        if (index >= 0 && index < worldVertices_->Count()) worldVertices_->Get(index, &v);
        return v;
    };
    // The three samples are spread round the ring: n = 8 gives 0, 2 and 4, and n = 3 gives 0, 1
    // and 2.
    std::int32_t p0 = 0;
    std::int32_t p1 = (n + 2) / 4;
    std::int32_t p2 = (n + 1) / 2;
    // The search for distinct sample vertices stops at the last index.
    std::int32_t counter = 0;
    // The three loops share one counter, so a later search goes on from where the earlier one
    // stopped and the total number of steps stays below n.
    while (counter < n - 1 && vertex(p1) == vertex(p0))
        p1 = ++counter;
    while (counter < n - 1 && vertex(p2) == vertex(p0))
        p2 = ++counter;
    while (counter < n - 1 && vertex(p2) == vertex(p1))
        p2 = ++counter;
    K_FixedPlane plane;
    FixedPlaneFromPoints(vertex(p0), vertex(p1), vertex(p2), &plane.a, &plane.b, &plane.c,
                         &plane.d);
    if (plane.a == 0 && plane.b == 0 && plane.c == 0) return out;  // no plane: unchanged
    FixedVectorAdd(out, point, FixedPlaneFootOffset(point, plane));
    return out;
}

FixedVector3* K_ObjectNode::FaceNormal(FixedVector3* out, std::int32_t i) const {
    *out = {};
    if (const K_WalkFace* face = GetFace(i)) {
        const std::int16_t* n = face->WorldNormal();
        *out = {n[0] * kFixedOne, n[1] * kFixedOne, n[2] * kFixedOne};
    }
    return out;
}

std::int32_t K_ObjectNode::CanApply(std::int32_t kind) const {
    // Equal extents allow both kinds. With extent1_ at 0 and extent2_ at 64, kind 1 is allowed and
    // kind 2 refused.
    if (kind == 1 && FixedCompare(extent1_, extent2_) > 0) return 0;
    if (kind == 2 && FixedCompare(extent2_, extent1_) > 0) return 0;
    return 1;
}

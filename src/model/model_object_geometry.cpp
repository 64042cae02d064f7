// K_ModelObject: prism and mesh geometry.  Turns the stored shape into local vertices and into
// walk faces numbered in the fixed polygon order:
//   top:    the top cap (the top ring, ascending) or the top apex fan, n triangles;
//   rows:   the rows of quads from the top down, n faces per row;
//   bottom: the bottom cap (the last ring, descending) or the bottom apex fan.
// Within every row the face at position i spans the outline edge from point i - 1 to point i.
// Rings run from the top (the greater extent; the extent2 end when both are equal) down.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "math/plane_geometry.h"
#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"

namespace {

// Rounds a 16.16 value to the nearest whole number, halves going up: 1.5 gives 2 and -1.5 gives
// -1. The sum is taken in 64 bits because adding 0x8000 near the largest Fixed would overflow 32.
std::int32_t RoundExtent(Fixed value) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) + 0x8000) >> 16);
}

std::int32_t IsDoubleForm(std::int32_t form) {
    return form == kFormDoubleDome || form == kFormSegmentedDoubleDome;
}

}  // namespace

// Returns 1 only when the outline was really changed, so a caller can tell whether its point
// numbers have moved.
std::int32_t PutOutlineInStandingOrder(K_Array* outline) {
    if (!outline || FixedPolygonOrientation(outline) != kTurnCounterClockwise) return 0;
    outline->Reverse();
    // An outline that still reads as counter-clockwise after the reversal has no usable direction;
    // it is put back as it was and reported as unchanged.
    if (FixedPolygonOrientation(outline) != kTurnCounterClockwise) return 1;
    outline->Reverse();
    return 0;
}

// ---- counts and indices ----------------------------------------------------------------------

std::int32_t K_ModelObject::CapCount() const {
    if (!IsPrism()) return -1;
    switch (form_) {
        case kFormFlat:
            return 2;
        case kFormDome:
        case kFormSegmentedDome:
            return 1;
        case kFormDoubleDome:
        case kFormSegmentedDoubleDome:
            return 0;
        default:
            return -1;
    }
}

// A row here includes an apex fan, so a segmented double dome with 3 segments has 6 rows: a fan, 4
// bands of quads and a fan. BuildDomeVertices takes its rings from segments_ for every dome form,
// so a plain dome agrees with the 1 given here only while segments_ is 1.
std::int32_t K_ModelObject::RowCount() const {
    if (!IsPrism()) return -1;
    switch (form_) {
        case kFormFlat:
        case kFormDome:
            return 1;
        case kFormDoubleDome:
            return 2;
        case kFormSegmentedDome:
            return segments_;
        case kFormSegmentedDoubleDome:
            return 2 * segments_;
        default:
            return -1;
    }
}

std::int32_t K_ModelObject::SideFaceCount() const {
    const std::int32_t rows = RowCount();
    if (rows < 0) return -1;
    return OutlinePointCount() * rows;
}

// Slices are not included. For a prism with 4 outline points the flat form gives 4 + 2 = 6, and a
// segmented dome with 3 segments gives 12 + 1 = 13. The -1 of an unknown form is passed on rather
// than added in.
std::int32_t K_ModelObject::FaceCount() const {
    if (IsWorld() || IsGroup()) return 0;
    if (IsMesh()) return meshPolygons_ ? meshPolygons_->Count() : 0;
    if (IsPrism()) {
        const std::int32_t sides = SideFaceCount();
        const std::int32_t caps = CapCount();
        return sides < 0 || caps < 0 ? -1 : sides + caps;
    }
    return -1;
}

std::int32_t K_ModelObject::SliceCount() const {
    if (IsUnbuilt()) return -1;
    return slicePlanes_ ? slicePlanes_->Count() : 0;
}

// Slice polygons are numbered after the faces, so this is also the end of the valid polygon
// numbers that GetFace and GetPolygonNormal accept.
std::int32_t K_ModelObject::PolygonCount() const {
    if (IsUnbuilt()) return -1;
    const std::int32_t faces = FaceCount();
    return faces < 0 ? -1 : faces + SliceCount();
}

// A positive `end` asks for the top cap, anything else for the bottom one. A single dome has its
// apex at the extent1 end and its one cap at the extent2 end, so the cap is on top exactly when
// extent1 is not. Returns -1 where that end is an apex.
std::int32_t K_ModelObject::CapFaceIndex(std::int32_t end) const {
    const std::int32_t caps = CapCount();
    if (caps <= 0) return -1;
    if (end > 0) return caps == 2 || !Extent1OnTop() ? 0 : -1;
    return caps == 2 || Extent1OnTop() ? FaceCount() - 1 : -1;
}

// The result is used as a number as well as a test: it is how many faces come before the first
// side face.
std::int32_t K_ModelObject::HasTopCap() const {
    return CapFaceIndex(1) == 0;
}

// Row 0 is the topmost. With 4 points and an apex on top, position 2 of row 1 is 0 + 4 + 2 = 6;
// under a top cap it would be 7. Neither `i` nor `row` is checked, so the caller must keep them in
// range.
std::int32_t K_ModelObject::SideFaceIndex(std::int32_t i, std::int32_t row) const {
    if (!IsPrism()) return -1;
    return HasTopCap() + row * OutlinePointCount() + i;
}

std::int32_t K_ModelObject::SlicePolygonIndex(std::int32_t j) const {
    if (IsNonGeometric()) return -1;
    return FaceCount() + j;
}

// ---- axes and normals ------------------------------------------------------------------------

FixedVector3 K_ModelObject::ToOutlineAxes(Fixed u, Fixed v, Fixed w) const {
    // All three cases are cyclic shifts of the axes, which keeps the handedness; swapping just two
    // axes would turn the winding of every face built from the result. FromOutlineAxes has to stay
    // the inverse of this table.
    switch (axis_) {
        case 1:
            return {w, u, v};
        case 2:
            return {v, w, u};
        case 3:
            return {u, v, w};
        default:
            return {};
    }
}

FixedPoint2 K_ModelObject::FromOutlineAxes(Fixed x, Fixed y, Fixed z) const {
    switch (axis_) {
        case 1:
            return {y, z};
        case 2:
            return {z, x};
        case 3:
            return {x, y};
        default:
            return {};
    }
}

FixedPoint2 K_ModelObject::OutlinePoint(std::int32_t i) const {
    FixedPoint2 point;
    if (outline_) outline_->Get(i, &point);
    return point;
}

// Gives a zero vector wherever the stored shape alone does not settle the normal: mesh faces, the
// sides of domes, and sides that are offset or too thin. Side normals are not of unit length,
// while cap normals are.
FixedVector3 K_ModelObject::GetPolygonNormal(std::int32_t index) const {
    if (IsNonGeometric()) return {};
    const std::int32_t faces = FaceCount();
    if (index >= 0 && index < faces) {
        if (!IsPrism()) return {};
        if (index == CapFaceIndex(1)) return ToOutlineAxes(0, 0, kFixedOne);
        if (index == CapFaceIndex(-1)) return ToOutlineAxes(0, 0, -kFixedOne);
        // The shape's own checks first: they are cheap, and every face of a large shape asks.
        if (form_ != kFormFlat || RoundExtent(extent1_) == RoundExtent(extent2_) ||
            HasShapeOffsets())
            return {};
        const std::int32_t n = OutlinePointCount();
        const std::int32_t i = index - HasTopCap();
        if (i < 0 || i >= n) return {};
        const FixedPoint2 current = OutlinePoint(i);
        const FixedPoint2 previous = OutlinePoint(i == 0 ? n - 1 : i - 1);
        // The edge turned by a quarter, with the length of the edge. In a square running (0,0),
        // (0,2), (2,2), (2,0), the edge into (0,2) gives (-2, 0), which points away from the
        // square. Reversing the outline would turn these normals inward.
        return ToOutlineAxes(FixedSub(previous.y, current.y), FixedSub(current.x, previous.x), 0);
    }
    if (index >= faces && index < PolygonCount()) {
        // An index that gets here lies below PolygonCount but not below the face count, so there
        // is at least one slice and slicePlanes_ is set.
        const auto* plane =
            static_cast<const K_FixedPlane*>(slicePlanes_->PointerAt(index - faces));
        return plane ? plane->ReversedNormal() : FixedVector3{};
    }
    return {};
}

// ---- validity --------------------------------------------------------------------------------

std::int32_t K_ModelObject::ShapeVertexCount() const {
    // The count is clamped to one past the limit, so a total too large for 32 bits still compares
    // as too many instead of wrapping to a small number.
    const std::int64_t count = PrismShapeCounts(OutlinePointCount()).vertices;
    return count > kMaxShapeVertices ? kMaxShapeVertices + 1 : static_cast<std::int32_t>(count);
}

// Each side polygon is counted with four corners (a dome's top row has three) and each cap with
// every outline point.
ShapeCounts K_ModelObject::PrismShapeCounts(std::int64_t points) const {
    // The arithmetic stays in 64 bits because these counts are taken before the shape has been
    // checked against its limits.
    ShapeCounts counts;
    const std::int64_t n = points;
    const std::int64_t s = segments_;
    if (form_ == kFormFlat) {
        counts.vertices = 2 * n;
    } else {
        // One dome has s - 1 rings between the full outline and its apex, plus the apex. With n =
        // 4 and s = 3 that is 9, so a single dome has 4 + 9 = 13 vertices and a double one 4 + 18
        // = 22. BuildDomeVertices must allocate the same number.
        const std::int64_t perDome = (s - 1) * n + 1;
        counts.vertices = n + (IsDoubleForm(form_) ? 2 : 1) * perDome;
    }
    const std::int64_t rows = std::max<std::int64_t>(RowCount(), 0);
    // Two caps are allowed for in every form, so for domes this is an upper bound: 14 for a single
    // dome with n = 4 and 3 rows, which really has 13 faces.
    counts.polygons = n * rows + 2;
    counts.corners = 4 * n * rows + 2 * n;
    counts.outlinePoints = n;
    return counts;
}

ShapeCounts K_ModelObject::ShapeCountsOfRead() const {
    ShapeCounts counts;
    if (IsPrism()) {
        counts = PrismShapeCounts(OutlinePointCount());
        // A shape past the bounds is never built.
        if (counts.vertices > kMaxShapeVertices || counts.polygons > kMaxShapeVertices)
            counts = ShapeCounts{};
    } else if (IsMesh() && meshVertices_ && meshPolygons_) {
        counts.vertices = meshVertices_->Count();
        counts.polygons = meshPolygons_->Count();
        counts.lists = counts.polygons;
        for (std::int32_t p = 0; p < meshPolygons_->Count(); ++p) {
            const auto* indices = static_cast<const K_Array*>(meshPolygons_->PointerAt(p));
            counts.corners += indices ? indices->Count() : 0;
        }
    }
    // Slices are counted for every type, even when the shape's own counts were cleared above.
    counts.slices = slicePlanes_ ? slicePlanes_->Count() : 0;
    return counts;
}

// One bad polygon rejects the whole mesh. BuildMeshFaces relies on this and does no checks of its
// own on the polygon lists. A mesh with no polygons passes.
std::int32_t K_ModelObject::IsValidMesh() const {
    if (!meshVertices_ || !meshPolygons_) return 0;
    if (meshVertices_->ElementSize() != sizeof(FixedVector3) ||
        meshPolygons_->ElementSize() != kPointerSize)
        return 0;
    const std::int32_t vertexCount = meshVertices_->Count();
    if (vertexCount > kMaxShapeVertices || PolygonCount() > kMaxShapeVertices) return 0;
    for (std::int32_t p = 0; p < meshPolygons_->Count(); ++p) {
        const auto* indices = static_cast<const K_Array*>(meshPolygons_->PointerAt(p));
        if (!indices || indices->ElementSize() != 2 || indices->Count() < 3) return 0;
        for (std::int32_t k = 0; k < indices->Count(); ++k) {
            // Indices are signed 16-bit values, so a stored value above 32767 reads as negative
            // and is refused here.
            std::int16_t index = 0;
            indices->Get(k, &index);
            if (index < 0 || index >= vertexCount) return 0;
        }
    }
    return 1;
}

// BuildGeometry builds nothing for a shape that fails this. Worlds and groups pass at once because
// they have no prism or mesh of their own to check.
std::int32_t K_ModelObject::IsValid() const {
    if (IsWorld() || IsGroup()) return 1;
    if (IsMesh()) return IsValidMesh();
    if (!IsPrism()) return 0;
    if (axis_ < 1 || axis_ > 3 || form_ < kFormFlat || form_ > kFormSegmentedDoubleDome) return 0;
    if (!outline_ || outline_->ElementSize() != sizeof(FixedPoint2) || outline_->Count() < 3)
        return 0;
    // The dome builder divides by the segment count and makes segments_ - 1 rings, so zero or less
    // would break both.
    if (form_ != kFormFlat && segments_ < 1) return 0;
    // Widened before multiplying so that a huge outline cannot overflow. The builders store
    // corners and face numbers in 16 bits, so kMaxShapeVertices must stay within what a signed
    // 16-bit value can hold.
    const std::int64_t polygons = static_cast<std::int64_t>(outline_->Count()) * RowCount() + 2;
    return ShapeVertexCount() <= kMaxShapeVertices && polygons + SliceCount() <= kMaxShapeVertices;
}

// ---- walk nodes ------------------------------------------------------------------------------

std::int32_t K_ModelObject::WalkNodeCount() const {
    if (walkNodeList_) return walkNodeList_->Count();
    return walkNode_ ? 1 : 0;
}

WalkNode* K_ModelObject::WalkNodeAt(std::int32_t i) const {
    if (walkNodeList_) return static_cast<WalkNode*>(walkNodeList_->PointerAt(i));
    return i == 0 ? walkNode_ : nullptr;
}

// Takes ownership of the node: if it cannot be stored it is freed here, and the caller must not
// use it after a failure. A null node is reported as out of memory, so the result of WalkNode::New
// can be passed straight in.
std::int32_t K_ModelObject::AddWalkNode(WalkNode* node) {
    if (!node) return kArrayNoMemory;
    if (!walkNodeList_ && !walkNode_) {
        walkNode_ = node;
        return kArrayOk;
    }
    // A single node is held directly in walkNode_; a list is made only when a second one arrives.
    // The first node moves to the front of the list and walkNode_ is cleared, so that it is not
    // held in two places.
    if (!walkNodeList_) {
        walkNodeList_ = NewArray(0, kPointerSize, 4);
        if (!walkNodeList_ || walkNodeList_->AppendPointer(walkNode_) < 0) {
            node->Free();
            return kArrayNoMemory;
        }
        walkNode_ = nullptr;
    }
    if (walkNodeList_->AppendPointer(node) < 0) {
        node->Free();
        return kArrayNoMemory;
    }
    return kArrayOk;
}

// The nodes go before the list, since both the count and the lookup read the list. Clearing both
// pointers leaves the object ready for AddWalkNode to start again.
void K_ModelObject::FreeWalkNodes() {
    for (std::int32_t i = 0; i < WalkNodeCount(); ++i) {
        if (WalkNode* node = WalkNodeAt(i)) node->Free();
    }
    if (walkNodeList_) walkNodeList_->Destroy();
    walkNodeList_ = nullptr;
    walkNode_ = nullptr;
}

// A valid polygon number can still give null, because a face that a slice cuts away whole is not
// made although its number stays reserved.
K_WalkFace* K_ModelObject::GetFace(std::int32_t index) const {
    if (index < 0 || index >= PolygonCount()) return nullptr;
    for (std::int32_t i = 0; i < WalkNodeCount(); ++i) {
        if (K_WalkFace* face = WalkNodeAt(i)->FindFaceByIndex(index)) return face;
    }
    return nullptr;
}

void K_ModelObject::UpdateBoxes() {
    // While updates are deferred the request is only noted, and any number of requests become one
    // update in EndDeferredBoxes.
    if (boxesDeferred_ > 0) {
        boxesPending_ = true;
        return;
    }
    WalkBox local;
    WalkBox world;
    for (std::int32_t i = 0; i < WalkNodeCount(); ++i) {
        WalkNode* node = WalkNodeAt(i);
        if (!node) continue;
        node->ComputeBounds(kWalkLocalBox);
        node->ExtendBounds(&local, kWalkLocalBox);
        // The transform is brought up to date before the world box is taken, so that box does not
        // come from an old position. The local box does not wait for it.
        node->UpdateTransform();
        node->ComputeBounds(kWalkWorldBox);
        node->ExtendBounds(&world, kWalkWorldBox);
    }
    localBounds_ = local;
    worldBounds_ = world;
}

void K_ModelObject::EndDeferredBoxes() {
    // Deferrals nest: with a count of 2 the first call only lowers it to 1, and the second reaches
    // 0 and goes on to the update. The pending flag is cleared before UpdateBoxes runs, and
    // nothing happens if no update was asked for.
    if (boxesDeferred_ > 0 && --boxesDeferred_ > 0) return;
    if (!boxesPending_) return;
    boxesPending_ = false;
    UpdateBoxes();
}

// ---- building --------------------------------------------------------------------------------

void K_ModelObject::BuildGeometry() {
    // The old nodes and the surfaces' lists of faces are dropped together and before any early
    // return, so no surface keeps a face of a freed node, even if the new shape turns out to be
    // invalid.
    FreeWalkNodes();
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i))) surface->ClearFaces();
    }
    // A world gets one empty node and no faces of its own.
    if (IsWorld()) {
        AddWalkNode(WalkNode::New(this));
        return;
    }
    if (!IsPrism() && !IsMesh()) return;
    localBounds_ = WalkBox{};
    if (!IsValid() || !localVertices_) {
        // A shape that cannot be built safely gets no vertices and no faces.
        if (localVertices_) localVertices_->SetCount(0);
        return;
    }
    if (IsMesh()) {
        BuildMeshFaces();
        return;
    }
    // This may reverse the stored outline itself, not a copy, so it has to come before the
    // vertices: vertex order, face numbers and side normals all follow the order left here.
    PutOutlineInStandingOrder(outline_);
    PrismRingLayout layout;
    const std::int32_t result =
        form_ == kFormFlat ? BuildFlatVertices(&layout) : BuildDomeVertices(&layout);
    if (result == kArrayOk) BuildPrismFaces(layout);
}

// Writes two rings of n vertices, the top one first, whichever extent that is. With n = 4 and
// extent2 on top, the extent2 ring takes vertices 0 to 3 and the extent1 ring 4 to 7.
// BuildPrismFaces counts on this order.
std::int32_t K_ModelObject::BuildFlatVertices(PrismRingLayout* layout) {
    const std::int32_t n = OutlinePointCount();
    const std::int32_t result = localVertices_->SetCount(2 * n);
    if (result != kArrayOk) return result;
    *layout = {n, 1, 1, 1};
    const std::int32_t ring1 = Extent1OnTop() ? 0 : n;
    const std::int32_t ring2 = Extent1OnTop() ? n : 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const FixedPoint2 p = OutlinePoint(j);
        const FixedVector3 at1 =
            ToOutlineAxes(FixedAdd(p.x, offset1_.x), FixedAdd(p.y, offset1_.y), extent1_);
        const FixedVector3 at2 =
            ToOutlineAxes(FixedAdd(p.x, offset2_.x), FixedAdd(p.y, offset2_.y), extent2_);
        localVertices_->Set(ring1 + j, &at1);
        localVertices_->Set(ring2 + j, &at2);
    }
    return kArrayOk;
}

// The outline is scaled about the origin of its own axes and only then moved, so the offset is not
// shrunk along with the ring. `destination` is the first of n consecutive vertices, which must
// already be allocated.
void K_ModelObject::PlaceRing(std::int32_t destination, const FixedPoint2& offset, Fixed height,
                              Fixed scale) {
    for (std::int32_t j = 0; j < OutlinePointCount(); ++j) {
        const FixedPoint2 p = OutlinePoint(j);
        const FixedVector3 vertex = ToOutlineAxes(FixedAdd(FixedMul(p.x, scale), offset.x),
                                                  FixedAdd(FixedMul(p.y, scale), offset.y), height);
        localVertices_->Set(destination + j, &vertex);
    }
}

// Vertices run from the top down: an upper apex at 0, then the rings, then a lower apex at the
// end. For a double dome with n = 4 and s = 3 the apex is 0, the upper rings start at 1 and 5, the
// full outline at 9, the lower rings at 13 and 17, and the lower apex is 21.
std::int32_t K_ModelObject::BuildDomeVertices(PrismRingLayout* layout) {
    const std::int32_t n = OutlinePointCount();
    const std::int32_t s = segments_;
    const bool isDouble = IsDoubleForm(form_);
    const bool e1Top = Extent1OnTop();
    const Fixed eTop = e1Top ? extent1_ : extent2_;
    const Fixed eBottom = e1Top ? extent2_ : extent1_;
    const FixedPoint2 oTop = e1Top ? offset1_ : offset2_;
    const FixedPoint2 oBottom = e1Top ? offset2_ : offset1_;
    const bool upper = isDouble || e1Top;
    const bool lower = isDouble || !e1Top;
    const Fixed segmentsFixed = s * kFixedOne;
    const Fixed two = 2 * kFixedOne;

    // The reference ring is the one with the unscaled outline. A single dome has it at the extent2
    // end; a double dome has it halfway between the ends, with the offset halfway too.
    Fixed eRef = extent2_;
    FixedPoint2 oRef = offset2_;
    if (isDouble) {
        eRef = FixedDiv(FixedAdd(extent1_, extent2_), two);
        oRef = {FixedDiv(FixedAdd(offset1_.x, offset2_.x), two),
                FixedDiv(FixedAdd(offset1_.y, offset2_.y), two)};
    }
    // The height of one dome: half the whole height for a double dome, all of it for a single one.
    // Extents 0 and 6 with 3 segments give steps of 1 and 2 respectively.
    const Fixed reach = isDouble ? FixedSub(eTop, eRef) : FixedSub(eTop, eBottom);
    const FixedPoint2 oFrom = isDouble ? oRef : oBottom;
    const FixedPoint2 q{FixedDiv(FixedSub(oTop.x, oFrom.x), segmentsFixed),
                        FixedDiv(FixedSub(oTop.y, oFrom.y), segmentsFixed)};
    const Fixed p = FixedDiv(reach, segmentsFixed);

    const std::int32_t perDome = (s - 1) * n + 1;
    const std::int32_t count = n + (isDouble ? 2 : 1) * perDome;
    const std::int32_t result = localVertices_->SetCount(count);
    if (result != kArrayOk) return result;
    *layout = {n, isDouble ? 2 * s - 2 : s - 1, static_cast<std::uint8_t>(!upper),
               static_cast<std::uint8_t>(!lower)};

    // The scale of a ring at height h: sqrt(1 - t * t), t the height's share of the dome.
    auto ringScale = [&](Fixed h) {
        // The share is negative in a dome that hangs down, but squaring removes the sign, so both
        // directions use one formula. At a third of the height the scale is sqrt(8/9), about 0.94;
        // at two thirds it is sqrt(5/9), about 0.75.
        const double t = FixedToDouble(FixedSub(h, eRef)) / FixedToDouble(reach);
        return DoubleToFixed(SafeSqrt(1.0 - t * t));
    };
    // The rings of one dome from the reference ring towards its apex, upward or downward;
    // ring i goes to `indexOf(i)`.
    auto placeDome = [&](bool upward, auto indexOf) {
        const Fixed heightStep = upward ? p : FixedNegate(p);
        const FixedPoint2 offsetStep = upward ? q : FixedPoint2{FixedNegate(q.x), FixedNegate(q.y)};
        Fixed h = eRef;
        FixedPoint2 o = oRef;
        // The loop stops one step short of the apex. The apex is written separately from the
        // stored extent and offset, so rounding that builds up in the steps does not shift it.
        for (std::int32_t i = 1; i < s; ++i) {
            h = FixedAdd(h, heightStep);
            o = FixedPointAdd(o, offsetStep);
            PlaceRing(indexOf(i), o, h, ringScale(h));
        }
    };
    // With an upper dome its apex and smaller rings come first, so the reference ring starts after
    // perDome vertices. Without one it is the top ring and starts at 0.
    const std::int32_t reference = upper ? perDome : 0;
    PlaceRing(reference, oRef, eRef, kFixedOne);
    if (upper) {
        // Upper rings are placed from the reference ring upward, so their indices fall: with n = 4
        // and perDome = 9, ring 1 starts at 5 and ring 2 at 1, just after the apex.
        placeDome(true, [&](std::int32_t i) { return perDome - i * n; });
        const FixedVector3 apex = ToOutlineAxes(oTop.x, oTop.y, eTop);
        localVertices_->Set(0, &apex);
    }
    if (lower) {
        placeDome(false, [&](std::int32_t i) { return reference + i * n; });
        const FixedVector3 apex = ToOutlineAxes(oBottom.x, oBottom.y, eBottom);
        localVertices_->Set(count - 1, &apex);
    }
    return kArrayOk;
}

// Turns the ring layout into faces, walking the rings from the top with `r` as the first vertex of
// the current ring. Neighbouring faces run along their shared edge in opposite directions, so
// every corner order below must change together or not at all.
void K_ModelObject::BuildPrismFaces(const PrismRingLayout& layout) {
    WalkNode* node = WalkNode::New(this);
    if (AddWalkNode(node) != kArrayOk) return;
    K_Array* indices = NewArray(0, 2, 4);
    if (!indices) return;
    const std::int32_t n = layout.pointsPerRing;
    std::int16_t face = 0;
    auto add = [indices](std::int32_t corner) {
        const auto index = static_cast<std::int16_t>(corner);
        indices->Append(&index);
    };
    // A face that the first slice cuts away whole is not made (the polygon keeps its number).
    K_Array* sliceDistances = node->FirstSliceDistances();
    // FindSurface, with the polygons counted once: making faces changes neither the shape nor
    // its surfaces.
    const std::int32_t polygons = IsNonGeometric() || !surfaces_ ? 0 : PolygonCount();
    auto surfaceOf = [this, polygons](std::int16_t polygon) {
        return polygon >= 0 && polygon < polygons
                   ? static_cast<K_Surface*>(surfaces_->PointerAt(polygon))
                   : nullptr;
    };
    // The number advances whether or not the face was made, which keeps later faces in step with
    // SideFaceIndex and the surface list. The one index array is reused for each face, so AddFace
    // must not hold on to it.
    auto emit = [&]() {
        if (!sliceDistances || !WalkNode::CutAwayWhole(indices, sliceDistances))
            node->AddFace(indices, face, surfaceOf(face));
        ++face;
        indices->SetCount(0);
    };
    // The side faces are most of a large shape's: their corners are written in place.
    auto emitCorners = [&](std::initializer_list<std::int32_t> corners) {
        if (indices->SetCount(static_cast<std::int32_t>(corners.size())) == kArrayOk) {
            auto* at = static_cast<std::int16_t*>(indices->Data());
            for (const std::int32_t corner : corners)
                *at++ = static_cast<std::int16_t>(corner);
        }
        emit();
    };
    // The vertex before position i of the ring starting at r (wrapping to the ring's last).
    auto previous = [n](std::int32_t r, std::int32_t i) { return i == 0 ? r + n - 1 : r + i - 1; };

    std::int32_t r = 0;
    if (layout.topCap) {
        for (std::int32_t i = 0; i < n; ++i)
            add(r + i);
        emit();
    } else {
        // Vertex 0 is the apex, so the first ring starts at 1. With n = 4 the first triangle is 0,
        // 4, 1. This fan is row 0 of the sides.
        r = 1;
        for (std::int32_t i = 0; i < n; ++i)
            emitCorners({0, previous(r, i), r + i});
    }
    for (std::int32_t band = 0; band < layout.bands; ++band) {
        // Each quad takes its upper edge backward and its lower edge forward. With n = 4 and r =
        // 0, position 0 gives 0, 3, 7, 4 and position 1 gives 1, 0, 4, 5.
        for (std::int32_t i = 0; i < n; ++i)
            emitCorners({r + i, previous(r, i), previous(r, i) + n, r + i + n});
        r += n;
    }
    if (layout.bottomCap) {
        // Runs backward so that the cap faces the other way from the top one: with n = 4 and r = 4
        // its corners are 7, 6, 5, 4.
        for (std::int32_t i = n - 1; i >= 0; --i)
            add(r + i);
        emit();
    } else {
        // After the last band `r` is the lowest ring, so r + n is the vertex just after it, the
        // lower apex.
        for (std::int32_t i = 0; i < n; ++i)
            emitCorners({r + i, previous(r, i), r + n});
    }
    indices->Destroy();
    if (sliceDistances) sliceDistances->Destroy();
    // Slices cut the faces next, and take the bounds of what they leave (Rebuild).
    if (SliceCount() > 0) return;
    node->ComputeBounds(kWalkLocalBox);
    WalkBox box;
    node->ExtendBounds(&box, kWalkLocalBox);
    localBounds_ = box;
}

// The stored vertices are copied, so work on localVertices_ leaves the mesh definition alone. Each
// face takes its number from its place in the polygon list, which also picks its surface.
void K_ModelObject::BuildMeshFaces() {
    if (meshVertices_->CopyTo(localVertices_) != kArrayOk) return;
    WalkNode* node = WalkNode::New(this);
    if (AddWalkNode(node) != kArrayOk) return;
    for (std::int32_t i = 0; i < meshPolygons_->Count(); ++i) {
        const auto* indices = static_cast<const K_Array*>(meshPolygons_->PointerAt(i));
        node->AddFace(indices, static_cast<std::int16_t>(i), FindSurface(i));
    }
    node->ComputeBounds(kWalkLocalBox);
    WalkBox box;
    node->ExtendBounds(&box, kWalkLocalBox);
    localBounds_ = box;
}

// Visits world vertices by way of the faces, so vertices that no face uses are left out and shared
// ones come up once per face: an uncut box gives 24 visits for its 8 vertices. The visitor returns
// true to stop early.
void K_ModelObject::ForEachFaceVertex(bool (*visit)(const FixedVector3& vertex, void* context),
                                      void* context) const {
    if (!worldVertices_) return;
    for (std::int32_t n = 0; n < WalkNodeCount(); ++n) {
        const WalkNode* node = WalkNodeAt(n);
        for (std::int32_t f = 0; f < node->FaceCount(); ++f) {
            const K_Array* indices = node->FaceAt(f)->VertexIndices();
            for (std::int32_t k = 0; indices && k < indices->Count(); ++k) {
                std::int16_t index = 0;
                indices->Get(k, &index);
                if (index < 0 || index >= worldVertices_->Count()) continue;
                FixedVector3 vertex;
                worldVertices_->Get(index, &vertex);
                if (visit(vertex, context)) return;
            }
        }
    }
}

// The box starts inside out, so the first point sets both corners. If nothing is visited, or the
// object is a world, it stays that way, with the minimum above the maximum, and the caller must be
// ready for that.
void K_ModelObject::GetBounds(FixedVector3* minimum, FixedVector3* maximum) const {
    constexpr Fixed kFar = 32767 * kFixedOne;
    *minimum = {kFar, kFar, kFar};
    *maximum = {-kFar, -kFar, -kFar};
    struct Box {
        FixedVector3* low;
        FixedVector3* high;
    } box{minimum, maximum};
    // Captures nothing, so that it can be passed as a plain function pointer; the box travels
    // through `context` instead. It returns false so that every vertex is visited.
    auto widen = [](const FixedVector3& point, void* context) {
        auto* b = static_cast<Box*>(context);
        for (std::int32_t i = 0; i < 3; ++i) {
            if (point[i] < (*b->low)[i]) (*b->low)[i] = point[i];
            if (point[i] > (*b->high)[i]) (*b->high)[i] = point[i];
        }
        return false;
    };
    // A group has no vertices of its own: its box is built from the two corners of each child's
    // box, and nested groups are handled by the recursion.
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i) {
            FixedVector3 low;
            FixedVector3 high;
            ChildAt(i)->GetBounds(&low, &high);
            widen(low, &box);
            widen(high, &box);
        }
    } else if (IsPrism() || IsMesh()) {
        ForEachFaceVertex(widen, &box);
    }
}

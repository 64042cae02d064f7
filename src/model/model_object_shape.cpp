// K_ModelObject: shape edits and the surface slots.  Slot i of `surfaces_` holds the surface of
// polygon i.  Every edit that changes how many polygons there are, or where they stand in the
// numbering, moves the slots with them: new polygons get empty slots, and the surfaces of
// polygons that disappear lose their links and are disposed.  Where slots change in every row,
// the rows are handled from the last back to the first, so that the indices of the rows not yet
// handled stay valid.
#include <utility>

#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "model/walk_face.h"

namespace {

// Unlinks a surface that leaves its slot, detaches it from its walk faces and disposes it.
void DiscardSurface(K_Surface* surface) {
    // An empty slot is ordinary, since surfaces are made on demand, so callers pass slot contents
    // without checking.
    if (!surface) return;
    surface->Disconnect(nullptr, nullptr, -1);
    // The walk faces outlive their surface, so their pointers to it are cleared before it is
    // disposed.
    for (std::int32_t i = 0; i < surface->FaceCount(); ++i) {
        if (K_WalkFace* face = surface->FaceAt(i)) face->SetSurface(nullptr);
    }
    surface->Dispose();
}

}  // namespace

// ---- slots -----------------------------------------------------------------------------------

std::int32_t K_ModelObject::EnsureSurfaceSlots(std::int32_t count) {
    // Brings the surface slots to exactly `count`, discarding surfaces past the end when it
    // shrinks. Plane records are trimmed to the same limit but not extended, because a missing
    // record already reads as no plane.
    if (count < 0) return kArrayBadIndex;
    DropSourcePlanesFrom(count);
    if (!surfaces_) {
        surfaces_ = NewArray(count, kPointerSize, 4);
        return surfaces_ ? kArrayOk : kArrayNoMemory;
    }
    const std::int32_t old = surfaces_->Count();
    // SetCount would drop these pointers along with the slots, so the surfaces are discarded while
    // they can still be reached.
    for (std::int32_t i = count; i < old; ++i)
        DiscardSurface(static_cast<K_Surface*>(surfaces_->PointerAt(i)));
    const std::int32_t result = surfaces_->SetCount(count);
    if (result != kArrayOk) return result;
    // Added slots are written as null explicitly, because GetSurface takes a null slot to mean
    // that no surface has been made yet.
    const void* none = nullptr;
    for (std::int32_t i = old; i < count; ++i)
        surfaces_->Set(i, &none);
    return kArrayOk;
}

// Lookup without side effects: unlike GetSurface it neither creates the slot array nor a surface,
// so null can also mean that none has been made yet.
K_Surface* K_ModelObject::FindSurface(std::int32_t i) const {
    if (IsNonGeometric() || i < 0 || i >= PolygonCount() || !surfaces_) return nullptr;
    return static_cast<K_Surface*>(surfaces_->PointerAt(i));
}

// Returns the surface of polygon i and makes it on first use. The slots are first matched to
// PolygonCount(), so a call can also discard surfaces and planes beyond the last polygon. Null
// means a bad index, a non-geometric object or a failed allocation.
K_Surface* K_ModelObject::GetSurface(std::int32_t i) {
    if (IsNonGeometric() || i < 0 || i >= PolygonCount()) return nullptr;
    if (EnsureSurfaceSlots(PolygonCount()) != kArrayOk) return nullptr;
    if (auto* existing = static_cast<K_Surface*>(surfaces_->PointerAt(i))) return existing;
    K_Surface* surface = NewSurface();
    if (!surface) return nullptr;
    surface->Init(this);
    // The links go both ways, face to surface and surface to face, which is what DiscardSurface
    // undoes. Without a walk face the surface is still kept in the slot, but gets no geometry
    // here.
    if (K_WalkFace* face = GetFace(i)) {
        face->SetSurface(surface);
        surface->AddFace(face);
        surface->SetGeometry(face->LocalNormal(), face->VertexIndices(), localVertices_);
    }
    surfaces_->Set(i, &surface);
    surface->NoteSlot(i);
    return surface;
}

// Planes shift even when there is no surface array, since the two arrays are made independently.
// Inserting repeatedly at the same index pushes the later slots up: at 4 with count 2, old slot 4
// becomes slot 6.
void K_ModelObject::InsertNullSlots(std::int32_t at, std::int32_t count) {
    ShiftSourcePlanes(at, count);
    if (!surfaces_) return;
    const void* none = nullptr;
    for (std::int32_t k = 0; k < count; ++k)
        surfaces_->Insert(at, &none);
}

void K_ModelObject::RemoveSlots(std::int32_t at, std::int32_t count) {
    // A negative shift takes the end of the removed range, not its start: at 4 with count 2 this
    // passes 6 and -2, which deletes records 5 and 4.
    ShiftSourcePlanes(at + count, -count);
    if (!surfaces_) return;
    // Deleting moves the next slot down into `at`, so the index stays put. The bound ends the loop
    // early when there are fewer slots than polygons.
    for (std::int32_t k = 0; k < count && at < surfaces_->Count(); ++k) {
        DiscardSurface(static_cast<K_Surface*>(surfaces_->PointerAt(at)));
        surfaces_->Delete(at);
    }
}

void K_ModelObject::DisconnectPolygon(std::int32_t polygon) {
    DisconnectSurfaces(polygon, nullptr, -1, -1);
}

// ---- prism shape -----------------------------------------------------------------------------

void K_ModelObject::AddToExtents(Fixed d1, Fixed d2) {
    if (!IsPrism()) return;
    extent1_ = FixedAdd(extent1_, d1);
    extent2_ = FixedAdd(extent2_, d2);
    Rebuild();
}

void K_ModelObject::AddToShapeValues(Fixed a, Fixed b, Fixed c, Fixed d) {
    if (!IsPrism()) return;
    offset1_ = {FixedAdd(offset1_.x, a), FixedAdd(offset1_.y, b)};
    offset2_ = {FixedAdd(offset2_.x, c), FixedAdd(offset2_.y, d)};
    Rebuild();
}

// The number of outline points stays the same, so no slots have to move before the rebuild.
void K_ModelObject::MoveOutlinePoint(std::int32_t i, Fixed du, Fixed dv) {
    if (!IsPrism() || i < 0 || i >= OutlinePointCount()) return;
    auto* point = static_cast<FixedPoint2*>(outline_->ElementAt(i));
    *point = {FixedAdd(point->x, du), FixedAdd(point->y, dv)};
    Rebuild();
}

void K_ModelObject::MoveOutlineEdge(std::int32_t i, Fixed du, Fixed dv) {
    const std::int32_t n = OutlinePointCount();
    if (!IsPrism() || i < 0 || i >= n) return;
    // Edge i joins point i to the one after it, and the last edge closes the outline: with 4
    // points, edge 3 moves points 3 and 0.
    for (const std::int32_t k : {i, i + 1 == n ? 0 : i + 1}) {
        auto* point = static_cast<FixedPoint2*>(outline_->ElementAt(k));
        *point = {FixedAdd(point->x, du), FixedAdd(point->y, dv)};
    }
    Rebuild();
}

void K_ModelObject::InsertOutlinePoint(std::int32_t i, const FixedPoint2& point) {
    const std::int32_t n = OutlinePointCount();
    if (!IsPrism() || i < 0 || i > n) return;
    // Inserting at n appends, and the side being split is then side 0, while the new slot still
    // goes in at side n. With 4 points and i = 4, side 0 is disconnected and the empty slot enters
    // at side 4.
    const std::int32_t split = i == n ? 0 : i;
    for (std::int32_t row = RowCount() - 1; row >= 0; --row) {
        DisconnectPolygon(SideFaceIndex(split, row));
        InsertNullSlots(SideFaceIndex(i, row), 1);
    }
    // The point goes in after the loop, so the outline keeps its old point count while the sides
    // of the rows are being located.
    outline_->Insert(i, &point);
    Rebuild();
}

void K_ModelObject::DeleteOutlinePoint(std::int32_t i) {
    const std::int32_t n = OutlinePointCount();
    // An outline keeps at least three points; a deletion that would leave two is refused.
    if (!IsPrism() || i < 0 || i >= n || n <= 3) return;
    const std::int32_t next = i + 1 == n ? 0 : i + 1;
    for (std::int32_t row = RowCount() - 1; row >= 0; --row) {
        // Both sides i and `next` are disconnected, but just side i loses its slot. Side `next`
        // keeps its surface and takes over the place of the two.
        DisconnectPolygon(SideFaceIndex(i, row));
        DisconnectPolygon(SideFaceIndex(next, row));
        RemoveSlots(SideFaceIndex(i, row), 1);
    }
    outline_->Delete(i);
    Rebuild();
}

// Adds copies of the last point, with empty slots for their sides. It does not rebuild; that is
// left to a later call, such as MoveOutlinePoint.
void K_ModelObject::AppendOutlinePoints(std::int32_t count) {
    const std::int32_t m = OutlinePointCount();
    if (!IsPrism() || count < 0 || m < 1) return;
    const FixedPoint2 last = OutlinePoint(m - 1);
    for (std::int32_t k = 0; k < count; ++k) {
        for (std::int32_t row = RowCount() - 1; row >= 0; --row)
            InsertNullSlots(SideFaceIndex(m, row), 1);
        outline_->Insert(m, &last);
    }
}

void K_ModelObject::RemoveTrailingOutlinePoints(std::int32_t count) {
    const std::int32_t n = OutlinePointCount();
    if (!IsPrism() || count < 0 || count > n - 3) return;
    // Repeated deletion at `first` eats the tail: with 8 points and count 3, index 5 is deleted
    // three times and points 0 to 4 remain. Like AppendOutlinePoints, this does not rebuild.
    const std::int32_t first = n - count;
    for (std::int32_t k = 0; k < count; ++k) {
        for (std::int32_t row = RowCount() - 1; row >= 0; --row)
            RemoveSlots(SideFaceIndex(first, row), 1);
        outline_->Delete(first);
    }
}

void K_ModelObject::FlipApex() {
    if (!IsPrism()) return;
    if (form_ == kFormDome || form_ == kFormSegmentedDome) {
        const std::int32_t faces = FaceCount();
        const std::int32_t cap = Extent1OnTop() ? faces - 1 : 0;
        // The cap of a single dome is at one end of the face numbering and goes to the other: with
        // 5 faces, 4 becomes 0 and 0 becomes 4. Slots of slices, which come after the faces, end
        // up where they were.
        const std::int32_t flipped = faces - cap - 1;
        if (surfaces_) {
            // The pointer is moved by hand rather than with RemoveSlots, which would dispose the
            // surface.
            void* surface = surfaces_->PointerAt(cap);
            surfaces_->Delete(cap);
            surfaces_->Insert(flipped, &surface);
        }
        SourcePlane plane;
        // Read before the shifts, because the first one deletes the cap's record. If the cap had
        // no plane, its new place needs no write: it already reads as empty.
        const bool capKeptPlane = GetSourcePlane(cap, &plane);
        ShiftSourcePlanes(cap + 1, -1);
        ShiftSourcePlanes(flipped, 1);
        if (capKeptPlane) SetSourcePlane(flipped, plane);
    }
    std::swap(extent1_, extent2_);
    std::swap(offset1_, offset2_);
    Rebuild();
}

// Adds or removes the slot of one cap and switches between kFormFlat and kFormDome. The dome must
// have one segment. Like the two steps below, it leaves the rebuild to SetPrismForm.
void K_ModelObject::SetCapForm(std::int32_t flat) {
    const std::int32_t faces = FaceCount();
    if (flat) {
        InsertNullSlots(Extent1OnTop() ? 0 : faces, 1);
        form_ = kFormFlat;
    } else {
        RemoveSlots(Extent1OnTop() ? 0 : faces - 1, 1);
        form_ = kFormDome;
    }
}

void K_ModelObject::SetDoubleDome(std::int32_t isDouble) {
    const std::int32_t faces = FaceCount();
    if (isDouble) {
        const std::int32_t cap = Extent1OnTop() ? faces - 1 : 0;
        RemoveSlots(cap, 1);
        // The cap gives way to a second set of sides as large as the first. With 5 faces, one cap
        // goes and 4 slots come in, making 8; the way back removes half of the 8 and inserts one
        // cap slot.
        InsertNullSlots(cap, faces - 1);
        form_ = form_ == kFormDome ? kFormDoubleDome : kFormSegmentedDoubleDome;
    } else {
        const std::int32_t half = faces >> 1;
        const std::int32_t cap = Extent1OnTop() ? half : 0;
        RemoveSlots(cap, half);
        InsertNullSlots(cap, 1);
        form_ = form_ == kFormDoubleDome ? kFormDome : kFormSegmentedDome;
    }
}

void K_ModelObject::SetSegments(std::int32_t segments) {
    const bool isDouble = form_ == kFormDoubleDome || form_ == kFormSegmentedDoubleDome;
    const std::int32_t n = OutlinePointCount();
    const bool fromTop = Extent1OnTop() || isDouble;
    // Rows change next to the cap, or in the middle of a double dome. With the cap at index 0 that
    // is slot 1; otherwise it is the end of the first n * segments_ sides.
    std::int32_t at = fromTop ? n * segments_ : 1;
    std::int32_t count = n * (segments - segments_);
    if (count < 0) {
        count = -count;
        if (fromTop) at -= count;
    }
    // Doubled only after `at` has been moved back by one half's share. For a double dome with 4
    // points going from 3 segments to 2, `at` goes from 12 to 8 and slots 8 to 15 go, the middle
    // of 24.
    if (isDouble) count *= 2;
    if (segments_ < segments) {
        InsertNullSlots(at, count);
    } else {
        RemoveSlots(at, count);
    }
    segments_ = static_cast<std::int16_t>(segments);
    // The form follows the count: one segment selects the plain forms, more select the segmented
    // ones. SetPrismForm therefore compares just the kind and the segment count.
    if (segments == 1) {
        if (form_ == kFormSegmentedDome) form_ = kFormDome;
        if (form_ == kFormSegmentedDoubleDome) form_ = kFormDoubleDome;
    } else {
        if (form_ == kFormDome) form_ = kFormSegmentedDome;
        if (form_ == kFormDoubleDome) form_ = kFormSegmentedDoubleDome;
    }
}

// Steps one change at a time (cap, double dome, segments), so that the slots follow each step.
// A form outside 1 to 5 or a segment count below 1 is refused.
void K_ModelObject::SetPrismForm(std::int32_t form, std::int32_t segments) {
    if (!IsPrism() || form < kFormFlat || form > kFormSegmentedDoubleDome) return;
    if (form_ < kFormFlat || form_ > kFormSegmentedDoubleDome) return;
    if (form <= kFormDoubleDome) segments = 1;
    const bool wantFlat = form == kFormFlat;
    const bool wantDouble = form == kFormDoubleDome || form == kFormSegmentedDoubleDome;
    // Refuse a count that would build more vertices than a shape may hold.
    const std::int64_t ringPoints = static_cast<std::int64_t>(OutlinePointCount()) * segments;
    if (segments < 1 || ringPoints * (wantDouble ? 2 : 1) > kMaxShapeVertices) return;
    // A flat prism has no rows to add or remove: its count is simply one.
    if (form_ == kFormFlat) segments_ = 1;
    // From flat to a double dome of 3 segments the steps are SetCapForm(0), SetDoubleDome(1),
    // SetSegments(3). The way back runs in reverse, reducing segments first, so that SetCapForm(1)
    // meets a plain dome.
    for (;;) {
        const bool flat = form_ == kFormFlat;
        const bool isDouble = form_ == kFormDoubleDome || form_ == kFormSegmentedDoubleDome;
        const bool kindReached = wantFlat ? flat : wantDouble ? isDouble : (!flat && !isDouble);
        if (kindReached && segments_ == segments) break;
        if (flat && !wantFlat) {
            SetCapForm(0);
        } else if (!isDouble && wantDouble) {
            SetDoubleDome(1);
        } else if (segments_ != segments) {
            SetSegments(segments);
        } else if (isDouble && !wantDouble) {
            SetDoubleDome(0);
        } else {
            SetCapForm(1);
        }
    }
    Rebuild();
}

// A count of 1 turns a segmented form into its plain one, through SetSegments.
void K_ModelObject::SetDomeSegments(std::int32_t segments) {
    if (!IsMultiSegmentDome()) return;
    SetPrismForm(form_, segments);
}

void K_ModelObject::SetAxis(std::int32_t axis) {
    axis_ = static_cast<std::uint8_t>(axis);
    Rebuild();
}

// ---- slices ----------------------------------------------------------------------------------

std::int32_t K_ModelObject::EnsureSliceList() {
    // Success here does not promise a list: a non-geometric object gets none, so AddSlice tests
    // for that first.
    if (IsNonGeometric()) return kArrayOk;
    if (!slicePlanes_) slicePlanes_ = NewArray(0, kPointerSize, 4);
    return slicePlanes_ ? kArrayOk : kArrayNoMemory;
}

void K_ModelObject::AddSlice(K_FixedPlane* plane) {
    if (IsNonGeometric() || !plane || EnsureSliceList() != kArrayOk) return;
    // Slice polygons are numbered after the faces, in list order: with 6 faces and 2 slices the
    // new one is polygon 8. The number is taken before the append raises the count, and a failed
    // append leaves the slots untouched.
    const std::int32_t polygon = FaceCount() + SliceCount();
    if (slicePlanes_->AppendPointer(plane) < 0) return;
    InsertNullSlots(polygon, 1);
    Rebuild();
}

void K_ModelObject::RemoveSlice(K_FixedPlane* plane) {
    if (IsNonGeometric() || !slicePlanes_) return;
    const std::int32_t index = slicePlanes_->FindPointer(plane);
    if (index < 0) return;
    const std::int32_t polygon = FaceCount() + index;
    // Links and slot are dealt with while the slice is still listed, so the polygon number still
    // fits the object.
    DisconnectPolygon(polygon);
    RemoveSlots(polygon, 1);
    slicePlanes_->Delete(index);
    Rebuild();
}

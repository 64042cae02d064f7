// K_SurfaceFeature: which polygons of its surface's covering lists cover a translucent feature.
// Per covering list the feature keeps the indices of the entries that cover part of it and
// whether part of it stays uncovered; the surface reports every insertion into and removal from
// its lists, and the indices follow.
#include <algorithm>
#include <vector>

#include "draw/coverage_region.h"
#include "math/projection.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"

namespace {

// At or above this opacity a feature keeps no covering and counts as uncovered on both sides. It
// must equal the constant in surface_feature.cpp.
constexpr std::uint16_t kOpaque = 0xF000;

// Returns a copy, so the indices can be shifted and dropped freely before StoreIndices writes them
// back. A null list gives an empty vector.
std::vector<std::int32_t> IndicesOf(const K_Array* list) {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        std::int32_t index = 0;
        list->Get(i, &index);
        indices.push_back(index);
    }
    return indices;
}

void StoreIndices(K_Array* list, const std::vector<std::int32_t>& indices) {
    list->SetCount(0);
    for (const std::int32_t index : indices)
        list->Append(&index);
}

bool Holds(const std::vector<std::int32_t>& indices, std::int32_t index) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

void Drop(std::vector<std::int32_t>* indices, std::int32_t index) {
    indices->erase(std::remove(indices->begin(), indices->end(), index), indices->end());
}

// The reference points into the covering list, so j must be in range; the callers check it against
// the count.
const SurfaceLink& EntryAt(const K_Array* covering, std::int32_t j) {
    return *static_cast<const SurfaceLink*>(covering->ElementAt(j));
}

// Covers the region with covering entry j; the answer of CoverPolygon, 0 when the entry's
// polygon cannot be taken into the plane.
std::int32_t CoverWithEntry(CoverageRegion* region, const K_Array* covering, std::int32_t j,
                            std::int16_t* axis, K_Array* scratch) {
    // The scratch array is shared by successive entries and must be emptied, or the points of the
    // previous polygon would join this one.
    scratch->SetCount(0);
    if (ProjectSurfaceToDominantPlane(EntryAt(covering, j), scratch, axis) != 0) return 0;
    return CoverPolygon(region, scratch);
}

}  // namespace

K_Array* K_SurfaceFeature::ProjectWorldOutline(std::int16_t* axis) const {
    const K_WalkFace* face = owner_ ? owner_->FaceAt(0) : nullptr;
    if (!worldOutline_ || !face) return nullptr;
    const std::int16_t* n = face->WorldNormal();
    // An axis outside the plane codes, such as the 0 the caller starts with, is replaced by the
    // chosen one and handed back. The covering polygons must be projected to that same plane to be
    // comparable with the feature.
    if (*axis < kPlaneYZ || *axis > kPlaneXY) *axis = DominantPlaneOf(n[0], n[1], n[2]);
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
    for (std::int32_t i = 0; points && i < worldOutline_->Count(); ++i) {
        FixedVector3 point;
        worldOutline_->Get(i, &point);
        const FixedPoint2 flat = ProjectToPlane(point, *axis);
        points->Append(&flat);
    }
    return points;
}

void K_SurfaceFeature::DestroyCoveringIndices() {
    for (K_Array*& list : coveringIndices_) {
        if (list) list->Destroy();
        list = nullptr;
    }
}

// Starts from the feature's whole outline as a region and takes the covering polygons away from it
// in three groups: held entries before the insertion, the new entries, then held entries behind
// it. An entry stays in the index list if it still covers something when its turn comes; what is
// left at the end decides the uncovered flag.
void K_SurfaceFeature::CoveringInserted(std::int32_t first, std::int32_t last, std::int32_t list) {
    const std::int32_t s = list == 0 ? 0 : 1;
    const K_Array* covering = owner_ ? owner_->Covering(s) : nullptr;
    if (opacity_ >= kOpaque || !covering) {
        uncovered_[s] = 1;
        return;
    }
    if (!coveringIndices_[s]) coveringIndices_[s] = NewArray(0, 4, 4);
    std::int16_t axis = 0;
    K_Array* outline = ProjectWorldOutline(&axis);
    CoverageRegion* region = outline ? InitCoverageRegion(outline) : nullptr;
    K_Array* scratch = NewArray(0, sizeof(FixedPoint2), 4);
    if (!coveringIndices_[s] || !region || !scratch) {
        // Nothing can be told about the covering: the feature counts as open.
        uncovered_[s] = 1;
    } else {
        std::vector<std::int32_t> indices = IndicesOf(coveringIndices_[s]);
        const std::int32_t inserted = last - first + 1;
        const std::int32_t count = covering->Count();
        for (const std::int32_t j : indices) {
            // The answers are ignored: nothing was inserted ahead of these entries, so they stay
            // held and are applied just to reduce the region.
            if (j < first && j < count) CoverWithEntry(region, covering, j, &axis, scratch);
        }
        for (std::int32_t& j : indices) {
            // Held entries behind the insertion have moved up. With {1, 4} held and entries 2..3
            // inserted, 1 stays and 4 becomes 6.
            if (j >= first) j += inserted;
        }
        for (std::int32_t j = first; j <= last && j < count; ++j) {
            // On the inner list, entries from InnerLinkCount on are not taken as coverers; the
            // outer list has no such limit.
            if (s == 1 || j < owner_->InnerLinkCount()) {
                if (CoverWithEntry(region, covering, j, &axis, scratch) == 1) indices.push_back(j);
            }
        }
        for (std::int32_t k = last + 1; k < count; ++k) {
            // The new polygons may have taken the part a later entry used to cover, and such an
            // entry is dropped. Entries not held are not tried, since an insertion only leaves
            // them less to cover.
            if (Holds(indices, k) && CoverWithEntry(region, covering, k, &axis, scratch) == 0)
                Drop(&indices, k);
        }
        StoreIndices(coveringIndices_[s], indices);
        uncovered_[s] = HasUncoveredArea(region);
    }
    DisposeCoverageRegion(region);
    if (scratch) scratch->Destroy();
    if (outline) outline->Destroy();
}

void K_SurfaceFeature::CoveringRemoved(std::int32_t first, std::int32_t last, std::int32_t list) {
    const std::int32_t s = list == 0 ? 0 : 1;
    const K_Array* covering = owner_ ? owner_->Covering(s) : nullptr;
    // Without an index list no coverer is recorded on this side, so there is nothing to shift.
    if (!coveringIndices_[s] || !covering) return;
    std::vector<std::int32_t> indices = IndicesOf(coveringIndices_[s]);
    const auto highestIn = [&]() {
        std::int32_t highest = -1;
        for (const std::int32_t j : indices) {
            if (j >= first && j <= last && j > highest) highest = j;
        }
        return highest;
    };
    // A removed coverer hands its part to the entry of its parent further on, when there is one.
    for (std::int32_t j = highestIn(); j >= 0; j = highestIn()) {
        // This runs before the deletion, so the entry can still be read under its old index.
        const K_ModelObject* object = j < covering->Count() ? EntryAt(covering, j).object : nullptr;
        std::int32_t heir = -1;
        for (std::int32_t k = j + 1; object && k < covering->Count(); ++k) {
            const K_ModelObject* candidate = EntryAt(covering, k).object;
            if (candidate && candidate == object->Parent()) {
                heir = k;
                break;
            }
        }
        if (heir >= 0 && !Holds(indices, heir)) indices.push_back(heir);
        // The flag is set without measuring the region. When an heir exists, the flag keeps its
        // earlier value.
        if (heir < 0) uncovered_[s] = 1;
        Drop(&indices, j);
    }
    const std::int32_t removed = last - first + 1;
    std::vector<std::int32_t> kept;
    for (const std::int32_t j : indices) {
        if (j < first) kept.push_back(j);
        // With {2, 5} held, entries 2..3 going and entry 6 as heir of 2, the list becomes {5, 6}
        // and is stored as {3, 4}.
        if (j > last) kept.push_back(j - removed);
    }
    // An empty result is kept as a null list, which CoveringInserted creates anew when needed.
    if (kept.empty()) {
        coveringIndices_[s]->Destroy();
        coveringIndices_[s] = nullptr;
        uncovered_[s] = 1;
        return;
    }
    StoreIndices(coveringIndices_[s], kept);
}

void K_SurfaceFeature::RefreshCoverage() {
    const K_Array* inner = owner_ ? owner_->Covering(0) : nullptr;
    const K_Array* outer = owner_ ? owner_->Covering(1) : nullptr;
    if (opacity_ >= kOpaque || (!inner && !outer)) {
        uncovered_[0] = uncovered_[1] = 1;
        DestroyCoveringIndices();
        return;
    }
    for (K_Array* list : coveringIndices_) {
        // Emptied first, so that CoveringInserted finds no old indices to shift or test.
        if (list) list->SetCount(0);
    }
    // The whole list is treated as newly inserted: 3 entries give the range 0..2. An empty or
    // missing list gives last = -1, so no entry is tried.
    CoveringInserted(0, (inner ? inner->Count() : 0) - 1, 0);
    CoveringInserted(0, (outer ? outer->Count() : 0) - 1, 1);
}

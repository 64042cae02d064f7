// Merging the faces of one plane.
#include "compilers/qbsp/face_merge.h"

#include <algorithm>
#include <cmath>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/plane_table.h"

namespace {

// The grids' cells are 16 units wide and tall at the finest and double at each level: a face
// goes to the level whose cells are just as wide as it (on each of the two axes on its own), so
// that a long thin face sits in few cells of a grid of long thin cells.
constexpr std::int32_t kLevels = 17;
constexpr double kFinestCell = 16;
// Bounds beyond this are left out of the grids (read by every search instead).
constexpr double kGridReach = 16777216;
// The search reads cells this far beyond the bounds' tolerance.
constexpr double kSearchMargin = 2 * kEqualEpsilon;

void Push(CompileFace* face, CompileFace** list) {
    face->next = *list;
    *list = face;
}

void FaceBounds(const CompileFace* face, float* mins, float* maxs) {
    ClearBounds(mins, maxs);
    for (std::int32_t i = 0; i < face->numpoints; ++i)
        AddPointToBounds(face->points[i], mins, maxs);
}

// Whether two bounds meet within the tolerance of equal points: faces whose bounds are apart
// share no edge, which spares the search over every pair of edges.
bool BoundsMeet(const float* mins1, const float* maxs1, const float* mins2, const float* maxs2) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (mins1[k] > maxs2[k] + kEqualEpsilon || mins2[k] > maxs1[k] + kEqualEpsilon)
            return false;
    }
    return true;
}

// Whether two faces may merge at all: both whole, the same side, mapping and contents.
bool FacesMayMerge(const CompileFace* f1, const CompileFace* f2) {
    return f1->numpoints >= 0 && f2->numpoints >= 0 && f1->planeside == f2->planeside &&
           f1->texturenum == f2->texturenum && f1->contents[0] == f2->contents[0] &&
           f1->contents[1] == f2->contents[1];
}

// The first edge i -> i + 1 of f1 that f2 runs the other way, as j -> j + 1.
bool FindSharedEdge(const CompileFace* f1, const CompileFace* f2, std::int32_t* i,
                    std::int32_t* j) {
    for (std::int32_t a = 0; a < f1->numpoints; ++a) {
        const float* p1 = f1->points[a];
        const float* p2 = f1->points[(a + 1) % f1->numpoints];
        for (std::int32_t b = 0; b < f2->numpoints; ++b) {
            if (VectorsNearlyEqual(p1, f2->points[(b + 1) % f2->numpoints]) &&
                VectorsNearlyEqual(p2, f2->points[b])) {
                *i = a;
                *j = b;
                return true;
            }
        }
    }
    return false;
}

// The merge of two faces that may merge and whose bounds meet: null when they share no edge,
// the union would not be convex or would have too many points.
CompileFace* JoinAtSharedEdge(const CompileFace* f1, const CompileFace* f2) {
    const std::int32_t n1 = f1->numpoints;
    const std::int32_t n2 = f2->numpoints;
    std::int32_t i = 0;
    std::int32_t j = 0;
    if (!FindSharedEdge(f1, f2, &i, &j)) return nullptr;
    const float* p1 = f1->points[i];
    const float* p2 = f1->points[(i + 1) % n1];

    Vec3 planeNormal;
    VectorCopy(gBrushPlanes[f1->planenum].normal, planeNormal);
    if (f1->planeside) VectorNegate(planeNormal);

    Vec3 delta;
    Vec3 edgeNormal;
    VectorSubtract(p1, f1->points[(i + n1 - 1) % n1], delta);
    CrossProduct(planeNormal, delta, edgeNormal);
    VectorNormalize(edgeNormal);
    VectorSubtract(f2->points[(j + 2) % n2], p1, delta);
    double dot = DotProduct(delta, edgeNormal);
    if (dot > kEqualEpsilon) return nullptr;
    const bool keep1 = dot < -kEqualEpsilon;

    VectorSubtract(f1->points[(i + 2) % n1], p2, delta);
    CrossProduct(planeNormal, delta, edgeNormal);
    VectorNormalize(edgeNormal);
    VectorSubtract(f2->points[(j + n2 - 1) % n2], p2, delta);
    dot = DotProduct(delta, edgeNormal);
    if (dot > kEqualEpsilon) return nullptr;
    const bool keep2 = dot < -kEqualEpsilon;

    if (n1 + n2 > kMaxFacePoints) return nullptr;

    CompileFace* merged = CopyFaceShell(f1);
    for (std::int32_t k = (i + 1) % n1; k != i; k = (k + 1) % n1) {
        if (k == (i + 1) % n1 && !keep2) continue;
        VectorCopy(f1->points[k], merged->points[merged->numpoints++]);
    }
    for (std::int32_t l = (j + 1) % n2; l != j; l = (l + 1) % n2) {
        if (l == (j + 1) % n2 && !keep1) continue;
        VectorCopy(f2->points[l], merged->points[merged->numpoints++]);
    }
    return merged;
}

// The finest level whose cells are at least `extent` wide, or -1 when none is.
std::int32_t LevelFor(double extent) {
    double size = kFinestCell;
    for (std::int32_t level = 0; level < kLevels; ++level, size *= 2) {
        if (extent <= size) return level;
    }
    return -1;
}

double CellSize(std::int32_t level) {
    return std::ldexp(kFinestCell, level);
}

std::uint64_t CellKey(std::int64_t u, std::int64_t v) {
    // Cells lie within kGridReach / kFinestCell of zero: 21 bits each side.
    constexpr std::int64_t kBias = std::int64_t{1} << 22;
    return (static_cast<std::uint64_t>(u + kBias) << 32) | static_cast<std::uint64_t>(v + kBias);
}

}  // namespace

CompileFace* MergeTwoFaces(const CompileFace* f1, const CompileFace* f2) {
    if (!FacesMayMerge(f1, f2)) return nullptr;
    Vec3 mins1, maxs1, mins2, maxs2;
    FaceBounds(f1, mins1, maxs1);
    FaceBounds(f2, mins2, maxs2);
    if (!BoundsMeet(mins1, maxs1, mins2, maxs2)) return nullptr;
    return JoinAtSharedEdge(f1, f2);
}

CompileFace* MergeIntoFaceList(CompileFace* face, CompileFace* list) {
    for (CompileFace* f = list; f;) {
        CompileFace* merged = MergeTwoFaces(face, f);
        if (!merged) {
            f = f->next;
            continue;
        }
        FreeFace(face);
        f->numpoints = -1;
        face = merged;
        f = list;
    }
    face->next = list;
    return face;
}

CompileFace* DropMergedScraps(CompileFace* list) {
    CompileFace* kept = nullptr;
    while (list) {
        CompileFace* face = list;
        list = list->next;
        if (face->numpoints == -1) {
            FreeFace(face);
        } else {
            Push(face, &kept);
        }
    }
    return kept;
}

void MergeFacesOfPlane(CompileSurface* surface) {
    FaceMergeList merged;
    CompileFace* faces = surface->faces;
    while (faces) {
        CompileFace* face = faces;
        faces = faces->next;
        merged.MergeIn(face);
    }
    merged.Reverse();
    surface->faces = merged.TakeFaces();
}

void MergeAll(CompileSurface* surfaces) {
    ConsolePrint("---- MergeAll ----\n");
    std::int32_t count = 0;
    for (CompileSurface* surface = surfaces; surface; surface = surface->next) {
        MergeFacesOfPlane(surface);
        count += CountFaces(surface->faces);
    }
    ConsolePrint("%i mergefaces\n", count);
}

// ---- FaceMergeList ---------------------------------------------------------------------------

FaceMergeList::~FaceMergeList() {
    for (Entry& entry : entries_)
        FreeFace(entry.face);
}

void FaceMergeList::MergeIn(CompileFace* face) {
    if (!axesChosen_) ChooseAxes(face);
    Entry probe = {};
    probe.face = face;
    FaceBounds(face, probe.mins, probe.maxs);
    for (;;) {
        FindMeeting(probe, &meeting_);
        CompileFace* merged = nullptr;
        for (std::int32_t index : meeting_) {
            const CompileFace* other = entries_[static_cast<std::size_t>(index)].face;
            if (!FacesMayMerge(probe.face, other)) continue;
            merged = JoinAtSharedEdge(probe.face, other);
            if (merged) {
                Kill(index);
                break;
            }
        }
        if (!merged) break;
        FreeFace(probe.face);
        probe.face = merged;
        FaceBounds(merged, probe.mins, probe.maxs);
    }
    probe.order = reversed_ ? ++back_ : --front_;
    entries_.push_back(probe);
    ++live_;
    Index(static_cast<std::int32_t>(entries_.size() - 1));
}

CompileFace* FaceMergeList::TakeFaces() {
    std::vector<const Entry*> order;
    order.reserve(static_cast<std::size_t>(live_));
    for (const Entry& entry : entries_) {
        if (entry.face) order.push_back(&entry);
    }
    // Linked from the back of the list to its front.
    std::sort(order.begin(), order.end(), [this](const Entry* a, const Entry* b) {
        return reversed_ ? a->order < b->order : a->order > b->order;
    });
    CompileFace* faces = nullptr;
    for (const Entry* entry : order)
        Push(entry->face, &faces);
    entries_.clear();
    grids_.clear();
    unsorted_.clear();
    live_ = 0;
    axesChosen_ = false;
    front_ = back_ = 0;
    reversed_ = false;
    return faces;
}

void FaceMergeList::ChooseAxes(const CompileFace* face) {
    axesChosen_ = true;
    std::int32_t own = 2;
    if (face->planenum >= 0 && face->planenum < gNumBrushPlanes)
        own = gBrushPlanes[face->planenum].type % 3;
    axes_[0] = own == 0 ? 1 : 0;
    axes_[1] = own == 2 ? 1 : 2;
}

std::int64_t FaceMergeList::CellOf(float low, std::int32_t level) const {
    return static_cast<std::int64_t>(std::floor(low / CellSize(level)));
}

void FaceMergeList::Index(std::int32_t index) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    entry.grid = kUnsorted;
    std::int32_t levels[2];
    for (std::int32_t k = 0; k < 2; ++k) {
        const double low = entry.mins[axes_[k]];
        const double high = entry.maxs[axes_[k]];
        // Also false for bounds that are not numbers, and for the empty bounds of no points.
        bool inReach = low >= -kGridReach && high <= kGridReach && low <= high;
        levels[k] = inReach ? LevelFor(high - low) : -1;
        if (levels[k] < 0) {
            unsorted_.push_back(index);
            return;
        }
    }
    entry.grid = levels[0] * kLevels + levels[1];
    Grid& grid = grids_[entry.grid];
    ++grid.live;
    grid.cells[CellKey(CellOf(entry.mins[axes_[0]], levels[0]),
                       CellOf(entry.mins[axes_[1]], levels[1]))]
        .push_back(index);
}

void FaceMergeList::Kill(std::int32_t index) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    FreeFace(entry.face);
    entry.face = nullptr;
    --live_;
    if (entry.grid != kUnsorted) --grids_[entry.grid].live;
    if (entries_.size() > 64 && entries_.size() > 2 * static_cast<std::size_t>(live_)) Rebuild();
}

void FaceMergeList::Rebuild() {
    std::vector<Entry> kept;
    kept.reserve(static_cast<std::size_t>(live_));
    for (const Entry& entry : entries_) {
        if (entry.face) kept.push_back(entry);
    }
    entries_ = std::move(kept);
    grids_.clear();
    unsorted_.clear();
    for (std::size_t index = 0; index < entries_.size(); ++index)
        Index(static_cast<std::int32_t>(index));
}

void FaceMergeList::Collect(std::vector<std::int32_t>& cell, const Entry& probe,
                            std::vector<std::int32_t>* found) const {
    std::size_t kept = 0;
    for (std::int32_t index : cell) {
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        if (!entry.face) continue;
        cell[kept++] = index;
        if (BoundsMeet(entry.mins, entry.maxs, probe.mins, probe.maxs)) found->push_back(index);
    }
    cell.resize(kept);
}

void FaceMergeList::FindMeeting(const Entry& probe, std::vector<std::int32_t>* found) {
    found->clear();
    Collect(unsorted_, probe, found);
    const double lowU = probe.mins[axes_[0]];
    const double highU = probe.maxs[axes_[0]];
    const double lowV = probe.mins[axes_[1]];
    const double highV = probe.maxs[axes_[1]];
    const bool inReach = lowU >= -kGridReach && highU <= kGridReach && lowV >= -kGridReach &&
                         highV <= kGridReach && lowU <= highU && lowV <= highV;
    for (auto& [id, grid] : grids_) {
        if (grid.live == 0) continue;
        const double sizeU = CellSize(id / kLevels);
        const double sizeV = CellSize(id % kLevels);
        // An entry meets the probe only when its low corner lies between one cell before the
        // probe's low corner and the probe's high corner.
        std::int64_t u0 = 0, u1 = -1, v0 = 0, v1 = -1;
        double span = HUGE_VAL;
        if (inReach) {
            u0 = static_cast<std::int64_t>(std::floor((lowU - sizeU - kSearchMargin) / sizeU));
            u1 = static_cast<std::int64_t>(std::floor((highU + kSearchMargin) / sizeU));
            v0 = static_cast<std::int64_t>(std::floor((lowV - sizeV - kSearchMargin) / sizeV));
            v1 = static_cast<std::int64_t>(std::floor((highV + kSearchMargin) / sizeV));
            span = static_cast<double>(u1 - u0 + 1) * static_cast<double>(v1 - v0 + 1);
        }
        if (span > static_cast<double>(grid.cells.size())) {
            for (auto& [key, cell] : grid.cells)
                Collect(cell, probe, found);
            continue;
        }
        for (std::int64_t u = u0; u <= u1; ++u) {
            for (std::int64_t v = v0; v <= v1; ++v) {
                auto cell = grid.cells.find(CellKey(u, v));
                if (cell != grid.cells.end()) Collect(cell->second, probe, found);
            }
        }
    }
    std::sort(found->begin(), found->end(), [this](std::int32_t a, std::int32_t b) {
        const std::int64_t orderA = entries_[static_cast<std::size_t>(a)].order;
        const std::int64_t orderB = entries_[static_cast<std::size_t>(b)].order;
        return reversed_ ? orderA > orderB : orderA < orderB;
    });
}

// Merging the faces of one plane.
#include "compilers/qbsp/face_merge.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/plane_table.h"

namespace {

// Points are filed by the unit square they lie in, with whole coordinates in the middle of
// theirs; points farther out than this are not filed (their faces are read by every search).
constexpr double kSquareReach = 1073741824;
// A search reads the squares this far around each of its points: beyond the tolerance of equal
// points, so that rounding never hides a point.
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

// Whether a merge's outline stays convex at `corner`, where one face's edge runs along `along`
// and the other face's outline goes on to `other` (`ahead`) or comes from it: `other` may not
// lie beyond the edge's line, on the outside seen along the plane's `normal`.  On the line the
// corner is no corner (`keep` false), and `other` must lie on the side the outline runs to: on
// the other side the outline would fold back over the line, as where two faces run along one
// line for different lengths.
bool StaysConvex(const float* normal, const float* corner, const Vec3 along, const float* other,
                 bool ahead, bool* keep) {
    Vec3 edgeNormal;
    Vec3 delta;
    CrossProduct(normal, along, edgeNormal);
    VectorNormalize(edgeNormal);
    VectorSubtract(other, corner, delta);
    const double dot = DotProduct(delta, edgeNormal);
    if (dot > kEqualEpsilon) return false;
    *keep = dot < -kEqualEpsilon;
    if (*keep) return true;
    const double forward = DotProduct(delta, along);
    return ahead ? forward > 0 : forward < 0;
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

    // At p1 f1's edge arrives and f2's outline goes on; at p2 f2's outline arrives and f1's edge
    // goes on.
    Vec3 arriving;
    Vec3 leaving;
    VectorSubtract(p1, f1->points[(i + n1 - 1) % n1], arriving);
    VectorSubtract(f1->points[(i + 2) % n1], p2, leaving);
    bool keep1 = false;
    bool keep2 = false;
    if (!StaysConvex(planeNormal, p1, arriving, f2->points[(j + 2) % n2], true, &keep1) ||
        !StaysConvex(planeNormal, p2, leaving, f2->points[(j + n2 - 1) % n2], false, &keep2))
        return nullptr;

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

// The square of a coordinate.
std::int64_t SquareOf(double coordinate) {
    return static_cast<std::int64_t>(std::floor(coordinate + 0.5));
}

bool InSquareReach(double coordinate) {
    return coordinate >= -kSquareReach && coordinate <= kSquareReach;
}

std::uint64_t SquareKey(std::int64_t u, std::int64_t v) {
    constexpr std::int64_t kBias = std::int64_t{1} << 31;
    return (static_cast<std::uint64_t>(u + kBias) << 32) | static_cast<std::uint64_t>(v + kBias);
}

// The key of no square (square keys keep their top bit clear).
constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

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

std::size_t FaceMergeList::SquareTable::SlotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
}

std::int32_t FaceMergeList::SquareTable::Find(std::uint64_t key) const {
    if (keys_.empty()) return kNone;
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
        if (keys_[slot] == key) return heads_[slot];
        if (keys_[slot] == kNoKey) return kNone;
    }
}

void FaceMergeList::SquareTable::Add(std::uint64_t key, std::int32_t entry) {
    // At most half the slots in use, so that a lookup stops soon.
    if (2 * (used_ + 1) > keys_.size()) Grow();
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = SlotOf(key);
    while (keys_[slot] != key && keys_[slot] != kNoKey)
        slot = (slot + 1) & mask;
    if (keys_[slot] == kNoKey) {
        keys_[slot] = key;
        heads_[slot] = kNone;
        ++used_;
    }
    std::int32_t& head = heads_[slot];
    if (head != kNone && links_[static_cast<std::size_t>(head)].entry == entry) return;
    links_.push_back({entry, head});
    head = static_cast<std::int32_t>(links_.size() - 1);
}

void FaceMergeList::SquareTable::Grow() {
    const std::size_t room = keys_.empty() ? 16 : 2 * keys_.size();
    std::vector<std::uint64_t> oldKeys(room, kNoKey);
    std::vector<std::int32_t> oldHeads(room, kNone);
    oldKeys.swap(keys_);
    oldHeads.swap(heads_);
    shift_ = 64 - std::countr_zero(room);
    const std::size_t mask = room - 1;
    for (std::size_t old = 0; old < oldKeys.size(); ++old) {
        if (oldKeys[old] == kNoKey) continue;
        std::size_t slot = SlotOf(oldKeys[old]);
        while (keys_[slot] != kNoKey)
            slot = (slot + 1) & mask;
        keys_[slot] = oldKeys[old];
        heads_[slot] = oldHeads[old];
    }
}

void FaceMergeList::SquareTable::Clear() {
    std::fill(keys_.begin(), keys_.end(), kNoKey);
    links_.clear();
    used_ = 0;
}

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
    points_.Clear();
    loose_.clear();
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

void FaceMergeList::Index(std::int32_t index) {
    const CompileFace* face = entries_[static_cast<std::size_t>(index)].face;
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        const double u = face->points[i][axes_[0]];
        const double v = face->points[i][axes_[1]];
        // Also false for a coordinate that is not a number.
        if (!InSquareReach(u) || !InSquareReach(v)) {
            loose_.push_back(index);
            return;
        }
    }
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        points_.Add(
            SquareKey(SquareOf(face->points[i][axes_[0]]), SquareOf(face->points[i][axes_[1]])),
            index);
    }
}

void FaceMergeList::Kill(std::int32_t index) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    FreeFace(entry.face);
    entry.face = nullptr;
    --live_;
    if (entries_.size() > 64 && entries_.size() > 2 * static_cast<std::size_t>(live_)) Rebuild();
}

void FaceMergeList::Rebuild() {
    std::vector<Entry> kept;
    kept.reserve(static_cast<std::size_t>(live_));
    for (const Entry& entry : entries_) {
        if (entry.face) kept.push_back(entry);
    }
    entries_ = std::move(kept);
    points_.Clear();
    loose_.clear();
    for (std::size_t index = 0; index < entries_.size(); ++index)
        Index(static_cast<std::int32_t>(index));
}

void FaceMergeList::Offer(std::int32_t index, const Entry& probe,
                          std::vector<std::int32_t>* found) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (!entry.face || entry.found == search_) return;
    entry.found = search_;
    if (BoundsMeet(entry.mins, entry.maxs, probe.mins, probe.maxs)) found->push_back(index);
}

void FaceMergeList::FindMeeting(const Entry& probe, std::vector<std::int32_t>* found) {
    found->clear();
    if (++search_ == 0) {
        // The numbers went round: no entry may look found already.
        for (Entry& entry : entries_)
            entry.found = 0;
        search_ = 1;
    }
    for (std::int32_t index : loose_)
        Offer(index, probe, found);
    const CompileFace* face = probe.face;
    bool filed = true;
    for (std::int32_t i = 0; i < face->numpoints && filed; ++i)
        filed =
            InSquareReach(face->points[i][axes_[0]]) && InSquareReach(face->points[i][axes_[1]]);
    if (!filed) {
        // A point that no square holds: every face is read.
        for (std::size_t index = 0; index < entries_.size(); ++index)
            Offer(static_cast<std::int32_t>(index), probe, found);
    } else {
        // A face that shares an edge with the probe has a point within the tolerance of each
        // end of it: the squares within the margin of each of the probe's points hold them.
        for (std::int32_t i = 0; i < face->numpoints; ++i) {
            const double u = face->points[i][axes_[0]];
            const double v = face->points[i][axes_[1]];
            const std::int64_t u1 = SquareOf(u + kSearchMargin);
            const std::int64_t v1 = SquareOf(v + kSearchMargin);
            for (std::int64_t su = SquareOf(u - kSearchMargin); su <= u1; ++su) {
                for (std::int64_t sv = SquareOf(v - kSearchMargin); sv <= v1; ++sv) {
                    const auto& links = points_.Links();
                    for (std::int32_t link = points_.Find(SquareKey(su, sv));
                         link != SquareTable::kNone;
                         link = links[static_cast<std::size_t>(link)].next)
                        Offer(links[static_cast<std::size_t>(link)].entry, probe, found);
                }
            }
        }
    }
    std::sort(found->begin(), found->end(), [this](std::int32_t a, std::int32_t b) {
        const std::int64_t orderA = entries_[static_cast<std::size_t>(a)].order;
        const std::int64_t orderB = entries_[static_cast<std::size_t>(b)].order;
        return reversed_ ? orderA > orderB : orderA < orderB;
    });
}

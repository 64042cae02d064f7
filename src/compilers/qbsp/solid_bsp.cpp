// The solid BSP tree of an entity's surfaces.
#include "compilers/qbsp/solid_bsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/plane_table.h"

std::int32_t gSubdivideSize = 240;
thread_local SolidBspCounts gSolidBspCounts;

namespace {

// The space around the brushes that the head node's bounds add on every side.
constexpr float kTreeMargin = 24;
// The value every mid-split candidate must beat: larger than any box's.
constexpr double kWorstDistribution = 6.0 * 8192 * 8192;
// The cut count every candidate split must beat: more than any list holds faces.
constexpr std::int32_t kNoSplitsYet = 99999;

void PushSurface(CompileSurface* surface, CompileSurface** list) {
    surface->next = *list;
    *list = surface;
}

void PushFace(CompileFace* face, CompileFace** list) {
    face->next = *list;
    *list = face;
}

bool IsAxial(const BrushPlane& plane) {
    return plane.type < 3;
}

// How near the middle of the box an axial plane cuts (smaller is nearer).
double MidSplitValue(const BrushPlane& plane, const float* mins, const float* maxs) {
    std::int32_t axis = plane.type;
    double d = static_cast<double>(plane.dist) * plane.normal[axis];
    double value = (maxs[axis] - d) * (maxs[axis] - d) + (d - mins[axis]) * (d - mins[axis]);
    for (std::int32_t other = 0; other < 3; ++other) {
        if (other == axis) continue;
        double span = static_cast<double>(maxs[other]) - mins[other];
        value += 2 * span * span;
    }
    return value;
}

// The bounds of every face of a list of surfaces, taken once for a choice of split plane, so that
// each candidate plane tells most of the faces it cuts from their bounds.  The surfaces already
// on a node are left out: no count takes their faces.
class SurfaceFaceBounds {
public:
    explicit SurfaceFaceBounds(const CompileSurface* surfaces) {
        for (const CompileSurface* s = surfaces; s; s = s->next) {
            if (s->onnode) continue;
            const std::size_t first = boxes_.size();
            for (const CompileFace* f = s->faces; f; f = f->next)
                boxes_.push_back({f, FacePointBounds(f)});
            SurfaceRange range = {s, first, boxes_.size(), {}, {}};
            VectorCopy(s->mins, range.mins);
            VectorCopy(s->maxs, range.maxs);
            surfaces_.push_back(range);
        }
    }

    // The number of faces of the surfaces other than `split` (and not on a node) that its plane
    // cuts; counting stops once it exceeds `limit`.
    std::int32_t CountCutFaces(const CompileSurface* split, std::int32_t limit) const {
        const BrushPlane& plane = gBrushPlanes[split->planenum];
        const std::int32_t axis = ExactAxis(plane);
        std::int32_t count = 0;
        for (const SurfaceRange& range : surfaces_) {
            if (range.surface == split || StaysOnOneSide(range, plane, axis)) continue;
            for (std::size_t k = range.first; k < range.end; ++k) {
                if (Cuts(boxes_[k], plane) && ++count > limit) return count;
            }
        }
        return count;
    }

private:
    struct FaceBox {
        const CompileFace* face;
        PointBounds bounds;
    };
    struct SurfaceRange {
        const CompileSurface* surface;
        std::size_t first;
        std::size_t end;
        Vec3 mins;
        Vec3 maxs;
    };

    // The axis of a plane whose normal's other two components are exactly zero, else -1.
    static std::int32_t ExactAxis(const BrushPlane& plane) {
        const float* n = plane.normal;
        if (n[1] == 0 && n[2] == 0) return 0;
        if (n[0] == 0 && n[2] == 0) return 1;
        if (n[0] == 0 && n[1] == 0) return 2;
        return -1;
    }

    // True when no face of the surface can cross the plane: its bounds lie all in front of the
    // plane's on-plane band or all behind it.  The bounds hold every point of the faces, and the
    // margin covers the rounding of the sums, so this never says more than the faces would.
    // Along an exact axis the other corners' products are zeros, which change neither distance.
    static bool StaysOnOneSide(const SurfaceRange& range, const BrushPlane& plane,
                               std::int32_t axis) {
        double low;
        double high;
        if (axis >= 0) {
            const double a = static_cast<double>(plane.normal[axis]) * range.mins[axis];
            const double b = static_cast<double>(plane.normal[axis]) * range.maxs[axis];
            low = -static_cast<double>(plane.dist) + (a < b ? a : b);
            high = -static_cast<double>(plane.dist) + (a < b ? b : a);
        } else {
            PlaneDistanceRange(plane, range.mins, range.maxs, &low, &high);
        }
        return high <= kOnEpsilon - kBoundsMargin || low >= -kOnEpsilon + kBoundsMargin;
    }

    // Whether ClassifyFaceSide would find the face on both sides.  An axial plane reads one
    // coordinate of each point, so the bounds tell exactly; another plane is told from them
    // only when they lie clear of the on-plane band, by a margin over the rounding of the sums.
    static bool Cuts(const FaceBox& box, const BrushPlane& plane) {
        const PointBounds& bounds = box.bounds;
        if (!bounds.bounded) return ClassifyFaceSide(box.face, plane) == kSideCross;
        if (IsAxial(plane)) {
            const std::int32_t axis = plane.type;
            return static_cast<double>(bounds.maxs[axis]) - plane.dist > kOnEpsilon &&
                   static_cast<double>(bounds.mins[axis]) - plane.dist < -kOnEpsilon;
        }
        double low;
        double high;
        PlaneDistanceRange(plane, bounds.mins, bounds.maxs, &low, &high);
        if (high <= kOnEpsilon - kBoundsMargin || low >= -kOnEpsilon + kBoundsMargin) return false;
        return ClassifyFaceSide(box.face, plane) == kSideCross;
    }

    std::vector<FaceBox> boxes_;
    std::vector<SurfaceRange> surfaces_;
};

// A new surface on the same plane with the same bounds and no faces.
CompileSurface* CopySurfaceShell(const CompileSurface* surface) {
    CompileSurface* copy = AllocSurface();
    copy->planenum = surface->planenum;
    copy->onnode = surface->onnode;
    VectorCopy(surface->mins, copy->mins);
    VectorCopy(surface->maxs, copy->maxs);
    return copy;
}

// Counts a finished leaf by its contents.
void CountLeaf(std::int32_t contents) {
    switch (contents) {
        case kContentsEmpty:
            ++gSolidBspCounts.emptyLeafs;
            break;
        case kContentsSolid:
            ++gSolidBspCounts.solidLeafs;
            break;
        case kContentsWater:
        case kContentsSlime:
        case kContentsLava:
        case kContentsSky:
            ++gSolidBspCounts.waterLeafs;
            break;
        default:
            CompilerError("LinkConvexFaces: bad contents number");
            break;
    }
}

// Puts a part of a divided surface on a child's list, or frees it when it lost all its faces.
void KeepPart(CompileSurface* part, CompileSurface** list) {
    if (!part) return;
    if (!part->faces) {
        CompilerError("surface with no faces");
        FreeSurface(part);
        return;
    }
    PushSurface(part, list);
}

// One node of the partition: a leaf when no surface is left to split by, else a split node
// whose surfaces are divided between its two children.
void PartitionStep(CompileNode* node, CompileSurface* surfaces, bool midSplit,
                   CompileSurface** frontList, CompileSurface** backList) {
    CompileSurface* split = PickSplitSurface(surfaces, midSplit);
    if (!split) {
        LinkConvexFaces(surfaces, node);
        return;
    }
    ++gSolidBspCounts.splitNodes;
    node->faces = MakeNodeFaces(split);
    node->children[0] = AllocNode();
    node->children[1] = AllocNode();
    node->planenum = split->planenum;
    const BrushPlane& plane = gBrushPlanes[node->planenum];
    SplitNodeBounds(node, plane);
    while (surfaces) {
        CompileSurface* surface = surfaces;
        surfaces = surfaces->next;
        surface->next = nullptr;
        CompileSurface* front;
        CompileSurface* back;
        SplitSurfaceByPlane(surface, plane, &front, &back);
        if (!front && !back) {
            CompilerError("surface with no faces");
            FreeSurface(surface);
            continue;
        }
        KeepPart(front, frontList);
        KeepPart(back, backList);
    }
}

// A node of the tree still to partition, with the surfaces that fall in it.
struct PartitionWork {
    CompileNode* node;
    CompileSurface* surfaces;
};

// Partitions one node; unless it became a leaf, its back and then its front go on the stack (so
// the front is partitioned first).
void PartitionOneNode(const PartitionWork& work, bool midSplit, std::vector<PartitionWork>* stack) {
    CompileSurface* frontList = nullptr;
    CompileSurface* backList = nullptr;
    PartitionStep(work.node, work.surfaces, midSplit, &frontList, &backList);
    if (IsLeaf(work.node)) return;
    stack->push_back({work.node->children[1], backList});
    stack->push_back({work.node->children[0], frontList});
}

// Partitions the surfaces into the tree below `head`, one node after another, front before back.
void PartitionInTurn(CompileNode* head, CompileSurface* surfaces, bool midSplit) {
    std::vector<PartitionWork> stack{{head, surfaces}};
    while (!stack.empty()) {
        PartitionWork work = stack.back();
        stack.pop_back();
        if (CompilerStopped()) {
            // The run stopped: the rest of the tree is only released.
            FreeSurfaceList(work.surfaces);
            work.node->planenum = -1;
            work.node->contents = kContentsSolid;
            continue;
        }
        PartitionOneNode(work, midSplit, &stack);
    }
}

// Whether the calling thread may count a split's candidates on the work threads (set while it
// partitions the top of a tree, before the subtrees go to the threads).
thread_local bool tCountOnThreads = false;
// Lets the calling thread count candidates on the work threads for the object's life.
class CountingOnThreads {
public:
    explicit CountingOnThreads(bool allowed) : before_(tCountOnThreads) {
        tCountOnThreads = allowed;
    }
    ~CountingOnThreads() { tCountOnThreads = before_; }
    CountingOnThreads(const CountingOnThreads&) = delete;
    CountingOnThreads& operator=(const CountingOnThreads&) = delete;

private:
    bool before_;
};

// ---- The tree on the work threads ------------------------------------------------------------
//
// The top of the tree is partitioned on the calling thread; each side small enough is a subtree
// that a work thread partitions from pools of its own, which the calling thread takes over after.
// Taken in the order one thread would take them (front before back), the subtrees and the runs
// of top nodes between them are the segments of the tree: each keeps its texts and counts, and
// they are printed and summed in that order.  Only the limit on subdivisions reads a count that
// runs through the whole tree: a tree whose segments reach it, or one that stopped, is freed and
// partitioned again in turn from a snapshot of the surfaces, so that it stops where it would have.

// A side is handed to the threads once it holds no more than this share of the tree's faces,
// so that the subtrees are of like size however lopsided the top of the tree is.
constexpr std::int32_t kSubtreeShare = 16;
// Fewer faces than this are partitioned in turn: the threads would cost more than they save.
// The Windows builds always partition in turn: under Wine the subtrees' threads and fresh pools
// made the partition slower, not faster, at every size measured.
#if defined(_WIN32)
constexpr std::int32_t kFacesForThreads = INT32_MAX;
#else
constexpr std::int32_t kFacesForThreads = 8192;
#endif

struct TreeSegment {
    CompileNode* node = nullptr;         // a subtree's head; null for a run of top nodes
    CompileSurface* surfaces = nullptr;  // a subtree's surfaces until it is partitioned
    std::int32_t faces = 0;
    bool built = false;
    CapturedMessages texts;
    SolidBspCounts counts = {};
};

std::int32_t CountSurfaceFaces(const CompileSurface* surfaces) {
    std::int32_t count = 0;
    for (const CompileSurface* s = surfaces; s; s = s->next)
        count += CountFaces(s->faces);
    return count;
}

// A list of surfaces with their faces as they were, kept compactly (a face by its fields and
// used points and edges), to be made again in their order.
class SurfaceSnapshot {
public:
    explicit SurfaceSnapshot(const CompileSurface* surfaces) {
        for (const CompileSurface* s = surfaces; s; s = s->next) {
            const std::size_t firstFace = faces_.size();
            for (const CompileFace* f = s->faces; f; f = f->next) {
                FaceRecord record;
                std::memcpy(record.fields, f, sizeof record.fields);
                record.firstPoint = points_.size();
                for (std::int32_t p = 0; p < f->numpoints; ++p) {
                    points_.push_back({f->points[p][0], f->points[p][1], f->points[p][2]});
                    edges_.push_back(f->edges[p]);
                }
                faces_.push_back(record);
            }
            surfaces_.push_back({firstFace, faces_.size()});
            SurfaceRecord& record = surfaces_.back();
            record.planenum = s->planenum;
            record.onnode = s->onnode;
            VectorCopy(s->mins, record.mins);
            VectorCopy(s->maxs, record.maxs);
        }
    }

    CompileSurface* Make() const {
        CompileSurface* head = nullptr;
        CompileSurface** tail = &head;
        for (const SurfaceRecord& record : surfaces_) {
            CompileSurface* surface = AllocSurface();
            surface->planenum = record.planenum;
            surface->onnode = record.onnode;
            VectorCopy(record.mins, surface->mins);
            VectorCopy(record.maxs, surface->maxs);
            CompileFace** faceTail = &surface->faces;
            for (std::size_t k = record.firstFace; k < record.endFace; ++k) {
                *faceTail = MakeFace(faces_[k]);
                faceTail = &(*faceTail)->next;
            }
            *tail = surface;
            tail = &surface->next;
        }
        return head;
    }

private:
    struct SurfaceRecord {
        std::size_t firstFace;
        std::size_t endFace;
        std::int32_t planenum = 0;
        bool onnode = false;
        Vec3 mins = {};
        Vec3 maxs = {};
    };
    struct FaceRecord {
        unsigned char fields[offsetof(CompileFace, points)];
        std::size_t firstPoint;
    };

    CompileFace* MakeFace(const FaceRecord& record) const {
        CompileFace* face = AllocFace();
        std::memcpy(static_cast<void*>(face), record.fields, sizeof record.fields);
        face->next = nullptr;
        for (std::int32_t p = 0; p < face->numpoints; ++p) {
            const std::size_t at = record.firstPoint + static_cast<std::size_t>(p);
            for (std::size_t k = 0; k < 3; ++k)
                face->points[p][k] = points_[at][k];
            face->edges[p] = edges_[at];
        }
        return face;
    }

    std::vector<SurfaceRecord> surfaces_;
    std::vector<FaceRecord> faces_;
    std::vector<std::array<float, 3>> points_;
    std::vector<std::int32_t> edges_;
};

void AddCounts(const SolidBspCounts& part, SolidBspCounts* sum) {
    sum->splitNodes += part.splitNodes;
    sum->solidLeafs += part.solidLeafs;
    sum->emptyLeafs += part.emptyLeafs;
    sum->waterLeafs += part.waterLeafs;
    sum->leafFaces += part.leafFaces;
    sum->nodeFaces += part.nodeFaces;
    sum->subdivisions += part.subdivisions;
}

// Puts back the capture the calling thread had.
void RestoreCapture(CapturedMessages* capture) {
    if (capture) {
        BeginMessageCapture(capture);
    } else {
        EndMessageCapture();
    }
}

// Partitions the top of the tree below `head`, leaving each side small enough as a subtree
// segment; false when it stopped.
bool PartitionTopLevels(CompileNode* head, CompileSurface* surfaces, bool midSplit,
                        std::deque<TreeSegment>* segments) {
    const std::int32_t subtreeFaces = CountSurfaceFaces(surfaces) / kSubtreeShare;
    auto startTopRun = [&] {
        segments->emplace_back();
        BeginMessageCapture(&segments->back().texts);
        gSolidBspCounts = {};
    };
    bool stopped = false;
    const CountingOnThreads counting(true);
    startTopRun();
    std::vector<PartitionWork> stack{{head, surfaces}};
    while (!stack.empty()) {
        PartitionWork work = stack.back();
        stack.pop_back();
        stopped = stopped || CompilerStopped();
        if (stopped) {
            FreeSurfaceList(work.surfaces);
            work.node->planenum = -1;
            work.node->contents = kContentsSolid;
            continue;
        }
        const std::int32_t faces = CountSurfaceFaces(work.surfaces);
        if (faces <= subtreeFaces) {
            segments->back().counts = gSolidBspCounts;
            segments->emplace_back();
            TreeSegment& subtree = segments->back();
            subtree.node = work.node;
            subtree.surfaces = work.surfaces;
            subtree.faces = faces;
            startTopRun();
            continue;
        }
        PartitionOneNode(work, midSplit, &stack);
    }
    segments->back().counts = gSolidBspCounts;
    return !stopped && !CompilerStopped();
}

// Partitions one subtree segment on the calling (work) thread, from `pools`.
void PartitionSubtree(TreeSegment& subtree, bool midSplit, HandedRecordPools& pools) {
    CapturedMessages* outer = CurrentMessageCapture();
    struct Leave {
        HandedRecordPools& pools;
        CapturedMessages* outer;
        ~Leave() {
            pools.Leave();
            RestoreCapture(outer);
        }
    };
    pools.Enter();
    Leave leave{pools, outer};
    BeginMessageCapture(&subtree.texts);
    gSolidBspCounts = {};
    CompileSurface* surfaces = subtree.surfaces;
    subtree.surfaces = nullptr;
    PartitionInTurn(subtree.node, surfaces, midSplit);
    subtree.counts = gSolidBspCounts;
    subtree.built = true;
}

// The subtree segments partitioned on the work threads, the largest first; the threads' pools
// are the calling thread's after.
void PartitionSubtreesOnThreads(std::deque<TreeSegment>& segments, bool midSplit) {
    std::vector<TreeSegment*> subtrees;
    for (TreeSegment& segment : segments)
        if (segment.node) subtrees.push_back(&segment);
    std::vector<std::int32_t> order(subtrees.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::int32_t>(k);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return subtrees[static_cast<std::size_t>(a)]->faces >
               subtrees[static_cast<std::size_t>(b)]->faces;
    });
    // Each thread's own pools, whichever subtrees it takes.
    std::vector<std::unique_ptr<HandedRecordPools>> pools;
    for (std::int32_t thread = 0; thread < WorkThreadCount(); ++thread)
        pools.push_back(std::make_unique<HandedRecordPools>());
    auto adoptAll = [&] {
        for (auto& threadPools : pools)
            threadPools->Adopt();
    };
    try {
        RunOrderedWork(
            static_cast<std::int32_t>(subtrees.size()),
            [&](std::int32_t item, std::int32_t thread) {
                PartitionSubtree(*subtrees[static_cast<std::size_t>(item)], midSplit,
                                 *pools[static_cast<std::size_t>(thread)]);
            },
            [](std::int32_t) {}, order);
    } catch (...) {
        adoptAll();
        throw;
    }
    adoptAll();
}

// Frees the surfaces of subtrees never partitioned (a cancelled run), leaving solid leafs.
void ReleaseUnbuiltSubtrees(std::deque<TreeSegment>& segments) {
    for (TreeSegment& segment : segments) {
        if (!segment.node || segment.built) continue;
        FreeSurfaceList(segment.surfaces);
        segment.surfaces = nullptr;
        segment.node->planenum = -1;
        segment.node->contents = kContentsSolid;
    }
}

// Partitions `surfaces` below `head` with the work threads, as PartitionInTurn would; returns
// the head (a new one when the tree was partitioned again in turn).
CompileNode* PartitionOnThreads(CompileNode* head, CompileSurface* surfaces, bool midSplit) {
    const SurfaceSnapshot before(surfaces);
    CapturedMessages* outer = CurrentMessageCapture();
    std::deque<TreeSegment> segments;
    bool whole;
    try {
        whole = PartitionTopLevels(head, surfaces, midSplit, &segments);
    } catch (...) {
        RestoreCapture(outer);
        throw;
    }
    RestoreCapture(outer);
    if (whole) PartitionSubtreesOnThreads(segments, midSplit);
    ReleaseUnbuiltSubtrees(segments);

    SolidBspCounts sum = {};
    for (const TreeSegment& segment : segments) {
        AddCounts(segment.counts, &sum);
        whole = whole && !segment.texts.stopped;
    }
    if (CompilerStopped()) {
        // Cancelled: the run ends without its files, so the tree is only released.
        gSolidBspCounts = sum;
        return head;
    }
    if (!whole || sum.subdivisions >= kMaxMapFaces) {
        CompileNode* again = AllocNode();
        VectorCopy(head->mins, again->mins);
        VectorCopy(head->maxs, again->maxs);
        FreeTree(head);
        gSolidBspCounts = {};
        PartitionInTurn(again, before.Make(), midSplit);
        return again;
    }
    for (const TreeSegment& segment : segments)
        ReplayCapturedMessages(segment.texts);
    gSolidBspCounts = sum;
    return head;
}

// Fewer candidates than this are counted on the calling thread.  The Windows builds always
// count in turn: the hulls' threads keep the kept work threads busy, and each count would start
// threads of its own, which under Wine costs more than the count.
#if defined(_WIN32)
constexpr std::size_t kCandidatesForThreads = SIZE_MAX;
#else
constexpr std::size_t kCandidatesForThreads = 1024;
#endif

// The cut counts of every candidate (surface not on a node) of the list, counted on the work
// threads in runs of consecutive candidates; empty when they are to be counted in turn.  Each run
// stops counting a candidate past the fewest cuts of the run's earlier ones.  That limit is never
// below the fewest cuts of all earlier candidates, which is what one thread stops at: every
// count the choice can take is exact, and every other stays above the best of its turn, so the
// choice is the same.
std::vector<std::int32_t> CountCandidatesOnThreads(const CompileSurface* surfaces,
                                                   const SurfaceFaceBounds& faceBounds) {
    if (!tCountOnThreads || WorkThreadCount() < 2) return {};
    std::vector<const CompileSurface*> candidates;
    for (const CompileSurface* s = surfaces; s; s = s->next)
        if (!s->onnode) candidates.push_back(s);
    if (candidates.size() < kCandidatesForThreads) return {};
    std::vector<std::int32_t> counts(candidates.size());
    const std::size_t runs = static_cast<std::size_t>(WorkThreadCount()) * 4;
    RunOrderedWork(
        static_cast<std::int32_t>(runs),
        [&](std::int32_t run, std::int32_t) {
            const std::size_t first = candidates.size() * static_cast<std::size_t>(run) / runs;
            const std::size_t end = candidates.size() * static_cast<std::size_t>(run + 1) / runs;
            std::int32_t limit = kNoSplitsYet;
            for (std::size_t k = first; k < end; ++k) {
                counts[k] = faceBounds.CountCutFaces(candidates[k], limit);
                limit = std::min(limit, counts[k]);
            }
        },
        [](std::int32_t) {}, {}, ItemThreads::kKeptWithCaller);
    return counts;
}

}  // namespace

std::int32_t ClassifyFaceSide(const CompileFace* face, const BrushPlane& plane) {
    bool front = false;
    bool back = false;
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        double d = IsAxial(plane) ? static_cast<double>(face->points[i][plane.type]) - plane.dist
                                  : DotProduct(face->points[i], plane.normal) - plane.dist;
        if (d > kOnEpsilon) front = true;
        if (d < -kOnEpsilon) back = true;
        if (front && back) return kSideCross;
    }
    return front ? kSideFront : kSideBack;
}

CompileSurface* ChooseMidPlaneFromList(CompileSurface* surfaces, const float* mins,
                                       const float* maxs) {
    CompileSurface* best = nullptr;
    double bestValue = kWorstDistribution;
    for (CompileSurface* s = surfaces; s; s = s->next) {
        if (s->onnode) continue;
        const BrushPlane& plane = gBrushPlanes[s->planenum];
        if (!IsAxial(plane)) continue;
        double value = MidSplitValue(plane, mins, maxs);
        if (value > bestValue) continue;
        bestValue = value;
        best = s;
    }
    if (best) return best;
    for (CompileSurface* s = surfaces; s; s = s->next) {
        if (!s->onnode) return s;
    }
    CompilerError("ChooseMidPlaneFromList: no valid planes");
    return nullptr;
}

CompileSurface* ChooseMinimalSplitPlane(CompileSurface* surfaces, const float* mins,
                                        const float* maxs) {
    std::int32_t bestSplits = kNoSplitsYet;
    double bestDistribution = 9e30;
    CompileSurface* best = nullptr;
    const SurfaceFaceBounds faceBounds(surfaces);
    const std::vector<std::int32_t> counted = CountCandidatesOnThreads(surfaces, faceBounds);
    std::size_t candidate = 0;
    for (CompileSurface* p = surfaces; p; p = p->next) {
        if (p->onnode) continue;
        const BrushPlane& plane = gBrushPlanes[p->planenum];
        std::int32_t splits =
            counted.empty() ? faceBounds.CountCutFaces(p, bestSplits) : counted[candidate++];
        if (splits > bestSplits) continue;
        if (splits == bestSplits && !IsAxial(plane)) continue;
        if (IsAxial(plane)) {
            double distribution = MidSplitValue(plane, mins, maxs);
            if (splits == bestSplits && distribution > bestDistribution) continue;
            bestDistribution = distribution;
        }
        best = p;
        bestSplits = splits;
    }
    return best;
}

CompileSurface* PickSplitSurface(CompileSurface* surfaces, bool midSplit) {
    std::int32_t remaining = 0;
    CompileSurface* last = nullptr;
    for (CompileSurface* s = surfaces; s; s = s->next) {
        if (s->onnode) continue;
        ++remaining;
        last = s;
    }
    if (remaining == 0) return nullptr;
    if (remaining == 1) return last;
    Vec3 mins;
    Vec3 maxs;
    ClearBounds(mins, maxs);
    for (const CompileSurface* s = surfaces; s; s = s->next) {
        AddPointToBounds(s->mins, mins, maxs);
        AddPointToBounds(s->maxs, mins, maxs);
    }
    return midSplit ? ChooseMidPlaneFromList(surfaces, mins, maxs)
                    : ChooseMinimalSplitPlane(surfaces, mins, maxs);
}

void SplitSurfaceByPlane(CompileSurface* surface, const BrushPlane& plane, CompileSurface** front,
                         CompileSurface** back) {
    *front = *back = nullptr;
    const BrushPlane& own = gBrushPlanes[surface->planenum];
    if (VectorsNearlyEqual(own.normal, plane.normal)) {
        if (own.dist == plane.dist) {
            // On this node: faces looking along the normal stay in front, the others go behind.
            CompileSurface* copy = CopySurfaceShell(surface);
            CompileFace* kept = nullptr;
            CompileFace* moved = nullptr;
            while (surface->faces) {
                CompileFace* face = surface->faces;
                surface->faces = face->next;
                PushFace(face, face->planeside == 1 ? &moved : &kept);
            }
            surface->faces = kept;
            copy->faces = moved;
            surface->onnode = copy->onnode = true;
            if (surface->faces) {
                *front = surface;
            } else {
                FreeSurface(surface);
            }
            if (copy->faces) {
                *back = copy;
            } else {
                FreeSurface(copy);
            }
            return;
        }
        (own.dist > plane.dist ? *front : *back) = surface;
        return;
    }

    CompileFace* frontFaces = nullptr;
    CompileFace* backFaces = nullptr;
    while (surface->faces) {
        CompileFace* face = surface->faces;
        surface->faces = face->next;
        CompileFace* frontPieces[2];
        CompileFace* backPieces[2];
        SplitFaceToFit(face, plane, frontPieces, backPieces);
        for (std::int32_t k = 0; k < 2; ++k) {
            if (frontPieces[k]) PushFace(frontPieces[k], &frontFaces);
            if (backPieces[k]) PushFace(backPieces[k], &backFaces);
        }
    }
    if (!frontFaces && !backFaces) {
        FreeSurface(surface);
        return;
    }
    if (!frontFaces) {
        surface->faces = backFaces;
        *back = surface;
        return;
    }
    if (!backFaces) {
        surface->faces = frontFaces;
        *front = surface;
        return;
    }
    CompileSurface* copy = CopySurfaceShell(surface);
    copy->faces = backFaces;
    surface->faces = frontFaces;
    CalcSurfaceInfo(surface);
    CalcSurfaceInfo(copy);
    *front = surface;
    *back = copy;
}

void SplitNodeBounds(CompileNode* node, const BrushPlane& plane) {
    for (CompileNode* child : node->children) {
        VectorCopy(node->mins, child->mins);
        VectorCopy(node->maxs, child->maxs);
    }
    if (IsAxial(plane)) {
        node->children[0]->mins[plane.type] = plane.dist;
        node->children[1]->maxs[plane.type] = plane.dist;
    }
}

namespace {

// The brush whose contents a face of a leaf looks into: the liquid or sky brush that CSG found
// over it (a floor under water only touches the water's leaf), else the face's own.
std::int32_t LineOfContentsSeen(const CompileFace* face) {
    return face->coverline ? face->coverline : face->brushline;
}

}  // namespace

void LinkConvexFaces(CompileSurface* surfaces, CompileNode* leaf) {
    leaf->faces = nullptr;
    leaf->contents = 0;
    leaf->planenum = -1;
    std::int32_t count = 0;
    for (const CompileSurface* s = surfaces; s; s = s->next) {
        for (const CompileFace* f = s->faces; f; f = f->next) {
            ++count;
            if (!leaf->contents) {
                leaf->contents = f->contents[0];
            } else if (f->contents[0] != leaf->contents) {
                const CompilerMessageBrush about(LineOfContentsSeen(f));
                CompilerError("Mixed face contents in leafnode");
            }
        }
    }
    if (!leaf->contents) leaf->contents = kContentsSolid;
    CountLeaf(leaf->contents);

    leaf->markfaces = new CompileFace*[static_cast<std::size_t>(count) + 1];
    std::int32_t k = 0;
    while (surfaces) {
        CompileSurface* surface = surfaces;
        surfaces = surfaces->next;
        while (surface->faces) {
            CompileFace* face = surface->faces;
            surface->faces = face->next;
            leaf->markfaces[k++] = face->counterpart;
            FreeFace(face);
        }
        FreeSurface(surface);
    }
    leaf->markfaces[k] = nullptr;
    gSolidBspCounts.leafFaces += count;
}

void SubdivideFace(CompileFace** link) {
    CompileFace* face = *link;
    if (face->texturenum < 0 || face->texturenum >= gBsp.numTexInfo) return;
    const BspTexInfo& mapping = gBsp.texInfo[face->texturenum];
    if (mapping.flags & kTexSpecial) return;
    for (std::int32_t axis = 0; axis < 2; ++axis) {
        const float* vector = mapping.vecs[axis];
        for (;;) {
            face = *link;
            // From the face's own points: a face whose texels all lie past a fixed bound (a
            // small scale far out) would otherwise be cut at a plane beside it, never across.
            double mins = HUGE_VAL;
            double maxs = -HUGE_VAL;
            for (std::int32_t i = 0; i < face->numpoints; ++i) {
                double v = DotProduct(face->points[i], vector);
                if (v < mins) mins = v;
                if (v > maxs) maxs = v;
            }
            if (maxs - mins <= gSubdivideSize || CompilerStopped()) break;
            if (gSolidBspCounts.subdivisions == kMaxMapFaces) {
                // More pieces than a BSP file can hold faces: a scale this small cannot compile.
                CompilerStop("MAX_MAP_FACES");
                break;
            }
            ++gSolidBspCounts.subdivisions;
            BrushPlane plane = {};
            VectorCopy(vector, plane.normal);
            double length = VectorNormalize(plane.normal);
            plane.dist = static_cast<float>((mins + gSubdivideSize - 16) / length);
            CompileFace* next = face->next;
            CompileFace* fronts[2];
            CompileFace* backs[2];
            if (SplitFaceToFit(face, plane, fronts, backs)) {
                // Halved first (a face of many points): the pieces take its place, each
                // subdivided in its turn.
                CompileFace** tail = link;
                for (CompileFace* piece : {backs[0], backs[1], fronts[0], fronts[1]}) {
                    if (!piece) continue;
                    *tail = piece;
                    tail = &piece->next;
                }
                *tail = next;
                if (*link == next) return;
                continue;
            }
            CompileFace* front = fronts[0];
            CompileFace* back = backs[0];
            if (!front || !back) {
                // Reported when the face is written: a clipping hull's faces, and those the
                // outside's fill removes, are never drawn.
                CompileFace* piece = front ? front : back;
                if (piece) {
                    piece->unsplit = true;
                    piece->next = next;
                    *link = piece;
                } else {
                    *link = next;
                    return;
                }
                break;
            }
            *link = back;
            back->next = front;
            front->next = next;
        }
    }
}

CompileFace* MakeNodeFaces(CompileSurface* surface) {
    for (CompileFace** link = &surface->faces; *link; link = &(*link)->next)
        SubdivideFace(link);
    CompileFace* nodeFaces = nullptr;
    for (CompileFace* face = surface->faces; face; face = face->next) {
        ++gSolidBspCounts.nodeFaces;
        CompileFace* copy = CopyOfFace(face);
        face->counterpart = copy;
        PushFace(copy, &nodeFaces);
    }
    return nodeFaces;
}

void TreeBoundsOfSet(const BrushSet& set, float* mins, float* maxs) {
    for (std::int32_t k = 0; k < 3; ++k) {
        mins[k] = set.mins[k] - kTreeMargin;
        maxs[k] = set.maxs[k] + kTreeMargin;
    }
}

CompileNode* SolidBSP(CompileSurface* surfaces, bool midSplit, bool onThreads) {
    CompilerPrint("----- SolidBSP -----\n");
    CompileNode* head = AllocNode();
    if (gCurrentBrushSet) TreeBoundsOfSet(*gCurrentBrushSet, head->mins, head->maxs);
    gSolidBspCounts = {};
    if (onThreads && WorkThreadCount() > 1 && !CompilerStopped() &&
        CountSurfaceFaces(surfaces) >= kFacesForThreads) {
        head = PartitionOnThreads(head, surfaces, midSplit);
    } else {
        PartitionInTurn(head, surfaces, midSplit);
    }

    CompilerPrint("%5i split nodes\n", gSolidBspCounts.splitNodes);
    CompilerPrint("%5i solid leafs\n", gSolidBspCounts.solidLeafs);
    CompilerPrint("%5i empty leafs\n", gSolidBspCounts.emptyLeafs);
    CompilerPrint("%5i water leafs\n", gSolidBspCounts.waterLeafs);
    CompilerPrint("%5i leaffaces\n", gSolidBspCounts.leafFaces);
    CompilerPrint("%5i nodefaces\n", gSolidBspCounts.nodeFaces);
    return head;
}

CompileSurface* CollectNodeFaces(CompileNode* head) {
    std::memset(gPlaneFaces, 0, sizeof gPlaneFaces);
    std::vector<CompileNode*> stack{head};
    while (!stack.empty()) {
        CompileNode* node = stack.back();
        stack.pop_back();
        if (!IsLeaf(node)) {
            while (node->faces) {
                CompileFace* face = node->faces;
                node->faces = face->next;
                if (face->numpoints == 0) {
                    FreeFace(face);
                } else {
                    PushFace(face, &gPlaneFaces[face->planenum]);
                }
            }
            stack.push_back(node->children[1]);
            stack.push_back(node->children[0]);
        }
        FreeNode(node);
    }
    return BuildSurfacesFromPlaneFaces();
}

void FreeTree(CompileNode* head) {
    if (!head) return;
    std::vector<CompileNode*> stack{head};
    while (!stack.empty()) {
        CompileNode* node = stack.back();
        stack.pop_back();
        if (!IsLeaf(node)) {
            FreeFaceList(node->faces);
            stack.push_back(node->children[1]);
            stack.push_back(node->children[0]);
        }
        FreeNode(node);
    }
}

// Portal flow and the visibility rows.
#include "compilers/vis/vis_flow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"

VisCounters gVisCounters;

namespace {

constexpr double kOnEpsilon = 0.1;

// Set by any work thread.
std::atomic<bool> gVisError{false};
std::int32_t gVisWritePosition = 0;

struct FlowStackEntry {
    FlowStackEntry* next;
    std::int32_t leaf;  // -1 for the head, which stands for the base portal
    std::int32_t portal;
    const VisWinding* source;
    const VisWinding* pass;
    VisPlane portalPlane;
    VisRowWord* mightSee;
};

struct FlowState {
    VisRowWord* visRow;
    std::int32_t basePortal;
    FlowStackEntry* head;
    VisCounters* counters;  // the base portal's own
    DepthRows* depthRows;   // the thread's own
    std::int32_t canSee;    // the leafs set in visRow so far
};

// Each portal's place in the order of the flow: a portal flowed before another narrows that
// one's flow with its finished row, a later one with its might-see row.
std::vector<std::int32_t> gFlowRank;

// The depth's scratch, its row cleared and its separators not made yet.
FlowDepth& StartDepth(DepthRows& rows, std::size_t depth) {
    if (rows.size() <= depth) rows.resize(depth + 1);
    FlowDepth& scratch = rows[depth];
    scratch.mightSee.assign(static_cast<std::size_t>(gVis.rowWords), 0);
    scratch.separatorsMade = false;
    return scratch;
}

// A portal's status, published by the thread that flows it (sequentially consistent with the
// count of sleepers, so that a flow that ends either sees a sleeper or is seen by it).
std::int32_t FlowStatus(const VisPortal& portal) {
    return __atomic_load_n(&portal.status, __ATOMIC_SEQ_CST);
}

// The threads asleep until some portal is flowed, and what wakes them.
std::atomic<std::int32_t> gFlowSleepers{0};
std::mutex gFlowedLock;
std::condition_variable gFlowed;

void SetFlowStatus(VisPortal& portal, std::int32_t status) {
    __atomic_store_n(&portal.status, status, __ATOMIC_SEQ_CST);
    if (status == kFlowDone && gFlowSleepers.load() > 0) {
        std::lock_guard<std::mutex> hold(gFlowedLock);
        gFlowed.notify_all();
    }
}

// Yields this many times before sleeping: most waits are short.
constexpr std::int32_t kYieldsBeforeSleep = 16;
// A sleeper looks at the run's stop mark at least this often.
constexpr std::chrono::milliseconds kSleepLimit{5};

// Waits until a portal earlier in the order is flowed (its thread took it before this one's,
// so it ends); false when the run stopped meanwhile.  A long wait sleeps, leaving the core to
// the threads still flowing.
bool WaitUntilFlowed(const VisPortal& portal) {
    for (std::int32_t k = 0; k < kYieldsBeforeSleep; ++k) {
        if (FlowStatus(portal) == kFlowDone) return true;
        if (CompilerStopped()) return false;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(gFlowedLock);
    ++gFlowSleepers;
    while (FlowStatus(portal) != kFlowDone && !CompilerStopped())
        gFlowed.wait_for(hold, kSleepLimit);
    --gFlowSleepers;
    return FlowStatus(portal) == kFlowDone;
}

VisPortal& Portal(std::int32_t index) {
    return gVis.portals[static_cast<std::size_t>(index)];
}

VisRowWord* PortalRow(std::int32_t portal, std::int32_t which) {
    return gVis.portalRows.data() +
           (static_cast<std::size_t>(portal) * 2 + static_cast<std::size_t>(which)) *
               static_cast<std::size_t>(gVis.rowWords);
}

void VisError(const char* text) {
    gVisError = true;
    CompilerError(text);
}

VisPlane Negated(const VisPlane& plane) {
    VisPlane back;
    for (int k = 0; k < 3; ++k)
        back.normal[k] = -plane.normal[k];
    back.dist = -plane.dist;
    return back;
}

// Whether the leaf is on the flow's stack already.
bool CheckStack(std::int32_t leaf, const FlowState& state) {
    for (const FlowStackEntry* entry = state.head; entry; entry = entry->next) {
        if (entry->leaf == leaf) return true;
    }
    return false;
}

// Whether some point of `w` lies more than the epsilon in front of the plane (`front`), or
// behind it.
bool AnyPointBeyond(const VisWinding* w, const VisPlane& plane, bool front) {
    for (std::int32_t i = 0; i < w->numPoints; ++i) {
        double d = VisPlaneDistance(w->points[i], plane);
        if (front ? d > kOnEpsilon : d < -kOnEpsilon) return true;
    }
    return false;
}

void FlowThroughLeaf(std::int32_t leaf, FlowState& state, FlowStackEntry* previous,
                     std::size_t depth);
bool SeparatingPlane(const VisWinding* source, std::int32_t i, const VisWinding* pass,
                     std::int32_t j, VisPlane* plane);

// What the might-see flood reads of a portal, laid out leaf after leaf in the order of each
// leaf's portals so that a leaf's are read in one sweep without reaching into their windings:
// the plane, the neighbour leaf, and the box of the winding's points that settles most tests.
struct FloodPortal {
    VisPlane plane;
    std::int32_t portal;
    std::int32_t leaf;
    float lo[3];
    float hi[3];
    bool bounded;  // every coordinate within kBoundedCoordinate: the box is usable
};

// Within this range a box corner's distance and a point's differ by far less than kBoundSlack.
constexpr double kBoundedCoordinate = 1e6;
constexpr double kBoundSlack = 1e-6;

// The portals of leaf n are gFloodPortals[gFloodLeafStart[n] .. gFloodLeafStart[n + 1] - 1].
std::vector<FloodPortal> gFloodPortals;
std::vector<std::int32_t> gFloodLeafStart;

// A flood thread's leafs to visit, kept off the cache lines of the other threads' lists.
struct alignas(64) ThreadPending {
    std::vector<std::int32_t> leafs;
};

FloodPortal MakeFloodPortal(std::int32_t index) {
    const VisPortal& portal = Portal(index);
    FloodPortal flood{};
    flood.plane = portal.plane;
    flood.portal = index;
    flood.leaf = portal.leaf;
    const VisWinding* w = portal.winding;
    flood.bounded = w->numPoints > 0;
    for (int k = 0; k < 3; ++k) {
        flood.lo[k] = flood.hi[k] = w->numPoints > 0 ? w->points[0][k] : 0;
        for (std::int32_t i = 0; i < w->numPoints; ++i) {
            const float c = w->points[i][k];
            flood.lo[k] = std::min(flood.lo[k], c);
            flood.hi[k] = std::max(flood.hi[k], c);
            // Also false for a coordinate that is not a number.
            if (!(std::fabs(c) <= kBoundedCoordinate)) flood.bounded = false;
        }
    }
    return flood;
}

void MakeFloodPortals() {
    gFloodPortals.clear();
    gFloodPortals.reserve(gVis.portals.size());
    gFloodLeafStart.assign(1, 0);
    for (const VisLeaf& leaf : gVis.leafs) {
        for (std::int32_t k = 0; k < leaf.numPortals; ++k)
            gFloodPortals.push_back(MakeFloodPortal(leaf.portals[k]));
        gFloodLeafStart.push_back(static_cast<std::int32_t>(gFloodPortals.size()));
    }
}

// Whether some point of q's winding lies more than the epsilon in front of `plane`: no when even
// the farthest corner of its box does not; on a plane along an axis that corner's distance is a
// point's, so it tells yes as well; otherwise the points tell.
bool AnyPointInFront(const FloodPortal& q, const VisPlane& plane) {
    if (q.bounded && std::fabs(plane.dist) <= kBoundedCoordinate) {
        double farthest = -static_cast<double>(plane.dist);
        int axes = 0;
        for (int k = 0; k < 3; ++k) {
            const double n = plane.normal[k];
            if (n != 0) ++axes;
            farthest += n * (n >= 0 ? q.hi[k] : q.lo[k]);
        }
        if (farthest < kOnEpsilon - kBoundSlack) return false;
        if (axes == 1 && farthest > kOnEpsilon + kBoundSlack) return true;
    }
    return AnyPointBeyond(Portal(q.portal).winding, plane, true);
}

// Whether portal q lies in front of portal `p` (some point of q in front of p's plane, some
// point of p behind q's).
bool InFront(std::int32_t p, const FloodPortal& q) {
    if (q.portal == p) return false;
    return AnyPointBeyond(Portal(p).winding, q.plane, false) && AnyPointInFront(q, Portal(p).plane);
}

// Every plane that separates `source` from `pass`, then every one that separates `pass` from
// `source` turned over, in the order in which ClipToSeparatingPlanes clips by them.
void MakeSeparators(const VisWinding* source, const VisWinding* pass, FlowDepth& scratch) {
    scratch.separators.clear();
    for (int flip = 0; flip < 2; ++flip) {
        const VisWinding* from = flip ? pass : source;
        const VisWinding* to = flip ? source : pass;
        for (std::int32_t i = 0; i < from->numPoints; ++i) {
            for (std::int32_t j = 0; j < to->numPoints; ++j) {
                VisPlane plane;
                if (!SeparatingPlane(from, i, to, j, &plane)) continue;
                scratch.separators.push_back(flip ? Negated(plane) : plane);
            }
        }
    }
    scratch.separatorsMade = true;
}

// `target` clipped by the planes in turn; null once nothing is left.
VisWinding* ClipToPlanes(const std::vector<VisPlane>& planes, VisWinding* target) {
    for (const VisPlane& plane : planes) {
        target = ClipWindingVis(target, plane, false);
        if (!target) return nullptr;
    }
    return target;
}

// The flow from `previous` through portal `p` of the current leaf, with `entry` its stack entry
// and `scratch` the scratch of the leaf's depth.
void FlowThroughPortal(const VisPortal& p, FlowState& state, FlowStackEntry* previous,
                       FlowStackEntry& entry, FlowDepth& scratch, std::size_t depth) {
    const VisPlane back = Negated(p.plane);
    entry.portalPlane = p.plane;
    if (VectorsNearlyEqual(previous->portalPlane.normal, back.normal)) return;
    ++state.counters->portalChecks;
    VisWinding* target = ClipWindingVis(p.winding, state.head->portalPlane, false);
    if (!target) return;
    if (!previous->pass) {
        // The first step from the base portal: nothing narrows the view yet.
        entry.source = previous->source;
        entry.pass = target;
        FlowThroughLeaf(p.leaf, state, &entry, depth + 1);
        FreeWindingVis(target);
        return;
    }
    target = ClipWindingVis(target, previous->portalPlane, false);
    if (!target) return;
    // The source behind the portal: the whole source when no point of it is in front, so the
    // separators made for the leaf serve; none when no point is behind.
    if (!AnyPointBeyond(previous->source, back, true)) {
        FreeWindingVis(target);
        return;
    }
    VisWinding* cutSource = nullptr;
    if (AnyPointBeyond(previous->source, back, false)) {
        cutSource = ClipWindingVis(CopyWindingVis(previous->source), back, false);
        if (!cutSource) {
            FreeWindingVis(target);
            return;
        }
    }
    ++state.counters->portalTests;
    if (cutSource) {
        target = ClipToSeparatingPlanes(cutSource, previous->pass, target, false);
        if (target) target = ClipToSeparatingPlanes(previous->pass, cutSource, target, true);
    } else {
        if (!scratch.separatorsMade) MakeSeparators(previous->source, previous->pass, scratch);
        target = ClipToPlanes(scratch.separators, target);
    }
    if (!target) {
        FreeWindingVis(cutSource);
        return;
    }
    entry.source = cutSource ? cutSource : previous->source;
    entry.pass = target;
    ++state.counters->portalPasses;
    FlowThroughLeaf(p.leaf, state, &entry, depth + 1);
    FreeWindingVis(cutSource);
    FreeWindingVis(target);
}

void FlowThroughLeaf(std::int32_t leaf, FlowState& state, FlowStackEntry* previous,
                     std::size_t depth) {
    ++state.counters->chains;
    if (CheckStack(leaf, state)) {
        VisError("CheckStack: leaf recursion");
        return;
    }
    if (!SetRowBit(state.visRow, leaf)) ++state.canSee;

    FlowStackEntry entry{};
    entry.leaf = leaf;
    entry.portal = -1;
    FlowDepth& scratch = StartDepth(*state.depthRows, depth);
    entry.mightSee = scratch.mightSee.data();
    previous->next = &entry;
    const VisLeaf& l = gVis.leafs[static_cast<std::size_t>(leaf)];
    for (std::int32_t i = 0; i < l.numPortals && !CompilerStopped(); ++i) {
        const VisPortal& p = Portal(l.portals[i]);
        if (!RowBit(previous->mightSee, p.leaf)) continue;
        const bool flowed = gFlowRank[static_cast<std::size_t>(l.portals[i])] <
                            gFlowRank[static_cast<std::size_t>(state.basePortal)];
        if (flowed && !WaitUntilFlowed(p)) return;
        const VisRowWord* test = flowed ? p.visBits : p.mightSee;
        ++(flowed ? state.counters->visTests : state.counters->mightTests);
        bool more = false;
        for (std::int32_t w = 0; w < gVis.rowWords; ++w) {
            entry.mightSee[w] = previous->mightSee[w] & test[w];
            if (entry.mightSee[w] & ~state.visRow[w]) more = true;
        }
        if (!more) continue;
        entry.portal = l.portals[i];
        FlowThroughPortal(p, state, previous, entry, scratch, depth);
    }
    previous->next = nullptr;
}

// The plane through source edge (i, i + 1) and pass point j, turned so that the source lies
// behind it; false when it does not separate the source from the pass.
bool SeparatingPlane(const VisWinding* source, std::int32_t i, const VisWinding* pass,
                     std::int32_t j, VisPlane* plane) {
    const std::int32_t l = (i + 1) % source->numPoints;
    const float* a = source->points[i];
    const float* b = source->points[l];
    const float* c = pass->points[j];
    double v1[3], v2[3];
    for (int k = 0; k < 3; ++k) {
        v1[k] = static_cast<double>(b[k]) - a[k];
        v2[k] = static_cast<double>(c[k]) - a[k];
    }
    const double normal[3] = {v1[1] * v2[2] - v1[2] * v2[1], v1[2] * v2[0] - v1[0] * v2[2],
                              v1[0] * v2[1] - v1[1] * v2[0]};
    const double lengthSquared =
        normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    if (lengthSquared < 0.1) return false;
    const double length = std::sqrt(lengthSquared);
    for (int k = 0; k < 3; ++k)
        plane->normal[k] = static_cast<float>(normal[k] / length);
    plane->dist = static_cast<float>(VisDot(c, plane->normal));

    bool sided = false;
    for (std::int32_t k = 0; k < source->numPoints && !sided; ++k) {
        if (k == i || k == l) continue;
        double d = VisPlaneDistance(source->points[k], *plane);
        if (d < -kOnEpsilon) {
            sided = true;
        } else if (d > kOnEpsilon) {
            *plane = Negated(*plane);
            sided = true;
        }
    }
    if (!sided) return false;

    bool front = false;
    for (std::int32_t k = 0; k < pass->numPoints; ++k) {
        if (k == j) continue;
        double d = VisPlaneDistance(pass->points[k], *plane);
        if (d < -kOnEpsilon) return false;
        if (d > kOnEpsilon) front = true;
    }
    return front;
}

}  // namespace

bool SeparatingPlaneVis(const VisWinding* source, std::int32_t i, const VisWinding* pass,
                        std::int32_t j, VisPlane* plane) {
    return SeparatingPlane(source, i, pass, j, plane);
}

bool VisErrorReported() {
    return gVisError;
}

void ComputeVisibility() {
    gVisError = false;
    gVisCounters = {};
    gVisWritePosition = 0;
    const std::size_t words = static_cast<std::size_t>(gVis.rowWords);
    gVis.portalRows.assign(gVis.portals.size() * 2 * words, 0);
    gVis.leafRows.assign(static_cast<std::size_t>(gVis.numLeafs) * words, 0);
    for (std::size_t p = 0; p < gVis.portals.size(); ++p) {
        gVis.portals[p].visBits = PortalRow(static_cast<std::int32_t>(p), 0);
        gVis.portals[p].mightSee = PortalRow(static_cast<std::int32_t>(p), 1);
    }
    InitialPortalVisibility();
    ComputeAllPortalVis();
    for (std::int32_t leaf = 0; leaf < gVis.numLeafs && !CompilerStopped(); ++leaf)
        FinishLeafVisibility(leaf);
    gBsp.visDataSize = gVisWritePosition;
    VisNote("average leafs visible: %i\n",
            gVis.numLeafs ? gVisCounters.totalVisible / gVis.numLeafs : 0);
}

void InitialPortalVisibility() {
    const std::int32_t count = static_cast<std::int32_t>(gVis.portals.size());
    MakeFloodPortals();
    // Per thread: the leafs still to visit, each on cache lines of its own.
    std::vector<ThreadPending> pending(static_cast<std::size_t>(WorkThreadCount()));
    RunOrderedWork(
        count,
        [&](std::int32_t p, std::int32_t thread) {
            FloodPortalLeafs(p, Portal(p).leaf, pending[static_cast<std::size_t>(thread)].leafs);
        },
        [](std::int32_t) {}, {}, ItemThreads::kKeptWithCaller);
    std::vector<FloodPortal>().swap(gFloodPortals);
    std::vector<std::int32_t>().swap(gFloodLeafStart);
}

void FloodPortalLeafs(std::int32_t portal, std::int32_t leaf, std::vector<std::int32_t>& pending) {
    // Without recursion.  A leaf is marked when first reached and its portals are tested once,
    // when it is visited; a portal into a leaf marked already needs no test, as it would add
    // nothing.
    VisPortal& p = Portal(portal);
    SetRowBit(p.mightSee, leaf);
    pending.assign(1, leaf);
    // Counted here and stored once: the portal records beside this one are read by other threads.
    std::int32_t mightSee = 1;
    while (!pending.empty()) {
        const std::int32_t at = pending.back();
        pending.pop_back();
        const std::int32_t end = gFloodLeafStart[static_cast<std::size_t>(at) + 1];
        for (std::int32_t k = gFloodLeafStart[static_cast<std::size_t>(at)]; k < end; ++k) {
            const FloodPortal& q = gFloodPortals[static_cast<std::size_t>(k)];
            if (RowBit(p.mightSee, q.leaf) || !InFront(portal, q)) continue;
            SetRowBit(p.mightSee, q.leaf);
            ++mightSee;
            pending.push_back(q.leaf);
        }
    }
    p.numMightSee = mightSee;
}

void ComputeAllPortalVis() {
    FlowAllPortals();
    VisNote("portalcheck: %i  portaltest: %i  portalpass: %i\n", gVisCounters.portalChecks,
            gVisCounters.portalTests, gVisCounters.portalPasses);
    VisNote("c_vistest: %i  c_mighttest: %i\n", gVisCounters.visTests, gVisCounters.mightTests);
}

void FlowAllPortals() {
    const std::vector<std::int32_t> order = PortalFlowOrder();
    gFlowRank.assign(order.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        gFlowRank[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
    std::vector<DepthRows> depthRows(static_cast<std::size_t>(WorkThreadCount()));
    std::vector<VisCounters> counters(order.size());
    RunOrderedWork(
        static_cast<std::int32_t>(order.size()),
        [&](std::int32_t item, std::int32_t thread) {
            const std::size_t k = static_cast<std::size_t>(item);
            counters[k] = {};
            PortalFlow(order[k], &counters[k], &depthRows[static_cast<std::size_t>(thread)]);
        },
        [&](std::int32_t item) {
            const std::int32_t p = order[static_cast<std::size_t>(item)];
            const VisCounters& c = counters[static_cast<std::size_t>(item)];
            gVisCounters.chains += c.chains;
            gVisCounters.portalChecks += c.portalChecks;
            gVisCounters.portalTests += c.portalTests;
            gVisCounters.portalPasses += c.portalPasses;
            gVisCounters.visTests += c.visTests;
            gVisCounters.mightTests += c.mightTests;
            VisNote("portal:%4i  mightsee:%4i  cansee:%4i\n", p, Portal(p).numMightSee,
                    Portal(p).numCanSee);
        },
        {}, ItemThreads::kKeptWithCaller);
    std::vector<std::int32_t>().swap(gFlowRank);
}

std::vector<std::int32_t> PortalFlowOrder() {
    std::vector<std::int32_t> order(gVis.portals.size());
    for (std::size_t p = 0; p < order.size(); ++p)
        order[p] = static_cast<std::int32_t>(p);
    std::stable_sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
        return Portal(a).numMightSee < Portal(b).numMightSee;
    });
    return order;
}

void PortalFlow(std::int32_t portal, VisCounters* counters, DepthRows* depthRows) {
    VisPortal& p = Portal(portal);
    // Other threads read the status while this one flows the portal.
    if (FlowStatus(p) != kNotFlowed) VisError("PortalFlow: reflowed");
    SetFlowStatus(p, kFlowing);
    std::memset(p.visBits, 0, static_cast<std::size_t>(gVis.rowBytes));
    FlowStackEntry head{};
    head.leaf = -1;
    head.portal = portal;
    head.source = p.winding;
    head.portalPlane = p.plane;
    head.mightSee = p.mightSee;
    // Counted on the stack and stored once: other threads read the records and counters
    // beside this portal's all the time.
    VisCounters counted{};
    FlowState state{p.visBits, portal, &head, &counted, depthRows, 0};
    FlowThroughLeaf(p.leaf, state, &head, 0);
    p.numCanSee += state.canSee;
    *counters = counted;
    SetFlowStatus(p, kFlowDone);
}

VisWinding* ClipToSeparatingPlanes(const VisWinding* source, const VisWinding* pass,
                                   VisWinding* target, bool flip) {
    for (std::int32_t i = 0; i < source->numPoints; ++i) {
        for (std::int32_t j = 0; j < pass->numPoints; ++j) {
            VisPlane plane;
            if (!SeparatingPlane(source, i, pass, j, &plane)) continue;
            if (flip) plane = Negated(plane);
            target = ClipWindingVis(target, plane, false);
            if (!target) return nullptr;
        }
    }
    return target;
}

void FinishLeafVisibility(std::int32_t leaf) {
    VisRowWord* row = LeafRow(leaf);
    const VisLeaf& l = gVis.leafs[static_cast<std::size_t>(leaf)];
    for (std::int32_t k = 0; k < l.numPortals; ++k) {
        const VisPortal& p = Portal(l.portals[k]);
        if (p.status != kFlowDone) {
            VisError("portal not done");
            continue;
        }
        for (std::int32_t w = 0; w < gVis.rowWords; ++w)
            row[w] |= p.visBits[w];
    }
    if (SetRowBit(row, leaf)) VisError("Leaf portals saw into leaf");

    std::int32_t visible = 0;
    for (std::int32_t n = 0; n < gVis.numLeafs; ++n)
        visible += RowBit(row, n);
    VisNote("leaf %4i : %4i visible\n", leaf, visible);
    gVisCounters.totalVisible += visible;

    std::vector<std::uint8_t> compressed(static_cast<std::size_t>(gVis.rowBytes) * 2 + 2);
    const std::int32_t length = CompressVisRow(reinterpret_cast<const std::uint8_t*>(row),
                                               gVis.numLeafs, compressed.data());
    if (length > kMaxMapVisibility - gVisWritePosition) {
        CompilerStop("Vismap expansion overflow");
        return;
    }
    std::memcpy(gBsp.visData + gVisWritePosition, compressed.data(),
                static_cast<std::size_t>(length));
    gBsp.leafs[leaf + 1].visofs = gVisWritePosition;
    gVisWritePosition += length;
}

std::int32_t CompressVisRow(const std::uint8_t* row, std::int32_t leafs, std::uint8_t* out) {
    const std::int32_t bytes = (leafs + 7) / 8;
    std::int32_t length = 0;
    for (std::int32_t i = 0; i < bytes;) {
        out[length++] = row[i];
        if (row[i++]) continue;
        std::int32_t run = 1;
        while (i < bytes && !row[i] && run < 255) {
            ++run;
            ++i;
        }
        out[length++] = static_cast<std::uint8_t>(run);
    }
    return length;
}

// The potentially visible set: for every portal, the leafs that can be seen through it, found
// by flowing through chains of portals and clipping each portal to what the ones before it let
// through; then each leaf's row, the union of its portals' rows, compressed into the
// visibility lump.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "compilers/vis/vis_portals.h"

// The statistics of one run.
struct VisCounters {
    std::int32_t chains;
    std::int32_t portalChecks;
    std::int32_t portalTests;
    std::int32_t portalPasses;
    std::int32_t visTests;
    std::int32_t mightTests;
    std::int32_t totalVisible;
};
extern VisCounters gVisCounters;

// Whether a report of the run, other than a stop, was an error (the flow's own checks).
bool VisErrorReported();

// Everything below, for the portals and leafs of gVis; the uncompressed rows are allocated
// here.  Stops (CompilerStop) when a winding or the visibility lump would overflow.
void ComputeVisibility();
// Each portal's might-see row, on the work threads (each portal's row is its own).
void InitialPortalVisibility();
// Marks in the portal's might-see row every leaf reached from `leaf` through the portals in
// front of it; `pending` is the thread's scratch.  Within InitialPortalVisibility only.
void FloodPortalLeafs(std::int32_t portal, std::int32_t leaf, std::vector<std::int32_t>& pending);
void ComputeAllPortalVis();
// Flows every portal on the work threads (WorkThreadCount), in the order of PortalFlowOrder:
// each portal narrows its flow with the finished rows of the portals before it in that order
// (waiting for them when their threads are still at work) and with the might-see rows of the
// others, so the rows are those of one thread for any number of threads.  Each portal's line
// is printed in that order too.  A stop or a cancel ends it at the next portal.
void FlowAllPortals();
// The portals in the order of their flow: fewest might-see leafs first, the lower number first
// among equals.
std::vector<std::int32_t> PortalFlowOrder();
// A thread's scratch for one depth of the flow, kept between its portals: the row of leafs
// still possible there, and the planes that separate the source from the pass of the leaf
// flowed through at that depth, made once for all its portals that keep the whole source.
struct FlowDepth {
    std::vector<VisRowWord> mightSee;
    bool separatorsMade;
    std::vector<VisPlane> separators;
};
// Growing one keeps the others in place.
using DepthRows = std::deque<FlowDepth>;
// Flows a portal that was not flowed yet, counting into `counters`, with `depthRows` as
// scratch; the portal is marked done at the end.
void PortalFlow(std::int32_t portal, VisCounters* counters, DepthRows* depthRows);
// The part of `target` on the side of every plane through an edge of `source` and a point of
// `pass` that has `source` wholly behind it and `pass` in front; with `flip`, the other side.
// Null when nothing is left (`target` is freed then).
VisWinding* ClipToSeparatingPlanes(const VisWinding* source, const VisWinding* pass,
                                   VisWinding* target, bool flip);
// The plane through source edge (i, i + 1) and pass point j, turned so that the source lies
// behind it; false when it does not separate the source from the pass (the pass wholly on or in
// front of it, some point more than 0.1 in front).
bool SeparatingPlaneVis(const VisWinding* source, std::int32_t i, const VisWinding* pass,
                        std::int32_t j, VisPlane* plane);
// The leaf's row from its portals, compressed into the visibility lump for BSP leaf + 1.
void FinishLeafVisibility(std::int32_t leaf);

// Compresses the first (leafs + 7) / 8 bytes of a row: a zero byte is followed by the length of
// its run of zeros (at most 255).  `out` holds at least twice that many bytes.  Returns the
// length written.
std::int32_t CompressVisRow(const std::uint8_t* row, std::int32_t leafs, std::uint8_t* out);

// Lines of sight for the light compiler: a compact copy of the world's BSP tree and the test
// whether a line between two points crosses a solid leaf.
#pragma once

#include <cstdint>

struct TraceNode {
    std::int32_t type;  // 0, 1, 2: axial x, y, z; larger: a general plane
    float normal[3];
    float dist;
    // A trace-node index, or for a leaf child the leaf's contents (negative).
    std::int32_t children[2];
};

// Builds the trace tree from BSP node 0 (the world's head), in depth-first order, child 0
// first.  The BSP tables must have passed the structural check.  False when the nodes do not
// form a tree (a node is the child of two others).
bool MakeTraceTree();
// Releases the trace tree.
void FreeTraceTree();

// True when the line from `start` to `stop` crosses no solid leaf.
bool LineIsClear(const float* start, const float* stop);
// The distance between the points when the line between them is clear (1 when they are at
// the same place), -1 when it is blocked.
double MeasureClearRay(const float* from, const float* to);

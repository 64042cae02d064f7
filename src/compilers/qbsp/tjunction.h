// T-junction fixing: a vertex of one face that lies inside an edge of a neighbouring face is
// inserted into that edge, so that the faces meet vertex to vertex; faces that end up with too
// many points are cut into several.  Runs on the world's final tree in the drawing hull.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"

// Table limits: edge lines, vertex entries on them, points of a face being fixed, and the most
// points of a finished face.
constexpr std::int32_t kMaxEdgeLines = 65536;
constexpr std::int32_t kMaxEdgeLinePoints = 0x20000;
constexpr std::int32_t kMaxFixPoints = 679;
constexpr std::int32_t kMaxFixedFacePoints = 28;

// The counts of the last HealTJunctions.
struct TJunctionCounts {
    std::int32_t edgeLines;
    std::int32_t edgePoints;
    std::int32_t edgesAdded;  // vertices inserted
    std::int32_t facesAdded;  // faces cut off faces that grew too large
};
extern TJunctionCounts gTJunctionCounts;

// Releases the tables (each run starts with empty ones).
void ResetTJunctions();

// Fixes the t-junctions between the faces on the tree's nodes.  The node face lists are
// replaced; a face cut into pieces keeps its record and reaches the pieces through its
// counterpart link.  At a table limit the rest is left unfixed, with the limit reported once.
void HealTJunctions(CompileNode* head);

// Normalises `v` and turns it so that its first component that is not within 0.001 of 0 is
// positive (the components before it become exactly 0).  A zero vector reports
// "CanonicalVector: degenerate".
void CanonicalVector(float* v);

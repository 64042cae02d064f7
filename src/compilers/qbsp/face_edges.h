// Output vertices, edges and faces: the faces on a model's tree become BSP faces, each going
// round its run of surfedges, over vertices and edges shared within the model.  Two faces share
// an edge when they run along it in opposite directions and look into the same contents.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"

// The counts of the last MakeFaceEdges.
struct FaceEdgeCounts {
    std::int32_t cornerVertices;  // vertices used by faces of more than two planes
    std::int32_t triedEdges;
};
extern FaceEdgeCounts gFaceEdgeCounts;

// Empties the edge owners and starts the first model at the current edge and face counts
// (each run starts so, after its output tables were prepared).
void ResetFaceEdges();

// Writes the faces of the model's tree into the vertex, edge, surfedge and face tables and gives
// every face its output number; each node records its run of BSP faces.  At a table limit the
// limit is reported and the run stops.
void MakeFaceEdges(CompileNode* head);

// The BSP vertex at `point` (coordinates within 0.001 of a whole number taken as that number),
// shared with a vertex of this model within 0.01; -1 when the table is full.
std::int32_t GetVertex(const float* point, std::int32_t planenum);
// The surfedge from p1 to p2 of `face`: -e when an edge e of this model runs from p2 to p1, has
// no second face yet and its first face looks into the same contents; otherwise a new edge.
// 0 when a table is full.
std::int32_t GetEdge(const float* p1, const float* p2, const CompileFace* face);
// GetEdge between two vertices already looked up.
std::int32_t EdgeBetween(std::int32_t va, std::int32_t vb, const CompileFace* face);

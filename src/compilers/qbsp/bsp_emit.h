// BSP emission: each finished tree goes into the BSP tables: the planes of its nodes, then
// either clip nodes (clipping hulls) or nodes, leafs and mark surfaces (drawing hull), with one
// model entry per entity.  Reaching a table's capacity reports the limit and stops the run.
//
// A model whose tree is a single leaf gets one node (and, in the clipping hulls, one clip
// node) whose two children are that leaf, so that every model's head nodes are real entries.
#pragma once

#include <cstdint>
#include <memory>

#include "compilers/common/bsp_file.h"
#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/texture_lump.h"

// Prepares the output tables before the first model: edge 0 and the solid leaf 0 are taken,
// and the faces of the first model start at 0.
void StartBSPOutput();

// The tables the calling thread emits into: gBsp, or the tables of its own that a thread
// building a clipping hull beside the others was given.
BspTables& EmitTables();

struct EmitState;
// For the object's life the calling thread emits into `tables` (null: gBsp) with emission state
// of its own (the plane lookup, the first face and clip node) as at the start of a compile: a
// thread that builds a hull beside others.
class ThreadEmission {
public:
    explicit ThreadEmission(BspTables* tables);
    ~ThreadEmission();
    ThreadEmission(const ThreadEmission&) = delete;
    ThreadEmission& operator=(const ThreadEmission&) = delete;

private:
    std::unique_ptr<EmitState> state_;
};

// Empties the BSP planes (between the hull passes) together with their lookup.
void ResetOutputPlanes();

// Gives every split node of the tree its BSP plane; each model adds its own planes.
void EmitNodePlanes(CompileNode* head);

// The first BSP plane equal to `plane` in type, distance and normal, appended when there is
// none; -1 when the table is full ("numplanes == MAX_MAP_PLANES", the run stops).
std::int32_t FindOutputPlane(const BrushPlane& plane);

// Writes the tree as clip nodes (numbered node first, then its front and back subtrees) and
// frees the tree.
void EmitClipNodes(CompileNode* head);
// The next model entry, whose head for `hull` is the first clip node of the last tree.
void EmitClipModel(std::int32_t hull);

// The next model entry with the tree's nodes, leafs and mark surfaces (the faces were written
// by MakeFaceEdges).  The tree stays with the caller.
void EmitModel(CompileNode* head);

// Prints "--- FinishBSPFile ---" and "WriteBSPFile: %s", builds the textures lump from the WAD2
// files, prints the table sizes and writes the file.
void FinishBSPFile(const char* bspPath, const TextureWadFiles& wads);
// Checks the tables about to be written as a BSP file is checked when it is read (every index
// in range, every face's loop of edges closed); true when they pass, else reports the first
// problem ("Error in the compiled BSP tables: ...") and stops the run, so that no file is
// written that the compilers after this one would refuse.
bool CheckCompiledTables();

// The solid BSP tree: an entity's surfaces partitioned into split nodes (each on the plane of
// one surface, carrying that surface's faces cut along their texture axes) and convex leafs
// (each with one contents code and the faces that bound it).  Two plane choices exist: a fast
// one that cuts the remaining space near its middle, and one that cuts the fewest faces.
//
// Every walk over a tree keeps its own stack, so a deep tree never deepens the call stack.
#pragma once

#include <cstdint>
#include <vector>

#include "compilers/qbsp/compile_records.h"

// Faces are cut until no piece spans more than this along a texture axis (set for every run).
extern std::int32_t gSubdivideSize;

// The counts of the last SolidBSP, for its report.
struct SolidBspCounts {
    std::int32_t splitNodes;
    std::int32_t solidLeafs;
    std::int32_t emptyLeafs;
    std::int32_t waterLeafs;  // water, slime, lava and sky
    std::int32_t leafFaces;
    std::int32_t nodeFaces;
    std::int32_t subdivisions;
};
extern thread_local SolidBspCounts gSolidBspCounts;

inline bool IsLeaf(const CompileNode* node) {
    return node->planenum == -1;
}

// Visits every node and leaf of a tree: a node, then its front subtree, then its back subtree.
// `visit` may change the node but must not free it.
template <typename Visit>
void WalkTree(CompileNode* head, Visit visit) {
    std::vector<CompileNode*> stack{head};
    while (!stack.empty()) {
        CompileNode* node = stack.back();
        stack.pop_back();
        visit(node);
        if (!IsLeaf(node)) {
            stack.push_back(node->children[1]);
            stack.push_back(node->children[0]);
        }
    }
}

// Partitions `surfaces` (consumed) into a tree whose head has the current brush set's bounds
// widened by 24, and prints the counts.  The caller owns the tree (FreeTree).  `onThreads`
// partitions the sides below the top levels on the work threads (when there are several and
// the surfaces hold enough faces): the tree, texts and counts are the ones of one thread, and
// its records belong to the calling thread's pools.
CompileNode* SolidBSP(CompileSurface* surfaces, bool midSplit, bool onThreads = false);
// The bounds SolidBSP gives the head of a tree of the brush set `set`.
void TreeBoundsOfSet(const BrushSet& set, float* mins, float* maxs);

// The surface to split by next, or null when every surface lies on a node already.
CompileSurface* PickSplitSurface(CompileSurface* surfaces, bool midSplit);
// The axial surface that cuts the box (mins, maxs) nearest its middle; reports
// "ChooseMidPlaneFromList: no valid planes" when no surface is left to choose.
CompileSurface* ChooseMidPlaneFromList(CompileSurface* surfaces, const float* mins,
                                       const float* maxs);
// The surface whose plane cuts the fewest faces of the others; axial planes win ties, and among
// axial planes the one nearest the middle of the box.
CompileSurface* ChooseMinimalSplitPlane(CompileSurface* surfaces, const float* mins,
                                        const float* maxs);
// kSideFront, kSideBack (also a face on the plane) or kSideCross.
std::int32_t ClassifyFaceSide(const CompileFace* face, const BrushPlane& plane);
// Divides a surface by a plane into a front and a back part (either may be null); a surface on
// the plane itself is divided by the way its faces look.
void SplitSurfaceByPlane(CompileSurface* surface, const BrushPlane& plane, CompileSurface** front,
                         CompileSurface** back);
// Gives both children of `node` its bounds, cut at an axial plane.
void SplitNodeBounds(CompileNode* node, const BrushPlane& plane);
// Makes `node` a leaf bounded by the faces of `surfaces` (freed here): its contents come from
// the faces, its face array holds the node faces they were copied from.
void LinkConvexFaces(CompileSurface* surfaces, CompileNode* leaf);
// Subdivides the surface's faces and returns copies of them for the node they split; each face
// keeps a link to its copy.
CompileFace* MakeNodeFaces(CompileSurface* surface);
// Cuts the face `*link` along its texture axes into pieces no wider than gSubdivideSize; the
// pieces take its place in the list.  Sky and liquid faces are left whole.  A tree whose faces
// would need more pieces than a BSP file holds faces stops the run ("MAX_MAP_FACES").  A face
// no cut can make smaller (a texel thinner than a plane's epsilon) stays as it is, marked
// `unsplit`; the error is written with the face, since only a drawn face is a fault.
void SubdivideFace(CompileFace** link);

// The faces still on the tree's nodes, gathered per plane into surfaces (faces emptied by the
// outside fill are dropped); frees the tree.
CompileSurface* CollectNodeFaces(CompileNode* head);

// Frees every node and leaf of a tree with the faces on its nodes and its leafs' face arrays
// (not portals).  Null is ignored.
void FreeTree(CompileNode* head);

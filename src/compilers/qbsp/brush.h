// Brushes of the BSP compiler: each map brush of an entity becomes a CompileBrush with convex
// faces and a contents code taken from its texture name; for the clipping hulls 1 and 2 its
// planes are pushed out by the hull's box and bevel planes are added, so that a box-shaped
// body touching the brush touches the expanded brush at its centre.
#pragma once

#include <cstdint>

#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/map_parser.h"

// The box of hull 0 (a point), 1 and 2: mins, then maxs.
extern const float kHullBoxes[3][2][3];

// The most planes of the brush being built: a map brush's face lines with the bevels the hull
// expansion adds.
constexpr std::int32_t kMaxBrushPlanes = 2 * kMaxBrushFaces;
// The most corners and edges of the brush being grown for a clipping hull: a convex brush of
// kMaxBrushFaces planes has fewer than twice as many corners and three times as many edges (the
// edges include the cuts of faces with more than kMaxFacePoints points).
constexpr std::int32_t kMaxHullPoints = 2 * kMaxBrushFaces;
constexpr std::int32_t kMaxHullEdges = 4 * kMaxBrushFaces;
// A face of more than kMaxFacePoints points (the cap of a round prism) becomes pieces of at most
// this many points, cut along its diagonals, so that later cuts still leave room in each.
constexpr std::int32_t kBrushFacePiecePoints = kMaxFacePoints / 2;

// One plane of the brush being built, with its texture mapping.
struct BrushFacePlane {
    BrushPlane plane;
    ExactPlane exact;  // the faces are cut from this
    std::int32_t texinfo;
};

// Each thread that builds a hull has its own brush state.

// The number of working planes of the brush this thread built last (after its expansion, in
// hulls 1 and 2).
std::int32_t LastBrushPlaneCount();

// The brush set loaded last (not owned: the caller of Brush_LoadEntity owns it).
extern thread_local BrushSet* gCurrentBrushSet;

// The contents of a map brush in a hull, from the name of the texture of its first face record
// (the last face line of the brush): 0 when the brush takes no part in the hull.
std::int32_t BrushContents(const MapBrush* brush, std::int32_t hull, bool world);

// Loads every brush of entity `entityNumber` (0 is the world) for `hull`: the non-solid
// brushes in the reverse order of the text, then the solid ones in the order of the text.
// A passable entity (MapEntity::passable) loads none in the clip hulls 1 and 2.  The caller owns
// the set (FreeBrushSet).  Stops early when the run was stopped.
BrushSet* Brush_LoadEntity(std::int32_t entityNumber, std::int32_t hull);

// The brush of one map brush in `hull`, or null when it takes no part in the hull, was left out
// when read, or encloses no volume ("WARNING: couldn't create brush faces").  Its texts are about
// the brush (CompilerMessageBrush).  The caller owns the brush (FreeBrush).  A
// brush that fills one of the builder's tables reports it once, naming its line ("Brush on line
// %i: ..."), and is built from what the tables hold.
CompileBrush* MakeBrushRecord(const MapBrush* brush, std::int32_t hull, bool world);

// Whether the planes of `brush` leave it open: the space behind all of them is unbounded (four
// planes round a column, say), or reaches past every coordinate of the map.
bool BrushPlanesLeaveItOpen(const MapBrush* brush);

// Builds every map brush's faces for the hulls on the work threads, except the lookups of their
// planes and the checks of the faces: the loads that follow on the calling thread then only look
// the planes up in turn, numbering them as one thread does.  Kept until released.
void PrebuildMapBrushes();
void ReleasePrebuiltBrushes();

// Forgets the brushes kept, as their own planes bound them, for the other hulls (a run starts and
// ends with none).
void ReleaseUnexpandedBrushes();

// Checks a face of a brush and reports each fault: "CheckFace: %i points", "CheckFace:
// BUGUS_RANGE: %f", "CheckFace: point off plane", "CheckFace: degenerate edge", "CheckFace:
// non-convex".
void CheckFace(const CompileFace* face);

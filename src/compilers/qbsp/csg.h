// CSG and face merging: every brush face of an entity is cut by the other brushes whose boxes
// overlap it, the parts buried inside other brushes are dropped (or, for a solid brush inside a
// liquid or sky brush, kept with the liquid's contents), and the survivors are merged per plane
// into as few convex faces as possible.  The result is one surface per plane that carries
// faces.
#pragma once

#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/qbsp/compile_records.h"
#include "compilers/qbsp/face_merge.h"

// The faces of each plane of the plane table, emptied when CSG starts (also used when faces
// left on a tree are gathered into surfaces again).
extern thread_local CompileFace* gPlaneFaces[kMaxMapPlanes];

// The counts of the last CSGFaces: faces copied from brushes, faces saved after clipping, and
// faces in the final surfaces.
struct CsgCounts {
    std::int32_t brushFaces;
    std::int32_t csgFaces;
    std::int32_t mergedFaces;
};
extern thread_local CsgCounts gCsgCounts;

// The outer faces of the brush set as surfaces, highest plane number first.  The brushes keep
// their own faces; the caller owns the surfaces (FreeSurfaceList).
CompileSurface* CSGFaces(const BrushSet* brushes);

// Splits `face` by `plane` into a front and a back part.  A face entirely on one side comes
// back as that part; otherwise the face is freed and two new faces are made.  A part that would
// hold more than kMaxFacePoints points is reported ("SplitFace: numpoints > MAXEDGES") and
// dropped.
void SplitFace(CompileFace* face, const BrushPlane& plane, CompileFace** front, CompileFace** back);

// SplitFace for faces that may hold many points: a face whose part on one side would hold more
// than kMaxFacePoints points (a cut through the cap of a round brush) is first halved along a
// diagonal, and each half split.  Each part is then up to two faces (null entries for none);
// otherwise the parts are SplitFace's, in the first entries.  True when the face was halved (and
// freed: every part is then a new face).
bool SplitFaceToFit(CompileFace* face, const BrushPlane& plane, CompileFace* front[2],
                    CompileFace* back[2]);

// A new face with the plane, side, texture mapping, brush line, counterpart link and contents of
// `face`, and no points.
CompileFace* CopyFaceShell(const CompileFace* face);

// Sets the surface's bounds from its faces' points; reports "CalcSurfaceInfo: surface without
// a face" and "Bad contents".
void CalcSurfaceInfo(CompileSurface* surface);

// The surfaces of the faces in gPlaneFaces, one per plane, highest plane number first; empties
// gPlaneFaces.
CompileSurface* BuildSurfacesFromPlaneFaces();

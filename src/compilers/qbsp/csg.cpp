// CSG of an entity's brushes and merging of the faces on each plane.
#include "compilers/qbsp/csg.h"

#include <cstring>
#include <memory>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/winding.h"

CompileFace* gPlaneFaces[kMaxMapPlanes];
CsgCounts gCsgCounts;

namespace {

CompileFace* CopyFace(const CompileFace* face) {
    CompileFace* copy = AllocFace();
    *copy = *face;
    copy->next = nullptr;
    return copy;
}

bool BoxesOverlap(const CompileBrush* a, const CompileBrush* b) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (a->mins[k] > b->maxs[k] || b->mins[k] > a->maxs[k]) return false;
    }
    return true;
}

void Push(CompileFace* face, CompileFace** list) {
    face->next = *list;
    *list = face;
}

// Cuts the inside faces by one face of the brush they are tested against: the parts outside the
// face go to `outside`, the rest is the new inside list.
CompileFace* ClipByBrushFace(CompileFace* inside, CompileFace** outside, std::int32_t planenum,
                             std::int32_t side, bool precedence) {
    CompileFace* stillInside = nullptr;
    while (inside) {
        CompileFace* face = inside;
        inside = inside->next;
        if (face->planenum != planenum) {
            CompileFace* front;
            CompileFace* back;
            SplitFace(face, gBrushPlanes[planenum], &front, &back);
            CompileFace* out = side == 0 ? front : back;
            CompileFace* in = side == 0 ? back : front;
            if (out) Push(out, outside);
            if (in) Push(in, &stillInside);
        } else if (face->planeside != side || precedence) {
            Push(face, &stillInside);
        } else {
            Push(face, outside);
        }
    }
    return stillInside;
}

CompileFace* MirrorOf(const CompileFace* face) {
    CompileFace* mirror = CopyFaceShell(face);
    mirror->planeside = face->planeside ^ 1;
    mirror->contents[0] = face->contents[1];
    mirror->contents[1] = face->contents[0];
    mirror->numpoints = face->numpoints;
    for (std::int32_t i = 0; i < face->numpoints; ++i)
        VectorCopy(face->points[face->numpoints - 1 - i], mirror->points[i]);
    return mirror;
}

// The faces of each plane while CSG runs, merged as they come (created when a plane gets its
// first face).
using PlaneFaceLists = std::vector<std::unique_ptr<FaceMergeList>>;

// Merges the surviving faces into their planes' lists, with mirrored copies for non-solid
// brushes so that those are seen from both sides.
void StoreOutsideFaces(CompileFace* outside, bool mirror, PlaneFaceLists& planeFaces) {
    while (outside) {
        CompileFace* face = outside;
        outside = outside->next;
        ++gCsgCounts.csgFaces;
        std::unique_ptr<FaceMergeList>& list = planeFaces[static_cast<std::size_t>(face->planenum)];
        if (!list) list = std::make_unique<FaceMergeList>();
        CompileFace* mirrored = mirror ? MirrorOf(face) : nullptr;
        list->MergeIn(face);
        if (mirrored) list->MergeIn(mirrored);
        list->Reverse();
    }
}

// One brush's faces against every other brush of the set.
void CarveBrush(const CompileBrush* b1, const BrushSet* brushes, PlaneFaceLists& planeFaces) {
    CompileFace* outside = nullptr;
    for (const CompileFace* face = b1->faces; face; face = face->next) {
        CompileFace* copy = CopyFace(face);
        copy->contents[0] = kContentsEmpty;
        copy->contents[1] = b1->contents;
        Push(copy, &outside);
        ++gCsgCounts.brushFaces;
    }
    bool precedence = false;
    for (const CompileBrush* b2 = brushes->brushes; b2; b2 = b2->next) {
        if (b2 == b1) {
            precedence = true;
            continue;
        }
        if (!BoxesOverlap(b1, b2)) continue;
        CompileFace* inside = outside;
        outside = nullptr;
        for (const CompileFace* face = b2->faces; face; face = face->next)
            inside = ClipByBrushFace(inside, &outside, face->planenum, face->planeside, precedence);
        if (b1->contents == kContentsSolid && b2->contents < kContentsSolid) {
            while (inside) {
                CompileFace* face = inside;
                inside = inside->next;
                face->contents[0] = b2->contents;
                Push(face, &outside);
            }
        } else {
            FreeFaceList(inside);
        }
    }
    StoreOutsideFaces(outside, b1->contents != kContentsSolid, planeFaces);
}

}  // namespace

CompileFace* CopyFaceShell(const CompileFace* face) {
    CompileFace* shell = AllocFace();
    shell->planenum = face->planenum;
    shell->planeside = face->planeside;
    shell->texturenum = face->texturenum;
    shell->counterpart = face->counterpart;
    shell->contents[0] = face->contents[0];
    shell->contents[1] = face->contents[1];
    return shell;
}

void SplitFace(CompileFace* face, const BrushPlane& plane, CompileFace** front,
               CompileFace** back) {
    *front = *back = nullptr;
    if (face->numpoints < 0) {
        CompilerError("SplitFace: freed face");
        return;
    }
    double dists[kMaxFacePoints + 1];
    std::int32_t sides[kMaxFacePoints + 1];
    std::int32_t counts[3];
    ClassifyPoints(face->points, face->numpoints, plane, dists, sides, counts);
    if (counts[kSideFront] == 0) {
        *back = face;
        return;
    }
    if (counts[kSideBack] == 0) {
        *front = face;
        return;
    }
    CompileFace* pieces[2] = {CopyFaceShell(face), CopyFaceShell(face)};
    bool overflow[2] = {false, false};
    auto add = [&](std::int32_t piece, const float* point) {
        CompileFace* f = pieces[piece];
        if (f->numpoints == kMaxFacePoints) {
            overflow[piece] = true;
            return;
        }
        VectorCopy(point, f->points[f->numpoints++]);
    };
    CutPointsByPlane(
        face->points, face->numpoints, dists, sides, plane,
        [&](const float* point) { add(0, point); }, [&](const float* point) { add(1, point); });
    FreeFace(face);
    for (std::int32_t piece = 0; piece < 2; ++piece) {
        if (!overflow[piece]) continue;
        CompilerError("SplitFace: numpoints > MAXEDGES");
        FreeFace(pieces[piece]);
        pieces[piece] = nullptr;
    }
    *front = pieces[0];
    *back = pieces[1];
}

void CalcSurfaceInfo(CompileSurface* surface) {
    if (!surface->faces) CompilerError("CalcSurfaceInfo: surface without a face");
    ClearBounds(surface->mins, surface->maxs);
    for (const CompileFace* face = surface->faces; face; face = face->next) {
        if (face->contents[0] >= 0 || face->contents[1] >= 0) CompilerError("Bad contents");
        for (std::int32_t i = 0; i < face->numpoints; ++i)
            AddPointToBounds(face->points[i], surface->mins, surface->maxs);
    }
}

CompileSurface* BuildSurfacesFromPlaneFaces() {
    CompileSurface* surfaces = nullptr;
    for (std::int32_t planenum = 0; planenum < gNumBrushPlanes; ++planenum) {
        if (!gPlaneFaces[planenum]) continue;
        CompileSurface* surface = AllocSurface();
        surface->planenum = planenum;
        surface->faces = gPlaneFaces[planenum];
        gPlaneFaces[planenum] = nullptr;
        surface->next = surfaces;
        surfaces = surface;
        CalcSurfaceInfo(surface);
    }
    return surfaces;
}

CompileSurface* CSGFaces(const BrushSet* brushes) {
    CompilerPrint("---- CSGFaces ----\n");
    std::memset(gPlaneFaces, 0, sizeof gPlaneFaces);
    gCsgCounts = {};
    PlaneFaceLists planeFaces(kMaxMapPlanes);
    for (const CompileBrush* b1 = brushes->brushes; b1 && !CompilerStopped(); b1 = b1->next)
        CarveBrush(b1, brushes, planeFaces);
    for (std::int32_t planenum = 0; planenum < kMaxMapPlanes; ++planenum) {
        if (planeFaces[static_cast<std::size_t>(planenum)])
            gPlaneFaces[planenum] = planeFaces[static_cast<std::size_t>(planenum)]->TakeFaces();
    }
    CompileSurface* surfaces = BuildSurfacesFromPlaneFaces();
    for (const CompileSurface* surface = surfaces; surface; surface = surface->next)
        gCsgCounts.mergedFaces += CountFaces(surface->faces);
    CompilerPrint("%5i brushfaces\n", gCsgCounts.brushFaces);
    CompilerPrint("%5i csgfaces\n", gCsgCounts.csgFaces);
    CompilerPrint("%5i mergedfaces\n", gCsgCounts.mergedFaces);
    return surfaces;
}

// CSG of an entity's brushes and merging of the faces on each plane.
#include "compilers/qbsp/csg.h"

#include <cstring>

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

// Merges the surviving faces into their planes' lists, with mirrored copies for non-solid
// brushes so that those are seen from both sides.
void StoreOutsideFaces(CompileFace* outside, bool mirror) {
    while (outside) {
        CompileFace* face = outside;
        outside = outside->next;
        ++gCsgCounts.csgFaces;
        std::int32_t planenum = face->planenum;
        CompileFace* mirrored = mirror ? MirrorOf(face) : nullptr;
        gPlaneFaces[planenum] = MergeIntoFaceList(face, gPlaneFaces[planenum]);
        if (mirrored) gPlaneFaces[planenum] = MergeIntoFaceList(mirrored, gPlaneFaces[planenum]);
        gPlaneFaces[planenum] = DropMergedScraps(gPlaneFaces[planenum]);
    }
}

// One brush's faces against every other brush of the set.
void CarveBrush(const CompileBrush* b1, const BrushSet* brushes) {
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
    StoreOutsideFaces(outside, b1->contents != kContentsSolid);
}

// Whether the boxes of two faces' points meet (within the tolerance of equal points): faces
// whose boxes are apart share no edge, which spares the search over every pair of edges.
bool FaceBoxesMeet(const CompileFace* f1, const CompileFace* f2) {
    Vec3 mins1, maxs1, mins2, maxs2;
    ClearBounds(mins1, maxs1);
    ClearBounds(mins2, maxs2);
    for (std::int32_t i = 0; i < f1->numpoints; ++i)
        AddPointToBounds(f1->points[i], mins1, maxs1);
    for (std::int32_t i = 0; i < f2->numpoints; ++i)
        AddPointToBounds(f2->points[i], mins2, maxs2);
    for (std::int32_t k = 0; k < 3; ++k) {
        if (mins1[k] > maxs2[k] + kEqualEpsilon || mins2[k] > maxs1[k] + kEqualEpsilon)
            return false;
    }
    return true;
}

// The first edge i -> i + 1 of f1 that f2 runs the other way, as j -> j + 1.
bool FindSharedEdge(const CompileFace* f1, const CompileFace* f2, std::int32_t* i,
                    std::int32_t* j) {
    for (std::int32_t a = 0; a < f1->numpoints; ++a) {
        const float* p1 = f1->points[a];
        const float* p2 = f1->points[(a + 1) % f1->numpoints];
        for (std::int32_t b = 0; b < f2->numpoints; ++b) {
            if (VectorsNearlyEqual(p1, f2->points[(b + 1) % f2->numpoints]) &&
                VectorsNearlyEqual(p2, f2->points[b])) {
                *i = a;
                *j = b;
                return true;
            }
        }
    }
    return false;
}

std::int32_t CountFaces(const CompileFace* faces) {
    std::int32_t count = 0;
    for (; faces; faces = faces->next)
        ++count;
    return count;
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

CompileFace* MergeTwoFaces(const CompileFace* f1, const CompileFace* f2) {
    if (f1->numpoints < 0 || f2->numpoints < 0) return nullptr;
    if (f1->planeside != f2->planeside || f1->texturenum != f2->texturenum ||
        f1->contents[0] != f2->contents[0] || f1->contents[1] != f2->contents[1])
        return nullptr;
    const std::int32_t n1 = f1->numpoints;
    const std::int32_t n2 = f2->numpoints;
    std::int32_t i = 0;
    std::int32_t j = 0;
    if (!FaceBoxesMeet(f1, f2) || !FindSharedEdge(f1, f2, &i, &j)) return nullptr;
    const float* p1 = f1->points[i];
    const float* p2 = f1->points[(i + 1) % n1];

    Vec3 planeNormal;
    VectorCopy(gBrushPlanes[f1->planenum].normal, planeNormal);
    if (f1->planeside) VectorNegate(planeNormal);

    Vec3 delta;
    Vec3 edgeNormal;
    VectorSubtract(p1, f1->points[(i + n1 - 1) % n1], delta);
    CrossProduct(planeNormal, delta, edgeNormal);
    VectorNormalize(edgeNormal);
    VectorSubtract(f2->points[(j + 2) % n2], p1, delta);
    double dot = DotProduct(delta, edgeNormal);
    if (dot > kEqualEpsilon) return nullptr;
    const bool keep1 = dot < -kEqualEpsilon;

    VectorSubtract(f1->points[(i + 2) % n1], p2, delta);
    CrossProduct(planeNormal, delta, edgeNormal);
    VectorNormalize(edgeNormal);
    VectorSubtract(f2->points[(j + n2 - 1) % n2], p2, delta);
    dot = DotProduct(delta, edgeNormal);
    if (dot > kEqualEpsilon) return nullptr;
    const bool keep2 = dot < -kEqualEpsilon;

    if (n1 + n2 > kMaxFacePoints) return nullptr;

    CompileFace* merged = CopyFaceShell(f1);
    for (std::int32_t k = (i + 1) % n1; k != i; k = (k + 1) % n1) {
        if (k == (i + 1) % n1 && !keep2) continue;
        VectorCopy(f1->points[k], merged->points[merged->numpoints++]);
    }
    for (std::int32_t l = (j + 1) % n2; l != j; l = (l + 1) % n2) {
        if (l == (j + 1) % n2 && !keep1) continue;
        VectorCopy(f2->points[l], merged->points[merged->numpoints++]);
    }
    return merged;
}

CompileFace* MergeIntoFaceList(CompileFace* face, CompileFace* list) {
    for (CompileFace* f = list; f;) {
        CompileFace* merged = MergeTwoFaces(face, f);
        if (!merged) {
            f = f->next;
            continue;
        }
        FreeFace(face);
        f->numpoints = -1;
        face = merged;
        f = list;
    }
    face->next = list;
    return face;
}

CompileFace* DropMergedScraps(CompileFace* list) {
    CompileFace* kept = nullptr;
    while (list) {
        CompileFace* face = list;
        list = list->next;
        if (face->numpoints == -1) {
            FreeFace(face);
        } else {
            Push(face, &kept);
        }
    }
    return kept;
}

void MergeFacesOfPlane(CompileSurface* surface) {
    CompileFace* merged = nullptr;
    CompileFace* faces = surface->faces;
    while (faces) {
        CompileFace* face = faces;
        faces = faces->next;
        merged = MergeIntoFaceList(face, merged);
    }
    surface->faces = DropMergedScraps(merged);
}

void MergeAll(CompileSurface* surfaces) {
    ConsolePrint("---- MergeAll ----\n");
    std::int32_t count = 0;
    for (CompileSurface* surface = surfaces; surface; surface = surface->next) {
        MergeFacesOfPlane(surface);
        count += CountFaces(surface->faces);
    }
    ConsolePrint("%i mergefaces\n", count);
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
    for (const CompileBrush* b1 = brushes->brushes; b1 && !CompilerStopped(); b1 = b1->next)
        CarveBrush(b1, brushes);
    CompileSurface* surfaces = BuildSurfacesFromPlaneFaces();
    for (const CompileSurface* surface = surfaces; surface; surface = surface->next)
        gCsgCounts.mergedFaces += CountFaces(surface->faces);
    CompilerPrint("%5i brushfaces\n", gCsgCounts.brushFaces);
    CompilerPrint("%5i csgfaces\n", gCsgCounts.csgFaces);
    CompilerPrint("%5i mergedfaces\n", gCsgCounts.mergedFaces);
    return surfaces;
}

// Building brushes and growing them for the clipping hulls.
#include "compilers/qbsp/brush.h"

#include <cmath>

#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/winding.h"

const float kHullBoxes[3][2][3] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{-16, -16, -32}, {16, 16, 24}},
    {{-32, -32, -64}, {32, 32, 24}},
};

thread_local BrushFacePlane gBrushFacePlanes[kMaxBrushPlanes];
thread_local std::int32_t gNumBrushFacePlanes = 0;
thread_local BrushSet* gCurrentBrushSet = nullptr;

namespace {

// ---- The brush being built -------------------------------------------------------------------

thread_local CompileFace* gBrushFaces = nullptr;  // created faces
thread_local Vec3 gBrushMins;
thread_local Vec3 gBrushMaxs;
thread_local bool gPlaneCountReported = false;

struct HullPoint {
    Vec3 point;
    Vec3 corners[8];
};
thread_local HullPoint gHullPoints[kMaxHullPoints];
thread_local std::int32_t gNumHullPoints = 0;
thread_local std::int32_t gHullEdges[kMaxHullEdges][2];
thread_local std::int32_t gNumHullEdges = 0;

bool SamePlane(const BrushPlane& a, const BrushPlane& b) {
    return VectorsNearlyEqual(a.normal, b.normal) &&
           std::fabs(static_cast<double>(a.dist) - b.dist) < kOnEpsilon;
}

const char* TextureNameOfFace(const MapFace* face) {
    if (face->texinfo < 0 || face->texinfo >= gBsp.numTexInfo) return "";
    std::int32_t miptex = gBsp.texInfo[face->texinfo].miptex;
    return miptex >= 0 && miptex < gNumMipTex ? gMipTexNames[miptex] : "";
}

// Makes the faces of the brush from its working planes: each plane's base winding cut down to
// the part behind every other plane.
void BuildBrushFaces() {
    FreeFaceList(gBrushFaces);
    gBrushFaces = nullptr;
    ClearBounds(gBrushMins, gBrushMaxs);
    for (std::int32_t i = 0; i < gNumBrushFacePlanes; ++i) {
        Winding* w = BaseWindingForPlane(gBrushFacePlanes[i].plane);
        for (std::int32_t j = 0; j < gNumBrushFacePlanes && w; ++j) {
            if (j != i) w = ClipWinding(w, ReversedPlane(gBrushFacePlanes[j].plane), false);
        }
        if (!w) continue;
        if (w->numpoints > kMaxFacePoints) {
            CompilerError("f->numpoints > MAXEDGES");
            ReleaseWinding(w);
            continue;
        }
        CompileFace* face = AllocFace();
        face->numpoints = w->numpoints;
        for (std::int32_t p = 0; p < w->numpoints; ++p) {
            for (std::int32_t k = 0; k < 3; ++k)
                face->points[p][k] = SnapToWhole(w->points[p][k]);
            AddPointToBounds(face->points[p], gBrushMins, gBrushMaxs);
        }
        ReleaseWinding(w);
        face->texturenum = gBrushFacePlanes[i].texinfo;
        face->planenum = FindPlane(gBrushFacePlanes[i].plane, &face->planeside);
        face->next = gBrushFaces;
        gBrushFaces = face;
        CheckFace(face);
    }
}

void AddBrushPlane(const BrushPlane& plane) {
    if (gNumBrushFacePlanes == kBrushPlanesWarning && !gPlaneCountReported) {
        gPlaneCountReported = true;
        CompilerError("AddBrushPlane: numbrushfaces == MAX_FACES");
    }
    double length = VectorLength(plane.normal);
    if (length < 0.999 || length > 1.001) CompilerError("AddBrushPlane: bad normal");
    for (std::int32_t k = 0; k < gNumBrushFacePlanes; ++k) {
        if (SamePlane(gBrushFacePlanes[k].plane, plane)) return;
    }
    if (gNumBrushFacePlanes == kMaxBrushPlanes) {
        CompilerError("AddBrushPlane: numbrushfaces == MAX_BRUSH_PLANES");
        return;
    }
    gBrushFacePlanes[gNumBrushFacePlanes].plane = plane;
    gBrushFacePlanes[gNumBrushFacePlanes].texinfo = gBrushFacePlanes[0].texinfo;
    ++gNumBrushFacePlanes;
}

// Adds `plane` as a bevel when it is new and has every corner of the expanded brush on one
// side (turned so that they lie behind it).
void OfferBevelPlane(BrushPlane plane) {
    BrushPlane reversed = ReversedPlane(plane);
    for (std::int32_t k = 0; k < gNumBrushFacePlanes; ++k) {
        if (SamePlane(gBrushFacePlanes[k].plane, plane) ||
            SamePlane(gBrushFacePlanes[k].plane, reversed))
            return;
    }
    bool front = false;
    bool back = false;
    for (std::int32_t p = 0; p < gNumHullPoints; ++p) {
        for (const Vec3& corner : gHullPoints[p].corners) {
            double d = DotProduct(corner, plane.normal) - plane.dist;
            if (d > kOnEpsilon) front = true;
            if (d < -kOnEpsilon) back = true;
            if (front && back) return;
        }
    }
    AddBrushPlane(front ? reversed : plane);
}

// The number of the hull point equal to `point`, adding it with its 8 box corners when new;
// -1 when the table is full.
std::int32_t AddExpansionPoint(const float* point, std::int32_t hull) {
    for (std::int32_t k = 0; k < gNumHullPoints; ++k) {
        if (VectorsNearlyEqual(gHullPoints[k].point, point)) return k;
    }
    if (gNumHullPoints == kMaxHullPoints) {
        CompilerError("MAX_HULL_POINTS");
        return -1;
    }
    HullPoint& added = gHullPoints[gNumHullPoints];
    VectorCopy(point, added.point);
    for (std::int32_t c = 0; c < 8; ++c) {
        const std::int32_t choice[3] = {(c >> 2) & 1, (c >> 1) & 1, c & 1};
        for (std::int32_t k = 0; k < 3; ++k)
            added.corners[c][k] = static_cast<float>(point[k] + kHullBoxes[hull][choice[k]][k]);
    }
    return gNumHullPoints++;
}

bool KnownEdge(std::int32_t a, std::int32_t b) {
    for (std::int32_t k = 0; k < gNumHullEdges; ++k) {
        if ((gHullEdges[k][0] == a && gHullEdges[k][1] == b) ||
            (gHullEdges[k][0] == b && gHullEdges[k][1] == a))
            return true;
    }
    return false;
}

// Offers the bevel planes along an edge of the brush that is perpendicular to an axis.
void AddExpansionEdge(const float* p1, const float* p2, std::int32_t hull) {
    std::int32_t a1 = AddExpansionPoint(p1, hull);
    std::int32_t a2 = AddExpansionPoint(p2, hull);
    if (a1 < 0 || a2 < 0 || KnownEdge(a1, a2)) return;
    if (gNumHullEdges == kMaxHullEdges) {
        CompilerError("MAX_HULL_EDGES");
        return;
    }
    gHullEdges[gNumHullEdges][0] = a1;
    gHullEdges[gNumHullEdges][1] = a2;
    ++gNumHullEdges;

    Vec3 direction;
    VectorSubtract(p1, p2, direction);
    VectorNormalize(direction);
    for (std::int32_t a = 0; a < 3; ++a) {
        std::int32_t b = (a + 1) % 3;
        std::int32_t c = (a + 2) % 3;
        Vec3 axis = {0, 0, 0};
        axis[a] = 1;
        BrushPlane plane = {};
        CrossProduct(axis, direction, plane.normal);
        double length = VectorLength(plane.normal);
        if (length < 0.99999 || length > 1.00001) continue;
        for (std::int32_t bi = 0; bi < 2; ++bi) {
            for (std::int32_t ci = 0; ci < 2; ++ci) {
                Vec3 origin;
                VectorCopy(p1, origin);
                origin[b] = static_cast<float>(origin[b] + kHullBoxes[hull][bi][b]);
                origin[c] = static_cast<float>(origin[c] + kHullBoxes[hull][ci][c]);
                plane.dist = static_cast<float>(DotProduct(plane.normal, origin));
                OfferBevelPlane(plane);
            }
        }
    }
}

// Pushes every plane out by the hull's box and adds the axial and edge bevels.
void GrowBrushForHull(std::int32_t hull) {
    const float* hullMins = kHullBoxes[hull][0];
    const float* hullMaxs = kHullBoxes[hull][1];
    gNumHullPoints = 0;
    gNumHullEdges = 0;
    for (CompileFace* face = gBrushFaces; face; face = face->next) {
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            AddExpansionPoint(face->points[p], hull);
    }
    for (std::int32_t i = 0; i < gNumBrushFacePlanes; ++i) {
        BrushPlane& plane = gBrushFacePlanes[i].plane;
        Vec3 corner;
        for (std::int32_t k = 0; k < 3; ++k) {
            corner[k] = plane.normal[k] > 0 ? hullMaxs[k] : plane.normal[k] < 0 ? hullMins[k] : 0;
        }
        plane.dist = static_cast<float>(plane.dist + DotProduct(corner, plane.normal));
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        BrushPlane plane = {};
        plane.normal[axis] = -1;
        plane.dist = -(gBrushMins[axis] + hullMins[axis]);
        AddBrushPlane(plane);
        plane.normal[axis] = 1;
        plane.dist = gBrushMaxs[axis] + hullMaxs[axis];
        AddBrushPlane(plane);
    }
    for (CompileFace* face = gBrushFaces; face; face = face->next) {
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            AddExpansionEdge(face->points[p], face->points[(p + 1) % face->numpoints], hull);
    }
}

}  // namespace

std::int32_t BrushContents(const MapBrush* brush, std::int32_t hull, bool world) {
    const char* name = brush->faces ? TextureNameOfFace(brush->faces) : "";
    if (CompareNoCase(name, "clip") == 0) return hull == 0 ? 0 : kContentsSolid;
    std::int32_t contents = kContentsSolid;
    if (name[0] == '*') {
        if (CompareNoCaseN(name + 1, "lava", 4) == 0) {
            contents = kContentsLava;
        } else if (CompareNoCaseN(name + 1, "slime", 5) == 0) {
            contents = kContentsSlime;
        } else {
            contents = kContentsWater;
        }
    } else if (CompareNoCaseN(name, "sky", 3) == 0) {
        contents = hull == 0 ? kContentsSky : kContentsSolid;
    }
    if (!world) contents = kContentsSolid;
    if (hull != 0 && contents != kContentsSolid) return 0;
    return contents;
}

CompileBrush* MakeBrushRecord(const MapBrush* brush, std::int32_t hull, bool world) {
    std::int32_t contents = BrushContents(brush, hull, world);
    if (contents == 0) return nullptr;
    gNumBrushFacePlanes = 0;
    gPlaneCountReported = false;
    for (const MapFace* face = brush->faces; face && gNumBrushFacePlanes < kMaxBrushPlanes;
         face = face->next) {
        gBrushFacePlanes[gNumBrushFacePlanes].plane = face->plane;
        gBrushFacePlanes[gNumBrushFacePlanes].texinfo = hull == 0 ? face->texinfo : 0;
        ++gNumBrushFacePlanes;
    }
    BuildBrushFaces();
    if (!gBrushFaces) {
        CompilerPrint("WARNING: couldn't create brush faces\n");
        return nullptr;
    }
    if (hull != 0) {
        GrowBrushForHull(hull);
        BuildBrushFaces();
    }
    CompileBrush* result = AllocBrush();
    result->contents = contents;
    result->faces = gBrushFaces;
    gBrushFaces = nullptr;
    VectorCopy(gBrushMins, result->mins);
    VectorCopy(gBrushMaxs, result->maxs);
    return result;
}

BrushSet* Brush_LoadEntity(std::int32_t entityNumber, std::int32_t hull) {
    BrushSet* set = AllocBrushSet();
    ClearBounds(set->mins, set->maxs);
    gCurrentBrushSet = set;
    CompilerPrint("--- Brush_LoadEntity ---\n");
    if (entityNumber < 0 || entityNumber >= gNumMapEntities) return set;

    CompileBrush* solid = nullptr;
    CompileBrush* other = nullptr;
    std::int32_t count = 0;
    const bool world = entityNumber == 0;
    for (const MapBrush* mb = gMapEntities[entityNumber].brushes; mb && !CompilerStopped();
         mb = mb->next) {
        CompileBrush* brush = MakeBrushRecord(mb, hull, world);
        if (!brush) continue;
        ++count;
        CompileBrush*& list = brush->contents == kContentsSolid ? solid : other;
        brush->next = list;
        list = brush;
        AddPointToBounds(brush->mins, set->mins, set->maxs);
        AddPointToBounds(brush->maxs, set->mins, set->maxs);
    }
    while (other) {
        CompileBrush* next = other->next;
        other->next = solid;
        solid = other;
        other = next;
    }
    set->brushes = solid;
    CompilerPrint("%i brushes read\n", count);
    return set;
}

void CheckFace(const CompileFace* face) {
    if (face->numpoints < 3) CompilerErrorF("CheckFace: %i points", face->numpoints);
    if (face->planenum < 0 || face->planenum >= gNumBrushPlanes) return;
    BrushPlane plane = gBrushPlanes[face->planenum];
    if (face->planeside) plane = ReversedPlane(plane);
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        const float* p1 = face->points[i];
        for (std::int32_t k = 0; k < 3; ++k) {
            if (p1[k] > kMapCoordinateRange || p1[k] < -kMapCoordinateRange)
                CompilerErrorF("CheckFace: BUGUS_RANGE: %f", static_cast<double>(p1[k]));
        }
        double d = DotProduct(p1, plane.normal) - plane.dist;
        if (d < -kOnEpsilon || d > kOnEpsilon) CompilerError("CheckFace: point off plane");

        const float* p2 = face->points[(i + 1) % face->numpoints];
        Vec3 direction;
        VectorSubtract(p2, p1, direction);
        if (VectorLength(direction) < kOnEpsilon) CompilerError("CheckFace: degenerate edge");
        Vec3 edgeNormal;
        CrossProduct(plane.normal, direction, edgeNormal);
        VectorNormalize(edgeNormal);
        double edgeDist = DotProduct(p1, edgeNormal);
        for (std::int32_t k = 0; k < face->numpoints; ++k) {
            if (k == i) continue;
            if (DotProduct(face->points[k], edgeNormal) - edgeDist > kOnEpsilon) {
                CompilerError("CheckFace: non-convex");
                break;
            }
        }
    }
}

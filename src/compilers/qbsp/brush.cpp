// Building brushes and growing them for the clipping hulls.
#include "compilers/qbsp/brush.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/work_threads.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/winding.h"

const float kHullBoxes[3][2][3] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{-16, -16, -32}, {16, 16, 24}},
    {{-32, -32, -64}, {32, 32, 24}},
};

thread_local BrushSet* gCurrentBrushSet = nullptr;

namespace {

// ---- The brush being built -------------------------------------------------------------------

struct HullPoint {
    Vec3 point;
    Vec3 corners[8];
};

// Everything one thread keeps while it builds a brush.  The routines reach it through a
// reference taken once per brush: in the Windows builds each read of a thread_local variable is
// a call that takes a lock, and a brush's build reads its state thousands of times.
struct BrushBuild {
    BrushFacePlane planes[kMaxBrushPlanes];
    std::int32_t numPlanes = 0;
    CompileFace* faces = nullptr;          // created faces
    std::vector<std::int32_t> facePlanes;  // the working plane of each face, the newest last
    Vec3 mins;
    Vec3 maxs;
    std::int32_t line = 0;  // of the map brush being built
    bool limitReported = false;
    HullPoint hullPoints[kMaxHullPoints];
    std::int32_t numHullPoints = 0;
    std::int32_t hullEdges[kMaxHullEdges][2];
    std::int32_t numHullEdges = 0;
};
thread_local BrushBuild tBrushBuild;

// A normal whose length differs from 1 by no more than this is taken as it is.
constexpr double kWholeNormalSlack = 1e-6;

// The distances are compared first: most planes of a brush lie apart.
bool SamePlane(const BrushPlane& a, const BrushPlane& b) {
    return std::fabs(static_cast<double>(a.dist) - b.dist) < kOnEpsilon &&
           VectorsNearlyEqual(a.normal, b.normal);
}

// Reports the first table of the builder that the brush fills, naming the brush's line; the
// brush is then built from what the tables hold.
void ReportBrushLimit(BrushBuild& build, const char* limit, std::int32_t most) {
    if (build.limitReported) return;
    build.limitReported = true;
    CompilerErrorF("Brush on line %i: more than %i %s", build.line, most, limit);
}

const char* TextureNameOfFace(const MapFace* face) {
    if (face->texinfo < 0 || face->texinfo >= gBsp.numTexInfo) return "";
    std::int32_t miptex = gBsp.texInfo[face->texinfo].miptex;
    return miptex >= 0 && miptex < gNumMipTex ? gMipTexNames[miptex] : "";
}

// Puts a face of the points `first` and `from` to `to - 1` of `w` at the front of the brush's
// faces.
void AddBrushFace(BrushBuild& build, const Winding* w, std::int32_t plane, std::int32_t first,
                  std::int32_t from, std::int32_t to) {
    CompileFace* face = AllocFace();
    face->numpoints = 0;
    auto add = [&](std::int32_t p) {
        float* point = face->points[face->numpoints++];
        VectorCopy(w->points[p], point);
        AddPointToBounds(point, build.mins, build.maxs);
    };
    if (first != from) add(first);
    for (std::int32_t p = from; p < to; ++p)
        add(p);
    face->texturenum = build.planes[plane].texinfo;
    face->planenum = FindPlane(build.planes[plane].plane, &face->planeside);
    face->next = build.faces;
    build.faces = face;
    build.facePlanes.push_back(plane);
    CheckFace(face);
}

// Moves each coordinate within 0.001 of a whole number onto it, and leaves out every point
// nearer than kOnEpsilon to the point kept before it (where three planes nearly meet in one
// corner their edges are slivers, which no later stage can take).
void SnapAndJoinNearPoints(Winding* w) {
    auto near = [](const float* a, const float* b) {
        Vec3 step;
        VectorSubtract(a, b, step);
        return VectorLength(step) < kOnEpsilon;
    };
    std::int32_t kept = 0;
    for (std::int32_t p = 0; p < w->numpoints; ++p) {
        Vec3 point;
        for (std::int32_t k = 0; k < 3; ++k)
            point[k] = SnapToWhole(w->points[p][k]);
        if (kept > 0 && near(point, w->points[kept - 1])) continue;
        VectorCopy(point, w->points[kept++]);
    }
    while (kept > 1 && near(w->points[kept - 1], w->points[0]))
        --kept;
    w->numpoints = kept;
}

// Makes the faces of the brush from its working planes: each plane's base winding cut down to
// the part behind every other plane.  A winding of more points than a face holds becomes a fan
// of pieces around its first point, each a convex polygon of the winding's own points.
void BuildBrushFaces(BrushBuild& build) {
    FreeFaceList(build.faces);
    build.faces = nullptr;
    build.facePlanes.clear();
    ClearBounds(build.mins, build.maxs);
    for (std::int32_t i = 0; i < build.numPlanes; ++i) {
        Winding* w = BaseWindingForPlane(build.planes[i].plane);
        for (std::int32_t j = 0; j < build.numPlanes && w; ++j) {
            if (j != i) w = ClipWinding(w, ReversedPlane(build.planes[j].plane), false);
        }
        if (!w) continue;
        SnapAndJoinNearPoints(w);
        if (w->numpoints < 3) {
            ReleaseWinding(w);
            continue;
        }
        if (w->numpoints <= kMaxFacePoints) {
            AddBrushFace(build, w, i, 0, 0, w->numpoints);
        } else {
            // Each piece: the first point and a run of the others, every run beginning where
            // the last ended.
            for (std::int32_t from = 1; from + 1 < w->numpoints;) {
                const std::int32_t to = std::min(from + kBrushFacePiecePoints - 1, w->numpoints);
                AddBrushFace(build, w, i, 0, from, to);
                from = to - 1;
            }
        }
        ReleaseWinding(w);
    }
}

// ---- The brush before a hull grows it -------------------------------------------------------

// A map brush's faces bounded by its own planes are the same in every hull (only the texture
// mapping differs, which the drawing hull alone keeps), and every plane they lie on is in the
// table once the first hull looked it up.  So they are built once, with the texts the build
// printed, and copied for the other hulls.
struct UnexpandedFace {
    std::int32_t plane;  // among the brush's working planes
    std::int32_t planenum;
    std::int32_t planeside;
    std::int32_t numpoints;
    std::int32_t firstPoint;  // in UnexpandedBrush::points
};
struct UnexpandedBrush {
    const MapBrush* brush = nullptr;
    std::vector<UnexpandedFace> faces;  // in the order of the built list
    std::vector<float> points;
    Vec3 mins;
    Vec3 maxs;
    CapturedMessages texts;
};
std::vector<UnexpandedBrush> gUnexpandedBrushes;

// Hands captured texts to the capture or print hook the caller's texts go to, as they came.
void PrintCapturedTexts(const CapturedMessages& captured) {
    for (std::size_t k = 0; k < captured.texts.size(); ++k) {
        if (captured.toConsole[k]) {
            ConsolePrint("%s", captured.texts[k].c_str());
        } else {
            CompilerPrintText(captured.texts[k].c_str());
        }
    }
    if (captured.stopped) MarkCompilerStopped();
}

const UnexpandedBrush* KeptUnexpandedBrush(const MapBrush* brush) {
    const auto entry = static_cast<std::size_t>(brush->unexpanded) - 1;
    if (brush->unexpanded <= 0 || entry >= gUnexpandedBrushes.size()) return nullptr;
    const UnexpandedBrush& kept = gUnexpandedBrushes[entry];
    return kept.brush == brush ? &kept : nullptr;
}

void KeepUnexpandedBrush(const BrushBuild& build, const MapBrush* brush, CapturedMessages texts) {
    UnexpandedBrush& kept = gUnexpandedBrushes.emplace_back();
    kept.brush = brush;
    auto facePlane = build.facePlanes.rbegin();
    for (const CompileFace* face = build.faces; face; face = face->next) {
        const std::int32_t plane = *facePlane++;
        kept.faces.push_back({plane, face->planenum, face->planeside, face->numpoints,
                              static_cast<std::int32_t>(kept.points.size())});
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            kept.points.insert(kept.points.end(), face->points[p], face->points[p] + 3);
    }
    VectorCopy(build.mins, kept.mins);
    VectorCopy(build.maxs, kept.maxs);
    kept.texts = std::move(texts);
    brush->unexpanded = static_cast<std::int32_t>(gUnexpandedBrushes.size());
}

void CopyUnexpandedBrush(BrushBuild& build, const UnexpandedBrush& kept) {
    FreeFaceList(build.faces);
    build.faces = nullptr;
    CompileFace** tail = &build.faces;
    for (const UnexpandedFace& from : kept.faces) {
        CompileFace* face = AllocFace();
        face->numpoints = from.numpoints;
        std::copy_n(&kept.points[static_cast<std::size_t>(from.firstPoint)], 3 * from.numpoints,
                    &face->points[0][0]);
        face->texturenum = build.planes[from.plane].texinfo;
        face->planenum = from.planenum;
        face->planeside = from.planeside;
        *tail = face;
        tail = &face->next;
    }
    VectorCopy(kept.mins, build.mins);
    VectorCopy(kept.maxs, build.maxs);
    PrintCapturedTexts(kept.texts);
}

// The brush's faces from its own planes: copied when another hull built them, else built (and
// kept, unless hulls are built on other threads meanwhile).
void BuildUnexpandedFaces(BrushBuild& build, const MapBrush* brush) {
    if (RunningWorkThreads() != 0) {
        BuildBrushFaces(build);
        return;
    }
    if (const UnexpandedBrush* kept = KeptUnexpandedBrush(brush)) {
        CopyUnexpandedBrush(build, *kept);
        return;
    }
    CapturedMessages* outer = CurrentMessageCapture();
    CapturedMessages texts;
    BeginMessageCapture(&texts);
    BuildBrushFaces(build);
    EndMessageCapture();
    if (outer) BeginMessageCapture(outer);
    PrintCapturedTexts(texts);
    KeepUnexpandedBrush(build, brush, std::move(texts));
}

void AddBrushPlane(BrushBuild& build, const BrushPlane& plane) {
    double length = VectorLength(plane.normal);
    if (length < 0.999 || length > 1.001) CompilerError("AddBrushPlane: bad normal");
    for (std::int32_t k = 0; k < build.numPlanes; ++k) {
        if (SamePlane(build.planes[k].plane, plane)) return;
    }
    if (build.numPlanes == kMaxBrushPlanes) {
        ReportBrushLimit(build, "planes with its bevels (MAX_BRUSH_PLANES)", kMaxBrushPlanes);
        return;
    }
    build.planes[build.numPlanes].plane = plane;
    build.planes[build.numPlanes].texinfo = build.planes[0].texinfo;
    ++build.numPlanes;
}

// Adds `plane` as a bevel when it is new and has every corner of the expanded brush on one
// side (turned so that they lie behind it).
void OfferBevelPlane(BrushBuild& build, BrushPlane plane) {
    BrushPlane reversed = ReversedPlane(plane);
    for (std::int32_t k = 0; k < build.numPlanes; ++k) {
        if (SamePlane(build.planes[k].plane, plane) || SamePlane(build.planes[k].plane, reversed))
            return;
    }
    bool front = false;
    bool back = false;
    for (std::int32_t p = 0; p < build.numHullPoints; ++p) {
        for (const Vec3& corner : build.hullPoints[p].corners) {
            double d = DotProduct(corner, plane.normal) - plane.dist;
            if (d > kOnEpsilon) front = true;
            if (d < -kOnEpsilon) back = true;
            if (front && back) return;
        }
    }
    AddBrushPlane(build, front ? reversed : plane);
}

// The number of the hull point equal to `point`, adding it with its 8 box corners when new;
// -1 when the table is full.
std::int32_t AddExpansionPoint(BrushBuild& build, const float* point, std::int32_t hull) {
    for (std::int32_t k = 0; k < build.numHullPoints; ++k) {
        if (VectorsNearlyEqual(build.hullPoints[k].point, point)) return k;
    }
    if (build.numHullPoints == kMaxHullPoints) {
        ReportBrushLimit(build, "corners (MAX_HULL_POINTS)", kMaxHullPoints);
        return -1;
    }
    HullPoint& added = build.hullPoints[build.numHullPoints];
    VectorCopy(point, added.point);
    for (std::int32_t c = 0; c < 8; ++c) {
        const std::int32_t choice[3] = {(c >> 2) & 1, (c >> 1) & 1, c & 1};
        for (std::int32_t k = 0; k < 3; ++k)
            added.corners[c][k] = static_cast<float>(point[k] + kHullBoxes[hull][choice[k]][k]);
    }
    return build.numHullPoints++;
}

bool KnownEdge(const BrushBuild& build, std::int32_t first, std::int32_t second) {
    for (std::int32_t k = 0; k < build.numHullEdges; ++k) {
        if ((build.hullEdges[k][0] == first && build.hullEdges[k][1] == second) ||
            (build.hullEdges[k][0] == second && build.hullEdges[k][1] == first))
            return true;
    }
    return false;
}

// Offers the bevel planes along an edge of the brush that is perpendicular to an axis.
void AddExpansionEdge(BrushBuild& build, const float* p1, const float* p2, std::int32_t hull) {
    std::int32_t a1 = AddExpansionPoint(build, p1, hull);
    std::int32_t a2 = AddExpansionPoint(build, p2, hull);
    if (a1 < 0 || a2 < 0 || KnownEdge(build, a1, a2)) return;
    if (build.numHullEdges == kMaxHullEdges) {
        ReportBrushLimit(build, "edges (MAX_HULL_EDGES)", kMaxHullEdges);
        return;
    }
    build.hullEdges[build.numHullEdges][0] = a1;
    build.hullEdges[build.numHullEdges][1] = a2;
    ++build.numHullEdges;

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
        // An edge only nearly square to the axis gives a normal up to 0.00001 short, and the
        // plane's faces would then lie off it by that part of its distance (0.07 units at 4000):
        // such a normal is made whole.
        if (std::fabs(length - 1) > kWholeNormalSlack) {
            for (float& component : plane.normal)
                component = static_cast<float>(component / length);
        }
        for (std::int32_t bi = 0; bi < 2; ++bi) {
            for (std::int32_t ci = 0; ci < 2; ++ci) {
                Vec3 origin;
                VectorCopy(p1, origin);
                origin[b] = static_cast<float>(origin[b] + kHullBoxes[hull][bi][b]);
                origin[c] = static_cast<float>(origin[c] + kHullBoxes[hull][ci][c]);
                plane.dist = static_cast<float>(DotProduct(plane.normal, origin));
                OfferBevelPlane(build, plane);
            }
        }
    }
}

// Pushes every plane out by the hull's box and adds the axial and edge bevels.
void GrowBrushForHull(BrushBuild& build, std::int32_t hull) {
    const float* hullMins = kHullBoxes[hull][0];
    const float* hullMaxs = kHullBoxes[hull][1];
    build.numHullPoints = 0;
    build.numHullEdges = 0;
    for (CompileFace* face = build.faces; face; face = face->next) {
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            AddExpansionPoint(build, face->points[p], hull);
    }
    for (std::int32_t i = 0; i < build.numPlanes; ++i) {
        BrushPlane& plane = build.planes[i].plane;
        Vec3 corner;
        for (std::int32_t k = 0; k < 3; ++k) {
            corner[k] = plane.normal[k] > 0 ? hullMaxs[k] : plane.normal[k] < 0 ? hullMins[k] : 0;
        }
        plane.dist = static_cast<float>(plane.dist + DotProduct(corner, plane.normal));
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        BrushPlane plane = {};
        plane.normal[axis] = -1;
        plane.dist = -(build.mins[axis] + hullMins[axis]);
        AddBrushPlane(build, plane);
        plane.normal[axis] = 1;
        plane.dist = build.maxs[axis] + hullMaxs[axis];
        AddBrushPlane(build, plane);
    }
    for (CompileFace* face = build.faces; face; face = face->next) {
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            AddExpansionEdge(build, face->points[p], face->points[(p + 1) % face->numpoints], hull);
    }
}

}  // namespace

void ReleaseUnexpandedBrushes() {
    std::vector<UnexpandedBrush>().swap(gUnexpandedBrushes);
}

std::int32_t LastBrushPlaneCount() {
    return tBrushBuild.numPlanes;
}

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
    BrushBuild& build = tBrushBuild;
    build.numPlanes = 0;
    build.line = brush->line;
    build.limitReported = false;
    for (const MapFace* face = brush->faces; face && build.numPlanes < kMaxBrushPlanes;
         face = face->next) {
        build.planes[build.numPlanes].plane = face->plane;
        build.planes[build.numPlanes].texinfo = hull == 0 ? face->texinfo : 0;
        ++build.numPlanes;
    }
    BuildUnexpandedFaces(build, brush);
    if (!build.faces) {
        CompilerPrint("WARNING: couldn't create brush faces\n");
        return nullptr;
    }
    if (hull != 0) {
        GrowBrushForHull(build, hull);
        BuildBrushFaces(build);
    }
    CompileBrush* result = AllocBrush();
    result->contents = contents;
    result->faces = build.faces;
    build.faces = nullptr;
    VectorCopy(build.mins, result->mins);
    VectorCopy(build.maxs, result->maxs);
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

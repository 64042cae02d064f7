// Building brushes and growing them for the clipping hulls.
#include "compilers/qbsp/brush.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// A brush's faces as polygons, in the order of the brush's list of faces.
struct BrushPolygon {
    std::int32_t plane;  // among the brush's working planes
    std::int32_t planenum;
    std::int32_t planeside;
    std::int32_t numpoints;
    std::int32_t firstPoint;  // in BrushPolygons::points
};
struct BrushPolygons {
    std::vector<BrushPolygon> faces;
    std::vector<float> points;
    Vec3 mins;
    Vec3 maxs;

    const float* Point(const BrushPolygon& face, std::int32_t p) const {
        return &points[static_cast<std::size_t>(face.firstPoint + p) * 3];
    }
};

// The most faces of a brush being built: each working plane's winding cut into pieces.
constexpr std::int32_t kMaxBrushBuildFaces =
    kMaxBrushPlanes * ((kMaxWindingPoints - 2) / (kBrushFacePiecePoints - 2) + 1);

// Everything one thread keeps while it builds a brush.  The routines reach it through a
// reference taken once per brush: in the Windows builds each read of a thread_local variable is
// a call that takes a lock, and a brush's build reads its state thousands of times.
struct BrushBuild {
    BrushFacePlane planes[kMaxBrushPlanes];
    std::int32_t numPlanes = 0;
    CompileFace* faces = nullptr;  // created faces
    // The working plane of each face, the newest last.  Arrays only: an object with a destructor
    // must not be thread_local (the Windows builds free its storage before the destructor runs).
    std::int32_t facePlanes[kMaxBrushBuildFaces];
    std::int32_t numFaces = 0;
    // When set, the faces are only recorded here, without looking up their planes.
    BrushPolygons* record = nullptr;
    Vec3 mins;
    Vec3 maxs;
    std::int32_t line = 0;  // of the map brush being built
    bool limitReported = false;
    // The polygon being cut down to a face, and the room for its next cut.
    double polygon[2][kMaxWindingPoints][3];
    HullPoint hullPoints[kMaxHullPoints];
    std::int32_t numHullPoints = 0;
    std::int32_t hullEdges[kMaxHullEdges][2];
    std::int32_t numHullEdges = 0;
};
thread_local BrushBuild tBrushBuild;

// A normal whose length differs from 1 by no more than this is taken as it is.
constexpr double kWholeNormalSlack = 1e-6;

// The distances are compared first: most planes of a brush lie apart.
inline bool SamePlane(const BrushPlane& a, const BrushPlane& b) {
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

// Puts a face of `count` points on working plane `plane` at the front of the brush's faces.
void MakeBrushFace(BrushBuild& build, std::int32_t plane, const float* points, std::int32_t count) {
    CompileFace* face = AllocFace();
    face->numpoints = count;
    for (std::int32_t p = 0; p < count; ++p) {
        VectorCopy(points + 3 * p, face->points[p]);
        AddPointToBounds(face->points[p], build.mins, build.maxs);
    }
    face->texturenum = build.planes[plane].texinfo;
    face->brushline = build.line;
    face->planenum =
        FindPlaneOfPoints(build.planes[plane].plane, face->points, count, &face->planeside);
    face->next = build.faces;
    build.faces = face;
    if (build.numFaces < kMaxBrushBuildFaces) build.facePlanes[build.numFaces++] = plane;
    CheckFace(face);
}

// Records a face as MakeBrushFace would make it (the faces are recorded newest last).
void RecordBrushFace(BrushBuild& build, std::int32_t plane, const float* points,
                     std::int32_t count) {
    BrushPolygons& record = *build.record;
    record.faces.push_back(
        {plane, -1, 0, count, static_cast<std::int32_t>(record.points.size() / 3)});
    record.points.insert(record.points.end(), points, points + 3 * count);
    for (std::int32_t p = 0; p < count; ++p)
        AddPointToBounds(points + 3 * p, build.mins, build.maxs);
}

// A face of the points `first` and `from` to `to - 1` of `w`.
void AddBrushFace(BrushBuild& build, const Winding* w, std::int32_t plane, std::int32_t first,
                  std::int32_t from, std::int32_t to) {
    float points[kMaxFacePoints][3];
    std::int32_t count = 0;
    if (first != from) VectorCopy(w->points[first], points[count++]);
    for (std::int32_t p = from; p < to; ++p)
        VectorCopy(w->points[p], points[count++]);
    if (build.record) {
        RecordBrushFace(build, plane, points[0], count);
    } else {
        MakeBrushFace(build, plane, points[0], count);
    }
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

// Half the side of the square a face is cut from: every point of the coordinate range lies
// within it, measured from any plane's point nearest the origin.
constexpr double kFaceSquareReach = 4 * kMapCoordinateRange;

// Puts into `polygon` the square of working plane `i`, centred on its point nearest the origin;
// answers its 4 points.
std::int32_t PlaneSquare(const ExactPlane& plane, double (*polygon)[3]) {
    const double* normal = plane.normal;
    std::int32_t axis = 0;
    for (std::int32_t k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
    }
    double up[3] = {axis == 2 ? 1.0 : 0.0, 0, axis == 2 ? 0.0 : 1.0};
    const double along = up[0] * normal[0] + up[1] * normal[1] + up[2] * normal[2];
    double length = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        up[k] -= along * normal[k];
        length += up[k] * up[k];
    }
    length = std::sqrt(length);
    const double right[3] = {up[1] * normal[2] - up[2] * normal[1],
                             up[2] * normal[0] - up[0] * normal[2],
                             up[0] * normal[1] - up[1] * normal[0]};
    const double corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (std::int32_t c = 0; c < 4; ++c) {
        for (std::int32_t k = 0; k < 3; ++k) {
            polygon[c][k] =
                normal[k] * plane.dist + kFaceSquareReach * (corners[c][0] * right[k] / length +
                                                             corners[c][1] * up[k] / length);
        }
    }
    return 4;
}

// Keeps the part of the `count` points of `from` behind `plane` in `to` (points within
// kOnEpsilon of it stay); answers the count kept, 0 when nothing is behind it, -1 when nothing
// was cut off (`to` is then untouched).
std::int32_t KeepBehindPlane(const double (*from)[3], std::int32_t count, const ExactPlane& plane,
                             double (*to)[3]) {
    double dists[kMaxWindingPoints + 1];
    std::int32_t sides[kMaxWindingPoints + 1];
    bool behind = false;
    bool front = false;
    for (std::int32_t i = 0; i < count; ++i) {
        dists[i] = from[i][0] * plane.normal[0] + from[i][1] * plane.normal[1] +
                   from[i][2] * plane.normal[2] - plane.dist;
        sides[i] = dists[i] > kOnEpsilon    ? kSideFront
                   : dists[i] < -kOnEpsilon ? kSideBack
                                            : kSideOn;
        behind = behind || sides[i] == kSideBack;
        front = front || sides[i] == kSideFront;
    }
    if (!behind) return 0;
    if (!front) return -1;
    dists[count] = dists[0];
    sides[count] = sides[0];
    std::int32_t kept = 0;
    auto keep = [&](const double* point) {
        if (kept == kMaxWindingPoints) return;
        std::copy_n(point, 3, to[kept++]);
    };
    for (std::int32_t i = 0; i < count; ++i) {
        if (sides[i] != kSideFront) keep(from[i]);
        if (sides[i] == kSideOn || sides[i + 1] == kSideOn || sides[i + 1] == sides[i]) continue;
        const double* next = from[(i + 1) % count];
        const double t = dists[i] / (dists[i] - dists[i + 1]);
        double crossing[3];
        for (std::int32_t k = 0; k < 3; ++k) {
            if (plane.normal[k] == 1) {
                crossing[k] = plane.dist;
            } else if (plane.normal[k] == -1) {
                crossing[k] = -plane.dist;
            } else {
                crossing[k] = from[i][k] + t * (next[k] - from[i][k]);
            }
        }
        keep(crossing);
    }
    if (kept == kMaxWindingPoints) CompilerError("ClipWinding: points exceeded estimate");
    return kept;
}

// Cuts the square of working plane `i` down to the part behind every other working plane, into
// build.polygon[*current]; answers its count of points, 0 when nothing is left.
std::int32_t CutPlaneSquare(BrushBuild& build, std::int32_t i, std::int32_t* current) {
    std::int32_t count = PlaneSquare(build.planes[i].exact, build.polygon[0]);
    *current = 0;
    for (std::int32_t j = 0; j < build.numPlanes; ++j) {
        if (j == i) continue;
        const std::int32_t kept = KeepBehindPlane(
            build.polygon[*current], count, build.planes[j].exact, build.polygon[1 - *current]);
        if (kept == 0) return 0;
        if (kept < 0) continue;
        count = kept;
        *current = 1 - *current;
    }
    return count;
}

// Whether one of the points lies as far from the plane's centre as the square's sides: the face
// reaches the square's edge.  A face of a closed brush whose corners lie within the coordinate
// range stays well inside it (kFaceSquareReach is four times that range).
bool ReachesSquareEdge(const double (*points)[3], std::int32_t count, const ExactPlane& plane) {
    constexpr double kEdge = kFaceSquareReach - 1;
    for (std::int32_t p = 0; p < count; ++p) {
        double distance = 0;
        for (std::int32_t k = 0; k < 3; ++k) {
            const double d = points[p][k] - plane.normal[k] * plane.dist;
            distance += d * d;
        }
        if (distance >= kEdge * kEdge) return true;
    }
    return false;
}

// The face of working plane `i`: its square cut down to the part behind every other working
// plane, or null when nothing is left.  The cuts are made in double precision and rounded once:
// where two planes meet at a shallow angle (the sides of a large round brush), a small error
// in a cut moves their corner far along the edge.
Winding* CutBrushPlaneFace(BrushBuild& build, std::int32_t i) {
    std::int32_t current = 0;
    const std::int32_t count = CutPlaneSquare(build, i, &current);
    if (count == 0) return nullptr;
    Winding* w = NewWinding(count);
    w->numpoints = count;
    for (std::int32_t p = 0; p < count; ++p) {
        for (std::int32_t k = 0; k < 3; ++k)
            w->points[p][k] = static_cast<float>(build.polygon[current][p][k]);
    }
    return w;
}

// Makes the faces of the brush from its working planes: each plane's base winding cut down to
// the part behind every other plane.  A winding of more points than a face holds becomes a fan
// of pieces around its first point, each a convex polygon of the winding's own points.
void BuildBrushFaces(BrushBuild& build) {
    FreeFaceList(build.faces);
    build.faces = nullptr;
    build.numFaces = 0;
    ClearBounds(build.mins, build.maxs);
    if (build.record) *build.record = {};
    for (std::int32_t i = 0; i < build.numPlanes; ++i) {
        Winding* w = CutBrushPlaneFace(build, i);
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
    if (build.record) {
        std::reverse(build.record->faces.begin(), build.record->faces.end());
        VectorCopy(build.mins, build.record->mins);
        VectorCopy(build.maxs, build.record->maxs);
    }
}

// Makes the faces of recorded polygons, as BuildBrushFaces made them.
void MakeRecordedFaces(BrushBuild& build, const BrushPolygons& polygons) {
    FreeFaceList(build.faces);
    build.faces = nullptr;
    build.numFaces = 0;
    ClearBounds(build.mins, build.maxs);
    for (auto face = polygons.faces.rbegin(); face != polygons.faces.rend(); ++face)
        MakeBrushFace(build, face->plane, polygons.Point(*face, 0), face->numpoints);
}

// The polygons of the faces built.
void CollectPolygons(const BrushBuild& build, BrushPolygons& polygons) {
    polygons.faces.clear();
    polygons.points.clear();
    std::int32_t newer = build.numFaces;
    for (const CompileFace* face = build.faces; face; face = face->next) {
        const std::int32_t plane = newer > 0 ? build.facePlanes[--newer] : 0;
        polygons.faces.push_back({plane, face->planenum, face->planeside, face->numpoints,
                                  static_cast<std::int32_t>(polygons.points.size() / 3)});
        for (std::int32_t p = 0; p < face->numpoints; ++p)
            polygons.points.insert(polygons.points.end(), face->points[p], face->points[p] + 3);
    }
    VectorCopy(build.mins, polygons.mins);
    VectorCopy(build.maxs, polygons.maxs);
}

// ---- The brush before a hull grows it -------------------------------------------------------

// A map brush's faces bounded by its own planes are the same in every hull (only the texture
// mapping differs, which the drawing hull alone keeps), and every plane they lie on is in the
// table once the first hull looked it up.  So they are built once, with the texts the build
// printed, and copied for the other hulls.
struct UnexpandedBrush {
    const MapBrush* brush = nullptr;
    BrushPolygons polygons;
    CapturedMessages texts;
};
std::vector<UnexpandedBrush> gUnexpandedBrushes;

const UnexpandedBrush* KeptUnexpandedBrush(const MapBrush* brush) {
    const auto entry = static_cast<std::size_t>(brush->unexpanded) - 1;
    if (brush->unexpanded <= 0 || entry >= gUnexpandedBrushes.size()) return nullptr;
    const UnexpandedBrush& kept = gUnexpandedBrushes[entry];
    return kept.brush == brush ? &kept : nullptr;
}

const UnexpandedBrush& KeepUnexpandedBrush(const BrushBuild& build, const MapBrush* brush,
                                           CapturedMessages texts) {
    UnexpandedBrush& kept = gUnexpandedBrushes.emplace_back();
    kept.brush = brush;
    CollectPolygons(build, kept.polygons);
    kept.texts = std::move(texts);
    brush->unexpanded = static_cast<std::int32_t>(gUnexpandedBrushes.size());
    return kept;
}

void CopyUnexpandedBrush(BrushBuild& build, const UnexpandedBrush& kept) {
    FreeFaceList(build.faces);
    build.faces = nullptr;
    CompileFace** tail = &build.faces;
    for (const BrushPolygon& from : kept.polygons.faces) {
        CompileFace* face = AllocFace();
        face->numpoints = from.numpoints;
        std::copy_n(kept.polygons.Point(from, 0), 3 * from.numpoints, &face->points[0][0]);
        face->texturenum = build.planes[from.plane].texinfo;
        face->brushline = build.line;
        face->planenum = from.planenum;
        face->planeside = from.planeside;
        *tail = face;
        tail = &face->next;
    }
    VectorCopy(kept.polygons.mins, build.mins);
    VectorCopy(kept.polygons.maxs, build.maxs);
    ReplayCapturedMessages(kept.texts);
}

// ---- Brushes built ahead on the work threads --------------------------------------------------

// A map brush's faces, built ahead with everything but the lookups of their planes and the checks
// of the faces, which need the plane table as it stands when the brush is loaded in turn.  The
// brush is loaded as before when its build printed anything.
struct PrebuiltBrush {
    const MapBrush* brush = nullptr;
    bool usable = false;
    BrushPolygons unexpanded;
    // Hulls 1 and 2: the working planes once grown, and the faces they bound.
    struct Grown {
        bool built = false;
        std::vector<BrushFacePlane> planes;
        BrushPolygons faces;
    } grown[2];
};
std::vector<PrebuiltBrush> gPrebuiltBrushes;

// The brush's prebuilt faces, while they are kept and no hull is built on other threads.
const PrebuiltBrush* PrebuiltBrushOf(const MapBrush* brush) {
    if (gPrebuiltBrushes.empty() || RunningWorkThreads() != 0) return nullptr;
    const std::less<const MapBrush*> before;
    if (before(brush, gMapBrushes) || !before(brush, gMapBrushes + gPrebuiltBrushes.size()))
        return nullptr;
    const PrebuiltBrush& built = gPrebuiltBrushes[static_cast<std::size_t>(brush - gMapBrushes)];
    return built.brush == brush && built.usable ? &built : nullptr;
}

// The brush's faces from its own planes: copied when another hull built them, else built (and
// kept, unless hulls are built on other threads meanwhile).  Answers their polygons.
const BrushPolygons& BuildUnexpandedFaces(BrushBuild& build, const MapBrush* brush,
                                          const PrebuiltBrush* prebuilt, BrushPolygons& scratch) {
    if (RunningWorkThreads() != 0) {
        BuildBrushFaces(build);
        CollectPolygons(build, scratch);
        return scratch;
    }
    if (const UnexpandedBrush* kept = KeptUnexpandedBrush(brush)) {
        CopyUnexpandedBrush(build, *kept);
        return kept->polygons;
    }
    CapturedMessages* outer = CurrentMessageCapture();
    CapturedMessages texts;
    BeginMessageCapture(&texts);
    if (prebuilt) {
        MakeRecordedFaces(build, prebuilt->unexpanded);
    } else {
        BuildBrushFaces(build);
    }
    EndMessageCapture();
    if (outer) BeginMessageCapture(outer);
    ReplayCapturedMessages(texts);
    return KeepUnexpandedBrush(build, brush, std::move(texts)).polygons;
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
    build.planes[build.numPlanes].exact = ExactPlaneOf(plane);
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

// Pushes every plane out by the hull's box and adds the axial and edge bevels of the brush's
// faces `faces`.
void GrowBrushForHull(BrushBuild& build, std::int32_t hull, const BrushPolygons& faces) {
    const float* hullMins = kHullBoxes[hull][0];
    const float* hullMaxs = kHullBoxes[hull][1];
    build.numHullPoints = 0;
    build.numHullEdges = 0;
    for (const BrushPolygon& face : faces.faces) {
        for (std::int32_t p = 0; p < face.numpoints; ++p)
            AddExpansionPoint(build, faces.Point(face, p), hull);
    }
    for (std::int32_t i = 0; i < build.numPlanes; ++i) {
        BrushPlane& plane = build.planes[i].plane;
        Vec3 corner;
        for (std::int32_t k = 0; k < 3; ++k) {
            corner[k] = plane.normal[k] > 0 ? hullMaxs[k] : plane.normal[k] < 0 ? hullMins[k] : 0;
        }
        plane.dist = static_cast<float>(plane.dist + DotProduct(corner, plane.normal));
        ExactPlane& exact = build.planes[i].exact;
        for (std::int32_t k = 0; k < 3; ++k)
            exact.dist += corner[k] * exact.normal[k];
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
    for (const BrushPolygon& face : faces.faces) {
        for (std::int32_t p = 0; p < face.numpoints; ++p)
            AddExpansionEdge(build, faces.Point(face, p),
                             faces.Point(face, (p + 1) % face.numpoints), hull);
    }
}

// Takes the brush's own planes as the working planes, with the texture mappings the hull keeps.
void StartBrushBuild(BrushBuild& build, const MapBrush* brush, std::int32_t hull) {
    build.numPlanes = 0;
    build.line = brush->line;
    build.limitReported = false;
    for (const MapFace* face = brush->faces; face && build.numPlanes < kMaxBrushPlanes;
         face = face->next) {
        build.planes[build.numPlanes].plane = face->plane;
        build.planes[build.numPlanes].exact = face->exact;
        build.planes[build.numPlanes].texinfo = hull == 0 ? face->texinfo : 0;
        ++build.numPlanes;
    }
}

// Builds the brush's faces ahead for every hull it takes part in; usable only when nothing was
// printed meanwhile (the texts are dropped: the load in turn builds the brush again to print them).
void PrebuildBrush(const MapBrush* brush, bool world, PrebuiltBrush& built) {
    if (brush->leftOut) return;
    BrushBuild& build = tBrushBuild;
    CapturedMessages* outer = CurrentMessageCapture();
    CapturedMessages texts;
    BeginMessageCapture(&texts);
    built.brush = brush;
    StartBrushBuild(build, brush, 1);
    build.record = &built.unexpanded;
    BuildBrushFaces(build);
    for (std::int32_t hull = 1; hull <= 2 && !built.unexpanded.faces.empty(); ++hull) {
        if (BrushContents(brush, hull, world) == 0) continue;
        PrebuiltBrush::Grown& grown = built.grown[hull - 1];
        StartBrushBuild(build, brush, hull);
        VectorCopy(built.unexpanded.mins, build.mins);
        VectorCopy(built.unexpanded.maxs, build.maxs);
        GrowBrushForHull(build, hull, built.unexpanded);
        grown.planes.assign(build.planes, build.planes + build.numPlanes);
        build.record = &grown.faces;
        BuildBrushFaces(build);
        grown.built = true;
    }
    build.record = nullptr;
    EndMessageCapture();
    if (outer) BeginMessageCapture(outer);
    built.usable = texts.texts.empty() && !texts.stopped;
}

}  // namespace

bool BrushPlanesLeaveItOpen(const MapBrush* brush) {
    BrushBuild& build = tBrushBuild;
    StartBrushBuild(build, brush, 0);
    for (std::int32_t i = 0; i < build.numPlanes; ++i) {
        std::int32_t current = 0;
        const std::int32_t count = CutPlaneSquare(build, i, &current);
        if (ReachesSquareEdge(build.polygon[current], count, build.planes[i].exact)) return true;
    }
    return false;
}

void PrebuildMapBrushes() {
    ReleasePrebuiltBrushes();
    std::vector<bool> inWorld(static_cast<std::size_t>(gNumMapBrushes), false);
    for (const MapBrush* brush = gMapEntities[0].brushes; brush; brush = brush->next)
        inWorld[static_cast<std::size_t>(brush - gMapBrushes)] = true;
    gPrebuiltBrushes.resize(static_cast<std::size_t>(gNumMapBrushes));
    constexpr std::int32_t kBrushesPerItem = 32;
    const std::int32_t items = (gNumMapBrushes + kBrushesPerItem - 1) / kBrushesPerItem;
    RunOrderedWork(
        items,
        [&](std::int32_t item, std::int32_t) {
            ThreadRecordPools pools;
            const std::int32_t end = std::min(gNumMapBrushes, (item + 1) * kBrushesPerItem);
            for (std::int32_t k = item * kBrushesPerItem; k < end; ++k) {
                const auto at = static_cast<std::size_t>(k);
                PrebuildBrush(&gMapBrushes[k], inWorld[at], gPrebuiltBrushes[at]);
            }
        },
        [](std::int32_t) {});
}

void ReleasePrebuiltBrushes() {
    std::vector<PrebuiltBrush>().swap(gPrebuiltBrushes);
}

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
    if (brush->leftOut) return nullptr;
    std::int32_t contents = BrushContents(brush, hull, world);
    if (contents == 0) return nullptr;
    const CompilerMessageBrush about(brush->line);
    BrushBuild& build = tBrushBuild;
    StartBrushBuild(build, brush, hull);
    const PrebuiltBrush* prebuilt = PrebuiltBrushOf(brush);
    BrushPolygons scratch;
    const BrushPolygons& unexpanded = BuildUnexpandedFaces(build, brush, prebuilt, scratch);
    if (!build.faces) {
        CompilerWarning("WARNING: couldn't create brush faces\n");
        return nullptr;
    }
    if (hull != 0 && prebuilt && prebuilt->grown[hull - 1].built) {
        const PrebuiltBrush::Grown& grown = prebuilt->grown[hull - 1];
        build.numPlanes = static_cast<std::int32_t>(grown.planes.size());
        std::copy(grown.planes.begin(), grown.planes.end(), build.planes);
        MakeRecordedFaces(build, grown.faces);
    } else if (hull != 0) {
        GrowBrushForHull(build, hull, unexpanded);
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
    const MapEntity& entity = gMapEntities[entityNumber];
    // The clip hulls of a model the player passes through hold nothing.
    const MapBrush* first = hull != 0 && entity.passable ? nullptr : entity.brushes;
    for (const MapBrush* mb = first; mb && !CompilerStopped(); mb = mb->next) {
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

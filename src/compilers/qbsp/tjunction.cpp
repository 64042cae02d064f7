// T-junction fixing on the faces of a tree.
#include "compilers/qbsp/tjunction.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/brush.h"
#include "compilers/qbsp/csg.h"
#include "compilers/qbsp/solid_bsp.h"

TJunctionCounts gTJunctionCounts;

namespace {

constexpr std::int32_t kBuckets = 1024;
// The position of every line's closing entry: beyond any point of a map.
constexpr float kSentinelT = 99999;
// A vertex within this of an edge's end is that end.
constexpr double kPointEpsilon = 0.01;

// One vertex entry on a line, in a circular list sorted by t.
struct EdgePoint {
    float t;
    std::int32_t prev;
    std::int32_t next;
};

// A line on which face edges lie: its canonical direction, the point where t is 0, and the
// closing entry of its vertex list.
struct EdgeLine {
    Vec3 direction;
    Vec3 origin;
    std::int32_t sentinel;
    std::int32_t nextInBucket;
};

std::vector<EdgeLine> gLines;
std::vector<EdgePoint> gPoints;  // vertex entries and the lines' closing entries
std::int32_t gBucketHeads[kBuckets];
bool gLimitReported = false;

struct HashGeometry {
    double min[2];
    double factor[2];
    double rowLength;
} gHash;

// A face being fixed, with room for the points it gains.
struct WorkingFace {
    std::int32_t numpoints;
    float points[kMaxFixPoints][3];
} gWork;

void ReleaseTables() {
    gLines.clear();
    gLines.shrink_to_fit();
    gPoints.clear();
    gPoints.shrink_to_fit();
}

void ReportLimit(const char* message) {
    if (gLimitReported) return;
    gLimitReported = true;
    CompilerError(message);
}

void SetUpHash() {
    Vec3 mins = {0, 0, 0};
    Vec3 maxs = {0, 0, 0};
    if (gCurrentBrushSet) {
        VectorCopy(gCurrentBrushSet->mins, mins);
        VectorCopy(gCurrentBrushSet->maxs, maxs);
    }
    double size[2];
    for (std::int32_t k = 0; k < 2; ++k) {
        double m = std::fmax(std::fabs(maxs[k]), std::fabs(mins[k]));
        gHash.min[k] = -m;
        size[k] = 2 * m;
    }
    double scale = std::sqrt(size[0] * size[1] / kBuckets);
    double cells[2] = {std::floor(size[0] / scale), std::floor(size[1] / scale)};
    gHash.factor[0] = cells[0] / size[0];
    gHash.factor[1] = cells[1] / size[1];
    gHash.rowLength = cells[1];
    for (std::int32_t& head : gBucketHeads)
        head = -1;
}

// Any value that is not a number or lies outside the table goes to the last bucket.
std::int32_t BucketOf(const float* v) {
    double h = (v[0] - gHash.min[0]) * gHash.factor[0] * gHash.rowLength +
               (v[1] - gHash.min[1]) * gHash.factor[1];
    if (!(h >= 0 && h < kBuckets)) return kBuckets - 1;
    return static_cast<std::int32_t>(h);
}

// The line through p1 and p2, made when it is new; -1 when the table is full.  t1 < t2 are the
// positions of the two points on it.
std::int32_t FindEdge(const float* p1, const float* p2, double* t1, double* t2) {
    Vec3 direction;
    VectorSubtract(p2, p1, direction);
    CanonicalVector(direction);
    *t1 = DotProduct(p1, direction);
    *t2 = DotProduct(p2, direction);
    Vec3 origin;
    VectorAddScaled(p1, -*t1, direction, origin);
    if (*t1 > *t2) std::swap(*t1, *t2);

    std::int32_t bucket = BucketOf(origin);
    for (std::int32_t k = gBucketHeads[bucket]; k >= 0; k = gLines[k].nextInBucket) {
        if (VectorsNearlyEqual(gLines[k].origin, origin) &&
            VectorsNearlyEqual(gLines[k].direction, direction))
            return k;
    }
    if (static_cast<std::int32_t>(gLines.size()) == kMaxEdgeLines) {
        ReportLimit("FindEdge: numwedges == MAXWEDGES");
        return -1;
    }
    EdgeLine line;
    VectorCopy(direction, line.direction);
    VectorCopy(origin, line.origin);
    line.sentinel = static_cast<std::int32_t>(gPoints.size());
    gPoints.push_back({kSentinelT, line.sentinel, line.sentinel});
    line.nextInBucket = gBucketHeads[bucket];
    gBucketHeads[bucket] = static_cast<std::int32_t>(gLines.size());
    gLines.push_back(line);
    ++gTJunctionCounts.edgeLines;
    return gBucketHeads[bucket];
}

// Puts position t on the line's sorted list unless a point lies within 0.01 of it.
void AddVert(std::int32_t line, double t) {
    std::int32_t sentinel = gLines[line].sentinel;
    std::int32_t at = gPoints[sentinel].next;
    for (;; at = gPoints[at].next) {
        if (std::fabs(gPoints[at].t - t) < kPointEpsilon) return;
        if (gPoints[at].t > t) break;
    }
    if (gTJunctionCounts.edgePoints == kMaxEdgeLinePoints) {
        ReportLimit("AddVert: numwverts == MAXWVERTS");
        return;
    }
    std::int32_t entry = static_cast<std::int32_t>(gPoints.size());
    std::int32_t before = gPoints[at].prev;
    gPoints.push_back({static_cast<float>(t), before, at});
    gPoints[before].next = entry;
    gPoints[at].prev = entry;
    ++gTJunctionCounts.edgePoints;
}

void AddFaceEdges(const CompileFace* face) {
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        double t1;
        double t2;
        std::int32_t line =
            FindEdge(face->points[i], face->points[(i + 1) % face->numpoints], &t1, &t2);
        if (line < 0) continue;
        AddVert(line, t1);
        AddVert(line, t2);
    }
}

// Inserts into the working face every vertex that lies inside one of its edges.
void InsertEdgeVertices() {
    for (std::int32_t i = 0; i < gWork.numpoints;) {
        std::int32_t j = (i + 1) % gWork.numpoints;
        double t1;
        double t2;
        std::int32_t line = FindEdge(gWork.points[i], gWork.points[j], &t1, &t2);
        if (line < 0) {
            ++i;
            continue;
        }
        std::int32_t at = gPoints[gLines[line].sentinel].next;
        while (gPoints[at].t < t1 + kPointEpsilon)
            at = gPoints[at].next;
        if (!(gPoints[at].t < t2 - kPointEpsilon)) {
            ++i;
            continue;
        }
        if (gWork.numpoints == kMaxFixPoints) return;  // no room: the rest stays unfixed
        ++gTJunctionCounts.edgesAdded;
        std::memmove(gWork.points[j + 1], gWork.points[j],
                     sizeof gWork.points[0] * static_cast<std::size_t>(gWork.numpoints - j));
        VectorAddScaled(gLines[line].origin, gPoints[at].t, gLines[line].direction,
                        gWork.points[j]);
        ++gWork.numpoints;
        i = 0;  // start again from the first edge
    }
}

// The index where the run of points in the direction from point 0 to point 1 ends (the
// working face's last index when all of them lie on one line).
std::int32_t FirstCorner() {
    Vec3 d;
    VectorSubtract(gWork.points[1], gWork.points[0], d);
    VectorNormalize(d);
    for (std::int32_t k = 1; k < gWork.numpoints - 1; ++k) {
        Vec3 e;
        VectorSubtract(gWork.points[k + 1], gWork.points[k], e);
        VectorNormalize(e);
        double dot = DotProduct(d, e);
        if (dot < 0.9999 || dot > 1.00001) return k;
    }
    return gWork.numpoints - 1;
}

// Going down from the last point, the index where the run of points in the direction from
// point 0 to the last point ends (0 when there is none).
std::int32_t LastCorner() {
    std::int32_t last = gWork.numpoints - 1;
    Vec3 d;
    VectorSubtract(gWork.points[last], gWork.points[0], d);
    VectorNormalize(d);
    for (std::int32_t k = last; k >= 1; --k) {
        Vec3 e;
        VectorSubtract(gWork.points[k - 1], gWork.points[k], e);
        VectorNormalize(e);
        double dot = DotProduct(d, e);
        if (dot < 0.9999 || dot > 1.00001) return k;
    }
    return 0;
}

void RotateWorkingFace() {
    float first[3];
    VectorCopy(gWork.points[0], first);
    std::memmove(gWork.points[0], gWork.points[1],
                 sizeof gWork.points[0] * static_cast<std::size_t>(gWork.numpoints - 1));
    VectorCopy(first, gWork.points[gWork.numpoints - 1]);
}

void CopyWorkingFaceInto(CompileFace* face) {
    face->numpoints = gWork.numpoints;
    std::memcpy(face->points, gWork.points,
                sizeof gWork.points[0] * static_cast<std::size_t>(gWork.numpoints));
}

// Cuts pieces of at most kMaxFixedFacePoints points off the working face until the rest fits
// `face`; the pieces go on `list` and are chained to `face` through counterpart links.
void SplitFaceForTjunc(CompileFace* face, CompileFace** list) {
    if (face->counterpart) CompilerError("SplitFaceForTjunc: f->original");
    CompileFace* chain = nullptr;
    while (gWork.numpoints > kMaxFixedFacePoints) {
        ++gTJunctionCounts.facesAdded;
        std::int32_t firstCorner = 0;
        std::int32_t lastCorner = 0;
        for (std::int32_t turns = 0; turns <= gWork.numpoints; ++turns) {
            lastCorner = LastCorner();
            firstCorner = FirstCorner();
            if (firstCorner + 2 < kMaxFixedFacePoints) break;
            RotateWorkingFace();
        }
        const std::int32_t count = gWork.numpoints;
        std::int32_t pieceCount = kMaxFixedFacePoints;
        if (firstCorner + 2 < kMaxFixedFacePoints && count - firstCorner <= kMaxFixedFacePoints) {
            pieceCount = firstCorner + 2;
        } else if (lastCorner + 2 < kMaxFixedFacePoints &&
                   count - lastCorner <= kMaxFixedFacePoints) {
            pieceCount = lastCorner + 2;
        }
        CompileFace* piece = CopyFaceShell(face);
        piece->counterpart = chain;
        chain = piece;
        piece->numpoints = pieceCount;
        std::memcpy(piece->points, gWork.points,
                    sizeof gWork.points[0] * static_cast<std::size_t>(pieceCount));
        piece->next = *list;
        *list = piece;
        // The working face keeps point 0 and the points from the piece's last one on.
        std::memmove(gWork.points[1], gWork.points[pieceCount - 1],
                     sizeof gWork.points[0] * static_cast<std::size_t>(count - pieceCount + 1));
        gWork.numpoints = count - (pieceCount - 2);
    }
    CopyWorkingFaceInto(face);
    face->counterpart = chain;
    face->next = *list;
    *list = face;
}

// Fixes one face onto the front of `list`.
void FixFaceEdges(CompileFace* face, CompileFace** list) {
    gWork.numpoints = face->numpoints;
    std::memcpy(gWork.points, face->points,
                sizeof gWork.points[0] * static_cast<std::size_t>(face->numpoints));
    InsertEdgeVertices();
    if (gWork.numpoints <= kMaxFixedFacePoints) {
        CopyWorkingFaceInto(face);
        face->next = *list;
        *list = face;
        return;
    }
    SplitFaceForTjunc(face, list);
}

}  // namespace

void CanonicalVector(float* v) {
    VectorNormalize(v);
    for (std::int32_t k = 0; k < 3; ++k) {
        if (std::fabs(v[k]) <= kEqualEpsilon) continue;
        if (v[k] < 0) VectorNegate(v);
        for (std::int32_t before = 0; before < k; ++before)
            v[before] = 0;
        return;
    }
    v[0] = v[1] = v[2] = 0;
    CompilerError("CanonicalVector: degenerate");
}

void ResetTJunctions() {
    ReleaseTables();
    gTJunctionCounts = {};
    gLimitReported = false;
}

void HealTJunctions(CompileNode* head) {
    CompilerPrint("---- tjunc ----\n");
    ResetTJunctions();
    SetUpHash();
    WalkTree(head, [](CompileNode* node) {
        if (IsLeaf(node)) return;
        for (const CompileFace* f = node->faces; f; f = f->next)
            AddFaceEdges(f);
    });
    CompilerPrint("%i world edges  %i edge points\n", gTJunctionCounts.edgeLines,
                  gTJunctionCounts.edgePoints);

    WalkTree(head, [](CompileNode* node) {
        if (IsLeaf(node)) return;
        CompileFace* fixed = nullptr;
        while (node->faces) {
            CompileFace* face = node->faces;
            node->faces = face->next;
            FixFaceEdges(face, &fixed);
        }
        node->faces = fixed;
    });
    CompilerPrint("%i edges added by tjunctions\n", gTJunctionCounts.edgesAdded);
    CompilerPrint("%i faces added by tjunctions\n", gTJunctionCounts.facesAdded);
    ReleaseTables();
}

// T-junction fixing on the faces of a tree.
#include "compilers/qbsp/tjunction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// A line on which face edges lie: its canonical direction, the point where t is 0, the bucket
// of its origin, and the positions of its vertices, sorted, closed by kSentinelT (a line with
// many vertices, such as one along a long wall, is searched by halving).
struct EdgeLine {
    Vec3 direction;
    Vec3 origin;
    std::int32_t bucket;
    std::int32_t nextInCube;
    std::vector<float> positions;
};

std::vector<EdgeLine> gLines;
bool gLimitReported = false;

// An edge is on the newest line of its origin's bucket whose origin and direction are nearly
// its own.  A bucket covers a large part of the map, so the lines are also filed by the unit
// cube their origin lies in (whole coordinates in the middle of theirs), in lists through
// nextInCube, and a search reads only the cubes within the tolerance of its origin.  Origins
// not filed (too far out, or not numbers) are read by every search.
constexpr double kCubeReach = 524288;
constexpr double kCubeMargin = 2 * kEqualEpsilon;
constexpr std::uint64_t kNoCube = ~std::uint64_t{0};

struct CubeTable {
    std::vector<std::uint64_t> keys;  // kNoCube where the slot is free
    std::vector<std::int32_t> heads;
    std::size_t used = 0;
    std::int32_t shift = 64;
} gCubes;
std::vector<std::int32_t> gUnfiledLines;

std::int64_t CubeOf(double coordinate) {
    return static_cast<std::int64_t>(std::floor(coordinate + 0.5));
}

bool Fileable(const float* origin) {
    for (std::int32_t k = 0; k < 3; ++k) {
        // Also false for a coordinate that is not a number.
        if (!(origin[k] >= -kCubeReach && origin[k] <= kCubeReach)) return false;
    }
    return true;
}

// 21 bits a coordinate: cubes lie within kCubeReach + 1 of zero.
std::uint64_t CubeKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    constexpr std::int64_t kBias = std::int64_t{1} << 20;
    return (static_cast<std::uint64_t>(x + kBias) << 42) |
           (static_cast<std::uint64_t>(y + kBias) << 21) | static_cast<std::uint64_t>(z + kBias);
}

std::size_t CubeSlot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> gCubes.shift);
}

// The slot of `key`, or of the free slot where it would go.
std::size_t FindCubeSlot(std::uint64_t key) {
    const std::size_t mask = gCubes.keys.size() - 1;
    std::size_t slot = CubeSlot(key);
    while (gCubes.keys[slot] != key && gCubes.keys[slot] != kNoCube)
        slot = (slot + 1) & mask;
    return slot;
}

void GrowCubes() {
    const std::size_t room = gCubes.keys.empty() ? 1024 : 2 * gCubes.keys.size();
    std::vector<std::uint64_t> keys(room, kNoCube);
    std::vector<std::int32_t> heads(room, -1);
    keys.swap(gCubes.keys);
    heads.swap(gCubes.heads);
    gCubes.shift = 64 - std::countr_zero(room);
    for (std::size_t old = 0; old < keys.size(); ++old) {
        if (keys[old] == kNoCube) continue;
        const std::size_t slot = FindCubeSlot(keys[old]);
        gCubes.keys[slot] = keys[old];
        gCubes.heads[slot] = heads[old];
    }
}

void FileLine(std::int32_t index) {
    EdgeLine& line = gLines[static_cast<std::size_t>(index)];
    if (!Fileable(line.origin)) {
        gUnfiledLines.push_back(index);
        return;
    }
    if (2 * (gCubes.used + 1) > gCubes.keys.size()) GrowCubes();
    const std::uint64_t key =
        CubeKey(CubeOf(line.origin[0]), CubeOf(line.origin[1]), CubeOf(line.origin[2]));
    const std::size_t slot = FindCubeSlot(key);
    if (gCubes.keys[slot] == kNoCube) {
        gCubes.keys[slot] = key;
        gCubes.heads[slot] = -1;
        ++gCubes.used;
    }
    line.nextInCube = gCubes.heads[slot];
    gCubes.heads[slot] = index;
}

bool SameLine(const EdgeLine& line, std::int32_t bucket, const float* origin,
              const float* direction) {
    return line.bucket == bucket && VectorsNearlyEqual(line.origin, origin) &&
           VectorsNearlyEqual(line.direction, direction);
}

// The newest line of `bucket` nearly through `origin` along `direction`, or -1.
std::int32_t NewestSameLine(std::int32_t bucket, const float* origin, const float* direction) {
    std::int32_t newest = -1;
    for (std::int32_t k : gUnfiledLines) {
        if (k > newest && SameLine(gLines[static_cast<std::size_t>(k)], bucket, origin, direction))
            newest = k;
    }
    if (!Fileable(origin)) {
        // No cube holds it: every line is read.
        for (std::size_t k = gLines.size(); k-- > 0;) {
            if (SameLine(gLines[k], bucket, origin, direction))
                return std::max(newest, static_cast<std::int32_t>(k));
        }
        return newest;
    }
    if (gCubes.keys.empty()) return newest;
    std::int64_t low[3];
    std::int64_t high[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        low[k] = CubeOf(origin[k] - kCubeMargin);
        high[k] = CubeOf(origin[k] + kCubeMargin);
    }
    for (std::int64_t x = low[0]; x <= high[0]; ++x) {
        for (std::int64_t y = low[1]; y <= high[1]; ++y) {
            for (std::int64_t z = low[2]; z <= high[2]; ++z) {
                const std::size_t slot = FindCubeSlot(CubeKey(x, y, z));
                if (gCubes.keys[slot] == kNoCube) continue;
                // A cube's list runs from its newest line to its oldest.
                for (std::int32_t k = gCubes.heads[slot]; k > newest;
                     k = gLines[static_cast<std::size_t>(k)].nextInCube) {
                    if (SameLine(gLines[static_cast<std::size_t>(k)], bucket, origin, direction)) {
                        newest = k;
                        break;
                    }
                }
            }
        }
    }
    return newest;
}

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
    gCubes = {};
    gUnfiledLines.clear();
    gUnfiledLines.shrink_to_fit();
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

    const std::int32_t bucket = BucketOf(origin);
    const std::int32_t found = NewestSameLine(bucket, origin, direction);
    if (found >= 0) return found;
    if (static_cast<std::int32_t>(gLines.size()) == kMaxEdgeLines) {
        ReportLimit("FindEdge: numwedges == MAXWEDGES");
        return -1;
    }
    EdgeLine line;
    VectorCopy(direction, line.direction);
    VectorCopy(origin, line.origin);
    line.bucket = bucket;
    line.nextInCube = -1;
    line.positions.push_back(kSentinelT);
    gLines.push_back(std::move(line));
    const auto index = static_cast<std::int32_t>(gLines.size() - 1);
    FileLine(index);
    ++gTJunctionCounts.edgeLines;
    return index;
}

// Puts position t on the line's sorted list, before the first position past it, unless a point
// lies within 0.01 of it.  The nearest positions are the last one not past t and the first past
// it: no other can be nearer.
void AddVert(std::int32_t line, double t) {
    std::vector<float>& positions = gLines[static_cast<std::size_t>(line)].positions;
    const auto past = std::upper_bound(positions.begin(), positions.end(), t,
                                       [](double value, float p) { return value < p; });
    // Nothing lies past the closing position (nor past a position that is not a number).
    if (past == positions.end()) return;
    if (std::fabs(*past - t) < kPointEpsilon) return;
    if (past != positions.begin() && std::fabs(*(past - 1) - t) < kPointEpsilon) return;
    if (gTJunctionCounts.edgePoints == kMaxEdgeLinePoints) {
        ReportLimit("AddVert: numwverts == MAXWVERTS");
        return;
    }
    positions.insert(past, static_cast<float>(t));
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
        const EdgeLine& edgeLine = gLines[static_cast<std::size_t>(line)];
        // The first position not within 0.01 past t1 (the closing one at the latest).
        const auto at =
            std::partition_point(edgeLine.positions.begin(), edgeLine.positions.end() - 1,
                                 [&](float p) { return p < t1 + kPointEpsilon; });
        if (!(*at < t2 - kPointEpsilon)) {
            ++i;
            continue;
        }
        if (gWork.numpoints == kMaxFixPoints) return;  // no room: the rest stays unfixed
        ++gTJunctionCounts.edgesAdded;
        std::memmove(gWork.points[j + 1], gWork.points[j],
                     sizeof gWork.points[0] * static_cast<std::size_t>(gWork.numpoints - j));
        VectorAddScaled(edgeLine.origin, *at, edgeLine.direction, gWork.points[j]);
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
    if (face->counterpart) {
        const CompilerMessageBrush about(face->brushline);
        CompilerError("SplitFaceForTjunc: f->original");
    }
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

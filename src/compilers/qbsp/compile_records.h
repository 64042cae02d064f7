// The records that the BSP compiler's stages pass between them (faces, surfaces, tree nodes,
// portals, brushes), their allocation, and the compiler's tolerances.
//
// Every record is created zero-filled, a new face with planenum -1, except the points of faces
// and windings and the edges of faces: those are written before they are read.  Faces, surfaces,
// windings and portals keep a live and a peak count.  Faces, surfaces, windings, portals and nodes
// come from pools whose memory is kept for the next compile by ReleaseRecordPools.  Lists are
// singly linked through `next`; whoever holds a list owns its records.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "compilers/common/compiler_math.h"

// A point is on a plane when its signed distance lies within this.
constexpr double kOnEpsilon = 0.05;
// No coordinate of the map lies farther from the origin than this: a face point beyond it is
// reported, and a .MAP plane point beyond it ends the parse.
constexpr double kMapCoordinateRange = 18000;
// The most points of a face (and surfedges per face).
constexpr std::int32_t kMaxFacePoints = 32;
// The most points of a winding: a face of a brush of every plane the brush builder takes.
constexpr std::int32_t kMaxWindingPoints = 512;

// Sides of a point against a plane.
constexpr std::int32_t kSideFront = 0;
constexpr std::int32_t kSideBack = 1;
constexpr std::int32_t kSideOn = 2;
// A face with points on both sides of a plane.
constexpr std::int32_t kSideCross = 3;

// One plane of the compiler's plane table, in canonical form.
struct BrushPlane {
    Vec3 normal;
    float dist;
    std::int32_t type;  // 0-2 axial x, y, z; 3-5 mostly x, y, z
};

// A convex polygon: numpoints points going round it, room for maxpoints.
struct Winding {
    std::int32_t numpoints;
    std::int32_t maxpoints;
    float points[kMaxWindingPoints][3];
};

// One convex polygon of a brush face, or a fragment of one.
struct CompileFace {
    CompileFace* next;
    std::int32_t planenum;      // index into the plane table
    std::int32_t planeside;     // 0 looks along the plane's normal, 1 the other way
    std::int32_t texturenum;    // texture mapping (texinfo) number
    std::int32_t contents[2];   // the contents the face looks into, and behind it
    CompileFace* counterpart;   // the face it was copied to, or the next fragment of it
    std::int32_t outputnumber;  // index in the BSP faces table, -1 until written
    std::int32_t numpoints;     // -1: merged into another face, waiting to be freed
    std::int32_t brushline;     // the line of the map brush it was cut from (0: none)
    std::int32_t coverline;     // the line of the liquid or sky brush over it that CSG took its
                                // front contents from (0: none, they are its own brush's side)
    // Larger than its texture scale lets light take, and no cut could make it smaller (a texel
    // thinner than a plane's epsilon): a fault when the face is drawn.
    bool unsplit;
    float points[kMaxFacePoints][3];
    std::int32_t edges[kMaxFacePoints];
};

// All faces of one plane.
struct CompileSurface {
    CompileSurface* next;
    std::int32_t planenum;
    Vec3 mins;
    Vec3 maxs;
    bool onnode;  // used as a splitting plane
    CompileFace* faces;
};

struct CompilePortal;

// A node or leaf of a tree.
struct CompileNode {
    Vec3 mins;
    Vec3 maxs;
    std::int32_t planenum;  // -1 for a leaf
    std::int32_t outputplanenum;
    std::int32_t firstface;
    std::int32_t numfaces;
    CompileNode* children[2];  // front, back
    CompileFace* faces;        // the faces on the node's plane
    std::int32_t contents;     // 0 for a node
    CompileFace** markfaces;   // a leaf's faces, null-terminated (owned)
    CompilePortal* portals;
    std::int32_t visleafnum;  // portal-file leaf number; -1 solid, -99 node
    std::int32_t valid;       // fill pass stamp
    std::int32_t occupied;    // number of an entity inside the leaf, 0 when none
};

// The boundary between two leafs.
struct CompilePortal {
    std::int32_t planenum;
    CompileNode* nodes[2];   // the node on the plane's front side first
    CompilePortal* next[2];  // next portal in the lists of nodes[0] and nodes[1]
    Winding* winding;
};

struct CompileBrush {
    CompileBrush* next;
    Vec3 mins;
    Vec3 maxs;
    CompileFace* faces;
    std::int32_t contents;
};

// The brushes of one entity in one hull.
struct BrushSet {
    Vec3 mins;
    Vec3 maxs;
    CompileBrush* brushes;
};

CompileFace* AllocFace();
// A new face with every field of `face`, its points and edges as far as its numpoints.
CompileFace* CopyOfFace(const CompileFace* face);
void FreeFace(CompileFace* face);
// Frees every face of a list.
void FreeFaceList(CompileFace* faces);
// The number of faces of a list.
std::int32_t CountFaces(const CompileFace* faces);

CompileSurface* AllocSurface();
// Frees the surface only (not its faces).
void FreeSurface(CompileSurface* surface);
// Frees every surface of a list with all their faces.
void FreeSurfaceList(CompileSurface* surfaces);

CompilePortal* AllocPortal();
// Frees the portal with its winding.
void FreePortal(CompilePortal* portal);

CompileNode* AllocNode();
// Frees the node and its face array (not its faces, children or portals).
void FreeNode(CompileNode* node);

CompileBrush* AllocBrush();
// Frees the brush with its faces.
void FreeBrush(CompileBrush* brush);
BrushSet* AllocBrushSet();
// Frees the set with its brushes; null is ignored.
void FreeBrushSet(BrushSet* set);

// Gives the calling thread's pools' blocks to a store that the next compile's pools (of any
// thread) take their blocks from, each pool only when none of its records is live (the end of a
// compile).  The store keeps up to 96 MB for the process's life; blocks beyond go back to the
// system.  The native build keeps only the blocks of a thread's own pools (ThreadRecordPools, also
// given when they end): the C library reuses what the process's pools free.
void ReleaseRecordPools();

struct RecordPools;
// Pools of the calling thread's own for the object's life (a thread that builds a hull beside
// others); without one a thread takes its records from the process's pools.  A record is freed
// on the thread that made it.  The counts are each thread's own.
class ThreadRecordPools {
public:
    ThreadRecordPools();
    ~ThreadRecordPools();
    ThreadRecordPools(const ThreadRecordPools&) = delete;
    ThreadRecordPools& operator=(const ThreadRecordPools&) = delete;

private:
    std::unique_ptr<RecordPools> pools_;
};

// Pools filled on one thread for records that another thread goes on with (a subtree built on a
// work thread for the drawing hull's tree, brushes loaded ahead for a hull's thread).  The maker
// takes its records from them between Enter and Leave; once it left, the thread that goes on
// takes them over (Adopt): their blocks, free records and counts join that thread's pools, so
// that it may free every record made from them.  Records the maker freed that came from other
// pools join too.
class HandedRecordPools {
public:
    HandedRecordPools();
    ~HandedRecordPools();
    HandedRecordPools(const HandedRecordPools&) = delete;
    HandedRecordPools& operator=(const HandedRecordPools&) = delete;

    // On the maker's thread: its records come from these pools until Leave.
    void Enter();
    // On the maker's thread: back to the pools it had (the records it made since Enter are
    // counted in these pools).
    void Leave();
    // On the thread that goes on, after Leave: everything moves into its pools.
    void Adopt();

private:
    std::unique_ptr<RecordPools> pools_;
    RecordPools* previous_ = nullptr;
};

// Live and peak counts of the counted records.
struct AllocationCounts {
    std::int32_t live;
    std::int32_t peak;
};
AllocationCounts FaceCounts();
AllocationCounts SurfaceCounts();
AllocationCounts WindingCounts();
AllocationCounts PortalCounts();
// Prints the four pairs of counts.
void PrintAllocationCounts();

// A winding with room for `points` points and none used (taking the memory of its size class
// only: no point beyond its room may be touched).  More than kMaxWindingPoints reports "NewWinding:
// %i points" and gives room for kMaxWindingPoints.
Winding* NewWinding(std::int32_t points);
// Frees a winding; null is ignored.
void ReleaseWinding(Winding* winding);

// Bounds: cleared to 99999 / -99999, widened by points (inline: every stage calls them in its
// inner loops).
inline void ClearBounds(float* mins, float* maxs) {
    for (int k = 0; k < 3; ++k) {
        mins[k] = 99999;
        maxs[k] = -99999;
    }
}
inline void AddPointToBounds(const float* point, float* mins, float* maxs) {
    for (int k = 0; k < 3; ++k) {
        if (point[k] < mins[k]) mins[k] = point[k];
        if (point[k] > maxs[k]) maxs[k] = point[k];
    }
}

// The bounds of a face's points, taken from the points alone, and whether they tell anything:
// not for a face without points or with a coordinate that is not a finite number.
struct PointBounds {
    float mins[3];
    float maxs[3];
    bool bounded;
};
inline PointBounds FacePointBounds(const CompileFace* face) {
    PointBounds bounds = {{0, 0, 0}, {0, 0, 0}, face->numpoints > 0};
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const float v = face->points[i][k];
            if (!std::isfinite(v)) bounds.bounded = false;
            if (i == 0 || v < bounds.mins[k]) bounds.mins[k] = v;
            if (i == 0 || v > bounds.maxs[k]) bounds.maxs[k] = v;
        }
    }
    return bounds;
}

// The least and greatest signed distance from `plane` of the corners of the box (mins, maxs),
// summed as DotProduct sums; a test on them keeps kBoundsMargin from its limits, so that the
// rounding of the sums never lets it say more than the points inside the box would.
constexpr double kBoundsMargin = 0.001;
inline void PlaneDistanceRange(const BrushPlane& plane, const float* mins, const float* maxs,
                               double* low, double* high) {
    *low = *high = -static_cast<double>(plane.dist);
    for (std::int32_t k = 0; k < 3; ++k) {
        double a = static_cast<double>(plane.normal[k]) * mins[k];
        double b = static_cast<double>(plane.normal[k]) * maxs[k];
        *low += a < b ? a : b;
        *high += a < b ? b : a;
    }
}

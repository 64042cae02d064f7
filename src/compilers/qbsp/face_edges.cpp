// Shared vertices and edges of a model, and its BSP faces.
#include "compilers/qbsp/face_edges.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "compilers/qbsp/solid_bsp.h"

// Turns the polygon faces of a model's tree into shared vertices, shared edges and face records in
// gBsp. A first walk over the tree looks up a vertex for every face point and then an edge for
// every pair of neighbouring points, storing signed edge numbers in the face. A second walk copies
// those numbers out as surfedges. The gBsp tables keep growing from model to model, while the
// vertex pool and the open edges restart, so models share neither. gEdgeFaces is indexed by BSP
// edge number and must stay as long as gBsp.numEdges.
FaceEdgeCounts gFaceEdgeCounts;

namespace {

// Must equal kVertexColumns squared: VertexBucket's highest result is 63 * 64 + 63 = 4095.
constexpr std::int32_t kVertexBuckets = 4096;
constexpr std::int32_t kVertexColumns = 64;
constexpr double kVertexBoxMin = -8000;
constexpr double kVertexBoxSize = 16000;
// Vertices closer than this on every axis are one.
constexpr double kVertexEpsilon = 0.01;

// A vertex of the model being written.
struct PooledVertex {
    // Index into gPool, not a pointer, because the vector may move its elements as it grows; -1
    // ends the chain.
    std::int32_t nextInBucket;
    Vec3 point;
    std::int32_t number;  // BSP vertex number
    std::int32_t edges;   // edges that use it
    std::int32_t planes[2];
    std::int32_t numPlanes;  // 3 once a third plane was seen
};

std::vector<PooledVertex> gPool;
// The gPool index of the newest vertex in each bucket, or -1. StartModelVertices must run before
// the first GetVertex, since the initial zeros would point into an empty pool.
std::int32_t gVertexBuckets[kVertexBuckets];

// The first and second face of every BSP edge.
std::vector<std::array<const CompileFace*, 2>> gEdgeFaces;
// The model's edges that still wait for a second face, by (first vertex, second vertex), in
// edge order: the search for a shared edge looks only here.
std::unordered_map<std::uint32_t, std::vector<std::int32_t>> gOpenEdges;

std::int32_t gFirstModelEdge = 1;
std::int32_t gFirstModelFace = 0;

// The order of the ends matters: 1 to 2 gives 65538, 2 to 1 gives 131073. Both numbers must fit in
// 16 bits or keys would collide.
std::uint32_t EdgeKey(std::int32_t from, std::int32_t to) {
    return static_cast<std::uint32_t>(from) << 16 | static_cast<std::uint32_t>(to);
}

// The column of one coordinate in the vertex box, or -1 outside it.
std::int32_t VertexColumn(double v) {
    // Columns are 250 units wide: 0 gives 8000 * 64 / 16000 = 32, while 8000 gives 64 and is
    // outside.
    double column = (v - kVertexBoxMin) * kVertexColumns / kVertexBoxSize;
    // Written as a negated range test so that NaN fails it too, before the cast to an integer.
    if (!(column >= 0 && column < kVertexColumns)) return -1;
    return static_cast<std::int32_t>(column);
}

std::int32_t VertexBucket(const float* v) {
    std::int32_t x = VertexColumn(v[0]);
    std::int32_t y = VertexColumn(v[1]);
    // Outside points share the last bucket with ordinary ones; that costs time but not
    // correctness, as GetVertex compares all three coordinates.
    if (x < 0 || y < 0) return kVertexBuckets - 1;
    return x * kVertexColumns + y;
}

void RecordPlane(PooledVertex& vertex, std::int32_t planenum) {
    for (std::int32_t k = 0; k < vertex.numPlanes && k < 2; ++k) {
        if (vertex.planes[k] == planenum) return;
    }
    // Planes 5, 9, 5, 12 take numPlanes through 1, 2, 2, 3. The corner is counted on the step from
    // 2 to 3, so further planes don't count it again.
    if (vertex.numPlanes >= 2) {
        if (vertex.numPlanes == 2) ++gFaceEdgeCounts.cornerVertices;
        vertex.numPlanes = 3;
        return;
    }
    vertex.planes[vertex.numPlanes++] = planenum;
}

// Finds the surfedges of one face.
void WriteFace(CompileFace* face) {
    face->outputnumber = -1;
    if (face->numpoints > kMaxFacePoints) {
        const CompilerMessageBrush about(face->brushline);
        CompilerErrorF("WriteFace: %i points", face->numpoints);
        // The local vertex array holds kMaxFacePoints entries, so the loops below must not run
        // past that.
        face->numpoints = kMaxFacePoints;
    }
    if (face->unsplit) {
        const CompilerMessageBrush about(face->brushline);
        CompilerError(kUnsplitFaceError);
    }
    // Each point's vertex is looked up once: a point within reach of two pooled vertices could
    // take one as the end of an edge and the other as the start of the next, leaving the
    // face's loop of edges open.
    std::int32_t vertices[kMaxFacePoints];
    for (std::int32_t i = 0; i < face->numpoints; ++i) {
        vertices[i] = GetVertex(face->points[i], face->planenum);
        // GetVertex has stopped the compile by now, so MakeFaceEdges skips GrowRegions and the
        // unfilled edges are not written out.
        if (vertices[i] < 0) return;
    }
    for (std::int32_t i = 0; i < face->numpoints && !CompilerStopped(); ++i)
        face->edges[i] = EdgeBetween(vertices[i], vertices[(i + 1) % face->numpoints], face);
}

// Appends one node's faces to the face table.
void EmitNodeFaces(CompileNode* node) {
    node->firstface = gBsp.numFaces;
    node->numfaces = 0;
    for (CompileFace* face = node->faces; face; face = face->next) {
        if (gBsp.numFaces == kMaxMapFaces) {
            CompilerStop("MAX_MAP_FACES");
            return;
        }
        // Tested for the whole face before anything is appended, so a full table never leaves a
        // face with part of its edges.
        if (gBsp.numSurfEdges + face->numpoints > kMaxMapSurfEdges) {
            CompilerStop("numsurfedges == MAX_MAP_SURFEDGES");
            return;
        }
        face->outputnumber = gBsp.numFaces;
        BspFace& out = gBsp.faces[gBsp.numFaces++];
        out = {};
        out.planenum = static_cast<std::int16_t>(node->outputplanenum);
        out.side = static_cast<std::int16_t>(face->planeside);
        out.texinfo = static_cast<std::int16_t>(face->texturenum);
        for (std::uint8_t& style : out.styles)
            style = 255;
        out.lightofs = -1;
        out.firstedge = gBsp.numSurfEdges;
        for (std::int32_t i = 0; i < face->numpoints; ++i)
            gBsp.surfEdges[gBsp.numSurfEdges++] = face->edges[i];
        out.numedges = static_cast<std::int16_t>(face->numpoints);
        ++node->numfaces;
    }
}

// Empties the vertex pool: each model has vertices of its own.
void StartModelVertices() {
    gPool.clear();
    for (std::int32_t& bucket : gVertexBuckets)
        bucket = -1;
}

// Must run before MakeFaceEdges moves the two model starts forward, or both ranges would be empty.
void ReportRegionCounts() {
    std::int32_t marksurfaces = 0;
    for (std::int32_t k = gFirstModelFace; k < gBsp.numFaces; ++k)
        marksurfaces += gBsp.faces[k].numedges;
    std::int32_t edges = 0;
    for (std::int32_t k = gFirstModelEdge; k < gBsp.numEdges; ++k) {
        if (gEdgeFaces[k][0]) ++edges;
    }
    CompilerPrint("%5i regions\n", gBsp.numFaces - gFirstModelFace);
    CompilerPrint("%5i real marksurfaces\n", marksurfaces);
    CompilerPrint("%5i real edges\n", edges);
}

void GrowRegions(CompileNode* head) {
    CompilerPrint("---- GrowRegions ----\n");
    WalkTree(head, [](CompileNode* node) {
        if (!IsLeaf(node) && !CompilerStopped()) EmitNodeFaces(node);
    });
    ReportRegionCounts();
}

}  // namespace

void ResetFaceEdges() {
    gEdgeFaces.assign(static_cast<std::size_t>(gBsp.numEdges), {nullptr, nullptr});
    gOpenEdges.clear();
    StartModelVertices();
    gFirstModelEdge = gBsp.numEdges;
    gFirstModelFace = gBsp.numFaces;
    gFaceEdgeCounts = {};
}

std::int32_t GetVertex(const float* point, std::int32_t planenum) {
    Vec3 v;
    // Snapped before hashing, so the bucket, the comparison and the stored point all use the same
    // coordinates.
    for (std::int32_t k = 0; k < 3; ++k)
        v[k] = SnapToWhole(point[k]);
    std::int32_t bucket = VertexBucket(v);
    for (std::int32_t k = gVertexBuckets[bucket]; k >= 0; k = gPool[k].nextInBucket) {
        PooledVertex& pooled = gPool[k];
        if (std::fabs(pooled.point[0] - v[0]) < kVertexEpsilon &&
            std::fabs(pooled.point[1] - v[1]) < kVertexEpsilon &&
            std::fabs(pooled.point[2] - v[2]) < kVertexEpsilon) {
            ++pooled.edges;
            RecordPlane(pooled, planenum);
            return pooled.number;
        }
    }
    // Checked after the search, so a full table still serves points that match a pooled vertex.
    if (gBsp.numVertexes == kMaxMapVerts) {
        CompilerStop("GetVertex: MAX_MAP_VERTS");
        return -1;
    }
    PooledVertex pooled = {};
    pooled.nextInBucket = gVertexBuckets[bucket];
    VectorCopy(v, pooled.point);
    // Differs from the pool index once an earlier model has written vertices: with 100 in gBsp,
    // the new model's first has index 0 and number 100.
    pooled.number = gBsp.numVertexes;
    pooled.edges = 1;
    pooled.planes[0] = planenum;
    pooled.numPlanes = 1;
    gVertexBuckets[bucket] = static_cast<std::int32_t>(gPool.size());
    gPool.push_back(pooled);
    VectorCopy(v, gBsp.vertexes[gBsp.numVertexes].point);
    return gBsp.numVertexes++;
}

std::int32_t GetEdge(const float* p1, const float* p2, const CompileFace* face) {
    std::int32_t va = GetVertex(p1, face->planenum);
    std::int32_t vb = GetVertex(p2, face->planenum);
    if (va < 0 || vb < 0) return 0;
    return EdgeBetween(va, vb, face);
}

// Returns a positive number for a new edge, a negative one for an existing edge walked backwards,
// and 0 when the table is full. If one face made edge 12 from 3 to 7, a face going from 7 to 3
// with the same contents[0] gets -12. That closes the edge, so a third face along it starts a new
// one.
std::int32_t EdgeBetween(std::int32_t va, std::int32_t vb, const CompileFace* face) {
    if (face->contents[0] == 0) {
        const CompilerMessageBrush about(face->brushline);
        CompilerError("GetEdge: 0 contents");
    }
    ++gFaceEdgeCounts.triedEdges;

    auto open = gOpenEdges.find(EdgeKey(vb, va));
    if (open != gOpenEdges.end()) {
        std::vector<std::int32_t>& candidates = open->second;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            std::int32_t edge = *it;
            if (gEdgeFaces[edge][0]->contents[0] != face->contents[0]) continue;
            gEdgeFaces[edge][1] = face;
            // Erasing invalidates the iterator, so the function must return without continuing the
            // loop.
            candidates.erase(it);
            return -edge;
        }
    }
    if (gBsp.numEdges == kMaxMapEdges) {
        CompilerStop("numedges == MAX_MAP_EDGES");
        return 0;
    }
    std::int32_t edge = gBsp.numEdges++;
    gBsp.edges[edge].v[0] = static_cast<std::uint16_t>(va);
    gBsp.edges[edge].v[1] = static_cast<std::uint16_t>(vb);
    // Lands at index `edge` only because gEdgeFaces had exactly gBsp.numEdges entries before the
    // increment.
    gEdgeFaces.push_back({face, nullptr});
    gOpenEdges[EdgeKey(va, vb)].push_back(edge);
    return edge;
}

void MakeFaceEdges(CompileNode* head) {
    CompilerPrint("----- MakeFaceEdges -----\n");
    StartModelVertices();
    // Besides keeping models apart, this ensures that EdgeBetween doesn't read an earlier model's
    // faces through edges left open.
    gOpenEdges.clear();
    gFaceEdgeCounts = {};
    // Pads with null pairs for edges that were added to gBsp elsewhere; ReportRegionCounts skips
    // such entries.
    gEdgeFaces.resize(static_cast<std::size_t>(gBsp.numEdges), {nullptr, nullptr});
    WalkTree(head, [](CompileNode* node) {
        if (IsLeaf(node) || CompilerStopped()) return;
        for (CompileFace* face = node->faces; face && !CompilerStopped(); face = face->next)
            WriteFace(face);
    });
    if (!CompilerStopped()) GrowRegions(head);
    // The next model's counts start here.
    gFirstModelEdge = gBsp.numEdges;
    gFirstModelFace = gBsp.numFaces;
}

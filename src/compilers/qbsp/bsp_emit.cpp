// Emission of trees into the BSP tables, and the end of the BSP file.
#include "compilers/qbsp/bsp_emit.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/face_edges.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/solid_bsp.h"
#include "compilers/qbsp/texture_lump.h"

namespace {

// The BSP planes by their exact values (first entry of each), for FindOutputPlane.
using PlaneKey = std::tuple<std::int32_t, float, float, float, float>;

}  // namespace

// The emission's state: the tables it writes (null: gBsp), the BSP plane of every compiler
// plane in the model being emitted (-1 when it has none yet), the first BSP face of the next
// drawing-hull model and the first clip node of the last tree, and the plane lookup.
struct EmitState {
    BspTables* tables = nullptr;
    std::int32_t planeMapping[kMaxMapPlanes];
    std::int32_t firstModelFace = 0;
    std::int32_t firstClipNode = 0;
    std::map<PlaneKey, std::int32_t> planeIndex;
    std::int32_t indexedPlanes = 0;
};

namespace {

// The state of the threads without their own (ThreadEmission).  A thread's own is reached
// through a pointer: an object with a destructor must not be thread_local, since the Windows
// builds free such an object's thread storage before its destructor runs at the thread's end.
EmitState gProcessEmit;
thread_local EmitState* tOwnEmit = nullptr;

EmitState& Emit() {
    return tOwnEmit ? *tOwnEmit : gProcessEmit;
}

BspTables& Out() {
    return Emit().tables ? *Emit().tables : gBsp;
}

PlaneKey KeyOf(std::int32_t type, const float* normal, float dist) {
    return {type, dist, normal[0], normal[1], normal[2]};
}

void IndexNewPlanes() {
    for (; Emit().indexedPlanes < Out().numPlanes; ++Emit().indexedPlanes) {
        const BspPlane& p = Out().planes[Emit().indexedPlanes];
        Emit().planeIndex.emplace(KeyOf(p.type, p.normal, p.dist), Emit().indexedPlanes);
    }
}

std::int32_t AppendPlane(const float* normal, float dist, std::int32_t type) {
    if (Out().numPlanes == kMaxMapPlanes) {
        CompilerStop("numplanes == MAX_MAP_PLANES");
        return -1;
    }
    BspPlane& out = Out().planes[Out().numPlanes];
    VectorCopy(normal, out.normal);
    out.dist = dist;
    out.type = type;
    return Out().numPlanes++;
}

// A whole number of a bound (cut towards zero), held to the 16-bit range.
std::int16_t ShortBound(float value) {
    double whole = std::trunc(static_cast<double>(value));
    if (!(whole >= -32768)) return -32768;
    if (whole > 32767) return 32767;
    return static_cast<std::int16_t>(whole);
}

bool TakeModel() {
    if (Out().numModels == kMaxMapModels) {
        CompilerStop("nummodels == MAX_MAP_MODELS");
        return false;
    }
    Out().models[Out().numModels] = {};
    ++Out().numModels;
    return true;
}

// The plane of the node that stands in for a tree made of one leaf.
std::int32_t StandInPlane() {
    BrushPlane plane = {};
    plane.normal[0] = 1;
    return FindOutputPlane(plane);
}

std::int32_t TakeClipNode(std::int32_t planenum) {
    if (Out().numClipNodes == kMaxMapClipNodes) {
        CompilerStop("numclipnodes == MAX_MAP_CLIPNODES");
        return -1;
    }
    BspClipNode& out = Out().clipNodes[Out().numClipNodes];
    out.planenum = planenum;
    out.children[0] = out.children[1] = 0;
    return Out().numClipNodes++;
}

// The leaf record of a non-solid leaf, with its mark surfaces; -1 when a table is full.
std::int32_t EmitLeaf(const CompileNode* leaf) {
    if (Out().numLeafs == kMaxMapLeafs) {
        CompilerStop("numleafs == MAX_MAP_LEAFS");
        return -1;
    }
    std::int32_t index = Out().numLeafs++;
    BspLeaf& out = Out().leafs[index];
    out = {};
    out.contents = leaf->contents;
    out.visofs = -1;
    for (std::int32_t k = 0; k < 3; ++k) {
        out.mins[k] = ShortBound(leaf->mins[k]);
        out.maxs[k] = ShortBound(leaf->maxs[k]);
    }
    out.firstmarksurface = static_cast<std::uint16_t>(Out().numMarkSurfaces);
    std::int32_t count = 0;
    for (CompileFace** f = leaf->markfaces; f && *f; ++f) {
        for (const CompileFace* piece = *f; piece; piece = piece->counterpart) {
            if (Out().numMarkSurfaces == kMaxMapMarkSurfaces) {
                CompilerStop("nummarksurfaces == MAX_MAP_MARKSURFACES");
                return -1;
            }
            Out().markSurfaces[Out().numMarkSurfaces++] =
                static_cast<std::uint16_t>(piece->outputnumber);
            ++count;
        }
    }
    out.nummarksurfaces = static_cast<std::uint16_t>(count);
    return index;
}

// The child value of a leaf in the node table: -1 for the shared solid leaf 0, else -(n + 1)
// for the leaf record n made for it; 0 when a table is full.
std::int32_t LeafChild(const CompileNode* leaf) {
    if (leaf->contents == kContentsSolid) return -1;
    std::int32_t index = EmitLeaf(leaf);
    return index < 0 ? 0 : -(index + 1);
}

std::int32_t TakeDrawNode(const CompileNode* node, std::int32_t planenum) {
    if (Out().numNodes == kMaxMapNodes) {
        CompilerStop("numnodes == MAX_MAP_NODES");
        return -1;
    }
    BspNode& out = Out().nodes[Out().numNodes];
    out = {};
    out.planenum = planenum;
    for (std::int32_t k = 0; k < 3; ++k) {
        out.mins[k] = ShortBound(node->mins[k]);
        out.maxs[k] = ShortBound(node->maxs[k]);
    }
    return Out().numNodes++;
}

// Writes the nodes of a tree depth first (a node, its front subtree, its back subtree) and the
// leafs in the same order.
void EmitDrawNodes(CompileNode* head) {
    struct Work {
        CompileNode* node;
        std::int32_t parent;
        std::int32_t side;
    };
    std::vector<Work> stack{{head, -1, 0}};
    while (!stack.empty() && !CompilerStopped()) {
        Work work = stack.back();
        stack.pop_back();
        std::int32_t value;
        if (IsLeaf(work.node)) {
            value = LeafChild(work.node);
        } else {
            value = TakeDrawNode(work.node, work.node->outputplanenum);
            if (value < 0) return;
            BspNode& out = Out().nodes[value];
            out.firstface = static_cast<std::uint16_t>(work.node->firstface);
            out.numfaces = static_cast<std::uint16_t>(work.node->numfaces);
            stack.push_back({work.node->children[1], value, 1});
            stack.push_back({work.node->children[0], value, 0});
        }
        if (work.parent >= 0)
            Out().nodes[work.parent].children[work.side] = static_cast<std::int16_t>(value);
    }
}

// A model made of one leaf: one node, on any plane (StandInPlane), with the leaf on both sides.
void EmitLeafModel(CompileNode* leaf) {
    std::int32_t planenum = StandInPlane();
    if (planenum < 0) return;
    std::int32_t index = TakeDrawNode(leaf, planenum);
    if (index < 0) return;
    std::int32_t child = LeafChild(leaf);
    Out().nodes[index].children[0] = Out().nodes[index].children[1] =
        static_cast<std::int16_t>(child);
}

}  // namespace

void StartBSPOutput() {
    Out().numEdges = 1;
    Out().edges[0] = {};
    Out().numLeafs = 1;
    Out().leafs[0] = {};
    Out().leafs[0].contents = kContentsSolid;
    Emit().firstModelFace = 0;
    Emit().firstClipNode = 0;
    ResetOutputPlanes();
    ResetFaceEdges();
}

BspTables& EmitTables() {
    return Out();
}

ThreadEmission::ThreadEmission(BspTables* tables) : state_(std::make_unique<EmitState>()) {
    state_->tables = tables;
    tOwnEmit = state_.get();
}

ThreadEmission::~ThreadEmission() {
    if (tOwnEmit == state_.get()) tOwnEmit = nullptr;
}

void ResetOutputPlanes() {
    Out().numPlanes = 0;
    Emit().planeIndex.clear();
    Emit().indexedPlanes = 0;
}

void EmitNodePlanes(CompileNode* head) {
    for (std::int32_t& mapping : Emit().planeMapping)
        mapping = -1;
    WalkTree(head, [](CompileNode* node) {
        if (IsLeaf(node) || CompilerStopped()) return;
        std::int32_t& mapping = Emit().planeMapping[node->planenum];
        if (mapping < 0) {
            const BrushPlane& plane = gBrushPlanes[node->planenum];
            mapping = AppendPlane(plane.normal, plane.dist, plane.type);
        }
        node->outputplanenum = mapping;
    });
}

std::int32_t FindOutputPlane(const BrushPlane& plane) {
    IndexNewPlanes();
    auto found = Emit().planeIndex.find(KeyOf(plane.type, plane.normal, plane.dist));
    if (found != Emit().planeIndex.end()) return found->second;
    return AppendPlane(plane.normal, plane.dist, plane.type);
}

void EmitClipNodes(CompileNode* head) {
    Emit().firstClipNode = Out().numClipNodes;
    if (IsLeaf(head)) {
        std::int32_t planenum = StandInPlane();
        std::int32_t index = planenum < 0 ? -1 : TakeClipNode(planenum);
        if (index >= 0) {
            Out().clipNodes[index].children[0] = Out().clipNodes[index].children[1] =
                static_cast<std::int16_t>(head->contents);
        }
        FreeTree(head);
        return;
    }
    struct Work {
        CompileNode* node;
        std::int32_t parent;
        std::int32_t side;
    };
    std::vector<Work> stack{{head, -1, 0}};
    while (!stack.empty()) {
        Work work = stack.back();
        stack.pop_back();
        CompileNode* node = work.node;
        std::int32_t value = node->contents;
        if (!IsLeaf(node)) {
            value = CompilerStopped() ? -1 : TakeClipNode(node->outputplanenum);
            stack.push_back({node->children[1], value, 1});
            stack.push_back({node->children[0], value, 0});
            FreeFaceList(node->faces);
        }
        if (work.parent >= 0)
            Out().clipNodes[work.parent].children[work.side] = static_cast<std::int16_t>(value);
        FreeNode(node);
    }
}

void EmitClipModel(std::int32_t hull) {
    if (!TakeModel()) return;
    Out().models[Out().numModels - 1].headnode[hull] = Emit().firstClipNode;
}

void EmitModel(CompileNode* head) {
    if (!TakeModel()) return;
    BspModel& model = Out().models[Out().numModels - 1];
    model.headnode[0] = Out().numNodes;
    model.firstface = Emit().firstModelFace;
    model.numfaces = Out().numFaces - Emit().firstModelFace;
    Emit().firstModelFace = Out().numFaces;

    std::int32_t firstLeaf = Out().numLeafs;
    if (IsLeaf(head)) {
        EmitLeafModel(head);
    } else {
        EmitDrawNodes(head);
    }
    model.visleafs = Out().numLeafs - firstLeaf;
    for (std::int32_t k = 0; k < 3; ++k) {
        model.mins[k] = static_cast<float>(static_cast<double>(head->mins[k]) + 25);
        model.maxs[k] = static_cast<float>(static_cast<double>(head->maxs[k]) - 25);
    }
}

bool CheckCompiledTables() {
    const std::vector<std::string> problems = CheckBspTables(BspTableCapacities());
    if (problems.empty()) return true;
    CompilerStop("Error in the compiled BSP tables: %s", problems.front().c_str());
    return false;
}

void FinishBSPFile(const char* bspPath, const TextureWadFiles& wads) {
    CompilerPrint("--- FinishBSPFile ---\n");
    CompilerPrint("WriteBSPFile: %s\n", bspPath);
    WriteTextureLump(wads);
    if (CompilerStopped()) return;
    ReportBSPTableSizes(TexturesLeftOutNote().c_str());
    if (!CheckCompiledTables()) return;
    WriteBSPFile(bspPath);
}

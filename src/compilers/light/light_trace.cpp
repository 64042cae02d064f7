// The trace tree and the line-of-sight test of the light compiler.
#include "compilers/light/light_trace.h"

#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_math.h"

namespace {

std::vector<TraceNode> gTraceNodes;

// A part of the line still to be walked: its stop point, and the node where it was split off
// with the side the walk took first.
struct PendingSegment {
    float stop[3];
    std::int32_t side;
    std::int32_t node;
};
// The segments still to walk, last in first out: on the walking thread's stack up to the depth
// of nearly every tree, on the heap beyond.  (No thread-local object: its destruction at a work
// thread's end is not safe in every C runtime.)
class PendingStack {
public:
    bool empty() const { return size_ == 0; }
    const PendingSegment& back() const {
        return size_ <= kInline ? inline_[size_ - 1] : overflow_.back();
    }
    void pop_back() {
        if (size_ > kInline) overflow_.pop_back();
        --size_;
    }
    void push_back(const PendingSegment& segment) {
        if (size_ < kInline)
            inline_[size_] = segment;
        else
            overflow_.push_back(segment);
        ++size_;
    }

private:
    static constexpr std::size_t kInline = 256;
    PendingSegment inline_[kInline];
    std::vector<PendingSegment> overflow_;
    std::size_t size_ = 0;
};

}  // namespace

bool MakeTraceTree() {
    gTraceNodes.assign(static_cast<std::size_t>(gBsp.numNodes), TraceNode{});
    if (gBsp.numNodes == 0) return true;
    // Pre-order numbering without recursion: each entry is a BSP node and the slot of its
    // parent that receives the node's trace index.
    struct Work {
        std::int32_t bspNode;
        std::int32_t* parentSlot;
    };
    std::vector<Work> stack = {{0, nullptr}};
    std::int32_t next = 0;
    while (!stack.empty()) {
        Work work = stack.back();
        stack.pop_back();
        // More nodes than the table holds: some node is the child of two others.
        if (next == gBsp.numNodes) return false;
        const std::int32_t index = next++;
        if (work.parentSlot) *work.parentSlot = index;
        const BspNode& node = gBsp.nodes[work.bspNode];
        const BspPlane& plane = gBsp.planes[node.planenum];
        TraceNode& trace = gTraceNodes[static_cast<std::size_t>(index)];
        trace.type = plane.type;
        VectorCopy(plane.normal, trace.normal);
        trace.dist = plane.dist;
        // Child 1 is pushed first so that child 0 and its whole subtree are numbered before it.
        for (int side = 1; side >= 0; --side) {
            std::int32_t child = node.children[side];
            if (child < 0) {
                trace.children[side] = gBsp.leafs[-(child + 1)].contents;
            } else {
                stack.push_back({child, &trace.children[side]});
            }
        }
    }
    return true;
}

void FreeTraceTree() {
    std::vector<TraceNode>().swap(gTraceNodes);
}

bool LineIsClear(const float* start, const float* stop) {
    if (gTraceNodes.empty()) return true;
    float from[3], to[3];
    VectorCopy(start, from);
    VectorCopy(stop, to);
    PendingStack pending;
    std::int32_t node = 0;
    for (;;) {
        while (node < 0 && node != kContentsSolid) {
            if (pending.empty()) return true;
            const PendingSegment& segment = pending.back();
            VectorCopy(to, from);
            VectorCopy(segment.stop, to);
            node = gTraceNodes[static_cast<std::size_t>(segment.node)].children[!segment.side];
            pending.pop_back();
        }
        if (node == kContentsSolid) return false;
        const TraceNode& trace = gTraceNodes[static_cast<std::size_t>(node)];
        double front, back;
        if (trace.type < 3) {
            front = from[trace.type] - trace.dist;
            back = to[trace.type] - trace.dist;
        } else {
            front = DotProduct(from, trace.normal) - trace.dist;
            back = DotProduct(to, trace.normal) - trace.dist;
        }
        if (front > -0.1 && back > -0.1) {
            node = trace.children[0];
            continue;
        }
        if (front < 0.1 && back < 0.1) {
            node = trace.children[1];
            continue;
        }
        const std::int32_t side = front < 0;
        PendingSegment segment;
        VectorCopy(to, segment.stop);
        segment.side = side;
        segment.node = node;
        pending.push_back(segment);
        const double fraction = front / (front - back);
        for (int k = 0; k < 3; ++k)
            to[k] = static_cast<float>(from[k] + (to[k] - from[k]) * fraction);
        node = trace.children[side];
    }
}

double MeasureClearRay(const float* from, const float* to) {
    if (!LineIsClear(from, to)) return -1;
    float delta[3];
    VectorSubtract(to, from, delta);
    double distance = VectorLength(delta);
    return distance == 0 ? 1 : distance;
}

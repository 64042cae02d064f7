// WalkNodeIndex: the walk nodes filed inside one container, found by place, so that linking a
// node with its touching siblings looks only at the siblings near it instead of at all of them.
//
// A node is filed under the cube around its world bounding sphere (centre ± radius), in a grid
// of cells as large as the cube or larger: one grid per power of two of the cell side, each node
// in the one cell that holds its cube's low corner.  Two nodes whose spheres meet have cubes that
// meet, so a search by cube finds every node that may touch; it may find a few more, which the
// contact test then turns away.
//
// Each grid keeps its filled cells in the order of their places (x, then y, then z), so that a
// search steps from one filled cell in the box to the next, seeking past whole rows and planes
// of cells that lie outside it: its cost follows the filled cells near the box, neither the
// cells the box covers nor all the filled cells of the grid.
//
// A node whose contacts are full (WalkNode::ContactsFull) takes no new ones, so it is filed apart
// and a search for nodes that may take a contact passes over it: a pile of coincident objects
// then costs each new object a look at the few that still take contacts, not at the whole pile.
//
// The index never owns its nodes.  A node knows the index it is filed in (WalkNode::filedIn): it is
// filed again whenever its world bounds change (WalkNode::ComputeBounds) and taken out when it is
// freed, so that the index always holds its nodes where they are.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct WalkNode;

// A box in whole units, both ends included, wide enough for a cube around any 16-bit sphere.
struct WalkSearchBox {
    std::int32_t minimum[3] = {};
    std::int32_t maximum[3] = {};
};

class WalkNodeIndex {
public:
    WalkNodeIndex() = default;
    WalkNodeIndex(const WalkNodeIndex&) = delete;
    WalkNodeIndex& operator=(const WalkNodeIndex&) = delete;
    // Forgets every node still filed (their index becomes null).
    ~WalkNodeIndex();

    // Files `node` under its current world sphere, taking it out of the index it was in first.
    void Insert(WalkNode* node);
    // Takes `node` out when it is filed here.
    void Remove(WalkNode* node);
    // Files a node of this index again under its current world sphere.
    void Refile(WalkNode* node);
    // Appends every node filed here whose cube meets `box`, each once, grid by grid from the
    // finest and cell by cell in the order of their places; with `withFull` false, only the
    // nodes whose contacts are not full.
    void Collect(const WalkSearchBox& box, std::vector<WalkNode*>* found,
                 bool withFull = true) const;
    std::int32_t Count() const { return count_; }

    // The cube around the node's world bounding sphere.
    static WalkSearchBox SphereCube(const WalkNode* node);

private:
    using Cells = std::map<std::uint64_t, std::vector<WalkNode*>>;
    static constexpr std::int32_t kLevels = 14;  // cell sides 16 ... 131072 units

    void Take(WalkNode* node);
    static void CollectInLevel(const Cells& cells, std::int32_t level, const WalkSearchBox& box,
                               std::vector<WalkNode*>* found);

    Cells levels_[kLevels];
    Cells fullLevels_[kLevels];  // the nodes whose contacts are full
    std::int32_t count_ = 0;
};

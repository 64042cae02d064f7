// WalkNodeIndex: a search by box finds exactly the filed nodes whose cubes meet the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "walk/walk_node.h"
#include "walk/walk_node_index.h"

namespace {

// Checks the index's box search against a plain pass over the nodes. The fixture owns the nodes,
// fills and moves them with seeded random draws, and for each box compares what Collect gives with
// the nodes marked as filed in this index whose cube meets the box. That reference pass relies on
// SphereCube, so it tests the search and not the cube's own arithmetic.
bool CubeMeets(const WalkNode* node, const WalkSearchBox& box) {
    const WalkSearchBox cube = WalkNodeIndex::SphereCube(node);
    for (std::int32_t k = 0; k < 3; ++k) {
        // Both ends are inclusive: a cube ending at 9 meets a box starting at 9, and one ending at
        // 8 does not.
        if (cube.maximum[k] < box.minimum[k] || box.maximum[k] < cube.minimum[k]) return false;
    }
    return true;
}

class WalkNodeIndexTest : public ::testing::Test {
protected:
    // Nodes may still be filed here; index_ is a member, so it outlives this body.
    ~WalkNodeIndexTest() override {
        for (WalkNode* node : nodes_)
            node->Free();
    }

    // A whole number in [low, high] from the generator's own bits: the same on every build.
    std::int32_t Draw(std::int32_t low, std::int32_t high) {
        // Draw(-600, 600) takes a remainder from 0 to 1200 and shifts it down by 600. Needs low <=
        // high.
        return low + static_cast<std::int32_t>(random_() % std::uint32_t(high - low + 1));
    }

    // Spheres of every grid's size, in clusters and across the whole range, some at its ends.
    void Place(WalkNode* node) {
        const std::int32_t spread = Draw(0, 3) == 0 ? 32767 : 600;
        // Drawing the exponent first makes small radii as common as large ones. The top draw,
        // 32768, does not fit 16 bits, hence the clamp below.
        const std::int32_t radius = Draw(0, 1 << Draw(0, 15));
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t centre =
                Draw(0, 7) == 0 ? (Draw(0, 1) ? 32767 : -32768) : Draw(-spread, spread) / 8 * 8;
            node->worldCentre[k] = static_cast<std::int16_t>(centre);
        }
        node->radius = static_cast<std::int16_t>(std::min(radius, 32767));
    }

    WalkSearchBox DrawBox() {
        WalkSearchBox box;
        const std::int32_t size = Draw(0, 1 << Draw(0, 17));
        for (std::int32_t k = 0; k < 3; ++k) {
            // A centre of -32768 less a radius of 32767 gives -65535, so boxes start across the
            // whole span that spheres can reach.
            box.minimum[k] = Draw(-65535, 65535);
            box.maximum[k] = std::min(box.minimum[k] + Draw(0, size), 65535);
        }
        return box;
    }

    void ExpectFoundAsByLooking(const WalkSearchBox& box) {
        std::vector<WalkNode*> found;
        index_.Collect(box, &found);
        std::vector<WalkNode*> expected;
        for (WalkNode* node : nodes_) {
            if (node->filedIn == &index_ && CubeMeets(node, box)) expected.push_back(node);
        }
        // Sorting drops the search order from the comparison but keeps duplicates, so a node
        // reported twice fails.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected)
            << "box " << box.minimum[0] << " " << box.minimum[1] << " " << box.minimum[2] << " .. "
            << box.maximum[0] << " " << box.maximum[1] << " " << box.maximum[2];
    }

    WalkNodeIndex index_;
    std::vector<WalkNode*> nodes_;
    std::mt19937 random_{20261218};
};

TEST_F(WalkNodeIndexTest, ABoxFindsEveryNodeWhoseCubeMeetsItAndNoOther) {
    for (std::int32_t i = 0; i < 3000; ++i) {
        WalkNode* node = WalkNode::New(nullptr);
        nodes_.push_back(node);
        Place(node);
        index_.Insert(node);
    }
    const WalkSearchBox everything{{-65535, -65535, -65535}, {65535, 65535, 65535}};
    const WalkSearchBox corner{{32767, 32767, 32767}, {32767, 32767, 32767}};
    for (const WalkSearchBox& box : {everything, corner, WalkSearchBox{}})
        ExpectFoundAsByLooking(box);
    for (std::int32_t i = 0; i < 400; ++i)
        ExpectFoundAsByLooking(DrawBox());
    // Nodes moved and nodes taken out are found where they are now, or not at all.
    for (std::int32_t i = 0; i < 1000; ++i) {
        // The same node can be drawn again, so Remove may meet one already out and Insert one
        // still filed.
        WalkNode* node = nodes_[static_cast<std::size_t>(Draw(0, 2999))];
        if (Draw(0, 1)) {
            index_.Remove(node);
        } else {
            Place(node);
            index_.Insert(node);
        }
    }
    EXPECT_EQ(index_.Count(), std::count_if(nodes_.begin(), nodes_.end(), [this](WalkNode* node) {
                  return node->filedIn == &index_;
              }));
    for (std::int32_t i = 0; i < 400; ++i)
        ExpectFoundAsByLooking(DrawBox());
    ExpectFoundAsByLooking(everything);
}

}  // namespace

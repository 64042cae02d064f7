// K_ModelHolder: the world root it makes and its change stamp.
#include <gtest/gtest.h>

#include "model/model_object.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

TEST(ModelHolderTest, MakesTheWorldRootAndCountsChanges) {
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    EXPECT_EQ(holder->ChangeStamp(), 1);
    ASSERT_NE(holder->Model(), nullptr);
    EXPECT_EQ(holder->Model()->Kind(), kKindWorld);
    EXPECT_EQ(holder->Model()->Owner(), holder);
    ASSERT_EQ(holder->Model()->WalkNodeCount(), 1);
    // The point lies 30000 out on two axes, so the world's single node must reach at least that
    // far.
    EXPECT_EQ(holder->Model()->WalkNodeAt(0)->ContainsPoint(-30000, 0, 30000), kWalkInside);
    std::uint16_t stamp = 0;
    // The stamp starts at 1, so 65534 bumps bring it to 65535; the last would give 0 in 16 bits,
    // but 1 is expected.
    for (std::int32_t i = 0; i < 65535; ++i)
        stamp = holder->BumpChangeStamp();
    EXPECT_EQ(stamp, 1);  // wrapped past 0
    holder->Dispose();
}

}  // namespace

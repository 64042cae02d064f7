// The design view's rules without a window: the room rule of the selection, a new prism's
// profile and extents, and the factors of a resize drag.
#include "design/design_view_rules.h"

#include <gtest/gtest.h>

#include "transfer_support.h"

namespace {

class SelectionRoomRule : public DocumentTest {};

TEST_F(SelectionRoomRule, ObjectsOfSeparateRoomsAreRefusedExceptTraceObjects) {
    K_ObjectNode* roomA = NewBoxNode(100, 0, 100);
    K_ObjectNode* roomB = NewBoxNode(100, 0, 100);
    World()->AddChild(roomA);
    World()->AddChild(roomB);
    K_ObjectNode* inA = NewBoxNode(5, 10, 20);
    K_ObjectNode* inB = NewBoxNode(5, 10, 20);
    K_ObjectNode* alsoInA = NewBoxNode(2, 10, 20);
    roomA->AddChild(inA);
    roomA->AddChild(alsoInA);
    roomB->AddChild(inB);
    auto* trace = static_cast<K_ObjectNode*>(document_->TemplateWorld());
    K_ObjectNode* traced = NewBoxNode(5, 10, 20);
    trace->AddChild(traced);

    K_Array* selection = NewArray(0, kPointerSize, 4);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 0);  // an empty selection takes any
    selection->AppendPointer(inA);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 1);
    EXPECT_EQ(SelectionRefuses(selection, roomB, trace), 1);  // the world is another room
    EXPECT_EQ(SelectionRefuses(selection, alsoInA, trace), 0);
    EXPECT_EQ(SelectionRefuses(selection, traced, trace), 0);
    selection->SetCount(0);
    selection->AppendPointer(traced);
    EXPECT_EQ(SelectionRefuses(selection, inB, trace), 0);
    selection->Destroy();
}

TEST(NewPrismRules, ProfileAndExtentsByPaletteMode) {
    struct Case {
        std::int32_t kind, mode, profile;
        Fixed first, second;
    };
    const Fixed h = 128 * kFixedOne;
    const Case cases[] = {
        {1, 1, 1, h, -h}, {1, 2, 1, -h, h}, {1, 3, 1, h, -h}, {2, 3, 3, h, -h},
        {4, 3, 5, h, -h}, {4, 1, 4, h, -h}, {2, 2, 2, -h, h},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewPrismProfile(c.kind, c.mode), c.profile) << c.kind << " " << c.mode;
        Fixed first = 0;
        Fixed second = 0;
        NewPrismExtents(c.mode, h, &first, &second);
        EXPECT_EQ(first, c.first) << c.mode;
        EXPECT_EQ(second, c.second) << c.mode;
    }
}

TEST(ResizeRules, FactorsPerAxisOrTheLargestWithShift) {
    const Fixed one = kFixedOne;
    // Width doubled, height halved in the Top view; nothing along the depth.
    const FixedVector3 pressed{10 * one, 10 * one, 0};
    const FixedVector3 released{20 * one, 5 * one, 0};
    const FixedVector3 free = ResizeFactors(pressed, released, false);
    EXPECT_EQ(free.x, 2 * one);
    EXPECT_EQ(free.y, one / 2);
    EXPECT_EQ(free.z, one);
    const FixedVector3 even = ResizeFactors(pressed, released, true);
    EXPECT_EQ(even.x, 2 * one);
    EXPECT_EQ(even.y, 2 * one);
    EXPECT_EQ(even.z, 2 * one);
}

}  // namespace

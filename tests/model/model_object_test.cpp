/*
 * Checks the properties of a K_ModelObject that lie outside its geometry: colour and opacity,
 * defaults by kind, the anchor text, display flags, counts, the name block and texture use. Most
 * tests set a value on a small box and read it back through a different method, so that a setter
 * and its getter cannot agree on a wrong result by themselves. Boxes that stay outside the world
 * are disposed of by the test, while those added to the world or a group are left to it.
 */
#include "model/model_object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/attachment.h"
#include "model_test_support.h"
#include "textures/texture_record.h"

namespace {

using ModelObjectTest = SceneTest;

TEST_F(ModelObjectTest, SetColourBySideAndOpacity) {
    const RgbColor red{0xFFFF, 0, 0};
    const RgbColor blue{0, 0, 0xFFFF};
    struct Case {
        std::uint16_t opacity;
        std::int32_t side;
        RgbColor inner;
        RgbColor outer;
    };
    const Case cases[] = {
        {0x8000, 0, red, red},  // translucent: one colour on both sides
        {0xFFFF, 0, red, blue}, {0xFFFF, 2, blue, red},
        {0xFFFF, 1, red, red},  {0xFFFF, 7, blue, blue},  // no side: only the opacity
    };
    for (const Case& c : cases) {
        K_ModelObject* box = NewBox(1, 0, 1);
        // Both sides start out blue, so the red shows which of them the second call reached. Side
        // 0 is the inner one, 2 the outer one and 1 stands for both.
        box->SetColour(blue, 0xFFFF, 1);
        box->SetColour(red, c.opacity, c.side);
        EXPECT_EQ(box->GetColour(0), c.inner) << c.side;
        EXPECT_EQ(box->GetColour(2), c.outer) << c.side;
        EXPECT_EQ(box->GetOpacity(), c.opacity);
        box->Dispose();
    }
}

TEST_F(ModelObjectTest, KindsAndDefaults) {
    K_ModelObject* unbuilt = NewObject();
    EXPECT_EQ(unbuilt->Kind(), kKindUnbuilt);
    EXPECT_EQ(unbuilt->GetOpacity(), 0);
    unbuilt->SetColour({1, 2, 3}, 0xFFFF, 1);
    EXPECT_EQ(unbuilt->GetColour(2), RgbColor{});
    // An object without a shape reports -1, not 0, so a loop up to PolygonCount does not run, but
    // a test for zero would miss it.
    EXPECT_EQ(unbuilt->PolygonCount(), -1);
    unbuilt->Dispose();

    World()->SetColour({0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF, 1);
    EXPECT_EQ(World()->GetColour(0), RgbColor{});
    EXPECT_EQ(World()->GetOpacity(), 0);

    K_ModelObject* box = NewBox(1, 0, 1);
    EXPECT_EQ(box->GetOpacity(), 0xFFFF);
    EXPECT_EQ(box->Segments(), 1);
    EXPECT_EQ(box->GetOutlineKind(), 1);
    EXPECT_EQ(box->IsFlatPrism(), 1);
    // DomeCount is 1 even for this flat box, so IsFlatPrism is the one to ask whether there is a
    // dome.
    EXPECT_EQ(box->DomeCount(), 1);
    box->Dispose();
}

TEST_F(ModelObjectTest, AnchorIsTheUrlAttachment) {
    K_ModelObject* box = NewBox(1, 0, 1);
    box->SetAnchor("");
    EXPECT_EQ(box->HasAnchor(), 0);
    EXPECT_EQ(box->HasAttachments(), 0);

    box->SetAnchor("abc");
    K_Attachment* anchor = nullptr;
    ASSERT_EQ(box->GetAttachments()->FindByTag(kTagUrl, &anchor), 1);
    const std::uint8_t* value = nullptr;
    std::uint32_t size = 0;
    anchor->GetValue(&value, &size);
    // The attachment holds the text with its terminator, 3 + 1 = 4 bytes, while GetAnchorText
    // gives the 3 characters without it.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(value, "abc\0", 4), 0);
    K_Array* text = box->GetAnchorText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Count(), 3);
    EXPECT_EQ(std::memcmp(text->Data(), "abc", 3), 0);

    box->SetAnchor("");
    EXPECT_EQ(box->HasAnchor(), 0);
    EXPECT_EQ(box->GetAnchorText(), nullptr);
    box->Dispose();
}

TEST_F(ModelObjectTest, DisplayFlagsReachNestedGroups) {
    K_ModelObject* outer = NewGroup();
    K_ModelObject* inner = NewGroup();
    K_ModelObject* box = NewBox(1, 0, 1);
    inner->AddChild(box);
    outer->AddChild(inner);
    World()->AddChild(outer);
    // The box lies two groups down, so passing the flags to direct children alone would not be
    // enough.
    outer->SetDisplayFlags(4);
    EXPECT_EQ(inner->GetDisplayFlags(), 4);
    EXPECT_EQ(box->GetDisplayFlags(), 4);
}

TEST_F(ModelObjectTest, CountsAndStatistics) {
    K_ModelObject* group = NewGroup();
    group->AddChild(NewBox(1, 0, 1));
    group->AddChild(NewBox(1, 5, 6));
    World()->AddChild(group);
    // With 0 the two boxes are counted; with 1 the group and the world root count too, which makes
    // 4.
    EXPECT_EQ(World()->CountObjects(0), 2);
    EXPECT_EQ(World()->CountObjects(1), 4);
    ModelStatistics statistics;
    World()->GetStatistics(&statistics);
    EXPECT_EQ(statistics.objects, 4);
    EXPECT_EQ(statistics.worldRoots, 1);
    EXPECT_EQ(statistics.groups, 1);
    EXPECT_EQ(statistics.prisms, 2);
    EXPECT_EQ(statistics.polygons, 12);
    EXPECT_EQ(statistics.faces, 12);
}

TEST_F(ModelObjectTest, BlocksCopyOnlyWhenTheyFit) {
    K_ModelObject* box = NewBox(1, 0, 1);
    char buffer[8] = "-------";
    EXPECT_EQ(box->CopyNameBlock(buffer, 8), -1);
    ASSERT_EQ(box->SetNameBlock("name", 4), 0);
    // Without a block, or with too little room, the result is -1 and the buffer keeps its
    // contents; a shortened copy is never made.
    EXPECT_EQ(box->CopyNameBlock(buffer, 3), -1);
    EXPECT_STREQ(buffer, "-------");
    EXPECT_EQ(box->CopyNameBlock(buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "name---", 7), 0);  // no terminator added
    box->Dispose();
}

TEST_F(ModelObjectTest, TexturesCountTheirObjectUsers) {
    auto* texture = new TextureRecord;
    texture->Init(nullptr);
    K_ModelObject* box = NewBox(1, 0, 1);
    box->StoreTexture(texture, 1);
    box->StoreTexture(texture, 2);  // the same record again: no new registration
    // Side 1 stored the texture on both sides, which counts as two uses. Storing it again on side
    // 2 must leave the count at 2.
    EXPECT_EQ(texture->ObjectUserCount(box), 2);
    EXPECT_EQ(box->GetTexture(0), texture);
    box->Dispose();
    // Disposing of the box gives up both uses. The record is disposed of last because the box
    // refers to it until then.
    EXPECT_EQ(texture->ObjectUserCount(nullptr), 0);
    texture->Dispose();
}

}  // namespace

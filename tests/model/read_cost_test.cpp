// What a read of a scene charges its budget, and what ChargeReadCost says the same scene charges:
// the two agree, so that a command held to what File > Open reads back never grows the document
// past it; and a shape is charged before it is made.
#include "model/read_cost.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/document.h"
#include "core/chunk_framing_check.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"
#include "model/model_object.h"
#include "rich_world.h"
#include "transfer_support.h"

namespace {

class ReadCostTest : public DocumentTest {
protected:
    RichWorldTextures textures_;  // outlive the scenes, which TearDown frees
};

struct Spent {
    std::int64_t objects = 0;
    std::int64_t cost = 0;
    std::int64_t attachments = 0;
    std::int64_t blocks = 0;
};

Spent SpentBy(const ReadBudget& budget) {
    return {budget.Objects(), budget.CostBytes(), budget.AttachmentBytes(), budget.BlockBytes()};
}

TEST_F(ReadCostTest, AWorldWrittenAndReadSpendsWhatChargeReadCostSays) {
    BuildRichWorld(document_, &textures_);
    ReadBudget charged{ReadLimits{}};
    ASSERT_TRUE(ChargeReadCost(document_->World(), &charged));
    const Bytes world = WorldBytes(document_->World());

    // The read of the world, with the check a compressed body's chunks go through as they arrive
    // drawing on the same budget.
    ReadBudget read{ReadLimits{}};
    {
        std::vector<ChunkContainerRule> rules = K_ModelObject::ChunkRules(FourCC("ROOT"));
        rules.push_back({0, 0, {}, {{FourCC("ROOT"), 1, nullptr}}});
        ChunkFramingCheck check({}, std::int64_t{1} << 30);
        check.SetRules(std::move(rules), 0);
        check.SetPool(&read);
        const Bytes chunk = Chunk("ROOT", world);
        ASSERT_TRUE(check.Take(chunk.data(), static_cast<std::int64_t>(chunk.size())));
    }
    auto* copy = new K_Document;
    ASSERT_EQ(copy->Init(), 0);
    copy->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
    ReadBudget chargedCopy{ReadLimits{}};
    {
        // The records the read made go with the numbering, after the copy.
        TextureTransfer numbering;
        EXPECT_EQ(ReadBytes(world,
                            [&](K_Stream* stream) {
                                const ReadBudgetScope scope(stream, &read);
                                return copy->World()->ReadWriteWorld(stream);
                            }),
                  0);
        EXPECT_TRUE(ChargeReadCost(copy->World(), &chargedCopy));
        copy->Destroy();
    }

    const Spent fromTree = SpentBy(charged);
    const Spent fromRead = SpentBy(read);
    EXPECT_GT(fromRead.objects, 5);
    EXPECT_EQ(fromTree.objects, fromRead.objects);
    EXPECT_EQ(fromTree.cost, fromRead.cost);
    EXPECT_EQ(SpentBy(chargedCopy).cost, fromRead.cost);
    // The lists and blocks the chunks hold, at least.
    EXPECT_GT(fromRead.attachments, 0);
    EXPECT_GE(fromTree.attachments, fromRead.attachments);
    EXPECT_GE(fromTree.blocks, fromRead.blocks);
    // A budget that holds one byte less refuses the tree.
    ReadLimits limits;
    limits.costBytes = fromRead.cost - 1;
    ReadBudget short_{limits};
    EXPECT_FALSE(ChargeReadCost(document_->World(), &short_));
}

// A mesh is charged by the counts of its chunk before its vertices and polygons are made: a
// budget too small for them refuses the read with no vertex made, while one just large enough
// reads it.
TEST_F(ReadCostTest, AMeshIsChargedByItsCountsBeforeItIsMade) {
    constexpr std::int32_t kVertices = 4096;
    constexpr std::int32_t kPolygons = 4096;
    Bytes mesh;
    const auto add = [&mesh](const Bytes& bytes) {
        mesh.insert(mesh.end(), bytes.begin(), bytes.end());
    };
    add(Be16(kVertices));
    for (std::int32_t i = 0; i < kVertices; ++i)
        add(Join({Be32((i % 64) << 16), Be32((i / 64) << 16), Be32((i % 3) << 16)}));
    add(Be16(kPolygons));
    for (std::int32_t p = 0; p < kPolygons; ++p)
        add(Join({Be16(3), Be16(p), Be16((p + 1) % kVertices), Be16((p + 64) % kVertices)}));
    const Bytes object = Chunk("MESH", mesh);
    const std::int64_t whole =
        ObjectReadCost() + ShapeReadCost({kVertices, kPolygons, 3 * kPolygons, 0});
    for (const std::int64_t most : {whole + (std::int64_t{1} << 20), ObjectReadCost() + 1000}) {
        SCOPED_TRACE(most);
        ReadLimits limits;
        limits.costBytes = most;
        ReadBudget budget(limits);
        K_ModelObject* read = document_->Holder()->NewModelObject();
        read->Init(document_->Holder());
        const std::int32_t result = ReadBytes(object, [&](K_Stream* stream) {
            const ReadBudgetScope scope(stream, &budget);
            return read->ReadWrite(stream);
        });
        const bool holds = most > whole;
        EXPECT_EQ(result, holds ? 0 : -3);
        EXPECT_EQ(budget.IsSpent(), !holds);
        const K_Array* vertices = read->MeshVertices();
        EXPECT_EQ(vertices ? vertices->Count() : 0, holds ? kVertices : 0);
        read->Dispose();
    }
}

}  // namespace

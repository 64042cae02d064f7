// What a read of a scene charges its budget, and what ChargeReadCost says the same scene charges:
// the two agree, so that a command held to what File > Open reads back never grows the document
// past it; and a shape is charged before it is made.
#include "model/read_cost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "app/document.h"
#include "core/chunk_framing_check.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model_test_support.h"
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
        ObjectReadCost() + ShapeReadCost({kVertices, kPolygons, 3 * kPolygons, 0, kPolygons});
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

namespace {

// A reader the estimate does not list is held to the bound all the same, as the meter counts
// what it takes wherever it takes it: light lists, each light a block of its own, are no part of
// the estimate.  20 prisms of 16,000 lights each read whole when nothing bounds them, and under
// a bound of 4 MB the read stops at the bound.
TEST_F(ReadCostTest, LightListsTheEstimateDoesNotListAreHeldToTheBoundByTheMeter) {
    constexpr std::int32_t kPrisms = 20;
    constexpr std::int32_t kLights = 16000;
    for (std::int32_t i = 0; i < kPrisms; ++i) {
        K_ObjectNode* box = NewBoxNode(8, 0, 8);
        box->Translate(Units(20 * i), 0, 0);
        K_LightList* lights = NewLightList();
        for (std::int32_t k = 0; k < kLights; ++k) {
            auto* light = new K_Light;
            light->Init();
            light->SetGrey(static_cast<std::uint16_t>(k));
            lights->Add(light);
        }
        box->SetLights(lights);
        World()->AddChild(box);
    }
    const Bytes world = WorldBytes(document_->World());
    constexpr std::int64_t kBound = std::int64_t{4} << 20;
    for (const bool bounded : {false, true}) {
        SCOPED_TRACE(bounded ? "under 4 MB" : "unbounded");
        ReadLimits limits;
        limits.memoryBytes = bounded ? kBound : std::int64_t{1} << 40;
        ReadBudget budget(limits);
        auto* copy = new K_Document;
        ASSERT_EQ(copy->Init(), 0);
        copy->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        std::int32_t result = 0;
        std::int64_t lightsRead = 0;
        {
            TextureTransfer numbering;
            result = ReadBytes(world, [&](K_Stream* stream) {
                const ReadBudgetScope scope(stream, &budget);
                return copy->World()->ReadWriteWorld(stream);
            });
            for (std::int32_t i = 0; i < copy->World()->ChildCount(); ++i) {
                const K_LightList* lights = copy->World()->ChildAt(i)->OwnLights();
                lightsRead += lights ? lights->Count() : 0;
            }
            copy->Destroy();
        }
        if (bounded) {
            EXPECT_NE(result, 0);
            EXPECT_TRUE(budget.IsPastMemory());
            // Within a block's rounding of the bound.
            EXPECT_LE(budget.MemoryPeakBytes(), kBound + 4096);
            EXPECT_LT(lightsRead, kPrisms * kLights);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(lightsRead, kPrisms * kLights);
            EXPECT_GT(budget.MemoryPeakBytes(), 2 * kBound);
        }
    }
}

}  // namespace

namespace {

// A grid mesh of `side` x `side` squares, each two triangles.
K_ObjectNode* NewGridMesh(K_ModelHolder* holder, std::int32_t side) {
    auto* mesh = static_cast<K_ObjectNode*>(holder->NewModelObject());
    mesh->Init(holder);
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 64);
    for (std::int32_t j = 0; j <= side; ++j)
        for (std::int32_t i = 0; i <= side; ++i) {
            const FixedVector3 vertex{Units(i), Units(j), Units((i * j) % 3)};
            vertices->Append(&vertex);
        }
    K_Array* polygons = NewArray(0, kPointerSize, 64);
    const auto corner = [side](std::int32_t i, std::int32_t j) {
        return static_cast<std::int16_t>(j * (side + 1) + i);
    };
    for (std::int32_t j = 0; j < side; ++j)
        for (std::int32_t i = 0; i < side; ++i)
            for (const auto& triangle :
                 {std::array{corner(i, j), corner(i, j + 1), corner(i + 1, j + 1)},
                  std::array{corner(i, j), corner(i + 1, j + 1), corner(i + 1, j)}}) {
                K_Array* indices = NewArray(0, 2, 3);
                for (const std::int16_t index : triangle)
                    indices->Append(&index);
                polygons->AppendPointer(indices);
            }
    mesh->InitMesh(vertices, polygons);
    return mesh;
}

// The estimate never says less than what the read of the same scene really holds, so that a
// command held to the bound by the estimate never makes a document whose read passes it.  Each
// form is read under a meter, and its estimate taken of the same scene.
TEST_F(ReadCostTest, TheEstimateNeverSaysLessThanTheMeteredRead) {
    const struct {
        const char* what;
        std::function<void()> build;
    } forms[] = {
        {"every part the transfer carries", [&] { BuildRichWorld(document_, &textures_); }},
        {"300 boxes apart",
         [&] {
             for (std::int32_t i = 0; i < 300; ++i) {
                 K_ObjectNode* box = NewBoxNode(4, 0, 8);
                 box->Translate(Units(10 * (i % 30)), Units(10 * (i / 30)), 0);
                 World()->AddChild(box);
             }
         }},
        {"boxes with their lights",
         [&] {
             for (std::int32_t i = 0; i < 10; ++i) {
                 K_ObjectNode* box = NewBoxNode(4, 0, 8);
                 box->Translate(Units(10 * i), 0, 0);
                 K_LightList* lights = NewLightList();
                 for (std::int32_t k = 0; k < 3000; ++k) {
                     auto* light = new K_Light;
                     light->Init();
                     lights->Add(light);
                 }
                 box->SetLights(lights);
                 World()->AddChild(box);
             }
         }},
        {"a mesh of 8,192 triangles",
         [&] {
             K_ObjectNode* mesh = NewGridMesh(document_->Holder(), 64);
             mesh->SetLayer(Layer(0), 0);
             World()->AddChild(mesh);
         }},
        {"a prism with 400 features",
         [&] {
             K_ObjectNode* box = NewBoxNode(40, 0, 8);
             K_Surface* top = box->GetSurface(box->CapFaceIndex(1));
             for (std::int32_t k = 0; k < 400; ++k) {
                 K_SurfaceFeature* feature = new K_SurfaceFeature;
                 feature->Init();
                 K_Array* outline = MakeOutline({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
                 feature->InitFromPoints(outline, Units(-38 + 3 * (k % 25)),
                                         Units(-38 + 3 * (k / 25)));
                 outline->Destroy();
                 top->AddFeature(feature, k % 3);
             }
             World()->AddChild(box);
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        TearDown();
        SetUp();
        form.build();
        const Bytes world = WorldBytes(document_->World());
        ReadLimits limits;
        limits.memoryBytes = std::int64_t{1} << 40;
        ReadBudget metered(limits);
        auto* copy = new K_Document;
        ASSERT_EQ(copy->Init(), 0);
        copy->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        ReadBudget estimate{ReadLimits{}};
        {
            TextureTransfer numbering;
            EXPECT_EQ(ReadBytes(world,
                                [&](K_Stream* stream) {
                                    const ReadBudgetScope scope(stream, &metered);
                                    return copy->World()->ReadWriteWorld(stream);
                                }),
                      0);
            EXPECT_TRUE(ChargeReadCost(copy->World(), &estimate));
            copy->Destroy();
        }
        EXPECT_GT(metered.MemoryPeakBytes(), 0);
        EXPECT_GE(estimate.CostBytes(), metered.MemoryPeakBytes());
        std::printf("%s: estimate %lld KB, metered read %lld KB\n", form.what,
                    static_cast<long long>(estimate.CostBytes() >> 10),
                    static_cast<long long>(metered.MemoryPeakBytes() >> 10));
    }
}

}  // namespace

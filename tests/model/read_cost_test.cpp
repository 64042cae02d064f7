// What a read of a scene charges its budget, and what ChargeReadCost says the same scene charges:
// the two agree, so that a command held to what File > Open reads back never grows the document
// past it; and a shape is charged before it is made.
#include "model/read_cost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "app/document.h"
#include "core/chunk_framing_check.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"
#include "imported_objects.h"
#include "model/document_growth.h"
#include "model/layer.h"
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

}  // namespace

namespace {

// A fresh document as File > Open makes one to read into.
K_Document* FreshDocument() {
    auto* document = new K_Document;
    EXPECT_EQ(document->Init(), 0);
    return document;
}

// Reads the document file as File > Open does, under the budget and meter of one read; what the
// read held at its most, or -1 when it failed.
std::int64_t MeteredOpen(const Bytes& file) {
    K_Document* copy = FreshDocument();
    ReadBudget budget(K_ModelObject::ReadLimitsOfOneRead());
    const std::int32_t result = ReadBytes(file, [&](K_Stream* stream) {
        const ReadBudgetScope scope(stream, &budget);
        return copy->ReadWrite(stream);
    });
    copy->Free();
    EXPECT_EQ(result, 0);
    return result == 0 ? budget.MemoryPeakBytes() : -1;
}

// A regular prism of `points` points about the origin, `radius` units across, on the first
// layer, moved `dx` units along the first axis and `dy` along the second.
K_ObjectNode* NewRegularPrism(K_Document* document, std::int32_t points, double radius, double dx,
                              double dy) {
    K_ModelHolder* holder = document->Holder();
    auto* prism = static_cast<K_ObjectNode*>(holder->NewModelObject());
    prism->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 64);
    for (std::int32_t i = 0; i < points; ++i) {
        // Clockwise, as outlines run.
        const double a = -2 * 3.141592653589793 * i / points;
        const FixedPoint2 p{Units(radius * std::cos(a)), Units(radius * std::sin(a))};
        outline->Append(&p);
    }
    prism->InitPrism(3, kFormFlat, outline, Units(radius), 0);
    outline->Destroy();
    prism->SetOutlineKind(3);
    prism->SetLayer(document->LayerAt(0), 0);
    prism->Translate(Units(dx), Units(dy), 0);
    return prism;
}

// `count` prisms of `points` points, apart on a grid of 100 a row or all at one place, each a
// segmented dome of `levels` levels when given.
void AddPrisms(K_Document* document, std::int32_t count, std::int32_t points, bool apart,
               std::int32_t levels = 0) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double step = apart ? 30 : 0;
        K_ObjectNode* prism =
            NewRegularPrism(document, points, 10, step * (i % 100), step * (i / 100));
        if (levels) prism->SetPrismForm(kFormSegmentedDome, levels);
        document->World()->AddChild(prism);
    }
}

void ReadInto(K_Document* document, const Bytes& file) {
    EXPECT_EQ(ReadBytes(file, [&](K_Stream* stream) { return document->ReadWrite(stream); }), 0);
}

// The measure that edits, Quake Import and Save judge a document by lies between what File >
// Open's metered read of the saved document holds and a quarter more, for every form the program
// makes, in every build (each build's heap rounds its blocks its own way).
TEST_F(ReadCostTest, TheMeasureOfEveryFormLiesWithinAQuarterAboveItsMeteredRead) {
    RichWorldTextures& textures = textures_;
    const struct {
        const char* what;
        std::function<void(K_Document*)> build;
    } forms[] = {
        {"an empty document", [](K_Document*) {}},
        {"2,000 boxes apart", [](K_Document* d) { AddPrisms(d, 2000, 4, true); }},
        {"600 boxes at one place", [](K_Document* d) { AddPrisms(d, 600, 4, false); }},
        {"400 domes of 32 sides", [](K_Document* d) { AddPrisms(d, 400, 32, true, 2); }},
        {"400 domes of 16 levels", [](K_Document* d) { AddPrisms(d, 400, 4, true, 16); }},
        {"2,000 tracing templates",
         [](K_Document* d) {
             for (std::int32_t i = 0; i < 2000; ++i)
                 d->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, "plan.bmp");
         }},
        {"2,000 imported objects",
         [](K_Document* d) { ReadInto(d, ImportedObjectsOf(MW_IMPORTED_LEVEL, 2000)); }},
        {"8,000 imported objects",
         [](K_Document* d) { ReadInto(d, ImportedObjectsOf(MW_IMPORTED_LEVEL, 8000)); }},
        {"5 meshes of 8,192 triangles",
         [](K_Document* d) {
             for (std::int32_t i = 0; i < 5; ++i) {
                 K_ObjectNode* mesh = NewGridMesh(d->Holder(), 64);
                 mesh->SetLayer(d->LayerAt(0), 0);
                 mesh->Translate(Units(100 * i), 0, 0);
                 d->World()->AddChild(mesh);
             }
         }},
        {"10 prisms of 400 features",
         [](K_Document* d) {
             for (std::int32_t b = 0; b < 10; ++b) {
                 K_ObjectNode* box = NewSquareBox(d->Holder(), 40, 8, 0);
                 box->SetLayer(d->LayerAt(0), 0);
                 box->Translate(Units(100 * b), 0, 0);
                 K_Surface* top = box->GetSurface(box->CapFaceIndex(1));
                 for (std::int32_t k = 0; k < 400; ++k) {
                     auto* feature = new K_SurfaceFeature;
                     feature->Init();
                     K_Array* outline = MakeOutline({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
                     feature->InitFromPoints(outline, Units(-38 + 3 * (k % 25)),
                                             Units(-38 + 3 * (k / 25)));
                     outline->Destroy();
                     top->AddFeature(feature, k % 3);
                 }
                 d->World()->AddChild(box);
             }
         }},
        {"20 boxes of 3,000 lights",
         [](K_Document* d) {
             for (std::int32_t i = 0; i < 20; ++i) {
                 K_ObjectNode* box = NewRegularPrism(d, 4, 4, 10 * i, 0);
                 K_LightList* lights = NewLightList();
                 for (std::int32_t k = 0; k < 3000; ++k) {
                     auto* light = new K_Light;
                     light->Init();
                     light->SetGrey(static_cast<std::uint16_t>(k));
                     lights->Add(light);
                 }
                 box->SetLights(lights);
                 d->World()->AddChild(box);
             }
         }},
        {"every part the transfer carries",
         [&textures](K_Document* d) {
             for (std::int32_t i = 0; i < 5; ++i) {
                 auto* layer = new K_Layer;
                 layer->Init(("layer " + std::to_string(i)).c_str());
                 d->AddLayer(layer);
             }
             // The pictures a document embeds are no part of the measure (a save of a
             // document that embeds them reads it back): these textures are named only.
             textures.stone.record->SetItem(nullptr);
             textures.wood.record->SetItem(nullptr);
             BuildRichWorld(d, &textures);
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        K_Document* document = FreshDocument();
        form.build(document);
        std::int32_t written = -1;
        const Bytes file =
            WriteBytes([&](K_Stream* stream) { return document->ReadWrite(stream); }, &written);
        ASSERT_EQ(written, 0);
        const std::int64_t measure = MeasureReadTake(document->World()).costBytes;
        document->Free();
        const std::int64_t metered = MeteredOpen(file);
        ASSERT_GT(metered, 0);
        EXPECT_GE(measure, metered);
        EXPECT_LE(measure, metered + metered / 4);
        std::printf("%-34s measure %8lld KB, metered read %8lld KB, %.2f\n", form.what,
                    static_cast<long long>(measure >> 10), static_cast<long long>(metered >> 10),
                    static_cast<double>(measure) / static_cast<double>(metered));
    }
}

}  // namespace

// The chunks of surfaces and surface features: what each override writes, the Quake alignment,
// texture numbers, anchors, attachment lists and features that cannot be kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "draw/cursor_headless.h"
#include "model/attachment.h"
#include "model/model_object.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "transfer_support.h"

namespace {

class SurfaceTransferTest : public SceneTest {
protected:
    // The surface's chunks with the scene's texture numbering.
    static Bytes WriteSurface(K_Surface* surface) {
        TextureTransfer numbering;
        return WriteBytes([&](K_Stream* s) { return surface->ReadWrite(s); });
    }
    // Reads the chunks into a new surface of polygon 1 of `object` (numbers name the records of
    // `numbering`'s list); the object keeps it.
    static K_Surface* ReadSurface(K_ModelObject* object, const Bytes& bytes,
                                  std::int32_t* result = nullptr) {
        K_Surface* surface = object->NewSurface();
        surface->Init(object);
        const std::int32_t read =
            ReadBytes(bytes, [&](K_Stream* s) { return surface->ReadWrite(s); });
        if (result) *result = read;
        object->SurfaceSlots()->Set(1, &surface);
        return surface;
    }
    static K_SurfaceFeature* NewSquareFeature() {
        auto* feature = new K_SurfaceFeature;
        feature->Init();
        K_Array* points = MakeSquare(0.5);
        feature->InitFromPoints(points, Units(1), Units(1));
        points->Destroy();
        return feature;
    }

    ShadingTables tables_;
};

TEST_F(SurfaceTransferTest, EachOverrideWritesItsChunk) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(1);
    surface->SetColour({0xFFFF, 0, 0}, 0xFFFF, 0);
    Bytes bytes = WriteSurface(surface);
    EXPECT_EQ(TagsOf(bytes), (std::vector<std::string>{"COLR", "MZWD"}));
    EXPECT_EQ(PayloadOf(bytes, "COLR"), Join({Be16(1), {0xFF, 0xFF, 0, 0}}));
    EXPECT_EQ(PayloadOf(bytes, "MZWD").size(), 22u);

    surface->SetColour({0, 0xFFFF, 0}, 0x8000, 1);
    surface->SetSmoothShading(1, 2);
    surface->SetAnchor("12345678");
    bytes = WriteSurface(surface);
    EXPECT_EQ(TagsOf(bytes), (std::vector<std::string>{"COLR", "SUGR", "VRAN", "TDAT", "MZWD"}));
    EXPECT_EQ(PayloadOf(bytes, "COLR"), Join({Be16(2), {0, 0, 0xFF, 0}, {0x80, 0, 0xFF, 0}}));
    EXPECT_EQ(PayloadOf(bytes, "SUGR"), Join({Be16(3), {1}}));

    K_ModelObject* copy = NewBox(1, 0, 1);
    copy->EnsureSurfaceSlots(copy->PolygonCount());
    K_Surface* read = ReadSurface(copy, bytes);
    EXPECT_EQ(read->Flags(), surface->Flags());
    EXPECT_EQ(read->GetColour(0), (RgbColor{0, 0xFF00, 0}));
    EXPECT_EQ(read->OwnOpacity(), 0x8000);
    EXPECT_EQ(read->GetSmoothShading(2), 1);
    ASSERT_NE(read->GetAnchorText(), nullptr);
    EXPECT_EQ(read->GetAnchorText()->Count(), 8);
    copy->Dispose();
    box->Dispose();
}

// A side that follows the object writes the object's texture there, so that it comes back
// following the object instead of losing its texture.  (A side overridden with the object's own
// texture comes back following it too: the file cannot tell the two apart.)
TEST_F(SurfaceTransferTest, ASideThatFollowsTheObjectKeepsTheObjectsTexture) {
    TestTexture stone("stone");
    TestTexture wood("wood");
    struct Case {
        const char* what;
        bool objectTextured;
        bool innerSameAsObject;
        Bytes inner, outer;  // the numbers written
    };
    const Case cases[] = {{"untextured object", false, false, Be32(-2), Be32(1)},
                          {"textured object", true, false, Be32(1), Be32(2)},
                          {"override as the object's", true, true, Be32(1), Be32(2)}};
    for (const Case& c : cases) {
        K_ModelObject* box = NewBox(1, 0, 1);
        if (c.objectTextured) box->SetTexture(stone.record, 0);
        box->GetSurface(1)->SetTexture(wood.record, 2);
        if (c.innerSameAsObject) box->GetSurface(1)->SetTextureOverride(stone.record, 0);
        Bytes bytes;
        {
            TextureTransfer numbering;
            bytes = WriteBytes([&](K_Stream* s) { return box->ReadWrite(s); });
        }
        const Bytes surface = PayloadOf(bytes, "SURF");
        const Bytes textures = PayloadOf(Bytes(surface.begin() + 2, surface.end()), "SUTX");
        EXPECT_EQ(TagsOf(textures), (std::vector<std::string>{"TXID", "TXOD", "TATR"})) << c.what;
        EXPECT_EQ(PayloadOf(textures, "TXID"), c.inner) << c.what;
        EXPECT_EQ(PayloadOf(textures, "TXOD"), c.outer) << c.what;

        TextureTransfer reading;
        K_ModelObject* copy = NewObject();
        ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
        const K_Surface* read = copy->FindSurface(1);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Flags(), kSurfaceOuterTexture) << c.what;
        EXPECT_EQ(read->GetTexture(0), copy->GetTexture(0)) << c.what;
        ASSERT_NE(read->GetTexture(2), nullptr);
        EXPECT_NE(read->GetTexture(2), copy->GetTexture(2));
        copy->Dispose();
        box->Dispose();
    }
}

TEST_F(SurfaceTransferTest, QuakeAlignmentKeepsTheLowHalvesWithTheirSigns) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(1);
    surface->SetColour({}, 0xFFFF, 0);
    surface->SetQuakeAlignment({-16, 0x12345, -90, 0.5, 2.0});
    const Bytes bytes = WriteSurface(surface);
    const Bytes alignment = PayloadOf(bytes, "MZWD");
    EXPECT_EQ(Bytes(alignment.begin(), alignment.begin() + 6),
              Join({Be16(0xFFF0), Be16(0x2345), Be16(0xFFA6)}));
    K_ModelObject* copy = NewBox(1, 0, 1);
    copy->EnsureSurfaceSlots(copy->PolygonCount());
    const QuakeAlignment read = ReadSurface(copy, bytes)->GetQuakeAlignment();
    EXPECT_EQ(read, (QuakeAlignment{-16, 0x2345, -90, 0.5, 2.0}));
    copy->Dispose();
    box->Dispose();
}

// A scale that is not finite, from a damaged file or one saved before the dialog refused it,
// reads as 1, so that no .MAP gets "inf" or "nan"; a finite one, 0 included, is kept.
TEST_F(SurfaceTransferTest, AQuakeScaleThatIsNotFiniteReadsAsOne) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QuakeAlignment written[] = {{0, 0, 0, infinity, nan}, {0, 0, 0, -infinity, 0.0}};
    const QuakeAlignment expected[] = {{0, 0, 0, 1.0, 1.0}, {0, 0, 0, 1.0, 0.0}};
    for (std::size_t i = 0; i < std::size(written); ++i) {
        K_ModelObject* box = NewBox(1, 0, 1);
        K_Surface* surface = box->GetSurface(1);
        surface->SetColour({}, 0xFFFF, 0);
        surface->SetQuakeAlignment(written[i]);
        const Bytes bytes = WriteSurface(surface);
        K_ModelObject* copy = NewBox(1, 0, 1);
        copy->EnsureSurfaceSlots(copy->PolygonCount());
        EXPECT_EQ(ReadSurface(copy, bytes)->GetQuakeAlignment(), expected[i]) << i;
        copy->Dispose();
        box->Dispose();
    }
}

// A face's plane as read from a .MAP file is kept by its object and travels in its polygon's
// 'SURF' chunk, with a surface or without one: a plane alone makes no surface, in memory or when
// read, whichever way it was saved.  A damaged plane is dropped alone.
TEST_F(SurfaceTransferTest, AFacesPlaneTravelsInItsPolygonsSurfaceChunk) {
    const SourcePlane plane{{{0, 0, 10}, {0, 64, 10}, {64.25, 0, -37}}};
    const SourcePlane other{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    K_ModelObject* box = NewBox(1, 0, 1);
    EXPECT_EQ(box->SetSourcePlane(1, plane), 0);
    EXPECT_EQ(box->SetSourcePlane(box->PolygonCount(), plane), kArrayBadIndex);
    EXPECT_EQ(box->FindSurface(1), nullptr);
    box->GetSurface(2)->SetColour({0xFFFF, 0, 0}, 0xFFFF, 0);
    EXPECT_EQ(box->SetSourcePlane(2, other), 0);
    const Bytes written = WrittenBytes(box);
    std::vector<Bytes> surfaces;
    for (const ChunkView& chunk : ChunksOf(written))
        if (chunk.tag == "SURF") surfaces.push_back(chunk.payload);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(TagsOf(Bytes(surfaces[0].begin() + 2, surfaces[0].end())),
              std::vector<std::string>{"MZPL"});
    EXPECT_EQ(TagsOf(Bytes(surfaces[1].begin() + 2, surfaces[1].end())),
              (std::vector<std::string>{"COLR", "MZWD", "MZPL"}));
    const Bytes planeBytes = PayloadOf(Bytes(surfaces[0].begin() + 2, surfaces[0].end()), "MZPL");
    ASSERT_EQ(planeBytes.size(), 72u);

    // The object's chunks with polygon 1's 'SURF' payload replaced.
    const auto withSurface1 = [&](const Bytes& payload) {
        Bytes bytes;
        for (const ChunkView& chunk : ChunksOf(written)) {
            const bool first = chunk.tag == "SURF" && chunk.payload == surfaces[0];
            bytes =
                Join({bytes, Chunk(chunk.tag, first ? Join({Be16(1), payload}) : chunk.payload)});
        }
        return bytes;
    };
    K_ModelObject* fresh = NewBox(1, 0, 1);
    const Bytes defaultAlignment = WriteSurface(fresh->GetSurface(1));
    Bytes notFinite = planeBytes;
    notFinite[0] = 0x7F;
    notFinite[1] = 0xF8;
    const struct {
        const char* what;
        Bytes payload;
        bool planeKept;
    } cases[] = {
        {"as written", Chunk("MZPL", planeBytes), true},
        {"after a surface's default alignment, as saved before",
         Join({defaultAlignment, Chunk("MZPL", planeBytes)}), true},
        {"a plane that is not finite numbers", Chunk("MZPL", notFinite), false},
        // The rest of the plane's bytes then read as chunks of their own.
        {"a plane chunk that says 8 bytes", Join({Bytes{'M', 'Z', 'P', 'L'}, Be32(8), planeBytes}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        K_ModelObject* copy = NewObject();
        EXPECT_EQ(
            ReadBytes(withSurface1(c.payload), [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
        ASSERT_EQ(copy->PolygonCount(), box->PolygonCount());
        EXPECT_EQ(copy->FindSurface(1), nullptr);
        SourcePlane read;
        EXPECT_EQ(copy->GetSourcePlane(1, &read), c.planeKept);
        if (c.planeKept) {
            EXPECT_EQ(read.points[2][0], 64.25);
            EXPECT_EQ(read.points[2][2], -37.0);
        }
        ASSERT_NE(copy->FindSurface(2), nullptr);
        EXPECT_EQ(copy->FindSurface(2)->Flags(), kSurfaceInnerColour);
        ASSERT_TRUE(copy->GetSourcePlane(2, &read));
        EXPECT_EQ(read.points[2][2], 1.0);
        copy->Dispose();
    }
    fresh->Dispose();
    box->Dispose();
}

TEST_F(SurfaceTransferTest, BothAttachmentListsComeBack) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(1);
    surface->GetAttachments()->Add(kTagText, "main", 4, "", 1);
    surface->GetExtraAttachments()->Add(kTagText, "extra", 5, "", 1);
    const Bytes bytes = WriteSurface(surface);
    K_ModelObject* copy = NewBox(1, 0, 1);
    copy->EnsureSurfaceSlots(copy->PolygonCount());
    K_Surface* read = ReadSurface(copy, bytes);
    char text[16] = {};
    EXPECT_EQ(read->GetAttachments()->GetText(text, sizeof text), 1);
    EXPECT_STREQ(text, "main");
    EXPECT_EQ(read->GetExtraAttachments()->GetText(text, sizeof text), 1);
    EXPECT_STREQ(text, "extra");
    copy->Dispose();
    box->Dispose();
}

TEST_F(SurfaceTransferTest, FeaturesThatCannotBeKeptAreLeftOutAndOtherChunksSkipped) {
    K_SurfaceFeature* feature = NewSquareFeature();
    const Bytes square = WriteBytes([&](K_Stream* s) { return feature->ReadWrite(s); });
    feature->Dispose();
    // The same feature on two points.
    const Bytes twoPoints = Join({Be16(1), Be16(2), Bytes(16, 0)});
    Bytes lineFeature;
    for (const ChunkView& chunk : ChunksOf(square))
        lineFeature =
            Join({lineFeature, Chunk(chunk.tag, chunk.tag == "POLY" ? twoPoints : chunk.payload)});
    const Bytes mzwd = Chunk("MZWD", Bytes(22, 0));
    const Bytes bytes =
        Join({Chunk("XTRA", {1, 2, 3}), Chunk("FEAT", Join({Be16(0), square})),
              Chunk("FEAT", Join({Be16(1), lineFeature})), Chunk("FEAT", Join({Be16(5), square})),
              mzwd, Chunk("FEAT", Join({Be16(2), square}))});
    K_ModelObject* box = NewBox(2, 0, 1);
    box->EnsureSurfaceSlots(box->PolygonCount());
    std::int32_t result = -1;
    K_Surface* read = ReadSurface(box, bytes, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read->FeatureCount(), 2);
    EXPECT_NE(read->FeatureList(0), nullptr);
    EXPECT_EQ(read->FeatureList(1), nullptr);
    EXPECT_NE(read->FeatureList(2), nullptr);
    box->Dispose();
}

TEST_F(SurfaceTransferTest, AFeatureWritesItsChunksAndComesBackClear) {
    K_SurfaceFeature* feature = NewSquareFeature();
    feature->StoreColour({0x1234, 0x5678, 0x9ABC}, 0xFFFF);
    feature->SetQuakeAlignment({0x12345, -3, 45, 1.0, 0.25});
    Bytes bytes = WriteBytes([&](K_Stream* s) { return feature->ReadWrite(s); });
    EXPECT_EQ(TagsOf(bytes), (std::vector<std::string>{"COLR", "MZWD", "POLY", "POSN"}));
    EXPECT_EQ(PayloadOf(bytes, "COLR"), (Bytes{0xFF, 0x12, 0x56, 0x9A}));
    EXPECT_EQ(PayloadOf(bytes, "POLY").size(), 4u + 4u * 8u);

    auto* read = new K_SurfaceFeature;
    read->Init();
    ASSERT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return read->ReadWrite(s); }), 0);
    EXPECT_EQ(read->GetColour(), (RgbColor{0x1200, 0x5600, 0x9A00}));
    EXPECT_EQ(read->GetOpacity(), 0);
    EXPECT_EQ(read->GetQuakeAlignment(), (QuakeAlignment{0x2345, -3, 45, 1.0, 0.25}));
    EXPECT_EQ(read->IsValid(), 1);
    EXPECT_EQ(read->GetKind(), feature->GetKind());
    EXPECT_EQ(read->Placement()->GetPosition2D(), (FixedPoint2{Units(1), Units(1)}));

    // A count beyond the outline chunk fails the feature.
    Bytes damaged = bytes;
    const std::size_t poly =
        std::search(damaged.begin(), damaged.end(), "POLY", "POLY" + 4) - damaged.begin();
    damaged[poly + 8 + 3] = 5;
    auto* refused = new K_SurfaceFeature;
    refused->Init();
    EXPECT_EQ(ReadBytes(damaged, [&](K_Stream* s) { return refused->ReadWrite(s); }), -1);
    refused->Dispose();
    read->Dispose();
    feature->Dispose();
}

// Placing a batch of features on a built surface (as the gallery's preview of a feature item
// does), or reading them with their object, touches each feature a bounded number of times
// whatever their number: twice the features take at most twice the relighting (each relight of a
// feature or a face steps the busy cursor once), where relighting every feature of the object
// for each one made it four times.
TEST_F(SurfaceTransferTest, FeaturesAreAddedAndReadInStepsLinearInTheirNumber) {
    struct Steps {
        std::int64_t added = 0;
        std::int64_t read = 0;
    };
    const auto steps = [&](std::int32_t count) {
        Steps taken;
        K_ModelObject* box = NewBox(2, 0, 1);
        K_Surface* surface = box->GetSurface(1);
        ResetHeadlessCursor();
        {
            const DeferredBoxes batch(box);
            for (std::int32_t i = 0; i < count; ++i)
                EXPECT_EQ(surface->AddFeature(NewSquareFeature(), 1), 0);
        }
        taken.added = HeadlessBusyCursorCalls();
        Bytes bytes;
        {
            TextureTransfer numbering;
            bytes = WriteBytes([&](K_Stream* s) { return box->ReadWrite(s); });
        }
        box->Dispose();
        K_ModelObject* copy = NewObject();
        ResetHeadlessCursor();
        EXPECT_EQ(ReadBytes(bytes, [&](K_Stream* s) { return copy->ReadWrite(s); }), 0);
        taken.read = HeadlessBusyCursorCalls();
        const K_Surface* read = copy->FindSurface(1);
        EXPECT_EQ(read ? read->FeatureCount() : 0, count);
        copy->Dispose();
        return taken;
    };
    const Steps some = steps(100);
    const Steps twice = steps(200);
    EXPECT_GE(some.added, 100);
    EXPECT_GE(some.read, 100);
    EXPECT_LE(twice.added, 2 * some.added);
    EXPECT_LE(twice.read, 2 * some.read);
}

}  // namespace

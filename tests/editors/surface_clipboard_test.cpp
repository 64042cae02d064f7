// The surface features' clipboard form: the chunks written and their order, the features read
// back in the copied order and scaled by the clipboard's units, and the refusals (a side that is
// not taken, damaged units, a damaged feature) that leave the list as it was.
#include "editors/surface_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"
#include "editors/surface_edit_rules.h"
#include "math/scale_plane.h"
#include "model/document_growth.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/read_cost.h"
#include "model/surface_feature.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "scoped_texture_manager.h"
#include "transfer_support.h"

namespace {

std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The top-level chunk tags after the 4-byte marker.
std::vector<std::string> ChunkTags(K_Stream* stream) {
    std::vector<std::string> tags;
    const std::uint8_t* bytes = stream->Bytes();
    const std::int32_t length = stream->Length();
    std::int32_t at = 4;
    while (at + 8 <= length) {
        tags.push_back(FourCCText(Big32(bytes + at)));
        const std::int32_t size = static_cast<std::int32_t>(Big32(bytes + at + 4));
        at += 8 + size + (size & 1);
    }
    return tags;
}

std::vector<Fixed> OutlineOf(const K_SurfaceFeature* feature) {
    std::vector<Fixed> values;
    const K_Array* outline = feature->Outline();
    for (std::int32_t i = 0; outline && i < outline->Count(); ++i) {
        FixedPoint2 p;
        outline->Get(i, &p);
        values.insert(values.end(), {p.x, p.y});
    }
    return values;
}

class SurfaceClipboardTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        K_ObjectNode* box = NewBoxNode(10, 0, 20);
        World()->AddChild(box);
        surface_ = static_cast<K_EditableSurface*>(box->GetSurface(box->CapFaceIndex(1)));
        ASSERT_NE(surface_, nullptr);
        selection_ = NewArray(0, kPointerSize, 4);
        read_ = NewArray(0, kPointerSize, 4);
        stream_ = NewMemoryStream(kStreamWriting);
        units_.Set(0.0254);
        for (std::int32_t i = 0; i < 2; ++i) {
            K_SurfaceFeature* feature = surface_->NewFeature();
            feature->Init();
            K_Array* outline = MakeSquare(1 + i);
            feature->InitFromPoints(outline, Units(i), Units(2 * i));
            outline->Destroy();
            surface_->AddFeature(feature, 1);
            features_[i] = feature;
            selection_->AppendPointer(feature);
        }
        features_[0]->SetName("A", 1);
        features_[1]->SetName("B", 1);
    }
    void TearDown() override {
        for (std::int32_t i = 0; i < read_->Count(); ++i)
            static_cast<K_SurfaceFeature*>(read_->PointerAt(i))->Dispose();
        read_->Destroy();
        selection_->Destroy();
        stream_->Destroy();
        DocumentTest::TearDown();
    }
    std::int32_t Write(double units) {
        K_Scale scale;
        scale.Set(units);
        stream_->SetDirection(kStreamWriting);
        stream_->SetLength(0);
        stream_->SetPosition(0);
        return WriteFeatureClipboard(stream_, scale, selection_, nullptr);
    }
    std::int32_t Read(bool take, K_TextureList* textures = nullptr,
                      const K_ModelObject* world = nullptr, K_EditableSurface* surface = nullptr) {
        stream_->SetDirection(kStreamReading);
        stream_->SetPosition(4);
        return ReadFeatureClipboard(stream_, surface ? surface : surface_, units_, take, read_,
                                    textures, world);
    }
    static std::string NameOf(const K_Array* list, std::int32_t i) {
        char name[8] = {};
        static_cast<K_SurfaceFeature*>(list->PointerAt(i))->GetName(name, sizeof name - 1);
        return name;
    }

    ScopedTextureManager textures_;
    K_EditableSurface* surface_ = nullptr;
    K_SurfaceFeature* features_[2] = {};
    K_Array* selection_ = nullptr;
    K_Array* read_ = nullptr;
    K_Stream* stream_ = nullptr;
    K_Scale units_;
};

TEST_F(SurfaceClipboardTest, WritesTheFeaturesLastSelectedFirstAndReadsThemBackInCopiedOrder) {
    ASSERT_EQ(Write(0.0254), 0);
    EXPECT_EQ(Big32(stream_->Bytes()), FourCC("FEAT"));
    EXPECT_EQ(ChunkTags(stream_),
              (std::vector<std::string>{"VERS", "UNIT", "FEAT", "FEAT", "TXTB"}));
    // The version word right after the 'VERS' header.
    EXPECT_EQ(Big32(stream_->Bytes() + 12), 0x01000000u);
    EXPECT_EQ(ClipboardHoldsFeatures(stream_), 1);

    ASSERT_EQ(Read(true), 0);
    ASSERT_EQ(read_->Count(), 2);
    EXPECT_EQ(NameOf(read_, 0), "A");
    EXPECT_EQ(NameOf(read_, 1), "B");
    for (std::int32_t i = 0; i < 2; ++i) {
        auto* copy = static_cast<K_SurfaceFeature*>(read_->PointerAt(i));
        EXPECT_NE(copy, features_[i]);
        EXPECT_EQ(OutlineOf(copy), OutlineOf(features_[i]));
        // Made by the surface, not added to it.
        EXPECT_LT(surface_->FeatureList(1)->FindPointer(copy), 0);
    }
}

TEST_F(SurfaceClipboardTest, TheBFeatureIsWrittenBeforeTheA) {
    ASSERT_EQ(Write(0.0254), 0);
    // The first 'FEAT' chunk carries B's name: find the name bytes' order in the stream.
    const std::string bytes(reinterpret_cast<const char*>(stream_->Bytes()),
                            static_cast<std::size_t>(stream_->Length()));
    const std::size_t b = bytes.find(std::string("NAME\0\0\0\1B", 9));
    const std::size_t a = bytes.find(std::string("NAME\0\0\0\1A", 9));
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(b, a);
}

TEST_F(SurfaceClipboardTest, WithoutASelectionOnlyTheMarkerAndTheTextureBlock) {
    selection_->SetCount(0);
    EXPECT_EQ(Write(0.0254), 1);
    EXPECT_EQ(ChunkTags(stream_), (std::vector<std::string>{"TXTB"}));
    EXPECT_EQ(Read(true), 1);
    EXPECT_EQ(read_->Count(), 0);
}

TEST_F(SurfaceClipboardTest, TheClipboardsUnitsScaleTheOutline) {
    ASSERT_EQ(Write(0.0508), 0);
    ASSERT_EQ(Read(true), 0);
    ASSERT_EQ(read_->Count(), 2);
    std::vector<Fixed> doubled = OutlineOf(features_[1]);
    for (Fixed& value : doubled)
        value *= 2;
    EXPECT_EQ(OutlineOf(static_cast<K_SurfaceFeature*>(read_->PointerAt(1))), doubled);
}

// A gallery's door pasted on a wall: its texture is made in the list the paste reads into and
// stays there, registered to the pasted feature.  Read with no list, the texture lives only as
// long as the paste: the pasted feature keeps no texture rather than a freed one.
TEST_F(SurfaceClipboardTest, APastedTextureLivesInTheListItIsReadInto) {
    TestTexture plank("plank1", true);
    features_[0]->SetTexture(plank.record);
    ASSERT_EQ(Write(0.0254), 0);
    K_TextureList* textures = document_->TextureList(0);
    ASSERT_EQ(Read(true, textures), 0);
    ASSERT_EQ(read_->Count(), 2);
    auto* door = static_cast<K_SurfaceFeature*>(read_->PointerAt(0));
    ASSERT_NE(door->GetTexture(), nullptr);
    EXPECT_NE(door->GetTexture(), plank.record);
    EXPECT_EQ(door->GetTexture()->OwningList(), textures);
    EXPECT_STREQ(door->GetTexture()->Name(), "plank1");
    EXPECT_EQ(door->GetTexture()->FeatureUserCount(door), 1);
    EXPECT_NE(door->GetTexture()->GetImage(0), nullptr);

    ASSERT_EQ(Read(true), 0);
    ASSERT_EQ(read_->Count(), 4);
    EXPECT_EQ(static_cast<K_SurfaceFeature*>(read_->PointerAt(2))->GetTexture(), nullptr);
    // The document's record is not touched by the second paste.
    EXPECT_EQ(door->GetTexture()->FeatureUserCount(door), 1);
    for (std::int32_t i = 0; i < read_->Count(); ++i)
        static_cast<K_SurfaceFeature*>(read_->PointerAt(i))->Dispose();
    read_->SetCount(0);
    features_[0]->SetTexture(nullptr);
}

TEST_F(SurfaceClipboardTest, RefusalsLeaveTheListAsItWas) {
    ASSERT_EQ(Write(0.0254), 0);
    EXPECT_EQ(Read(false), 1);
    EXPECT_EQ(read_->Count(), 0);
    // Units whose ratio has no 16.16 value take nothing.
    ASSERT_EQ(Write(0.0254 * 1e6), 0);
    EXPECT_LT(Read(true), 0);
    EXPECT_EQ(read_->Count(), 0);
    // A feature chunk cut short in the middle.
    ASSERT_EQ(Write(0.0254), 0);
    const std::int32_t length = stream_->Length();
    std::vector<std::uint8_t> cut(stream_->Bytes(), stream_->Bytes() + length);
    stream_->SetLength(0);
    stream_->SetPosition(0);
    stream_->SetDirection(kStreamWriting);
    stream_->ReadWriteBytes(cut.data(), length / 2);
    EXPECT_NE(Read(true), 0);
    EXPECT_EQ(read_->Count(), 0);
}

// What is pasted counts against the document's measure with what its world holds: a paste that
// would take the document past what File > Open reads back takes nothing and is refused with the
// alert naming the bound; one that reaches the bound exactly is taken.
TEST_F(SurfaceClipboardTest, APastePastTheDocumentsBoundTakesNothing) {
    ASSERT_EQ(Write(0.0254), 0);
    ReadBudget held(DocumentGrowthLimits());
    ASSERT_TRUE(ChargeDocumentReadCost(World(), &held));
    const std::int64_t pasted = FeatureReadCost(features_[0]) + FeatureReadCost(features_[1]);
    for (const std::int64_t spare : {std::int64_t{-1}, std::int64_t{0}}) {
        SCOPED_TRACE(spare);
        ReadLimits limits = DocumentGrowthLimits();
        limits.costBytes = held.CostBytes() + pasted + spare;
        const ScopedDocumentGrowthLimits narrowed(limits);
        const std::int32_t result = Read(true, nullptr, World());
        EXPECT_EQ(result, spare < 0 ? kResultPastReadBound : 0);
        EXPECT_EQ(read_->Count(), spare < 0 ? 0 : 2);
        EXPECT_EQ(surface_->FeatureList(1)->Count(), 2);
        EXPECT_EQ(stream_->Budget(), nullptr);
        for (std::int32_t i = 0; i < read_->Count(); ++i)
            static_cast<K_SurfaceFeature*>(read_->PointerAt(i))->Dispose();
        read_->SetCount(0);
    }
}

// A Paste of features (so a 2-D gallery item dropped on a surface) is read and placed as one step
// in one batch: the surface's object relights its features once, when the step ends.  Twice the
// features, pasted, taken away by Undo and put back by its redo, take at most twice the steps
// (array elements visited), where relighting every feature for each one made it four times.
TEST_F(SurfaceClipboardTest, PastedFeaturesArePlacedInStepsLinearInTheirNumber) {
    RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
    const auto steps = [&](std::int32_t count) {
        K_ObjectNode* box = NewBoxNode(10, 0, 20);
        World()->AddChild(box);
        auto* surface = static_cast<K_EditableSurface*>(box->GetSurface(box->CapFaceIndex(1)));
        selection_->SetCount(0);
        {
            const DeferredBoxes batch(box);
            for (std::int32_t i = 0; i < count; ++i) {
                K_SurfaceFeature* feature = surface->NewFeature();
                feature->Init();
                K_Array* outline = MakeSquare(0.5);
                feature->InitFromPoints(outline, Units(i % 16), Units(i / 16 % 16));
                outline->Destroy();
                surface->AddFeature(feature, 1);
                selection_->AppendPointer(feature);
            }
        }
        EXPECT_EQ(Write(0.0254), 0);
        const std::int64_t before = ArrayElementVisits();
        EXPECT_EQ(Read(true, nullptr, World(), surface), 0);
        K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
        static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(ActMove))
            ->SetPoints(0, 0, Units(1), Units(1));
        static_cast<K_FeatureInsertUndoRecord*>(step->MakeRecord(ActInsert))->SetListIndex(1);
        for (std::int32_t i = 0; i < read_->Count(); ++i)
            step->AttachSurfaceTargets(surface, read_->PointerAt(i));
        read_->SetCount(0);  // the step holds them now
        EXPECT_EQ(RunFeatureStep(step, surface), 0);
        EXPECT_EQ(surface->FeatureList(1)->Count(), 2 * count);
        for (const std::int32_t expected : {count, 2 * count}) {
            step->Invert();
            EXPECT_EQ(RunFeatureStep(step, surface), 0);
            EXPECT_EQ(surface->FeatureList(1)->Count(), expected);
        }
        const std::int64_t taken = ArrayElementVisits() - before;
        ResetUndoStack();
        return taken;
    };
    const std::int64_t some = steps(150);
    const std::int64_t twice = steps(300);
    ShutdownUndoStack();
    RegisterUndoRecordFamily(kUndoKindSurfaces, nullptr);
    EXPECT_GE(some, 150);
    EXPECT_LE(twice, 2 * some + some / 4);
}

}  // namespace

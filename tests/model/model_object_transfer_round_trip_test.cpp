// Whole scenes through the chunk transfer: what is written reads back as it was, and both builds
// write the very same bytes.
#include <gtest/gtest.h>

#include "app/document.h"
#include "core/chunk_framing_check.h"
#include "core/four_char_code.h"
#include "model/model_object.h"
#include "rich_world.h"
#include "transfer_support.h"

namespace {

class RoundTripTest : public DocumentTest {
protected:
    // The world form of `document`'s world, with its own texture numbering.
    static Bytes WriteWorld(K_Document* document) { return WorldBytes(document->World()); }

    RichWorldTextures textures_;  // outlive the scenes, which TearDown frees
};

TEST_F(RoundTripTest, ARichWorldComesBackAsItWasWritten) {
    BuildRichWorld(document_, &textures_);
    const Bytes first = WriteWorld(document_);

    auto* copy = new K_Document;
    ASSERT_EQ(copy->Init(), 0);
    copy->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
    copy->EmptyLayers();
    for (std::int32_t i = 0; i < 5; ++i) {
        auto* layer = new K_Layer;
        layer->Init("");
        copy->AddLayer(layer);
    }
    Bytes second;
    {
        TextureTransfer read;
        ASSERT_EQ(
            ReadBytes(first,
                      [&](K_Stream* stream) { return copy->World()->ReadWriteWorld(stream); }),
            0);
        ModelStatistics before;
        ModelStatistics after;
        document_->World()->GetStatistics(&before);
        copy->World()->GetStatistics(&after);
        EXPECT_EQ(after.objects, before.objects);
        EXPECT_EQ(after.prisms, before.prisms);
        EXPECT_EQ(after.meshes, before.meshes);
        EXPECT_EQ(after.groups, before.groups);
        EXPECT_EQ(after.slices, before.slices);
        EXPECT_EQ(after.features, before.features);
        EXPECT_EQ(after.faces, before.faces);
        second = WriteWorld(copy);
        copy->Destroy();
    }
    EXPECT_EQ(second, first);
    // Both builds write these bytes.
    Digest digest;
    for (const std::uint8_t byte : first)
        digest.Add(byte);
    EXPECT_EQ(first.size(), 9236u);
    EXPECT_EQ(digest.value, 10605352408062725738ull);
}

// The check a compressed document's body goes through as it inflates takes every chunk the
// writer puts in a world, where it puts it, and no more bytes than each one holds: a world of a
// piece of everything passes with no allowance for chunks the readers do not take.
TEST_F(RoundTripTest, TheInflationCheckTakesEveryChunkOfARichWorld) {
    BuildRichWorld(document_, &textures_);
    const Bytes world = Chunk("ROOT", WriteWorld(document_));
    std::vector<ChunkContainerRule> rules = K_ModelObject::ChunkRules(FourCC("ROOT"));
    rules.push_back({0, 0, {}, {{FourCC("ROOT"), 1, nullptr}}});
    ChunkFramingCheck check({}, std::int64_t{1} << 30);
    check.SetRules(std::move(rules), 0);
    EXPECT_TRUE(check.Take(world.data(), static_cast<std::int64_t>(world.size())));
    EXPECT_TRUE(check.SawKnownChunk());
}

}  // namespace

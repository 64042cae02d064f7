// The Quake entity kinds, their key masks and the default records; the kept key lines as an
// attachment.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/attachment.h"
#include "quake/writer/quake_entity.h"
#include "stream_test_support.h"

namespace {

TEST(QuakeEntityTest, TheKindTableAndItsDefaults) {
    EXPECT_EQ(QuakeKeyMaskOf(0), 0u);
    EXPECT_EQ(QuakeKeyMaskOf(89), 0u);
    EXPECT_EQ(QuakeKeyMaskOf(kQuakeGeometry), 0x800u);
    EXPECT_EQ(QuakeKeyMaskOf(kQuakeCustom), 0xF7FEFFu);
    for (std::int32_t kind = 1; kind <= kQuakeKindCount; ++kind)
        EXPECT_EQ(QuakeKindInfoOf(kind)->kind, kind);
    EXPECT_STREQ(QuakeKindInfoOf(kQuakeDeathmatchWall)->className, "func_dm_only");
    EXPECT_EQ(QuakeKindInfoOf(kQuakeDeathmatchWall)->listRow, 0);
    EXPECT_STREQ(AmbientSoundClassName(8), "ambient_swamp2");
    EXPECT_EQ(AmbientSoundClassName(9), nullptr);
    const QuakeEntityRecord imported = ImportDefaultQuakeRecord();
    EXPECT_EQ(imported.entityKind, 0);
    EXPECT_EQ(imported.skillEasy + imported.skillMedium + imported.skillHard + imported.deathmatch,
              4);
    EXPECT_EQ(imported.light, 0);
    EXPECT_EQ(imported.height, 200);
}

QuakeKeptKeys SomeKeptKeys() {
    QuakeKeptKeys kept;
    kept.form = kQuakeCameAsPoint;
    kept.kind = 65;
    kept.keys = {{"_color", "1 0.5 0", false, ""},
                 {"wait", ".8", true, "0 "},
                 {"wad", std::string(400, 'w'), true, std::string(255, 'w')},
                 {"count", "", true, "8 0 ", true}};
    return kept;
}

bool SameKeys(const QuakeKeptKeys& a, const QuakeKeptKeys& b) {
    if (a.form != b.form || a.kind != b.kind || a.keys.size() != b.keys.size()) return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        const QuakeKeptKey &x = a.keys[i], &y = b.keys[i];
        if (x.key != y.key || x.value != y.value || x.bound != y.bound ||
            x.snapshot != y.snapshot || x.absent != y.absent)
            return false;
    }
    return true;
}

// The lines go into an attachment list, through its stored bytes and back whole (a key the
// entity came without among them, and without one as the first version); empty lines remove the
// attachment; a damaged value is refused, never read in part.
TEST(QuakeKeptKeysTest, TheLinesTravelWithTheListAndDamageIsRefused) {
    K_AttachmentList* list = NewAttachmentList("object");
    ASSERT_NE(list, nullptr);
    const QuakeKeptKeys kept = SomeKeptKeys();
    ASSERT_EQ(StoreQuakeKeptKeys(list, kept), 1);
    K_AttachmentList* copy = NewAttachmentList("copy");
    ASSERT_EQ(ReadBack(copy, WrittenBytes(list)), 0);
    QuakeKeptKeys read;
    ASSERT_EQ(FindQuakeKeptKeys(copy, &read), 1);
    EXPECT_TRUE(SameKeys(read, kept));
    // Stored again over the old ones; then emptied.
    QuakeKeptKeys fewer = kept;
    fewer.keys.pop_back();
    ASSERT_EQ(StoreQuakeKeptKeys(copy, fewer), 1);
    ASSERT_EQ(FindQuakeKeptKeys(copy, &read), 1);
    EXPECT_TRUE(SameKeys(read, fewer));
    EXPECT_EQ(EncodeQuakeKeptKeys(fewer)[0], 1);  // still readable where absent keys are not known
    EXPECT_EQ(EncodeQuakeKeptKeys(kept)[0], 2);
    ASSERT_EQ(StoreQuakeKeptKeys(copy, QuakeKeptKeys{}), 1);
    EXPECT_EQ(FindQuakeKeptKeys(copy, &read), 0);
    std::int32_t count = -1;
    copy->Count(&count);
    EXPECT_EQ(count, 0);
    copy->Destroy();

    const std::vector<std::uint8_t> bytes = EncodeQuakeKeptKeys(kept);
    ASSERT_EQ(DecodeQuakeKeptKeys(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &read),
              1);
    std::vector<std::vector<std::uint8_t>> damaged = {
        std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1),  // cut short
        bytes,                                                      // a byte too many
        bytes,                                                      // another version
        bytes,                                                      // a count past the end
    };
    damaged[1].push_back(0);
    damaged[2][0] = 3;
    damaged[3][12] = 0xFF;
    for (const std::vector<std::uint8_t>& value : damaged) {
        EXPECT_EQ(
            DecodeQuakeKeptKeys(value.data(), static_cast<std::uint32_t>(value.size()), &read), 0);
        K_AttachmentList* target = NewAttachmentList("damaged");
        ASSERT_EQ(target->Add(kTagQuakeKeys, kQuakeKeptKeysKey, 9, bytes.data(),
                              static_cast<std::uint32_t>(bytes.size())),
                  1);
        K_Attachment* attachment = nullptr;
        target->FindByTag(kTagQuakeKeys, &attachment);
        target->SetValue(attachment, value.data(), static_cast<std::uint32_t>(value.size()));
        K_AttachmentList* reread = NewAttachmentList("reread");
        EXPECT_EQ(ReadBack(reread, WrittenBytes(target)), -1);
        reread->Destroy();
        target->Destroy();
    }
    list->Destroy();
}

}  // namespace

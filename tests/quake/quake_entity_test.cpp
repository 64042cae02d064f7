// The Quake entity kinds, their key masks and the default records.
#include <gtest/gtest.h>

#include "quake/writer/quake_entity.h"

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

}  // namespace

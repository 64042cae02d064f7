/*
 * Checks how TranslateFrameKey turns a virtual key and three modifier states into the key and
 * modifier bits to look up, or into no lookup. One table mixes keys with modifiers; a second loop
 * holds Ctrl down and runs through the punctuation keys.
 */
#include "app/frame_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int16_t kUp = 0;
// The sign bit alone marks a key as down, so a state of 1 counts as up.
constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);
// A toggled key that is down reads as a negative short with its low bit set.
constexpr std::int16_t kDownToggled = static_cast<std::int16_t>(0xFF81);

struct KeyCase {
    std::int32_t virtualKey;
    std::int16_t shift, ctrl, alt;
    bool lookUp;
    std::int32_t key, modifiers;
};

TEST(FrameKeysTest, KeysAndModifiersLookedUp) {
    const KeyCase cases[] = {
        {'Z', kUp, kDown, kUp, true, 'Z', 0x4000},
        {'Z', kUp, kUp, kUp, false, 0, 0},
        {'Z', kUp, 1, kUp, false, 0, 0},  // toggled but not down
        {'S', kDown, kDownToggled, kUp, true, 'S', 0x6000},
        {'S', kUp, kDown, kDown, true, 'S', 0xC000},
        {0x2E, kUp, kUp, kUp, true, 8, 0},
        {8, kUp, kDown, kUp, true, 8, 0x4000},
        {0x20, kUp, kDown, kUp, false, 0, 0},
        {0x70, kUp, kUp, kUp, true, 0x70, 0},
    };
    for (const KeyCase& c : cases) {
        // Shift gives 0x2000, Ctrl 0x4000 and Alt 0x8000, added together: 'S' with Shift and a
        // toggled Ctrl gives 0x6000.
        const FrameKey key = TranslateFrameKey(c.virtualKey, c.shift, c.ctrl, c.alt);
        EXPECT_EQ(key.lookUp, c.lookUp) << c.virtualKey;
        // Without a lookup, the other fields are left unchecked.
        if (!c.lookUp) continue;
        EXPECT_EQ(key.key, c.key) << c.virtualKey;
        EXPECT_EQ(key.modifiers, c.modifiers) << c.virtualKey;
        EXPECT_EQ(key.help, c.virtualKey == 0x70);
    }
}

TEST(FrameKeysTest, PunctuationKeysBecomeTheirCharacters) {
    const std::int32_t keys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xDB, 0xDD};
    const char characters[] = ";=,-./[]";
    for (int i = 0; i < 8; ++i) {
        const FrameKey key = TranslateFrameKey(keys[i], kUp, kDown, kUp);
        EXPECT_TRUE(key.lookUp);
        EXPECT_EQ(key.key, characters[i]);
    }
}

}  // namespace

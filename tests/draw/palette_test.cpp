// The application palette: the inverse cache, dither quads and fill words, dither pairs, direct
// colour tables, screen devices and shading remaps.
#include <gtest/gtest.h>

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw_test_support.h"

// Checks how a colour becomes device pixels. ChooseDitherQuad picks four device indices, the pack
// functions repeat them into a 32-bit word for a depth, and the ColorTo functions do both for a
// buffer, keeping quads in its inverse cache. The other tests cover direct colour tables, the
// search for a screen device and the remapping of shading maps. Some of this state is global or
// hung on a buffer by hand, so the tests take it down again before they end.
TEST(Palette, InverseCacheIndexQuantisesToSeventeenLevels) {
    EXPECT_EQ(InverseCacheIndex(RgbColor{0, 0, 0}), 0);
    EXPECT_EQ(InverseCacheIndex(RgbColor{0xFFFF, 0xFFFF, 0xFFFF}), kInverseCacheSize - 1);
    // A component of 8 rounds up to level 1 while 7 stays at level 0, so only red counts here, and
    // one step of red is 17 * 17 = 289.
    EXPECT_EQ(InverseCacheIndex(Bytes(8, 0, 7)), 289);
}

TEST(Palette, GreyOnTwoColourDeviceDithersAndPacksPerDepth) {
    const DeviceColorEntry blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 1}};
    const std::uint32_t quad = ChooseDitherQuad(blackWhite, 2, Bytes(192, 192, 192));
    // Three of the four cells are white, which averages to about 191 and so comes close to the 192
    // asked for.
    EXPECT_EQ(quad, 0x01010001u);  // q0 q1 q2 q3 = 1 1 0 1
    const std::uint32_t word = PackDitherWord(quad, 1);
    EXPECT_EQ(word & 0xFFFF, 0x5555u);  // even bits set, odd bits clear
    EXPECT_EQ(word >> 16, 0xFFFFu);
    EXPECT_EQ(PackSolidWord(quad, 1), 0xFFFFFFFFu);
    EXPECT_EQ(ChooseDitherQuad(blackWhite, 0, Bytes(1, 2, 3)), 0u);
}

TEST(Palette, FillWordsPackTheQuadPerDepth) {
    const std::uint32_t quad = 0x0A0B0C0Du;  // q0 0A, q1 0B, q2 0C, q3 0D
    struct Case {
        std::int32_t depth;
        std::uint32_t dither, solid;
    };
    // The dither word holds q1 q0 repeated in its high half and q2 q3 in its low half, each cut to
    // the depth's low bits. At depth 2 the quad becomes 2, 3, 0, 1, so the halves repeat 11 10 (E)
    // and 00 01 (1). The solid word repeats q0 alone: binary 10 at depth 2 gives A throughout, and
    // at depth 1 the low bit of 0A gives 0. At depth 16 both functions return the quad as it is.
    for (const Case& c : {Case{1, 0xAAAA5555u, 0}, Case{2, 0xEEEE1111u, 0xAAAAAAAAu},
                          Case{4, 0xBABACDCDu, 0xAAAAAAAAu}, Case{8, 0x0B0A0C0Du, 0x0A0A0A0Au},
                          Case{16, quad, quad}}) {
        EXPECT_EQ(PackDitherWord(quad, c.depth), c.dither) << c.depth;
        EXPECT_EQ(PackSolidWord(quad, c.depth), c.solid) << c.depth;
    }
}

TEST(Palette, DitherPairIsCachedUntilTheCacheIsCleared) {
    K_MemoryOffscreen* buffer = NewMemoryOffscreen();
    ASSERT_EQ(buffer->Init(IntRect{0, 0, 4, 4}, 8), 0);
    buffer->inverseCache_ = NewArray(kInverseCacheSize, 4, 32);
    buffer->deviceTable_ = NewArray(2, sizeof(DeviceColorEntry), 16);
    // The cache has to be cleared before the first lookup, since a lookup trusts whatever quad it
    // finds there.
    ClearInverseCache(buffer->inverseCache_);
    const DeviceColorEntry entries[2] = {{0, 0, 0, 7}, {255, 255, 255, 9}};
    buffer->deviceTable_->Set(0, &entries[0]);
    buffer->deviceTable_->Set(1, &entries[1]);

    const RgbColor white{0xFFFF, 0xFFFF, 0xFFFF};
    // The word carries the entry's own index, 9, and not its position in the table, 1.
    EXPECT_EQ(ColorToDitherPair(buffer, white), 0x09090909u);
    // The cached quad comes back even after the table changes ...
    const DeviceColorEntry other{255, 255, 255, 3};
    buffer->deviceTable_->Set(1, &other);
    EXPECT_EQ(ColorToDitherPair(buffer, white), 0x09090909u);
    // The solid word comes from the same cached quad, so it too still shows index 9.
    EXPECT_EQ(ColorToSolidWord(buffer, white), 0x09090909u);
    // ... until the tables are rebuilt.
    ClearInverseCache(buffer->inverseCache_);
    EXPECT_EQ(ColorToDitherPair(buffer, white), 0x03030303u);

    buffer->inverseCache_->Destroy();
    buffer->deviceTable_->Destroy();
    // With both pointers null the next answer cannot come from the palette tables, and Dispose
    // meets no stale pointer.
    buffer->inverseCache_ = buffer->deviceTable_ = nullptr;
    // Direct colour without published tables answers 0.
    ClearTargetComponentTables();
    EXPECT_EQ(ColorToDitherWord(buffer, white), 0u);
    buffer->Dispose();
}

TEST(Palette, DirectColourTablesAreCheckedForOverlap) {
    std::uint32_t red[256], green[256], blue[256];
    auto fill565 = [&](int redShift) {
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<std::uint32_t>(i >> 3) << redShift;
            green[i] = static_cast<std::uint32_t>(i >> 2) << 5;
            blue[i] = static_cast<std::uint32_t>(i >> 3);
        }
    };
    fill565(11);
    EXPECT_TRUE(DirectColorTablesConsistent(red, green, blue, 16, true));
    EXPECT_FALSE(DirectColorTablesConsistent(red, green, blue, 16, false));
    // Red now fills bits 9 to 13 and green bits 5 to 10, so they share bits 9 and 10.
    fill565(9);  // red overlaps green
    EXPECT_FALSE(DirectColorTablesConsistent(red, green, blue, 16, true));
    for (int i = 0; i < 256; ++i) {
        red[i] = static_cast<std::uint32_t>(i) << 16;
        green[i] = static_cast<std::uint32_t>(i) << 8;
        blue[i] = static_cast<std::uint32_t>(i);
    }
    EXPECT_TRUE(DirectColorTablesConsistent(red, green, blue, 24, true));
    // One bad entry among the 256 is enough to fail the table.
    blue[7] |= 0xFF000000u;  // the top byte: a fault at 24 bits only
    EXPECT_TRUE(DirectColorTablesConsistent(red, green, blue, 32, true));
    EXPECT_FALSE(DirectColorTablesConsistent(red, green, blue, 24, true));
}

TEST(Palette, ScreenDevicesAndShadingRemap) {
    K_MemoryOffscreen* small = NewMemoryOffscreen();
    K_MemoryOffscreen* large = NewMemoryOffscreen();
    ASSERT_EQ(small->Init(IntRect{0, 0, 10, 10}, 8), 0);
    ASSERT_EQ(large->Init(IntRect{0, 0, 20, 20}, 8), 0);
    gScreenDevices = NewArray(0, kPointerSize, 1);
    gScreenDevices->AppendPointer(small);
    gScreenDevices->AppendPointer(large);

    // The search widens an empty side to one pixel in the caller's own rectangle, so a caller must
    // expect its argument to change.
    IntRect flat{5, 5, 9, 5};
    EXPECT_EQ(FindLargestScreenDevice(&flat), large);
    EXPECT_EQ(flat, (IntRect{5, 5, 9, 6}));
    IntRect thin{5, 5, 5, 9};
    FindLargestScreenDevice(&thin);
    EXPECT_EQ(thin, (IntRect{5, 5, 6, 9}));
    // Both devices cover this point, and the one appended first is found.
    EXPECT_EQ(FindScreenDeviceAt(3, 3), small);
    EXPECT_EQ(FindScreenDeviceAt(15, 15), large);
    EXPECT_EQ(FindScreenDeviceAt(25, 1), nullptr);

    // The first device, an 8-bit palette device with four measured colours.
    small->deviceTable_ = NewArray(4, sizeof(DeviceColorEntry), 16);
    for (std::uint16_t i = 0; i < 4; ++i) {
        const DeviceColorEntry e{0, 0, 0, static_cast<std::uint16_t>(100 + i)};
        small->deviceTable_->Set(i, &e);
    }
    // Static storage starts as zeros, so an entry not set below maps through table entry 0, which
    // is device index 100.
    static std::uint8_t source[kShadingLevelCount][4][kShadingMapEntries] = {};
    static std::uint8_t destination[kShadingLevelCount][4][kShadingMapEntries] = {};
    ShadingLevel from[kShadingLevelCount], to[kShadingLevelCount];
    for (int level = 0; level < kShadingLevelCount; ++level)
        for (int phase = 0; phase < 4; ++phase) {
            from[level].byteMaps[3][phase] = source[level][phase];
            to[level].byteMaps[3][phase] = destination[level][phase];
        }
    source[0][0][0] = 2;
    // The table has four entries, so 200 is held to position 3 and becomes 103.
    source[31][3][215] = 200;  // beyond the table: its last entry
    RemapShadingTables(from, to);
    EXPECT_EQ(destination[0][0][0], 102);
    EXPECT_EQ(destination[0][0][1], 100);
    EXPECT_EQ(destination[31][3][215], 103);

    small->deviceTable_->Destroy();
    small->deviceTable_ = nullptr;
    gScreenDevices->Destroy();
    // The global must not keep pointing at devices that are disposed of next.
    gScreenDevices = nullptr;
    small->Dispose();
    large->Dispose();
}

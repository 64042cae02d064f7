/*
 * Checks the shading tables that the texture manager builds for the depth of the main screen.
 * MakeScreen sets up a device with hand-made colour tables, enters it in gScreenDevices and only
 * then makes the manager, so the tables can follow that device. The tests look up rows by light
 * level, from 0 for full light to 31 for black, and check that maps of other depths stay zero.
 * TearDown takes down the manager, the device and the global list in turn.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "raster/raster.h"
#include "textures/texture_manager.h"

namespace {

// A main screen device of `depth` bits for the length of a test: at 8 bits a palette of the 216
// cube colours then 40 greys, at 16 bits 5-6-5 component tables.
class ShadingTablesTest : public ::testing::Test {
protected:
    // A test must call this first, since TearDown uses the device and the list made here.
    void MakeScreen(std::int32_t depth) {
        device_ = NewMemoryOffscreen();
        ASSERT_EQ(device_->Init(IntRect{0, 0, 8, 8}, depth), 0);
        gScreenDevices = NewArray(0, kPointerSize, 1);
        gScreenDevices->AppendPointer(device_);
        if (depth == 8) {
            device_->deviceTable_ = NewArray(256, sizeof(DeviceColorEntry), 16);
            for (std::uint16_t i = 0; i < 256; ++i) {
                RgbColor colour;
                // The shifts by 8 below keep the high byte of each component.
                GetAppColorEntry(&colour, i);
                // Pixels counted from the top, so the remap shows in the current table.
                const DeviceColorEntry e{static_cast<std::uint16_t>(colour.red >> 8),
                                         static_cast<std::uint16_t>(colour.green >> 8),
                                         static_cast<std::uint16_t>(colour.blue >> 8),
                                         static_cast<std::uint16_t>(255 - i)};
                device_->deviceTable_->Set(i, &e);
            }
        } else {
            K_Array** tables[3] = {&device_->redTable_, &device_->greenTable_,
                                   &device_->blueTable_};
            // For 255 red gives 31 << 11 = F800, green 63 << 5 = 07E0 and blue 31 = 001F, which
            // together make FFFF, the white the sixteen-bit test expects.
            const int shifts[3][2] = {{3, 11}, {2, 5}, {3, 0}};  // bits dropped, position
            for (int c = 0; c < 3; ++c) {
                *tables[c] = NewArray(256, 4, 16);
                for (std::uint32_t v = 0; v < 256; ++v) {
                    const std::uint32_t word = (v >> shifts[c][0]) << shifts[c][1];
                    (*tables[c])->Set(static_cast<std::int32_t>(v), &word);
                }
            }
        }
        manager_ = new TextureManager;
        ASSERT_EQ(manager_->Init(), 0);
    }
    void TearDown() override {
        if (manager_) manager_->Dispose();
        // A screen has either the device table or the three component tables, so the others are
        // still null.
        for (K_Array* table :
             {device_->deviceTable_, device_->redTable_, device_->greenTable_, device_->blueTable_})
            if (table) table->Destroy();
        // Cleared before Dispose, so the device is left with no pointer to a destroyed table.
        device_->deviceTable_ = device_->redTable_ = device_->greenTable_ = nullptr;
        device_->blueTable_ = nullptr;
        device_->Dispose();
        gScreenDevices->Destroy();
        gScreenDevices = nullptr;
    }

    K_MemoryOffscreen* device_ = nullptr;
    TextureManager* manager_ = nullptr;
};

TEST_F(ShadingTablesTest, AnEightBitScreenFillsOnlyItsByteMapsAndLevel31IsBlack) {
    MakeScreen(8);
    // The global for the current levels points at the row of full light.
    EXPECT_EQ(gShadingLevels, manager_->ShadingRow(0));
    for (std::int32_t k = 0; k < kCubeColorCount; ++k) {
        for (int phase = 0; phase < 4; ++phase) {
            EXPECT_EQ(manager_->MasterShadingRow(31)->byteMaps[3][phase][k], kCubeBlackIndex);
            // The master row keeps the program's colour index, while the current row holds the
            // device's pixel. The pixels count down from 255, so the two can't be mistaken for
            // each other.
            EXPECT_EQ(manager_->ShadingRow(31)->byteMaps[3][phase][k], 255 - kCubeBlackIndex);
        }
        // At full light a colour maps to itself.
        EXPECT_EQ(manager_->MasterShadingRow(0)->byteMaps[3][0][k], k);  // full light
        EXPECT_EQ(manager_->ShadingRow(0)->map16[k], 0);
        EXPECT_EQ(manager_->ShadingRow(0)->byteMaps[2][0][k], 0);
    }
    // Every map has room for any texel: past the colour table, entries are zero.
    EXPECT_EQ(manager_->ShadingRow(5)->byteMaps[3][2][255], 0);
    // A level past the last one gives the darkest row.
    EXPECT_EQ(manager_->ShadingRow(40), manager_->ShadingRow(31));
}

TEST_F(ShadingTablesTest, ASixteenBitScreenSetsOnlyItsSixteenBitMaps) {
    MakeScreen(16);
    const ShadingLevel* full = manager_->ShadingRow(0);
    EXPECT_EQ(full->map16[kCubeWhiteIndex], 0xFFFF);
    EXPECT_EQ(full->map16[kCubeBlackIndex], 0);
    // Runs over all 256 entries, so those past the colour table are checked as well.
    for (std::int32_t k = 0; k < 256; ++k) {
        EXPECT_EQ(manager_->ShadingRow(31)->map16[k], 0) << k;
        EXPECT_EQ(full->map32[k], 0u);
        EXPECT_EQ(full->map24[k], 0u);
        for (int depth = 0; depth < 4; ++depth)
            EXPECT_EQ(full->byteMaps[depth][0][k], 0);
    }
    // Half light lies between.
    EXPECT_LT(manager_->ShadingRow(16)->map16[kCubeWhiteIndex], 0xFFFF);
    // Only the order is checked: half light has to be darker than white and lighter than black.
    EXPECT_GT(manager_->ShadingRow(16)->map16[kCubeWhiteIndex], 0);
}

}  // namespace

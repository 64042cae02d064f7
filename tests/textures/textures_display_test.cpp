// Texture icons and the shading tables on the real screen, under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/file.h"
#include "core/file_reference.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "drawing_layer_suite.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"

namespace {

// Builds a new global texture manager for each test and disposes it afterwards, so the shading
// tables a test reads come from its own Init. The assertion in SetUp keeps a test body from
// running when that Init fails.
class TexturesOnScreen : public DrawingLayerSuite {
protected:
    void SetUp() override {
        gTextureManager = new TextureManager;
        ASSERT_EQ(gTextureManager->Init(), 0);
    }
    void TearDown() override { gTextureManager->Dispose(); }
};

TEST_F(TexturesOnScreen, TheScreensDepthFillsItsMapsAndLevel31IsBlack) {
    const std::int32_t depth = ConversionDepth(FirstScreenDevice());
    const ShadingLevel* full = gTextureManager->ShadingRow(0);
    const ShadingLevel* dark = gTextureManager->ShadingRow(31);
    // The entry of colour k at a level in the screen's own map.
    const auto entry = [&](const ShadingLevel* level, std::int32_t k) -> std::uint32_t {
        switch (depth) {
            case 32:
                return level->map32[k];
            case 24:
                return level->map24[k];
            case 16:
                return level->map16[k];
            default:
                return level->byteMaps[3][0][k];
        }
    };
    // Black is compared by its own entry, not by zero, because on an indexed screen an entry is a
    // palette index.
    for (std::int32_t k = 0; k < kCubeColorCount; ++k)
        EXPECT_EQ(entry(dark, k), entry(dark, kCubeBlackIndex)) << depth << " bits, colour " << k;
    // Without this check, a table left wholly zero would pass the loop above.
    EXPECT_NE(entry(full, kCubeWhiteIndex), entry(dark, kCubeBlackIndex)) << depth;
    // The maps of other depths stay empty.
    for (std::int32_t k = 0; k < kCubeColorCount; ++k) {
        // Each line excuses its own depth and demands zero otherwise: at 16 bits map16 may hold
        // anything, while map32 and byteMaps[3][1] must be zero.
        EXPECT_TRUE(depth == 16 || full->map16[k] == 0) << k;
        EXPECT_TRUE(depth == 32 || full->map32[k] == 0) << k;
        EXPECT_TRUE(depth == 8 || full->byteMaps[3][1][k] == 0) << k;
    }
}

TEST_F(TexturesOnScreen, AWad2TexturesIconShowsItInTheFittedRectangle) {
    // The probe only locates the default texture file; its path text is what the record attaches
    // by.
    K_File probe;
    ASSERT_EQ(probe.Init(kFileDirect, 0, 0, "", ""), 0);
    ASSERT_EQ(PointAtDefaultTextureFile(&probe), 0);
    char text[kMaxPathLength];
    probe.FullPathText(text);
    K_Path path = {};
    path.SetText(text);
    K_TextureList list;
    ASSERT_EQ(list.Init(), 0);
    auto* record = new TextureRecord;
    ASSERT_EQ(record->Init(&list), 0);
    record->SetName("metal1");  // 128 x 64
    ASSERT_EQ(record->AttachFileByReference(path), 0);
    IntRect rect;
    record->GetIconRect(&rect);
    // 128 x 64 scaled by a quarter is 32 x 16; centred in 32 rows it leaves 8 above, so it spans
    // rows 8 to 23.
    EXPECT_EQ(rect, (IntRect{0, 8, 32, 24}));
    K_Offscreen* icon = record->GetIcon();
    ASSERT_NE(icon, nullptr);
    // Row 1 lies above the fitted picture and row 16 inside it, so a blank icon fails the second
    // check.
    const RgbColor corner = icon->GetPixel(1, 1);
    const RgbColor middle = icon->GetPixel(16, 16);
    EXPECT_EQ(corner.red, 0xFFFF);  // outside the picture: white
    EXPECT_LT(middle.red, 0xF000);  // the grey plates
    char size[kSizeTextSize];
    record->GetSizeText(size);
    // The text gives the texture's full size, not the icon's.
    EXPECT_STREQ(size, "128h x 64v");
    list.DisposeAll();
}

}  // namespace

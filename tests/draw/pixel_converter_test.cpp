// The pixel-format converters: hue, lightness and saturation, the inverse colour map, rows
// converted across blocks, and the refused pairings.
#include "draw/pixel_converter.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/alert_headless.h"

namespace {

// Multiplying by 0x101 puts the 8-bit level in both bytes of the 16-bit channel, so 255 becomes
// 0xFFFF and 1 becomes 0x0101.
RgbColor Colour8(int r, int g, int b) {
    return {static_cast<std::uint16_t>(r * 0x101), static_cast<std::uint16_t>(g * 0x101),
            static_cast<std::uint16_t>(b * 0x101)};
}

TEST(PixelConverter, RgbGivesHueLightnessAndSaturation) {
    struct Case {
        int r, g, b, hue, lightness, saturation;
    };
    // The three primaries sit a third of the hue range apart: 0, 85 and 170. Lightness is half of
    // highest plus lowest channel, rounded up: 255 and 0 give 128. A grey has no hue and gets 512,
    // a value outside the range the colours use.
    const Case cases[] = {{255, 0, 0, 0, 128, 255},
                          {0, 255, 0, 85, 128, 255},
                          {0, 0, 255, 170, 128, 255},
                          {255, 0, 255, 214, 128, 255},
                          {128, 128, 128, 512, 128, 0}};
    for (const Case& c : cases) {
        HlsColour hls = RgbToHls(c.r, c.g, c.b);
        EXPECT_EQ(hls.hue, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(hls.lightness, c.lightness) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(hls.saturation, c.saturation) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(PixelConverter, ColourMapSendsCellsToNearestEntries) {
    const RgbColor palette[] = {Colour8(0, 0, 0), Colour8(255, 255, 255), Colour8(255, 0, 0),
                                Colour8(0, 255, 0), Colour8(0, 0, 255)};
    // The map has 16 x 16 x 16 cells, indexed by four bits each of red, green and blue, with red
    // highest. The filler 99 is no palette index, so a cell left unwritten fails the final loop.
    std::vector<std::uint8_t> map(4096, 99);
    BuildHlsColorMap(palette, 5, map.data());
    EXPECT_EQ(map[0x000], 0);
    EXPECT_EQ(map[0xFFF], 1);
    EXPECT_EQ(map[0xF00], 2);
    EXPECT_EQ(map[0x0F0], 3);
    EXPECT_EQ(map[0x00F], 4);
    EXPECT_EQ(map[0x888], 1);  // a grey nearer white than black
    EXPECT_EQ(map[0x222], 0);
    for (std::uint8_t cell : map)
        EXPECT_LT(cell, 5);
}

TEST(PixelConverter, ConvertsRowsAcrossBlocks) {
    // 24-bit red first to 16-bit big-endian words, the second pixel cut between two blocks.
    K_PixelConverter* converter = NewPixelConverter(24, 16, 2, 0, nullptr, 0);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->Mode(), 5);
    // One whole red pixel, then the first two bytes of a green one. The call takes all five bytes
    // but reports one pixel, so the converter itself must hold the two left over until the next
    // block.
    const std::uint8_t first[] = {0xFF, 0x00, 0x00, 0x00, 0xFF};
    const std::uint8_t second[] = {0x00};
    std::uint8_t out[4] = {};
    std::int32_t in = 0, at = 0;
    EXPECT_EQ(converter->ConvertRow(first, 5, &in, out, 4, &at), 1);
    EXPECT_EQ(in, 5);
    in = 0;
    // Only the input offset restarts with the new block. The output offset carries on from 2, so
    // the completed pixel lands behind the first.
    EXPECT_EQ(converter->ConvertRow(second, 1, &in, out, 4, &at), 1);
    EXPECT_EQ(at, 4);
    // Five bits a channel with red on top: full red is 31 << 10 = 0x7C00 and full green 31 << 5 =
    // 0x03E0, high byte first.
    EXPECT_EQ(out[0], 0x7C);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x03);
    EXPECT_EQ(out[3], 0xE0);
    converter->Destroy();

    // 2-bit indices to 32-bit pixels in the reverse byte order, a row of 3 ending mid-byte.
    const RgbColor table[] = {Colour8(0, 0, 0), Colour8(1, 2, 3), Colour8(4, 5, 6),
                              Colour8(7, 8, 9)};
    converter = NewPixelConverter(2, 32, 3, 1, table, 4);
    ASSERT_NE(converter, nullptr);
    // Read from the high bits, the first byte holds the indices 1, 2, 3 and a spare 0.
    const std::uint8_t indices[] = {0b01101100, 0xFF};
    std::uint8_t pixels[12] = {};
    in = at = 0;
    EXPECT_EQ(converter->ConvertRow(indices, 2, &in, pixels, 12, &at), 3);
    EXPECT_EQ(in, 1);  // the rest of the byte is skipped: the next row starts fresh
    const std::uint8_t expected[] = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 12),
              std::vector<std::uint8_t>(expected, expected + 12));
    converter->Destroy();

    // Direct to 4-bit indices packs from the high bits down.
    const RgbColor palette[] = {Colour8(0, 0, 0), Colour8(255, 255, 255), Colour8(255, 0, 0)};
    converter = NewPixelConverter(24, 4, 3, 0, palette, 3);
    ASSERT_NE(converter, nullptr);
    const std::uint8_t rgb[] = {255, 0, 0, 250, 250, 250, 0, 0, 0};
    std::uint8_t packed[2] = {};
    in = at = 0;
    EXPECT_EQ(converter->ConvertRow(rgb, 9, &in, packed, 2, &at), 3);
    // Red is entry 2, the light grey is nearest to white at entry 1, and black is entry 0. The
    // half-filled second byte counts as used, hence the offset of 2.
    EXPECT_EQ(packed[0], 0x21);
    EXPECT_EQ(packed[1], 0x00);
    EXPECT_EQ(at, 2);
    converter->Destroy();
}

TEST(PixelConverter, RefusesUnsupportedPairings) {
    for (auto [source, destination] : {std::pair{3, 8}, std::pair{24, 12}, std::pair{0, 0}}) {
        // Clearing the alerts each time ties the single message to the pairing just tried.
        ResetHeadlessAlerts();
        EXPECT_EQ(NewPixelConverter(source, destination, 4, 0, nullptr, 0), nullptr);
        ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
        EXPECT_EQ(HeadlessAlertTexts()[0], "Cannot load an image of this color-complexity");
    }
}

}  // namespace

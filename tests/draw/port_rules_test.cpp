// The drawing port's rules that need no device: raster operations, the selection's phases,
// device colours and font requests.
#include "draw/port_rules.h"

#include <gtest/gtest.h>

#include "draw/font_table.h"

namespace {

TEST(PortRulesTest, EachPenModeDrawsWithItsRasterOperationAndStyle) {
    struct Case {
        std::int32_t mode, phase, raster, style;
    };
    // The phase matters to the selection mode, which changes from exclusive-or to its negated form
    // when the phase goes from 0 to 1. The pen style follows from the mode alone, and only the
    // selection is dotted.
    const Case cases[] = {
        {kPenModeCopy, 0, kRasterCopy, kPenSolid},
        {kPenModeNotXor, 0, kRasterNotXor, kPenSolid},
        {kPenModeErase, 1, kRasterNotXor, kPenSolid},
        {kPenModeMergeNot, 0, kRasterMergeNot, kPenSolid},
        {kPenModeSelection, 0, kRasterXor, kPenDotted},
        {kPenModeSelection, 1, kRasterNotXor, kPenDotted},
        {2, 0, kRasterCopy, kPenSolid},  // a mode the port does not know copies
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PenRasterOperation(c.mode, c.phase), c.raster) << c.mode << "/" << c.phase;
        EXPECT_EQ(PenStyleOfMode(c.mode), c.style) << c.mode;
    }
}

TEST(PortRulesTest, TheSelectionOutlineTurnsItsPhaseOverOnlyToErase) {
    // A first argument of 0 asks for the erasing step, which flips the phase given as the second,
    // 0 to 1 and 1 to 0. An argument of 1 draws and keeps the phase.
    const SelectionStep erase = StepSelection(0, 0);
    EXPECT_EQ(erase.phase, 1);
    EXPECT_EQ(erase.penMode, kPenModeErase);
    EXPECT_EQ(StepSelection(0, 1).phase, 0);
    const SelectionStep draw = StepSelection(1, 1);
    EXPECT_EQ(draw.phase, 1);
    EXPECT_EQ(draw.penMode, kPenModeSelection);
    // Erasing in the new phase uses the raster operation the outline was drawn with before.
    EXPECT_EQ(PenRasterOperation(kPenModeSelection, 0), kRasterXor);
    EXPECT_EQ(PenRasterOperation(erase.penMode, erase.phase), kRasterNotXor);
}

TEST(PortRulesTest, DeviceColoursArePaletteRelativeHighBytes) {
    EXPECT_EQ(PaletteRelativeColour(RgbColor{0, 0, 0}), 0x02000000u);
    // Each 16-bit channel gives its high byte, with red lowest: 0xFFFF, 0x80FF and 0x0100 become
    // FF, 80 and 01. The top byte 02 is the Win32 mark for a palette-relative colour.
    EXPECT_EQ(PaletteRelativeColour(RgbColor{0xFFFF, 0x80FF, 0x0100}), 0x020180FFu);
    EXPECT_EQ(PaletteRelativeColour(RgbColor{0x00FF, 0, 0}), 0x02000000u);  // low bytes drop
}

TEST(PortRulesTest, AFontAsksForItsEmSizeStyleAndFace) {
    const PortFontRequest plain = PortFontRequestOf(2, 12, 0);
    // In a Win32 font request a negative height means the character height without the internal
    // leading; a positive one would mean the whole cell.
    EXPECT_EQ(plain.height, -12);
    EXPECT_EQ(plain.weight, 0);
    EXPECT_FALSE(plain.italic);
    EXPECT_FALSE(plain.underline);
    EXPECT_STREQ(plain.face, "KMonaco");
    EXPECT_EQ(plain.charset, FontFaceOf(2).charset);

    const PortFontRequest styled =
        PortFontRequestOf(1, 9, kFontBold | kFontItalic | kFontUnderline);
    EXPECT_EQ(styled.height, -9);
    EXPECT_EQ(styled.weight, 700);
    EXPECT_TRUE(styled.italic);
    EXPECT_TRUE(styled.underline);
    EXPECT_STREQ(styled.face, "MS Sans Serif");
    // Only bold sets a weight. Otherwise it stays 0, which leaves the choice to the system.
    EXPECT_EQ(PortFontRequestOf(1, 9, kFontItalic).weight, 0);
}

}  // namespace

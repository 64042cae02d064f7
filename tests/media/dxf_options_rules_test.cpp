// The DXF dialogs' values: the radios and boxes read from the export settings, and the settings
// written back from them.
#include "media/dxf_options_rules.h"

#include <gtest/gtest.h>

#include "app/settings.h"

TEST(DxfOptionsRules, LineTerminationAndColourReadAndWrittenBack) {
    struct Case {
        std::uint16_t stored;
        std::int32_t radio;  // -1: none checked
    };
    for (const Case& c :
         {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, -1}, Case{0xFFFF, -1}}) {
        K_ExportSettings settings;
        settings.lineTermination = c.stored;
        const DxfControlValues values = ReadDxfControls(settings);
        for (std::int32_t i = 0; i < kLineTerminationCount; ++i)
            EXPECT_EQ(values.lineTermination[i], i == c.radio) << c.stored << " " << i;
        // Written back unchanged, also when no radio is checked.
        K_ExportSettings back;
        back.lineTermination = c.stored;
        WriteDxfPart(values, &back);
        EXPECT_EQ(back.lineTermination, c.stored);
    }
    for (std::uint16_t colour : {0, 1, 7}) {
        K_ExportSettings settings;
        settings.colourBy = colour;
        const DxfControlValues values = ReadDxfControls(settings);
        EXPECT_EQ(values.colourBy[0], colour != 0);
        EXPECT_EQ(values.colourBy[1], colour == 0);
        K_ExportSettings back;
        WriteDxfPart(values, &back);
        EXPECT_EQ(back.colourBy, colour != 0 ? 1 : 0);
    }
    // The first checked radio wins.
    DxfControlValues both;
    both.lineTermination[1] = both.lineTermination[2] = true;
    K_ExportSettings settings;
    WriteDxfPart(both, &settings);
    EXPECT_EQ(settings.lineTermination, 2);
}

TEST(DxfOptionsRules, SurfaceTypeExtrusionsAndImportSwitches) {
    K_ExportSettings settings;
    settings.surfaceType = 2;
    settings.useExtrusions = 5;
    settings.importSwitches = 0xFFF5;  // bits 0 and 2 of the four, and higher ones
    DxfControlValues values = ReadDxfControls(settings);
    EXPECT_TRUE(values.surfaceType[0]);
    EXPECT_FALSE(values.surfaceType[1]);
    EXPECT_TRUE(values.useExtrusions);
    const bool expected[kImportSwitchCount] = {true, false, true, false};
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        EXPECT_EQ(values.importSwitches[i], expected[i]) << i;
    K_ExportSettings back;
    WriteDxf3DExport(values, &back);
    WriteDxfImport(values, &back);
    EXPECT_EQ(back.surfaceType, 2);
    EXPECT_EQ(back.useExtrusions, 1);
    EXPECT_EQ(back.importSwitches, 0x5);  // only the four boxes' bits

    // Neither surface radio for a value other than 1 or 2; stored as "3DFACE" when neither is.
    settings.surfaceType = 3;
    values = ReadDxfControls(settings);
    EXPECT_FALSE(values.surfaceType[0] || values.surfaceType[1]);
    WriteDxf3DExport(values, &back);
    EXPECT_EQ(back.surfaceType, 1);
}

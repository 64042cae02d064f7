// The option sets' rules: the factory rows, placement, the buttons, and the controls' values to
// and from the export settings; the size, depth and compressor lists.
#include "media/option_set.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "media/option_popups.h"

namespace {

// The window is 500 x 300, a size that the window's own entry in the size list can be checked
// against. Without an argument there are no viewpoints, which will do for the snapshot dialogs.
OptionContext Context(std::int32_t viewpoints = 0) {
    OptionContext context;
    context.window = IntRect{0, 0, 500, 300};
    context.viewpointCount = viewpoints;
    return context;
}

// A missing row is reported but still yields a reference, to an empty row that lives as long as
// the program, so the test carries on. The static is needed because a local row would be gone on
// return.
const OptionSetRow& Row(std::int32_t code) {
    const OptionSetRow* row = FindOptionSetRow(code, 1);
    EXPECT_NE(row, nullptr) << code;
    static const OptionSetRow kNone{};
    return row ? *row : kNone;
}

}  // namespace

TEST(OptionSet, FactoryRowsPlacementAndButtons) {
    for (std::int32_t code : {0, 9, 10, 15, 16, 17, 18, 19, 26, -1})
        EXPECT_EQ(FindOptionSetRow(code, 1), nullptr) << code;
    struct Case {
        std::int32_t code;
        const char* title;
        std::int32_t width, height;
    };
    for (const Case& c :
         {Case{3, "PICT Snapshot Options", 287, 184}, Case{4, "Snapshot Options", 287, 184},
          Case{5, "Quicktime Options", 287, 211}, Case{22, "Animator Pro Options", 287, 211},
          Case{24, "Video for Windows Options", 287, 211},
          Case{25, "PNG Snapshot Options", 287, 184}, Case{1, "Export Options", 263, 211},
          Case{2, "Export Options", 263, 211}, Case{6, "Export Options", 217, 146},
          Case{7, "Export Options", 217, 146}, Case{11, "Publish VRML 1.0", 270, 250},
          Case{12, "Publish VRML 2.0", 270, 250}, Case{13, "Publish KMDL", 270, 250}}) {
        const OptionSetRow& row = Row(c.code);
        EXPECT_STREQ(row.title, c.title);
        EXPECT_EQ(row.width, c.width);
        EXPECT_EQ(row.height, c.height);
    }
    // The dialog is centred: (740 - 184) / 2 = 278 from the top, and 1024 / 2 less the whole half
    // of 287, 512 - 143 = 369, from the left.
    EXPECT_EQ(PlaceOptionDialog(IntRect{0, 0, 1024, 740}, 287, 184), (IntRect{369, 278, 656, 462}));
    IntRect ok, cancel;
    OptionButtonRects(270, 250, &ok, &cancel);
    // Two buttons of 61 with a gap of 20 take 142 of the 270, which leaves 64 on each side. Both
    // end 13 above the bottom edge.
    EXPECT_EQ(ok, (IntRect{64, 209, 125, 237}));
    EXPECT_EQ(cancel, (IntRect{145, 209, 206, 237}));
    EXPECT_EQ(OptionHeadingText(Row(23)), "Snapshot Options: Illustrator...");
    EXPECT_EQ(OptionHeadingText(Row(4)), "Make Movie: PICS...");
    // A row without a heading gives an empty text, not the dialog's title.
    EXPECT_EQ(OptionHeadingText(Row(3)), "");
    EXPECT_EQ(OptionHeadingText(Row(7)), "Export Options: MacDraw II");
    EXPECT_EQ(OptionHeadingText(Row(2)), "Export Options: DXF 2D...");
    EXPECT_EQ(OptionHeadingText(Row(11)), "");
    // Code 1 is the DXF 3-D export only for sub-kind 1; the import command passes 0.
    for (const auto& [subKind, kind] :
         {std::pair{1, kDxf3DExportSet}, std::pair{0, kDxf3DImportSet},
          std::pair{7, kDxf3DImportSet}}) {
        const OptionSetRow* row = FindOptionSetRow(1, subKind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, kind) << subKind;
    }
    const OptionSetRow* import = FindOptionSetRow(1, 0);
    EXPECT_STREQ(import->title, "Import Options");
    EXPECT_EQ(import->width, 240);
    EXPECT_EQ(import->height, 163);
    EXPECT_EQ(OptionHeadingText(*import), "Import Options: DXF 3D...");
}

TEST(OptionSet, DxfRadioRowsAndImportSwitches) {
    // Line termination: a value outside 1 to 3 checks nothing, and storing without a checked
    // radio keeps it.
    for (const auto& [stored, radio] :
         {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}, std::pair{0, -1}, std::pair{4, -1}})
        EXPECT_EQ(LineTerminationRadio(stored), radio) << stored;
    // One entry for each radio in the order of the row. The stored number is the index plus 1, so
    // the third one, Unix, stores 3.
    const bool none[3] = {false, false, false};
    const bool unixChecked[3] = {false, false, true};
    EXPECT_EQ(StoredLineTermination(none, 9), 9);
    EXPECT_EQ(StoredLineTermination(unixChecked, 9), 3);
    // Surface type: 3 checks neither radio, and storing without "POLYLINE" gives 1 (3DFACE).
    EXPECT_EQ(SurfaceTypeRadio(2), 0);
    // The order of the radios is the reverse of the codes: code 2 is the first radio and code 1
    // the second.
    EXPECT_EQ(SurfaceTypeRadio(1), 1);
    EXPECT_EQ(SurfaceTypeRadio(3), -1);
    EXPECT_EQ(StoredSurfaceType(false), 1);
    EXPECT_EQ(StoredSurfaceType(true), 2);
    // Import switches 0x00FD show on, off, on, on and store back as 0x000D.
    bool boxes[kImportSwitchCount];
    // Loads each box from its own bit; storing builds the number from these four boxes alone, so
    // the higher bits of 0x00FD are lost.
    for (std::int32_t i = 0; i < kImportSwitchCount; ++i)
        boxes[i] = ImportSwitchOn(0x00FD, i);
    EXPECT_TRUE(boxes[0]);
    EXPECT_FALSE(boxes[1]);
    EXPECT_TRUE(boxes[2]);
    EXPECT_TRUE(boxes[3]);
    EXPECT_EQ(StoredImportSwitches(boxes), 0x000D);
}

TEST(OptionSet, RunningTimeIsRoundedToTenths) {
    struct Case {
        std::int32_t viewpoints, rate;
        const char* text;
    };
    for (const Case& c :
         {Case{50, 10, "/sec   (0:05.0 minutes)"}, Case{1000, 15, "/sec   (1:06.7 minutes)"},
          Case{59, 30, "/sec   (0:01.10 minutes)"},
          // A document's rate below 1 counts as 1 rather than dividing by 0.
          Case{5, 0, "/sec   (0:05.0 minutes)"}}) {
        EXPECT_EQ(RunningTimeText(c.viewpoints, c.rate), c.text);
    }
}

TEST(OptionSet, MovieFramesAndRateAreClampedAsTheyAreStored) {
    // The flags of the row say which controls a dialog has, so loading and storing must be given
    // the same ones.
    const std::uint32_t flags = Row(22).flags;
    K_ExportSettings settings;
    settings.frameRate = 10;
    struct Case {
        const char* first;
        const char* last;
        std::int32_t storedFirst, storedLast;
    };
    // The texts count from 1 and are clamped to the five viewpoints before 1 is taken off. "x"
    // reads as 0 and so becomes frame 1, stored as 0, while "3" is stored as 2.
    for (const Case& c : {Case{"0", "9", 0, 4}, Case{"4", "2", 3, 3}, Case{"x", "3", 0, 2}}) {
        settings.firstFrame = 0;
        settings.lastFrame = 0;
        K_OptionControls controls;
        // Fills all the controls of this row first, so that a case changes just the two frame
        // texts.
        LoadOptionControls(flags, settings, Context(5), &controls);
        controls.firstText = c.first;
        controls.lastText = c.last;
        StoreOptionControls(flags, controls, Context(5), &settings);
        EXPECT_EQ(settings.firstFrame, c.storedFirst) << c.first;
        EXPECT_EQ(settings.lastFrame, c.storedLast) << c.last;
    }
    K_OptionControls controls;
    LoadOptionControls(flags, settings, Context(5), &controls);
    EXPECT_EQ(controls.firstText, "1");
    for (const auto& [typed, stored] :
         {std::pair{"010", 8}, std::pair{"0x10", 16}, std::pair{"-3", 1}, std::pair{"0", 1}}) {
        controls.rateText = typed;
        StoreOptionControls(flags, controls, Context(5), &settings);
        EXPECT_EQ(settings.frameRate, stored) << typed;
    }
    // A document's rate of 0 loads (the running time counts it as 1).
    settings.frameRate = 0;
    settings.firstFrame = 0;
    settings.lastFrame = 4;
    LoadOptionControls(flags, settings, Context(5), &controls);
    // Loading shows the 0 as it is; the clamp to 1 belongs to storing. The running time does count
    // it as 1, so five viewpoints last 5 seconds.
    EXPECT_EQ(controls.rateText, "0");
    EXPECT_EQ(controls.runningTime, "/sec   (0:05.0 minutes)");
}

TEST(OptionSet, SnapshotColourSizeAndCompressionRoundTrip) {
    // The same settings pass through all three dialogs, so each part starts from what the one
    // before it stored, apart from the values set by hand.
    K_ExportSettings settings;
    // BMP: the reduced depth pop-up and the "Grayscale" box.
    K_OptionControls bmp;
    settings.colourDepth = 8;
    settings.colourFlag = 1;
    LoadOptionControls(Row(20).flags, settings, Context(), &bmp);
    // The reduced list has 8 bits as its third item and 32 bits as its fourth.
    EXPECT_EQ(bmp.depthItem, 3);
    bmp.depthItem = 4;  // "Millions"
    bmp.grayscaleBox = true;
    bmp.compressionOn = true;
    StoreOptionControls(Row(20).flags, bmp, Context(), &settings);
    EXPECT_EQ(settings.colourDepth, 32);
    EXPECT_EQ(settings.colourFlag, 0);
    // For BMP the compression is a plain on or off, stored as 1 when on.
    EXPECT_EQ(settings.compression, 1);

    // TIFF: three colour buttons; depth 1 is "B & W", "Color" stores 8 and 1.
    K_OptionControls tiff;
    settings.colourDepth = 1;
    // For TIFF the number picks the method: 2 loads as PackBits, and LZW stores 1.
    settings.compression = 2;
    LoadOptionControls(Row(21).flags, settings, Context(), &tiff);
    EXPECT_EQ(tiff.colourRadio, kBlackWhiteRadio);
    EXPECT_EQ(tiff.tiffCompression, kPackBitsRadio);
    tiff.colourRadio = kColourRadio;
    tiff.tiffCompression = kLzwRadio;
    StoreOptionControls(Row(21).flags, tiff, Context(), &settings);
    EXPECT_EQ(settings.colourDepth, 8);
    EXPECT_EQ(settings.colourFlag, 1);
    EXPECT_EQ(settings.compression, 1);

    // "640x480" with a width of 700 typed becomes a custom size.
    K_OptionControls png;
    settings.pictureSizePreset = 7;
    LoadOptionControls(Row(25).flags, settings, Context(), &png);
    EXPECT_EQ(png.sizeItem, 2);
    EXPECT_EQ(png.widthText, "640");
    EXPECT_EQ(png.heightText, "480");
    // The list still says item 2, but the texts decide: 700 x 480 no longer fits that item, so
    // preset 0 is stored along with the typed size.
    png.widthText = "700";
    StoreOptionControls(Row(25).flags, png, Context(), &settings);
    EXPECT_EQ(settings.pictureSizePreset, 0);
    EXPECT_EQ(settings.pictureRect, (IntRect{0, 0, 700, 480}));
    LoadOptionControls(Row(25).flags, settings, Context(), &png);
    EXPECT_EQ(png.sizeItem, kCustomSizeItem);
    EXPECT_EQ(png.widthText, "700");
    // The window's size, unchanged, keeps its preset.
    png.sizeItem = 6;
    // 500 x 300 is the window given by Context(), so the texts agree with item 6 and its preset 5
    // is stored instead of 0.
    png.widthText = "500";
    png.heightText = "300";
    StoreOptionControls(Row(25).flags, png, Context(), &settings);
    EXPECT_EQ(settings.pictureSizePreset, 5);
}

TEST(OptionPopups, ViewsFollowTheFirstNonZeroAxisAndFillsKeepUnknownCodes) {
    constexpr Fixed kOne = kFixedOne;
    struct Case {
        FixedVector3 axes;
        const char* view;
    };
    // The size of a value doesn't matter, only its sign and position: -1 is the smallest step
    // below zero in Fixed, yet it makes the view "Left" although y and z are far larger.
    for (const Case& c : {Case{{0, 0, 0}, "Bottom"}, Case{{2 * kOne, -3 * kOne, kOne}, "Right"},
                          Case{{-1, kOne, kOne}, "Left"}, Case{{0, 1, -kOne}, "Back"},
                          Case{{0, -kOne, kOne}, "Front"}, Case{{0, 0, 1}, "Top"}}) {
        EXPECT_STREQ(ViewItemText(ViewItemOfAxes(c.axes)), c.view) << c.view;
    }
    // Every item stores its unit axis, which loads as the same item; no item stores zeros.
    for (std::int32_t item = 1; item <= kViewItemCount; ++item)
        EXPECT_EQ(ViewItemOfAxes(ViewAxesOfItem(item)), item) << item;
    EXPECT_EQ(ViewAxesOfItem(2), (FixedVector3{0, 0, -kOne}));
    // Item 0 stands for no choice and gives three zeros, which would load again as "Bottom".
    EXPECT_EQ(ViewAxesOfItem(0), (FixedVector3{}));

    EXPECT_EQ(FillItemOfCode(3, 0), 3);
    // An unknown code gives item 0, nothing selected, whereas the code 0 below takes the item
    // passed as the second argument.
    EXPECT_EQ(FillItemOfCode(7, 0), 0);
    EXPECT_EQ(FillItemOfCode(0, 2), 2);
    EXPECT_STREQ(FillItemText(1), "None");
    EXPECT_STREQ(ImageFormatItemText(2), "PNG");
    // Past the last item the text is empty and not null, so it can be handed on as a string.
    EXPECT_STREQ(ImageFormatItemText(3), "");
}

TEST(OptionPopups, SizesDepthsAndCompressors) {
    IntPoint size;
    // The typed number keeps its low 16 bits: 70000 - 65536 = 4464. The returned 0 is the preset
    // of a custom size.
    EXPECT_EQ(SizeOfItem(kCustomSizeItem, "70000", "480", IntRect{}, &size), 0);
    EXPECT_EQ(size.h, 4464);
    EXPECT_EQ(size.v, 480);
    // A preset without an item returns the item passed as the second argument; preset 0 is the
    // custom size whatever is passed.
    EXPECT_EQ(SizeItemOfPreset(2, 3), 3);  // 512 x 384 has no item
    EXPECT_EQ(SizeItemOfPreset(0, 3), kCustomSizeItem);

    // The reduced list has no item for 16 bits and shows it as "256", which stores 8. A depth of
    // 16 is therefore not kept through this list.
    EXPECT_EQ(DepthItemOf(true, 16, 1), 3);
    EXPECT_STREQ(DepthItemText(true, 3), "256");
    EXPECT_EQ(DepthOfItem(true, 3), 8);
    EXPECT_EQ(DepthOfItem(true, 0), 8);
    // The full list has no 24 either, but here the item passed as the last argument is returned.
    // Item 0 also differs between the two lists: 8 in the reduced one, 0 in the full one.
    EXPECT_EQ(DepthItemOf(false, 24, 2), 2);
    EXPECT_EQ(DepthOfItem(false, 0), 0);
    EXPECT_EQ(DepthItemCount(false, 0), 1);
    EXPECT_EQ(DepthItemCount(true, 0), 1);
    EXPECT_EQ(DepthItemCount(false, 32), 6);

    // Each entry has a code, whether it can be used, and a quality. Item 1 is "No compression",
    // and unusable entries get no item, so 'A' is item 2 and 'C', third in the list, is item 3.
    const std::vector<CompressorChoice> list = {
        {'A', true, 5000}, {'B', false, 100}, {'C', true, -1}};
    EXPECT_EQ(CompressorHandlerOfItem(list, 1), 0u);
    EXPECT_EQ(CompressorHandlerOfItem(list, 2), std::uint32_t{'A'});
    EXPECT_EQ(CompressorHandlerOfItem(list, 3), std::uint32_t{'C'});
    EXPECT_EQ(CompressorQualityOfItem(list, 3), -1);
    EXPECT_EQ(CompressorQualityOfItem(list, 2), 5000);
    // An item past the end gives 0, the same as "No compression".
    EXPECT_EQ(CompressorHandlerOfItem(list, 4), 0u);
    std::int32_t refused = 0;
    EXPECT_EQ(CompressorItemOf(list, 'C', &refused), 3);
    EXPECT_EQ(refused, -1);
    // 'B' is in the list but can't be used, so the choice falls back to item 1 and refused
    // receives its index, 1. For 'Z', which isn't listed at all, refused is reset to -1.
    EXPECT_EQ(CompressorItemOf(list, 'B', &refused), 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(CompressorItemOf(list, 'Z', &refused), 1);
    EXPECT_EQ(refused, -1);
    // Item 1 remains "No compression" even when the first entry of the list is unusable.
    const std::vector<CompressorChoice> firstUnusable = {{'B', false, 1}};
    EXPECT_EQ(CompressorHandlerOfItem(firstUnusable, 1), 0u);
}

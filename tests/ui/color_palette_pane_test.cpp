// The colour palette's layout, grid colours, recent colours with their transfer, and picking.
#include "ui/color_palette_pane.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "stream_test_support.h"

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr RgbColor kGreen{0, 0xFFFF, 0};

// Palettes are released through Destroy, so the smart pointer needs its own deleter.
struct PaletteDeleter {
    void operator()(K_ColorPalettePane* palette) const { palette->Destroy(); }
};
using Palette = std::unique_ptr<K_ColorPalettePane, PaletteDeleter>;

// A palette set up as the settings' new-object defaults set theirs up.
Palette SettingsPalette() {
    // Selecting white also enters it in the recent colours, so tests that start here find one used
    // cell.
    Palette palette(NewColorPalettePane(0));
    palette->SelectColor(kWhite);
    return palette;
}

std::vector<RgbColor> Recent(const K_ColorPalettePane& palette) {
    std::vector<RgbColor> colours;
    for (std::int32_t i = 0; i < kRecentColourCells; ++i)
        colours.push_back(palette.RecentColourAt(i));
    return colours;
}

// Fills the list up to the full number of cells with the empty marker, so a comparison also proves
// that the unused cells are untouched.
std::vector<RgbColor> Cells(std::initializer_list<RgbColor> first) {
    std::vector<RgbColor> colours(first);
    colours.resize(kRecentColourCells, kEmptyColourCell);
    return colours;
}

TEST(ColorPalettePaneTest, GridColoursOfBothLayouts) {
    Palette palette(NewColorPalettePane(0));
    struct Case {
        std::int32_t depth, column, row;
        RgbColor colour;
    } cases[] = {
        {32, 0, 0, kBlack},
        {32, 35, 5, kWhite},
        {32, 1, 0, {0x4000, 0, 0}},
        {32, 6, 3, {0, 0x4000, 0xC000}},
        {32, 35, 6, {65520, 65520, 65520}},
        {32, 17, 7, {65520, 0, 0}},
        {32, 18, 8, {3449, 0xFFFF, 3449}},
        {32, 0, 10, {0, 10922, 10922}},
        {32, 7, 10, {18724, 0xFFFF, 0xFFFF}},
        {32, 35, 10, {0xFFFF, 0xFFFF, 56172}},
        {1, 15, 0, kWhite},
        {1, 1, 0, {4369, 4369, 4369}},
    };
    for (const Case& c : cases) {
        // The depth decides the grid, so the layout is chosen before a colour is asked for: the
        // last column of the top row is 35 at depth 32 but 15 at depth 1.
        palette->ChooseGridLayout(c.depth);
        // Steps are divided before they are multiplied, which shows in the greys: 65535 / 35 =
        // 1872, and 35 * 1872 = 65520, just under full white. With 15 steps the division is exact,
        // 4369 each, and the last cell is true white.
        EXPECT_EQ(palette->GetGridColor(c.column, c.row), c.colour)
            << c.depth << " " << c.column << "," << c.row;
    }
}

TEST(ColorPalettePaneTest, LayoutOfTheFrameAndItsParts) {
    Palette palette(NewColorPalettePane(0));
    IntRect frame;
    palette->ChooseGridLayout(32);
    palette->LayOut(&frame, 0);
    EXPECT_EQ(frame, (IntRect{0, 0, 303, 143}));
    EXPECT_EQ(palette->SwatchRect(), (IntRect{8, 4, 48, 44}));
    // The recent area is 240 by 32 pixels, which holds its thirty cells of 16 by 16 as two rows of
    // fifteen.
    EXPECT_EQ(palette->RecentRect(), (IntRect{55, 8, 295, 40}));
    // Cells are 8 pixels apart and the last pixel is left off: 36 columns give 36 * 8 - 1 = 287
    // across, and 11 rows give 11 * 8 - 1 = 87 down.
    EXPECT_EQ(palette->GridRect(), (IntRect{8, 48, 295, 135}));
    palette->LayOut(&frame, 4);
    // An inset of 4 takes 5 pixels off the frame in both directions.
    EXPECT_EQ(frame, (IntRect{0, 0, 298, 138}));
    palette->ChooseGridLayout(1);
    palette->LayOut(&frame, 0);
    EXPECT_EQ(palette->GridRect(), (IntRect{8, 48, 295, 96}));
    // Both grids fill the same width: 16 cells of 18 pixels here, 36 cells of 8 in the larger one.
    EXPECT_EQ(palette->GridColumns() * palette->GridCellWidth(), 288);
}

TEST(ColorPalettePaneTest, RecentColoursAreMostRecentFirstWithoutRepeats) {
    Palette palette = SettingsPalette();
    EXPECT_EQ(Recent(*palette), Cells({kWhite}));
    EXPECT_EQ(palette->GetFirstColor(), kWhite);
    EXPECT_EQ(palette->ColorCount(), 1);
    // Selecting red twice in a row must leave one entry, so three colours show after these calls.
    palette->SelectColor(kRed);
    palette->SelectColor(kRed);
    palette->SelectColor(kGreen);
    EXPECT_EQ(Recent(*palette), Cells({kGreen, kRed, kWhite}));
    EXPECT_EQ(palette->CurrentColor(), kGreen);
    // Thirty-one different colours: the oldest drops off the end.
    for (std::uint16_t i = 0; i < 31; ++i)
        palette->SelectColor(RgbColor{i, i, i});
    // Cell i now holds 30 - i. The colour 0 was the thirty-first newest and fell out, after white,
    // red and green.
    EXPECT_EQ(palette->RecentColourAt(0), (RgbColor{30, 30, 30}));
    EXPECT_EQ(palette->RecentColourAt(29), (RgbColor{1, 1, 1}));
}

TEST(ColorPalettePaneTest, TransferWritesTheCountAndPackedColours) {
    Palette palette(NewColorPalettePane(0));
    palette->SelectColor(kWhite);
    palette->SelectColor(kRed);
    std::int32_t result = -1;
    const Bytes written =
        WriteBytes([&](K_Stream* stream) { return palette->TransferColors(stream); }, &result);
    EXPECT_EQ(result, 0);
    // A 16-bit big-endian count comes first, then four bytes for each colour: a zero and the high
    // bytes of red, green and blue. The newest colour, red, leads.
    EXPECT_EQ(written, (Bytes{0x00, 0x02, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}));

    // Read into a palette that holds green and blue: the cells from the count on stay.
    Palette copy(NewColorPalettePane(0));
    // The last selected colour is the first cell, so before reading the cells are {1, 1, 1},
    // green, blue. Two records replace the first two and blue stays in the third.
    for (const RgbColor& c : {RgbColor{0, 0, 0xFF00}, RgbColor{0, 0xFF00, 0}, RgbColor{1, 1, 1}})
        copy->SelectColor(c);
    ASSERT_EQ(ReadBytes(written, [&](K_Stream* s) { return copy->TransferColors(s); }), 0);
    // Only the high byte of a channel is stored, so 0xFFFF comes back as 0xFF00.
    EXPECT_EQ(Recent(*copy), Cells({{0xFF00, 0, 0}, {0xFF00, 0xFF00, 0xFF00}, {0, 0, 0xFF00}}));
}

TEST(ColorPalettePaneTest, ReadingOddCounts) {
    // A negative count reads nothing.
    Palette palette = SettingsPalette();
    // A record follows the count so that a transfer that ignored the sign would change the first
    // cell.
    const Bytes negative = Join({Be16(-1), Be32(0x00FF0000)});
    ASSERT_EQ(ReadBytes(negative, [&](K_Stream* s) { return palette->TransferColors(s); }), 0);
    EXPECT_EQ(Recent(*palette), Cells({kWhite}));

    // Forty records: thirty kept, the rest read and dropped, the stream after the fortieth.
    Bytes forty = Be16(40);
    for (std::int32_t i = 0; i < 40; ++i) {
        // The loop number lands in the red byte, so each record can be told apart: record 29 reads
        // back as red 29 << 8.
        const Bytes record = Be32(i << 16);
        forty.insert(forty.end(), record.begin(), record.end());
    }
    // One more byte after the records shows that the transfer stops in the right place and not
    // merely at the end of the data.
    forty.push_back(0x7E);
    std::int32_t position = -1;
    ASSERT_EQ(ReadBytes(forty,
                        [&](K_Stream* s) {
                            const std::int32_t r = palette->TransferColors(s);
                            position = s->Position();
                            return r;
                        }),
              0);
    // The surplus records must be consumed too, or whatever follows in the stream would be read
    // from the wrong place.
    EXPECT_EQ(position, 2 + 40 * 4);
    EXPECT_EQ(palette->RecentColourAt(29), (RgbColor{29 << 8, 0, 0}));

    // A short stream fails, keeping the cells read before the failure.
    Palette shortRead = SettingsPalette();
    // The count promises three colours, but after one whole record only two bytes remain, so the
    // second read fails. The first record has already replaced white.
    const Bytes cut = Join({Be16(3), Be32(0x00FF0000), Be16(0)});
    EXPECT_NE(ReadBytes(cut, [&](K_Stream* s) { return shortRead->TransferColors(s); }), 0);
    EXPECT_EQ(Recent(*shortRead), Cells({{0xFF00, 0, 0}}));
}

TEST(ColorPalettePaneTest, PointerZonesAndPicks) {
    Palette palette = SettingsPalette();
    palette->SelectColor(kRed);  // recent: red, white
    IntRect frame;
    palette->LayOut(&frame, 0);
    struct Case {
        std::int32_t h, v;
        std::int32_t zone, column, row;
        // For a grid cell the highlight starts one pixel above and left of it. Column 17 begins at
        // 8 + 17 * 8 = 144 and row 7 at 48 + 7 * 8 = 104, which gives 143, 103, 152, 112.
        IntRect highlight;
        // The answer expected from ApplyPick, 1 when a colour was taken and 0 when none was; -1
        // means that it is not called.
        std::int32_t picked;
        RgbColor colour;
    } cases[] = {
        {72, 10, kPaletteZoneRecent, 1, 0, {71, 8, 87, 24}, 1, kWhite},
        {148, 108, kPaletteZoneGrid, 17, 7, {143, 103, 152, 112}, 1, {65520, 0, 0}},
        {8, 48, kPaletteZoneGrid, 0, 0, {7, 47, 16, 56}, 1, kBlack},
        {100, 30, kPaletteZoneNone, 0, 0, {}, 0, kRed},  // an empty recent cell
        {300, 2, kPaletteZoneNone, 0, 0, {}, 0, kRed},
        // The swatch asks the system chooser, which a test does not open.
        {20, 20, kPaletteZoneSwatch, 0, 0, {8, 4, 48, 44}, -1, kRed},
    };
    for (const Case& c : cases) {
        // Earlier cases change the current colour, so it goes back to red first; a case that picks
        // nothing must still find red.
        palette->SetCurrentColor(kRed);
        // Tracking alone fills in zone, cell and highlight; ApplyPick then turns them into the
        // current colour.
        palette->TrackPointer(c.h, c.v, 1);
        EXPECT_EQ(palette->PickZone(), c.zone) << c.h << "," << c.v;
        EXPECT_EQ(palette->PickColumn(), c.column) << c.h << "," << c.v;
        EXPECT_EQ(palette->PickRow(), c.row) << c.h << "," << c.v;
        EXPECT_EQ(palette->Highlight(), c.highlight) << c.h << "," << c.v;
        if (c.picked >= 0) {
            EXPECT_EQ(palette->ApplyPick(), c.picked) << c.h << "," << c.v;
        }
        EXPECT_EQ(palette->CurrentColor(), c.colour) << c.h << "," << c.v;
    }
    // With the button up only the zone follows the pointer.
    palette->TrackPointer(148, 108, 1);
    palette->TrackPointer(20, 20, 0);
    EXPECT_EQ(palette->PickZone(), kPaletteZoneSwatch);
    // The column is left from the press at 148, 108: (148 - 8) / 8 = 17.
    EXPECT_EQ(palette->PickColumn(), 17);
}

TEST(ColorPalettePaneTest, ScriptedPickGoesFirstAmongTheRecentColours) {
    Palette palette = SettingsPalette();
    // The script answers in place of the system's colour chooser, so nothing opens and waits. It
    // returns 1 for a choice and 0 for a cancel.
    SetColourPickerScript([](RgbColor* colour) -> std::int32_t {
        *colour = RgbColor{0, 0, 0xFFFF};
        return 1;
    });
    RgbColor colour = kRed;
    EXPECT_EQ(palette->PopUpPicker(10, 10, &colour), 1);
    EXPECT_EQ(colour, (RgbColor{0, 0, 0xFFFF}));
    EXPECT_EQ(palette->GetFirstColor(), colour);
    SetColourPickerScript([](RgbColor*) -> std::int32_t { return 0; });
    colour = kRed;
    // After a cancel both the caller's colour and the list of recent colours stay as they were.
    EXPECT_EQ(palette->PopUpPicker(10, 10, &colour), 0);
    EXPECT_EQ(colour, kRed);
    EXPECT_EQ(palette->GetFirstColor(), (RgbColor{0, 0, 0xFFFF}));
    // The script outlasts the palette, so it is removed for the tests that follow.
    SetColourPickerScript(nullptr);
}

}  // namespace

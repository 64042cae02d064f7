// The Preferences fields: ranges, texts that do not parse, coordinates past 16.16, the film
// format typed over and the aspect preview.
#include "app/preferences_fields.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/settings.h"

// Passes typed texts to the functions that turn Preferences fields into stored values, without
// opening a window. A refused text must leave the earlier value alone, so the tests set a known
// value first and look at it again afterwards. The remaining tests cover the film aspect and its
// preview, the pairing of pop-up items with stored codes, and the choice between the two size
// fields.
TEST(PreferencesFields, RangedFieldsKeepTheOldValueOutsideTheirRangeOrUnparsed) {
    struct Case {
        const char* text;
        std::int32_t minimum, maximum;
        bool stored;
    };
    // Most rows lie at or just past the end of a range. " 0x20 " shows that spaces around a number
    // and hexadecimal are accepted, "12abc" that anything left after the number is not, and the
    // last row does not fit 32 bits.
    const Case cases[] = {
        {"19", kFilmWidthMinimum, kFilmWidthMaximum, false},
        {"20", kFilmWidthMinimum, kFilmWidthMaximum, true},
        {"226", kFilmWidthMinimum, kFilmWidthMaximum, false},
        {"15", kLensMinimum, kLensMaximum, false},
        {"500", kLensMinimum, kLensMaximum, false},
        {"499", kLensMinimum, kLensMaximum, true},
        {"2", kSidesMinimum, kSidesMaximum, false},
        {"64", kSidesMinimum, kSidesMaximum, false},
        {"1", kLevelsMinimum, kLevelsMaximum, false},
        {"64", kLevelsMinimum, kLevelsMaximum, false},
        {" 0x20 ", kFilmWidthMinimum, kFilmWidthMaximum, true},
        {"abc", 0, 1000, false},
        {"12abc", 0, 1000, false},
        {"", 0, 1000, false},
        {"99999999999", 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int16_t value = 35;
        EXPECT_EQ(StoreRangedField(c.text, c.minimum, c.maximum, &value), c.stored);
        if (!c.stored) {
            EXPECT_EQ(value, 35);
        }
    }
}

TEST(PreferencesFields, CoordinatesAreRefusedPast16Dot16) {
    Fixed value = 0x10000;
    EXPECT_TRUE(StoreCoordinateField("1.5", &value));
    // 1.5 is 0x10000 for the one plus 0x8000 for the half.
    EXPECT_EQ(value, 0x18000);
    EXPECT_TRUE(StoreCoordinateField("-32768", &value));
    EXPECT_EQ(value, static_cast<Fixed>(-32768 * 65536));
    // The accepted texts above changed the value, so it is set again before the refusals.
    value = 0x10000;
    // 32768 and -32769 are the first whole numbers outside 16.16 on either side. "1e400" is too
    // large even for a double, and "nan" is a text that number parsers may accept.
    for (const char* text : {"40000", "32768", "-32769", "abc", "1e400", "nan"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(StoreCoordinateField(text, &value));
        EXPECT_EQ(value, 0x10000);
    }
}

TEST(PreferencesFields, AFilmFormatTypedOverBecomesCustom) {
    IntPoint formatAspect;
    FilmFormatAspect(1, &formatAspect);
    char h[16];
    char v[16];
    std::snprintf(h, sizeof h, "%i", formatAspect.h);
    std::snprintf(v, sizeof v, "%i", formatAspect.v);
    IntPoint aspect{};
    EXPECT_EQ(ResolveFilmFormat(1, h, v, &aspect), 1);
    EXPECT_EQ(aspect, formatAspect);
    IntPoint other;
    FilmFormatAspect(2, &other);
    std::snprintf(h, sizeof h, "%i", other.h);
    std::snprintf(v, sizeof v, "%i", other.v);
    // The texts now match format 2, but the answer is 0, "Custom", not 2: they are compared with
    // the chosen format only.
    EXPECT_EQ(ResolveFilmFormat(1, h, v, &aspect), 0);
    EXPECT_EQ(aspect, other);
}

TEST(PreferencesFields, ThePreviewKeepsTheProportionCentred) {
    const IntRect box{172, 65, 248, 141};  // 76 square
    // At 2:1 the full width of 76 gives a height of 38. The remaining 38 is split into 19 above
    // and 19 below, so the top is 65 + 19 = 84 and the bottom 122.
    EXPECT_EQ(AspectPreviewRect(box, 2, 1), (IntRect{172, 84, 248, 122}));
    EXPECT_EQ(AspectPreviewRect(box, 1, 2), (IntRect{191, 65, 229, 141}));
    // A zero in the proportion gives the whole box.
    EXPECT_EQ(AspectPreviewRect(box, 0, 2), box);
}

TEST(PreferencesFields, PopUpItemsStandForTheirModesAndUnits) {
    // Shading items 1 to 3 are modes 3, 1, 2; drawing items are 4, 1, 2; unknown modes have none.
    for (std::int32_t item = 1; item <= 3; ++item) {
        EXPECT_EQ(ShadingItemOfMode(ShadingModeOfItem(item)), item);
        EXPECT_EQ(DrawingItemOfMode(DrawingModeOfItem(item)), item);
    }
    EXPECT_EQ(ShadingModeOfItem(1), 3u);
    EXPECT_EQ(DrawingModeOfItem(1), 4u);
    // 0 means that no item stands for the mode, as items count from 1.
    EXPECT_EQ(ShadingItemOfMode(7), 0);
    EXPECT_EQ(DrawingModeOfItem(0), 0u);
    // Point and Pica are swapped against their codes; codes without an item show "Custom".
    struct Case {
        std::int32_t code, item;
        const char* text;
        const char* symbol;
    };
    const Case cases[] = {{1, 1, "Inch", "in"},        {9, 10, "Pica", "p"},
                          {10, 9, "Point", "pt"},      {11, 11, "Angstrom", "\x8F"},
                          {0, 13, "Custom", "Custom"}, {40, 13, "Custom", "Custom"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UnitItemOfCode(c.code), c.item);
        EXPECT_STREQ(UnitItemText(c.item), c.text);
        EXPECT_STREQ(UnitSymbolOfCode(c.code), c.symbol);
    }
    // Item 9 is "Point", whose code is 10, so item and code must not be used for each other.
    EXPECT_EQ(UnitCodeOfItem(9), 10);
    EXPECT_EQ(UnitCodeOfItem(13), 0);
}

TEST(PreferencesFields, TheModelUnitSizeComesFromTheFieldTypedOver) {
    const char* size = "2.000000";
    const char* world = "131072.000000";
    // Each field is passed as typed and as first shown; equal texts mean it was not touched, and
    // the last argument, the present size, is kept.
    EXPECT_EQ(ResolveModelUnitSize(size, size, world, world, 2.0), 2.0);
    EXPECT_EQ(ResolveModelUnitSize("3", size, world, world, 2.0), 3.0);
    // Only the world size was changed, and 65536 / 65536 gives a unit size of 1.
    EXPECT_EQ(ResolveModelUnitSize(size, size, "65536", world, 2.0), 1.0);
    // "Size:" wins over "World:"; a size that does not parse or is not positive is refused.
    EXPECT_EQ(ResolveModelUnitSize("4", size, "65536", world, 2.0), 4.0);
    EXPECT_EQ(ResolveModelUnitSize("abc", size, world, world, 2.0), 2.0);
    EXPECT_EQ(ResolveModelUnitSize("0", size, "-1", world, 2.0), 2.0);
}

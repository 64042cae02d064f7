// NumberFormat: the texts of values in every unit form, with offset, factor and sign.
#include "design/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text NumberFormat makes from a Fixed value. Most cases sit in one table, where each
// row sets unit, style and factor on a fresh format and compares the result. Separate tests cover
// a named unit, the offset, the extremes of the Fixed range and the cutting and copying of unit
// names. Each expected text starts with a space or a minus sign.
struct FormatCase {
    const char* what;
    Fixed value;
    std::int32_t unit;
    std::uint8_t style;
    Fixed factor;
    const char* expected;
};

// The cast cuts toward zero: 0.1 gives 6553.6 and becomes 6553, which is the 0x1999 used in the
// table.
constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

// FormatValue is given no buffer size, so the array must have kFormattedValueSize characters.
std::string Format(const NumberFormat& format, Fixed value) {
    char text[kFormattedValueSize];
    format.FormatValue(value, text);
    return text;
}

TEST(NumberFormatTest, FormatsValuesInEachUnitForm) {
    // Style 1 picks a fitting prefix: 1500 m becomes 1.5km and 0.5 m becomes 500mm, but 50 cm
    // stays. Inches turn into tenths of feet, so 30 / 12 is 2.5 feet, or 25q.
    const FormatCase cases[] = {
        {"zero, promoted", 0, kUnitMetre, 1, kFixedOne, " 0"},
        {"zero, plain", 0, kUnitMetre, 0, kFixedOne, " 0m"},
        {"0.1 rounds its final 9 up", 0x1999, kUnitMetre, 0, kFixedOne, " 0.1m"},
        {"kilometres", F(1500), kUnitMetre, 1, kFixedOne, " 1.5km"},
        {"fifth digit cut", F(1234.5678), kUnitMetre, 1, kFixedOne, " 1.2345km"},
        {"millimetres", F(0.5), kUnitMetre, 1, kFixedOne, " 500mm"},
        {"centimetres promoted", F(150), kUnitCentimetre, 1, kFixedOne, " 1.5m"},
        {"centimetres kept", F(50), kUnitCentimetre, 1, kFixedOne, " 50cm"},
        {"points to picas", F(15.5), kUnitPoint, 1, kFixedOne, " 2p3.5"},
        {"whole picas", F(12), kUnitPoint, 1, kFixedOne, " 2p"},
        {"zero points", 0, kUnitPoint, 1, kFixedOne, " 0"},
        {"picas with points", F(2.5), kUnitPica, 1, kFixedOne, " 2p3"},
        {"inches in tenths of feet", F(30), kUnitInch, 1, kFixedOne, " 25q"},
        {"a few inches", F(6), kUnitInch, 1, kFixedOne, " 5q"},
        {"a foot of inches", F(12), kUnitInch, 1, kFixedOne, " 10q"},
        {"no inches", 0, kUnitInch, 1, kFixedOne, " 0"},
        {"negative factor", F(-2), kUnitMetre, 1, -kFixedOne, " 2m"},
        {"angle", F(-90), kUnitDegree, 0, kFixedOne, "-90\xB0"},
        {"angstroms", F(3), kUnitAngstrom, 0, kFixedOne, " 3\x8F"},
        {"parsecs", F(2), kUnitParsec, 0, kFixedOne, " 2pc"},
        {"whole factor carries the fraction", F(1.75), kUnitNone, 0, F(4), " 7"},
        {"fractional factor", F(10), kUnitNone, 0, F(0.25), " 2.5"},
        {"unknown unit prints plain", F(3), 40, 1, kFixedOne, " 3"},
    };
    for (const FormatCase& c : cases) {
        NumberFormat format;
        format.Init();
        format.SetUnit(c.unit);
        format.SetStyle(c.style);
        format.SetFactor(c.factor);
        EXPECT_EQ(Format(format, c.value), c.expected) << c.what;
    }
}

TEST(NumberFormatTest, PercentagesUseTheUnitNameAndFactor) {
    NumberFormat format;
    format.Init();
    format.SetUnit(kUnitNamed);
    format.SetStyle(0);
    // The factor is applied before printing, so 1.0 times 100 reads as 100%.
    format.SetFactor(F(100));
    format.SetUnitName("%");
    EXPECT_EQ(Format(format, kFixedOne), " 100%");
}

TEST(NumberFormatTest, TheOffsetCountsFromTheOrigin) {
    NumberFormat format;
    format.Init();
    // The offset is subtracted from the value, 7 - 10 giving -3. Unit and style stay as Init
    // leaves them: metres, with a bare zero.
    format.SetOffset(F(10));
    EXPECT_EQ(Format(format, F(7)), "-3m");
    EXPECT_EQ(Format(format, F(10)), " 0");
}

TEST(NumberFormatTest, ExtremeValuesAndFactorsStayWithinTheBuffer) {
    NumberFormat format;
    format.Init();
    format.SetStyle(0);
    format.SetFactor(0x7FFFFFFF);
    // The difference is -4294967295 raw steps, about -65536, too wide for a signed 32-bit number,
    // so the arithmetic has to be wider. Times nearly 32768 it gives -2147483646.5.
    format.SetOffset(0x7FFFFFFF);
    // The widest difference times the largest factors: integer parts of 31 bits.
    EXPECT_EQ(Format(format, static_cast<Fixed>(0x80000000u)), "-2147483646.5m");
    format.SetFactor(static_cast<Fixed>(0x80000000u));
    EXPECT_EQ(Format(format, static_cast<Fixed>(0x80000000u)), " 2147483647.5m");
    format.SetStyle(1);
    // Prefix 1 means the value already counts kilometres, so 2147483647.5 km is about 2.1474
    // million million metres, hence T.
    format.SetPrefix(1);
    EXPECT_EQ(Format(format, static_cast<Fixed>(0x80000000u)), " 2.1474Tm");
}

TEST(NumberFormatTest, UnitNamesKeepSevenCharacters) {
    NumberFormat format;
    format.Init();
    format.SetUnitName("abcdefghij");
    char name[kUnitNameSize];
    format.GetUnitName(name, kUnitNameSize);
    EXPECT_STREQ(name, "abcdefg");
    char small[4];
    // The size includes the terminator, so 4 leaves room for three letters.
    format.GetUnitName(small, 4);
    EXPECT_STREQ(small, "abc");

    NumberFormat copy;
    copy.Init();
    format.SetUnit(kUnitNamed);
    format.SetPrefix(1);
    format.SetStyle(0);
    // The result shows that unit, prefix, style and the shortened name all come across: "k" is the
    // prefix and the seven letters follow it.
    copy.Copy(format);
    EXPECT_EQ(Format(copy, F(2)), " 2kabcdefg");
}

}  // namespace

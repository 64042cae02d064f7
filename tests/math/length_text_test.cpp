/*
 * Checks the conversion between 16.16 lengths and text in both directions: FormatLength and
 * FixedToText write, ParseLength and NextLengthToken read. Tables of cases drive the larger tests,
 * with Format wrapping FormatLength so that its result compares as a string. A round trip then
 * ties the two directions together.
 */
#include "math/length_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

std::string Format(Fixed value, std::int32_t kind) {
    char buffer[kLengthTextSize];
    // The non-zero fill makes the text end only where FormatLength itself writes a terminator; a
    // cleared buffer would hide a missing one.
    std::memset(buffer, 'x', sizeof buffer);
    FormatLength(buffer, value, kind);
    return buffer;
}

}  // namespace

TEST(LengthText, FormatsFeetInchesAndFractions) {
    struct Case {
        Fixed value;
        std::int32_t kind;
        const char* text;
    };
    // The first character is the sign place, a space or a minus. Zero inches are left out before a
    // fraction (2'1/32") but written after bare feet (1'0"). One 32nd is 0x0800 units, so 0x07F0
    // falls 16 units short of it.
    const Case cases[] = {
        {0, 1, " 0\""},
        {F(-4), 1, "-4\""},
        {F(15.5), 1, " 1'3 1/2\""},
        {F(12), 1, " 1'0\""},
        {F(0.75), 1, " 3/4\""},
        {F(24.03125), 1, " 2'1/32\""},
        {F(3) + 0x07F0, 1, " 3 1/32\""},  // noise below a 32nd is carried up
        {F(3) + 0x0070, 1, " 3\""},       // and noise above a whole inch dropped
        {F(3) + 6553, 1, " 3.0998\""},    // no whole number of 32nds: decimals
        {F(3) + 6553, 0x11, " 3.0999\""},
        {F(0.5), 0x11, " .5000\""},
        {F(100), 2, " 2.5405"},
        {F(1), 4, " 1.0000r"},
        {F(-1), 8, "-57.2957\x92"},
        {F(5), 7, " "},
        {static_cast<Fixed>(0x80000000u), 1, "-2730'8\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.kind), c.text) << c.value;
}

TEST(LengthText, ParsesFeetAndInches) {
    struct Case {
        const char* text;
        std::int32_t mode;
        std::int32_t ok;
        Fixed value;
    };
    // In mode 1 a bare number counts as feet, so 5 gives 60, while a number after the foot mark
    // counts as inches. In mode 2 the number is taken as it stands and both marks are refused.
    const Case cases[] = {
        {"5'6", 1, 1, F(66)},
        {"5'6\"", 1, 1, F(66)},
        {"6\"", 1, 1, F(6)},
        {"5", 1, 1, F(60)},
        {"1.5'", 1, 1, F(18)},
        {"3.25\"", 1, 1, F(3.25)},
        {"  -3/4\"", 1, 1, F(-0.75)},
        {"3 1/2\"", 1, 1, F(3.5)},  // a mixed number
        {" 1'3 1/2\"", 1, 1, F(15.5)},
        {"+2'", 1, 1, F(24)},
        {"12", 2, 1, F(12)},
        {"-2.5", 2, 1, F(-2.5)},
        {"+-1", 1, 0, 0},
        {"1'2'", 1, 0, 0},
        {"'", 1, 0, 0},
        {"\"", 1, 0, 0},
        {"1'", 2, 0, 0},
        {"1\"", 2, 0, 0},
        {"40000", 1, 0, 0},
        {"3000'", 1, 0, 0},     // 36000 inches: beyond the range
        {"2730'8\"", 1, 0, 0},  // 32768 inches: just beyond
        {"2730'7\"", 1, 1, F(32767)},
        {"1/0\"", 1, 0, 0},  // a zero denominator
        {"1/\"", 1, 0, 0},
        {"/4", 1, 0, 0},
        {"5x", 1, 0, 0},
        {"99999999999999999999'", 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A refused text must leave the output alone, which this marker value shows.
        Fixed out = 12345;
        EXPECT_EQ(ParseLength(c.text, &out, c.mode), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 12345) << c.text;
    }
    Fixed out;
    ASSERT_EQ(ParseLength("3.05\"", &out, 1), 1);
    EXPECT_NEAR(out, F(3.05), 1);

    // Long texts are read in one pass.
    std::string many;
    for (int i = 0; i < 200000; ++i)
        many += "1 ";
    // The expected 13 is 12 + 1, one foot and one inch, not the sum of the 200000 ones.
    EXPECT_EQ(ParseLength(many.c_str(), &out, 1), 1);
    EXPECT_EQ(out, F(13));
}

TEST(LengthText, FormattedLengthsReadBack) {
    // Each value is a whole number of 32nds, which kind 1 writes exactly, so no tolerance is
    // needed.
    for (const double inches : {0.0, 0.5, 11.0, 15.5, 100.25, 1234.75, 3.0 / 32}) {
        const std::string text = Format(F(inches), 1);
        Fixed out;
        ASSERT_EQ(ParseLength(text.c_str(), &out, 1), 1) << text;
        EXPECT_EQ(out, F(inches)) << text;
    }
}

TEST(LengthText, Tokens) {
    const char* cursor = " 3.25 / 7/2 '";
    std::int32_t whole = -1, fraction = -1;
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), kLengthTokenNumber);
    EXPECT_EQ(whole, 3);
    EXPECT_EQ(fraction, 0x4000);
    // A slash token also carries the number after it, here 7.
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), '/');
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), '/');
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), '\'');
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), kLengthTokenEnd);

    // At the start of a text, 7/2 is folded into one number: 3 and 0x8000.
    cursor = "7/2";
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), kLengthTokenNumber);
    EXPECT_EQ(whole, 3);
    EXPECT_EQ(fraction, 0x8000);
    cursor = "?";
    EXPECT_EQ(NextLengthToken(&cursor, &whole, &fraction), kLengthTokenInvalid);
}

TEST(LengthText, FixedToTextWritesFourDecimals) {
    struct Case {
        Fixed value;
        const char* text;
    };
    // F(-3.0001) is -196614 units, about -3.00009, so the text -3.0000 shows that further digits
    // are cut off, not rounded.
    const Case cases[] = {
        {F(1.5), "1.5000"}, {F(-0.25), "-0.2500"}, {F(-3.0001), "-3.0000"}, {0, "0.0000"}};
    for (const Case& c : cases) {
        std::uint8_t text[16] = {};
        FixedToText(c.value, text);
        // The first byte holds the length and the characters follow it.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
    }
}

TEST(LengthText, AnyTextIsReadWithoutHarm) {
    const char alphabet[] = "0123456789'\"+-./ x";
    std::uint64_t state = 99;
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top four bits give a length of 0 to 15.
        const int length = static_cast<int>(state >> 60);
        for (int k = 0; k < length; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            text += alphabet[(state >> 33) % (sizeof alphabet - 1)];
        }
        Fixed out = 0;
        const std::int32_t ok = ParseLength(text.c_str(), &out, 1 + i % 2);
        EXPECT_TRUE(ok == 0 || ok == 1) << text;
    }
}

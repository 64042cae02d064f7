/*
 * Pins down the 16.16 fixed-point arithmetic bit for bit, including how it rounds, wraps and
 * reports overflow. Besides their results, the operations report through the globals gFixedStatus
 * and gFixedHighWord, so the checks read these before another operation can overwrite them. Some
 * tests set the globals to odd values first, to show whether an operation writes them or leaves
 * them alone. Tables cover the edge cases, and seeded random sweeps compare products with
 * ReferenceMul and quotients with floating-point division.
 */
#include "math/fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// The value must fit 16.16, from -32768 to just under 32768, or the conversion is undefined.
// F(1.5) is 0x18000.
constexpr Fixed F(double v) {
    return static_cast<Fixed>(v * 65536.0);
}

// What one product must leave behind: the returned value and the two globals.
struct Expected {
    Fixed result;
    std::int32_t status;
    std::int32_t highWord;
};

// The product with 16-bit partial products, as the arithmetic is defined: the reference the
// 64-bit implementation must match bit for bit.
Expected ReferenceMul(Fixed a, Fixed b) {
    if (a == 0 || b == 0) return {0, 0, 0};
    // A factor of 1.0 skips the arithmetic, so the high word is 0 here and not the integer part of
    // the other factor.
    if (a == 0x10000) return {b, 0, 0};
    if (b == 0x10000) return {a, 0, 0};
    // Negating as unsigned gives the smallest value the magnitude 0x80000000, where a signed
    // negation would overflow.
    const std::uint32_t x = a < 0 ? 0u - static_cast<std::uint32_t>(a) : a;
    const std::uint32_t y = b < 0 ? 0u - static_cast<std::uint32_t>(b) : b;
    const std::uint32_t xh = x >> 16, xl = x & 0xFFFF, yh = y >> 16, yl = y & 0xFFFF;
    const std::uint32_t hh = xh * yh, ll = xl * yl;
    // Bit 15 of the low product rounds a half up: 1 * 0x8000 has ll = 0x8000, which makes mid 1.
    // The sum fits 32 bits because neither magnitude exceeds 0x80000000.
    const std::uint32_t mid = xh * yl + xl * yh + (ll >> 16) + ((ll >> 15) & 1);
    // For 1.5 * 1.5, hh is 1 and mid is 0x14000, so the magnitude is 0x24000 (2.25) and the
    // integer part 1 + 1 = 2. Bits of hh above the low 16 are shifted out, which is how a product
    // wraps.
    std::uint32_t magnitude = (hh << 16) + mid;
    std::int32_t integer = static_cast<std::int32_t>(hh + (mid >> 16));
    // Tested before the sign is applied, so -256.0 * 128.0 has status 1 although -32768.0 itself
    // would fit.
    const std::int32_t status = integer > 32767 ? 1 : 0;
    if ((a < 0) != (b < 0)) {
        magnitude = 0u - magnitude;
        integer = -integer;
    }
    return {static_cast<Fixed>(magnitude), status, integer};
}

}  // namespace

TEST(FixedArithmetic, ProductsRoundAndReportOverflow) {
    struct Case {
        Fixed a, b;
        Fixed result;
        std::int32_t status, highWord;
    };
    // 256.0 * 256.0 is 65536.0, or 2^32 in fixed-point units: the low 32 bits are 0, and only the
    // high word and the status show what was lost.
    const Case cases[] = {
        {F(1.0), F(32767.0), F(32767.0), 0, 0},  // the 1.0 short cut leaves the globals at 0
        {F(1.5), F(1.5), F(2.25), 0, 2},
        {F(256.0), F(256.0), 0, 1, 65536},
        {F(-256.0), F(256.0), 0, 1, -65536},
        {F(256.0), F(-256.0), 0, 1, -65536},
        {F(-1.5), F(-1.5), F(2.25), 0, 2},
        {1, 0x8000, 1, 0, 0},    // half a unit rounds up on the magnitude
        {-1, 0x8000, -1, 0, 0},  // and the sign follows
        {1, 0x7FFF, 0, 0, 0},
        {0, F(5.0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is no expected value in the table, so a global the product fails to write is noticed.
        gFixedStatus = 99;
        gFixedHighWord = 99;
        EXPECT_EQ(FixedMul(c.a, c.b), c.result) << c.a << " * " << c.b;
        EXPECT_EQ(gFixedStatus, c.status) << c.a << " * " << c.b;
        EXPECT_EQ(gFixedHighWord, c.highWord) << c.a << " * " << c.b;
        EXPECT_EQ(gFixedMulProc(c.a, c.b), c.result);
    }
}

TEST(FixedArithmetic, ProductMatchesThePartialProductDefinitionBitForBit) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> small(-0x2000000, 0x2000000);
    const Fixed edges[] = {
        std::numeric_limits<std::int32_t>::min(), -1, 1, 0x7FFFFFFF, 0xFFFF, 0x10001, -0x10000};
    for (std::int32_t i = 0; i < 20000; ++i) {
        // The first 49 rounds pair each of the seven edge values with each other and itself: i = 9
        // takes edges[2] and edges[1]. After that `a` alternates between the whole range and
        // -512.0 to 512.0, while `b` keeps to the smaller range.
        const Fixed a = i < 49 ? edges[i % 7] : (i % 2 ? any(random) : small(random));
        const Fixed b = i < 49 ? edges[i / 7] : small(random);
        const Expected want = ReferenceMul(a, b);
        ASSERT_EQ(FixedMul(a, b), want.result) << a << " * " << b;
        ASSERT_EQ(gFixedStatus, want.status) << a << " * " << b;
        ASSERT_EQ(gFixedHighWord, want.highWord) << a << " * " << b;
        if (a != 0x10000 && b != 0x10000) {
            ASSERT_EQ(static_cast<Fixed>(FixedMulWide(a, b)), want.result) << a << " * " << b;
        }
    }
}

TEST(FixedArithmetic, WideProductKeepsWhatWrapsAway) {
    EXPECT_EQ(FixedMulWide(F(256.0), F(256.0)), std::int64_t{65536} << 16);
    // The operands may be wider than 32 bits: (-2^32 + 1) * 2^32 divided by 2^16 is -2^48 + 2^16.
    EXPECT_EQ(FixedMulWide(-(std::int64_t{1} << 32) + 1, std::int64_t{1} << 32),
              -((std::int64_t{1} << 48) - (std::int64_t{1} << 16)));
    EXPECT_EQ(FixedMulWide(-1, 0x8000), -1);
}

TEST(FixedArithmetic, RoundingHalfUpGoesTowardPlusInfinityOnAHalf) {
    static_assert(FixedRoundHalfUp(0x18000) == 2);    // 1.5
    static_assert(FixedRoundHalfUp(0x17FFF) == 1);    // just under 1.5
    static_assert(FixedRoundHalfUp(-0x8000) == 0);    // -0.5
    // Adding a half and taking the floor: -0x18001 + 0x8000 is -0x10001, just below -1, so the
    // floor is -2.
    static_assert(FixedRoundHalfUp(-0x18001) == -2);  // just past -1.5
    EXPECT_EQ(FixedRoundHalfUp(-0x10000), -1);
}

TEST(FixedArithmetic, IntegerProductRoundsTwice) {
    struct Case {
        Fixed a, b;
        std::int32_t result, status;
    };
    // 2.5 * 3.0 = 7.5 rounds to 8, and -7.5 to -8, away from zero. Unlike FixedMul, an integer
    // part of 65535 still has status 0 here, and 65536 has status 1.
    const Case cases[] = {
        {F(2.5), F(3.0), 8, 0},         {F(-2.5), F(3.0), -8, 0}, {F(256.0), F(256.0), 65536, 1},
        {F(255.0), F(257.0), 65535, 0}, {0, F(3.0), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedMulHigh(c.a, c.b), c.result);
        EXPECT_EQ(gFixedStatus, c.status);
        EXPECT_EQ(gFixedHighWord, c.result);
    }
}

TEST(FixedArithmetic, FractionProductsTruncateAndKeepTheHighWord) {
    gFixedHighWord = 1234;
    // The product is divided by two to the power of the last argument, and a negative power
    // multiplies: 1.0 with -2 gives 4.0.
    EXPECT_EQ(FixedMulFraction(F(1.5), 3, 0), F(4.5));
    EXPECT_EQ(FixedMulFraction(F(1.5), -3, 0), F(-4.5));
    EXPECT_EQ(FixedMulFraction(F(1.0), 1, 1), F(0.5));
    EXPECT_EQ(FixedMulFraction(0x30003, 1, 1), 0x18001);  // the low half loses its last bit
    EXPECT_EQ(FixedMulFraction(F(1.0), 1, -2), F(4.0));
    // 16.0 * 3 is 0x300000, and shifting that right by 20 leaves 3 units.
    EXPECT_EQ(FixedMulFraction(F(16.0), 3, 20), 3);  // shifts past 16 stay defined
    EXPECT_EQ(FixedMulFraction(F(1.0), 1, 40), 0);
    EXPECT_EQ(gFixedStatus, 0);
    EXPECT_EQ(gFixedHighWord, 1234);
}

TEST(FixedArithmetic, QuotientsTruncateWrapAndReportDivisionByZero) {
    struct Case {
        Fixed a, b, result;
        std::int32_t status;
    };
    // Zero over zero is 0 with status 0, while any other value over zero gives the largest value
    // and status 2, even when it is negative. The smallest value over -1 is 2^47 units, whose low
    // 32 bits are 0.
    const Case cases[] = {
        {0, 0, 0, 0},
        {F(-1.0), 0, 0x7FFFFFFF, 2},
        {F(1.0), 0, 0x7FFFFFFF, 2},
        {F(1.0), F(3.0), 0x5555, 0},
        {F(-3.0), F(2.0), F(-1.5), 0},
        {F(3.0), F(-2.0), F(-1.5), 0},
        {F(-3.0), F(-2.0), F(1.5), 0},
        {F(7.0), F(1.0), F(7.0), 0},
        {F(10.0), F(4.0), F(2.5), 0},
        {F(20000.0), F(0.5), static_cast<Fixed>(0x9C400000u), 0},  // 40000 wraps, no status
        {std::numeric_limits<std::int32_t>::min(), -1, 0, 0},
        {0x7FFFFFFF, 0x7FFFFFFE, 0x10000, 0},
    };
    // Set once for the whole table, as no quotient may touch the high word.
    gFixedHighWord = 77;
    for (const Case& c : cases) {
        EXPECT_EQ(FixedDiv(c.a, c.b), c.result) << c.a << " / " << c.b;
        EXPECT_EQ(gFixedStatus, c.status) << c.a << " / " << c.b;
        EXPECT_EQ(gFixedDivProc(c.a, c.b), c.result);
    }
    EXPECT_EQ(gFixedHighWord, 77);
}

// A large remainder is divided by the divisor rounded up to its top 16 bits, which costs up to
// three units in the last place.
TEST(FixedArithmetic, QuotientIsWithinThreeUnitsOfTheTruth) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> value(-0x7FFFFFFF, 0x7FFFFFFF);
    for (std::int32_t i = 0; i < 20000; ++i) {
        const Fixed a = value(random);
        // The shift varies the size of the divisor from full range down to a few bits. A small
        // positive value can become 0, which is skipped; a negative one stops at -1.
        const Fixed b = value(random) >> (i % 24);
        if (b == 0) continue;
        // The scaled dividend stays below 2^47, so a double holds it exactly before the division.
        const double truth = std::trunc(static_cast<double>(a) * 65536.0 / b);
        if (std::fabs(truth) >= 2147483648.0) continue;  // wraps by design
        ASSERT_LE(std::fabs(FixedDiv(a, b) - truth), 3.0) << a << " / " << b;
    }
}

TEST(FixedArithmetic, ShiftsReportTheIntegerPart) {
    struct Case {
        Fixed a;
        std::int32_t count;
        Fixed result;
        std::int32_t status, highWord;
    };
    // The high word shifts only the integer part, rounded down, without bits coming up from the
    // fraction: -1.5 has integer part -2, and -2 * 8 = -16 although the result is -12.0. A count
    // of 40 pushes everything out, which is an overflow unless the value was 0.
    const Case cases[] = {
        {F(16384.0), 1, static_cast<Fixed>(0x80000000u), 1, 32768},
        {F(-16384.0), 1, static_cast<Fixed>(0x80000000u), 1, -32768},
        {F(1.5), 2, F(6.0), 0, 4},  // the integer part shifted: 1 << 2
        {F(-1.5), 3, F(-12.0), 0, -16},
        {F(1.0), 40, 0, 1, 0},
        {0, 40, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedShift(c.a, c.count), c.result);
        EXPECT_EQ(gFixedStatus, c.status);
        EXPECT_EQ(gFixedHighWord, c.highWord);
    }
    // Leaves 12 in the high word for the right shift below to preserve.
    FixedMul(F(3.0), F(4.0));
    EXPECT_EQ(FixedShift(F(-12.0), -3), F(-1.5));
    EXPECT_EQ(gFixedStatus, 0);
    EXPECT_EQ(gFixedHighWord, 12);  // a right shift leaves it alone
    // A right shift past the word's width fills with the sign, so a negative value ends at -1 and
    // a positive one at 0.
    EXPECT_EQ(FixedShift(-5, -40), -1);
    EXPECT_EQ(FixedShift(5, -40), 0);
}

TEST(FixedArithmetic, SumsWrapAndAddIntegerParts) {
    EXPECT_EQ(FixedAdd(F(0.75), F(0.75)), F(1.5));
    EXPECT_EQ(gFixedHighWord, 0);  // the carry out of the fractions is not counted
    // A sum that wraps still has status 0, so callers cannot detect it from the status.
    EXPECT_EQ(FixedAdd(0x7FFFFFFF, 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(gFixedStatus, 0);
    EXPECT_EQ(FixedSub(F(-2.5), F(1.0)), F(-3.5));
    // Integer parts are rounded down before subtracting: -2.5 has -3, and -3 - 1 = -4.
    EXPECT_EQ(gFixedHighWord, -4);
    EXPECT_EQ(FixedNegate(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(FixedCompare(-1, 1), -1);
    EXPECT_EQ(FixedCompare(1, -1), 1);
    EXPECT_EQ(FixedCompare(5, 5), 0);
}

TEST(FixedArithmetic, ConversionsTruncateAndKeepTheLowBits) {
    EXPECT_EQ(DoubleToFixed(1.5), F(1.5));
    EXPECT_EQ(DoubleToFixed(-1.0 / 65536 * 1.5), -1);  // toward zero
    EXPECT_EQ(DoubleToFixed(32768.0), std::numeric_limits<std::int32_t>::min());
    // Only the low 32 bits are kept: 65538.0 is 2^32 units plus 2.0, which leaves 2.0.
    EXPECT_EQ(DoubleToFixed(65536.0 + 2.0), F(2.0));
    EXPECT_EQ(DoubleToFixed(-65536.0 - 2.0), F(-2.0));
    // NaN, infinity and values far out of range become 0 and not a limit.
    EXPECT_EQ(DoubleToFixed(std::nan("")), 0);
    EXPECT_EQ(DoubleToFixed(INFINITY), 0);
    EXPECT_EQ(DoubleToFixed(1e300), 0);
    EXPECT_DOUBLE_EQ(FixedToDouble(F(-2.25)), -2.25);
    // A negative number or NaN gives 1.0, so the result can still be used as a divisor.
    EXPECT_EQ(SafeSqrt(-4.0), 1.0);
    EXPECT_EQ(SafeSqrt(std::nan("")), 1.0);
    EXPECT_EQ(SafeSqrt(9.0), 3.0);
}

TEST(FixedArithmetic, SignificantBitsAndIntegerRoots) {
    EXPECT_EQ(SignificantBits(0), 0);
    EXPECT_EQ(SignificantBits(1), 1);
    EXPECT_EQ(SignificantBits(0x10000), 17);
    EXPECT_EQ(SignificantBits(0x80000000u), 32);

    struct Case {
        std::int32_t n, root;
    };
    // These pin results that are not the floor of the root: negative input comes back unchanged, 2
    // and 3 give 0, 4 and 5 give 1, and the largest value gives 32766. The sweep below therefore
    // starts at 6.
    const Case cases[] = {{-5, -5}, {0, 0}, {1, 1},    {2, 0},           {3, 0},
                          {4, 1},   {5, 1}, {100, 10}, {1 << 28, 16384}, {0x7FFFFFFF, 32766}};
    for (const Case& c : cases)
        EXPECT_EQ(IntegerSquareRoot(c.n), c.root) << c.n;
    // The floor of the root over the documented range, and an end for every input.
    for (std::int32_t n = 6; n < 32767 * 32767; n += n < 100000 ? 1 : 9973) {
        const std::int32_t r = IntegerSquareRoot(n);
        ASSERT_TRUE(std::int64_t{r} * r <= n && std::int64_t{r + 1} * (r + 1) > n) << n;
    }
}

/*
 * Does signed 16.16 arithmetic on plain 32-bit integers. Products and quotients are formed on
 * unsigned magnitudes and get their sign back at the end, so rounding and truncation are symmetric
 * around zero and the smallest negative value needs no special case. Operations that report a
 * status reset it on entry, so an overflow must be read before the next such call, even a
 * FixedAdd, clears it. Conversions from double end in TruncateToInt32, which reduces large values
 * to 32 bits rather than clipping them.
 */
#include "math/fixed.h"

#include <bit>
#include <cmath>

std::int32_t gFixedHighWord = 0;
std::int32_t gFixedStatus = 0;
// Function addresses are constant initialisers, so both pointers are already usable in
// constructors of other globals, before InstallFixedMulDiv runs.
FixedBinaryProc gFixedMulProc = FixedMul;
FixedBinaryProc gFixedDivProc = FixedDiv;

namespace {

// Magnitude of a 32-bit value as unsigned (|INT32_MIN| is 0x80000000).
std::uint32_t Magnitude(std::int32_t a) {
    const std::uint32_t u = static_cast<std::uint32_t>(a);
    return a < 0 ? 0u - u : u;
}

std::int32_t WithSign(std::uint32_t magnitude, bool negative) {
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// The integer part of a value as the products see it: the signed high 16 bits.
std::int32_t IntegerPart(Fixed a) {
    return a >> 16;
}

}  // namespace

Fixed FixedAdd(Fixed a, Fixed b) {
    gFixedStatus = kFixedOk;
    // For 1.5 + 1.5 this stores 2 although the returned sum is 3.0.
    gFixedHighWord = IntegerPart(a) + IntegerPart(b);
    return static_cast<Fixed>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

Fixed FixedSub(Fixed a, Fixed b) {
    gFixedStatus = kFixedOk;
    gFixedHighWord = IntegerPart(a) - IntegerPart(b);
    return static_cast<Fixed>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

Fixed FixedMul(Fixed a, Fixed b) {
    gFixedStatus = kFixedOk;
    gFixedHighWord = 0;
    if (a == 0 || b == 0) return 0;
    if (a == kFixedOne) return b;
    if (b == kFixedOne) return a;
    // Rounding half up on the magnitude is the same as adding bit 15 of the lowest partial
    // product of the 16-bit schoolbook product.
    const std::uint64_t exact = static_cast<std::uint64_t>(Magnitude(a)) * Magnitude(b);
    const std::uint64_t rounded = (exact + 0x8000u) >> 16;
    const auto integerPart = static_cast<std::int32_t>(rounded >> 16);
    const bool negative = (a < 0) != (b < 0);
    // For 1.5 * -2.5 the magnitudes 0x18000 and 0x28000 give 0x3C000, so the high word is -3 and
    // the result -3.75. Shifting that result right by 16 would give -4 instead, because the shift
    // rounds down.
    gFixedHighWord = negative ? -integerPart : integerPart;
    gFixedStatus = integerPart > 32767 ? kFixedOverflow : kFixedOk;
    return WithSign(static_cast<std::uint32_t>(rounded), negative);
}

std::int32_t FixedMulHigh(Fixed a, Fixed b) {
    gFixedStatus = kFixedOk;
    const std::uint64_t exact = static_cast<std::uint64_t>(Magnitude(a)) * Magnitude(b);
    // Rounded to 16.16 first, then to an integer: two roundings, as the partial products give.
    const std::uint64_t fixed = (exact + 0x8000u) >> 16;
    // The second rounding can lift a product just under a half: an exact value of 0x7FFF8000
    // (about 0.49999) first becomes 0x8000 and then 1, where a single rounding would give 0.
    const auto result = static_cast<std::uint32_t>((fixed + 0x8000u) >> 16);
    if (result > 65535) gFixedStatus = kFixedOverflow;
    const std::int32_t signedResult = WithSign(result, (a < 0) != (b < 0));
    gFixedHighWord = signedResult;
    return signedResult;
}

namespace {

// Shifts that stay defined for any count: bits shifted out of 32 are lost.
std::uint32_t ShiftLeft(std::uint32_t u, std::int32_t count);
// A negative count goes to the opposite shift as a positive one. Counts of 32 and more need their
// own test because C++ leaves such shifts undefined.
std::uint32_t ShiftRight(std::uint32_t u, std::int32_t count) {
    if (count < 0) return ShiftLeft(u, -count);
    return count >= 32 ? 0u : u >> count;
}
std::uint32_t ShiftLeft(std::uint32_t u, std::int32_t count) {
    if (count < 0) return ShiftRight(u, -count);
    return count >= 32 ? 0u : u << count;
}

}  // namespace

std::int32_t FixedMulFraction(std::int32_t a, std::int16_t m, std::int16_t shift) {
    gFixedStatus = kFixedOk;
    const std::uint32_t x = Magnitude(a);
    const std::uint32_t k = Magnitude(m);
    // Splitting a into 16-bit halves keeps both partial products within 32 bits. For a = 65536, m
    // = 3 and shift = 1, high is 3 and moves left by 15 to give 98304, while low is 0.
    const std::uint32_t high = (x >> 16) * k;
    const std::uint32_t low = (x & 0xFFFFu) * k;
    const std::uint32_t magnitude =
        ShiftLeft(high, 16 - shift) + (shift > 0 ? ShiftRight(low, shift) : ShiftLeft(low, -shift));
    return WithSign(magnitude, (a < 0) != (m < 0));
}

Fixed FixedDiv(Fixed a, Fixed b) {
    gFixedStatus = kFixedOk;
    if (a == 0) return 0;
    if (b == kFixedOne) return a;
    if (b == 0) {
        gFixedStatus = kFixedDivideByZero;
        return kFixedDivideByZeroResult;
    }
    const std::uint32_t x = Magnitude(a);
    const std::uint32_t y = Magnitude(b);
    const std::uint32_t quotient = x / y;
    const std::uint32_t remainder = x % y;
    std::uint32_t fraction;
    // A remainder this small can move up 16 places without losing bits, so the fraction is exact
    // apart from truncation.
    if (remainder <= 0xFFFF) {
        fraction = (remainder << 16) / y;
    } else {
        // Normalise the remainder to the top of the word and round the divisor up to match.
        const std::int32_t n = SignificantBits(remainder);
        const std::uint32_t top = remainder << (32 - n);
        const std::uint32_t step = 1u << (n - 16);
        // Rounding the divisor up means the fraction can come out slightly low but not above the
        // true one. For 3.0 / 4.0 the remainder 0x30000 has n = 18, so top is 0xC0000000, step 4
        // and divisor 0x10000, which gives the fraction 0xC000, or 0.75.
        const std::uint32_t divisor = (y + step - 1) >> (n - 16);
        fraction = top / divisor;
    }
    std::uint32_t result = (quotient << 16) + (fraction & 0xFFFFu);
    if (fraction >= 0x10000) result += 0x10000;
    return (a < 0) != (b < 0) ? FixedNegate(static_cast<Fixed>(result))
                              : static_cast<Fixed>(result);
}

Fixed FixedShift(Fixed a, std::int32_t count) {
    gFixedStatus = kFixedOk;
    if (count < 0) {
        // Only the sign is left after 32 places, and the language does not define a 32-bit shift
        // that long.
        if (count <= -32) return a < 0 ? -1 : 0;
        return a >> -count;
    }
    // The integer part shifted exactly (it has at most 16 significant bits, so 47 places fit).
    const std::int64_t high = IntegerPart(a);
    // For 1.5 shifted by 15 the integer part 1 becomes 32768, which counts as overflow; shifted by
    // 14 it is 16384 and does not.
    const bool overflow = count > 47 ? high != 0
                                     : (high * (std::int64_t{1} << count) < -32767 ||
                                        high * (std::int64_t{1} << count) > 32767);
    gFixedHighWord = static_cast<std::int32_t>(
        ShiftLeft(static_cast<std::uint32_t>(static_cast<std::int32_t>(high)), count));
    if (overflow) gFixedStatus = kFixedOverflow;
    return static_cast<Fixed>(ShiftLeft(static_cast<std::uint32_t>(a), count));
}

Fixed FixedNegate(Fixed a) {
    // The smallest value, 0x80000000, negates to itself.
    return static_cast<Fixed>(0u - static_cast<std::uint32_t>(a));
}

std::int32_t FixedCompare(Fixed a, Fixed b) {
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
}

std::int64_t FixedMulWide(std::int64_t a, std::int64_t b) {
    const std::uint64_t x = a < 0 ? 0u - static_cast<std::uint64_t>(a) : a;
    const std::uint64_t y = b < 0 ? 0u - static_cast<std::uint64_t>(b) : b;
    // x and y stay below 2^33, so their product may not fit 64 bits: round it in two halves.
    const std::uint64_t low = (x & 0xFFFFu) * y;
    const std::uint64_t high = (x >> 16) * y;
    // The full product is high * 65536 + low, so only low needs the rounding half, and its carry
    // into high makes this equal to rounding the whole product once.
    const std::uint64_t rounded = high + ((low + 0x8000u) >> 16);
    const auto magnitude = static_cast<std::int64_t>(rounded);
    return (a < 0) != (b < 0) ? -magnitude : magnitude;
}

std::int32_t TruncateToInt32(double x) {
    if (!std::isfinite(x)) return 0;
    const double truncated = std::trunc(x);
    if (truncated >= -2147483648.0 && truncated < 2147483648.0) {
        return static_cast<std::int32_t>(truncated);
    }
    // Casting an out-of-range double to an integer is undefined, so the value is first reduced
    // modulo 2^32. For example, -2147483649.0 becomes 2147483647.
    double low = std::fmod(truncated, 4294967296.0);  // exact
    if (low < 0) low += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

Fixed DoubleToFixed(double x) {
    // Values beyond the 16.16 range wrap: 32768.0 comes back as -32768.0.
    return TruncateToInt32(x * 65536.0);
}

double FixedToDouble(Fixed a) {
    return a / 65536.0;
}

double SafeSqrt(double x) {
    if (!(x >= 0)) return 1.0;  // negative or NaN
    return std::sqrt(x);
}

std::int32_t SignificantBits(std::uint32_t u) {
    return static_cast<std::int32_t>(std::bit_width(u));
}

std::int32_t IntegerSquareRoot(std::int32_t n) {
    if (n <= 1) return n;
    const std::int32_t top = n <= 32767 ? n : 65535;
    std::int32_t high = top >> 1;
    std::int32_t low = 1;
    std::int32_t mid = top >> 2;
    // The search narrows low and high until they are neighbours. For n = 10 it starts with high 5
    // and mid 2, raises low to 2 and then 3, lowers high to 4 and returns 3.
    for (;;) {
        if (mid * mid > n) {  // mid < 32768: the square fits
            high = mid;
            mid = (low + mid) >> 1;
        } else {
            low = mid;
            mid = (high + mid) >> 1;
        }
        if (low + 1 >= high) return mid;
    }
}

void InstallFixedMulDiv() {
    gFixedMulProc = FixedMul;
    gFixedDivProc = FixedDiv;
}

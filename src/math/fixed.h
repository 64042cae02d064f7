// Fixed: the 16.16 fixed-point number of model coordinates, with its arithmetic.
//
// A Fixed is a 32-bit signed integer whose value is the integer divided by 65536.  Products and
// shifts report overflow through two process-wide globals that callers read right after an
// operation (or after a chain of them):
//   gFixedHighWord  the integer part of the exact result of the last product or left shift
//                   (it may lie outside -32768..32767 when the result overflowed);
//   gFixedStatus    0 ok, 1 overflow, 2 division by zero.
// Overflow never stops an operation: the 32-bit result wraps around.  All wrap-around is done in
// unsigned arithmetic, so no operation has undefined behaviour for any input.
#pragma once

#include <cstdint>

using Fixed = std::int32_t;

enum FixedStatus : std::int32_t {
    kFixedOk = 0,
    kFixedOverflow = 1,
    kFixedDivideByZero = 2,
};

inline constexpr Fixed kFixedZero = 0;
inline constexpr Fixed kFixedHalf = 0x8000;
inline constexpr Fixed kFixedOne = 0x10000;
inline constexpr Fixed kFixedDivideByZeroResult = 0x7FFFFFFF;
inline constexpr Fixed kFixedInchesToMetres = 0x681;       // 0.0254059
inline constexpr Fixed kFixedRadiansToDegrees = 0x394BB8;  // 57.29576
inline constexpr Fixed kFixedPi = 0x3243F;

// The whole part of `x`, one more when its fraction is a half or more.
inline constexpr std::int32_t FixedRoundHalfUp(Fixed x) {
    return (x >> 16) + ((x & 0xFFFF) >= kFixedHalf ? 1 : 0);
}

extern std::int32_t gFixedHighWord;
extern std::int32_t gFixedStatus;

// a + b.  Status 0; high word = integer part of a + integer part of b (no carry from the
// fractions).
Fixed FixedAdd(Fixed a, Fixed b);
// a - b.  Status 0; high word = integer part of a - integer part of b.
Fixed FixedSub(Fixed a, Fixed b);
// The product rounded half up on its magnitude.  High word = signed integer part of the exact
// product, status 1 when it exceeds 32767 in magnitude.  A zero operand or an operand of exactly
// 1.0 returns at once and leaves both globals 0.
Fixed FixedMul(Fixed a, Fixed b);
// The product of two 16.16 values rounded to a plain integer; status 1 when its magnitude
// exceeds 65535; the high word is the result.
std::int32_t FixedMulHigh(Fixed a, Fixed b);
// a * m / 2^shift, the low partial product truncated; no overflow test, the high word is kept.
std::int32_t FixedMulFraction(std::int32_t a, std::int16_t m, std::int16_t shift);
// a / b.  A zero divisor gives 0x7FFFFFFF and status 2 (a zero dividend gives 0 first).  A
// quotient of 32768 or more wraps into the integer part without a status.  The high word is
// kept.
Fixed FixedDiv(Fixed a, Fixed b);
// count >= 0: a shifted left (high word = integer part of a shifted left, status 1 when it
// leaves -32767..32767); count < 0: arithmetic right shift by -count (status 0, high word kept).
Fixed FixedShift(Fixed a, std::int32_t count);
Fixed FixedNegate(Fixed a);
// 1 when a > b, -1 when a < b, 0 when equal.
std::int32_t FixedCompare(Fixed a, Fixed b);

// The exact product of two values of up to 33 significant bits each (differences of two Fixed
// values), rounded half up on the magnitude as FixedMul rounds, without wrap-around and without
// touching the globals.  For two Fixed operands its low 32 bits equal FixedMul's result.
std::int64_t FixedMulWide(std::int64_t a, std::int64_t b);

// x truncated toward zero, reduced to its low 32 bits; 0 for an infinite value or a NaN.
std::int32_t TruncateToInt32(double x);
// x * 65536 truncated toward zero (low 32 bits of the truncated integer; no range check).
Fixed DoubleToFixed(double x);
double FixedToDouble(Fixed a);
// The square root of x; 1.0 when x is negative or not a number.
double SafeSqrt(double x);
// The number of right shifts by one that bring u to 0 (0 for 0, 32 when the top bit is set).
std::int32_t SignificantBits(std::uint32_t u);
// An integer root by bisection: the floor of the root from 6 up to 32767 squared less one; 2 and
// 3 give 0, 4 and 5 give 1, n <= 1 gives n, larger n give 32766.
std::int32_t IntegerSquareRoot(std::int32_t n);

// The routines through which the rest of the program multiplies and divides Fixed values.
using FixedBinaryProc = Fixed (*)(Fixed, Fixed);
extern FixedBinaryProc gFixedMulProc;
extern FixedBinaryProc gFixedDivProc;
// Stores FixedMul and FixedDiv in the two routine pointers (they hold them from the start).
void InstallFixedMulDiv();

// The shared near-zero tolerance of the floating-point family, and the optional-character skip
// that its text readers use.
#pragma once

#include <cstdint>
#include <iosfwd>

// 0.0001 from the start of the process.
extern double gNearZeroTolerance;

// The tolerance becomes |x|.
void SetNearZeroTolerance(double x);
// 1 when |x| <= the tolerance (compared in double precision; a NaN counts as near zero), else 0.
std::int32_t IsNearZero(float x);
// IsNearZero of x rounded to single precision.
std::int32_t IsNearZeroDouble(double x);

// Skips white space, then takes `ch` when it comes next.  Returns the stream.
std::istream& SkipOptionalCharacter(std::istream& stream, char ch);

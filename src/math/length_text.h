// The text form of lengths and angles in the object properties dialog: FormatLength writes a
// Fixed length in inches as feet, inches and fractions of an inch (or in metres, or an angle in
// radians or degrees), and ParseLength reads what the user typed back, with NextLengthToken as
// its tokenizer.
#pragma once

#include <cstdint>

#include "math/fixed.h"

// The kinds of FormatLength (kind & 0xF), and the decimal-inches flag of kind 1.
enum LengthTextKind : std::int32_t {
    kLengthFeetInches = 1,
    kLengthMetric = 2,
    kLengthRadians = 4,
    kLengthDegrees = 8,
    kLengthDecimalInches = 0x10,
};

// The modes of ParseLength.
enum LengthParseMode : std::int32_t {
    kParseFeetInches = 1,  // a bare number is feet, a number with '"' is inches
    kParsePlainNumber = 2,
};

// The token codes of NextLengthToken besides the characters '"', '\'', '+', '-', '.', '/'.
enum LengthToken : std::int32_t {
    kLengthTokenInvalid = 0,
    kLengthTokenNumber = 1,
    kLengthTokenEnd = 2,
};

inline constexpr std::int32_t kLengthTextSize = 20;  // the buffer, terminating zero included

// Writes the sign (or a blank), then: kind 1 feet and inches ("1'3 1/2\"", fractions in 32nds,
// or four decimals with the decimal flag or when the fraction is no whole number of 256ths);
// kind 2 metres with four decimals; kind 4 radians with four decimals and 'r'; kind 8 degrees
// with four decimals and the byte 0x92.  Any other kind writes only the sign.  `buffer` holds
// kLengthTextSize bytes.
void FormatLength(char* buffer, Fixed value, std::int32_t kind);

// Reads a length typed in feet and inches (mode 1: 5'6 is 66 inches, 1.5' is 18, 6" is 6,
// 3 1/2" is 3.5, -3/4" is -0.75) or a plain number (mode 2).  Returns 1 and writes `out`, or 0
// and leaves it alone for malformed text, a zero denominator, or a length outside the Fixed range.
std::int32_t ParseLength(const char* text, Fixed* out, std::int32_t mode);

// The next token at *cursor (blanks skipped), moving the cursor past it.  A number may carry a
// decimal part or a fraction: `whole` and `fraction` (16-bit) receive its value.
std::int32_t NextLengthToken(const char** cursor, std::int32_t* whole, std::int32_t* fraction);

// A length-prefixed text (count byte, characters) of the value with four decimals; `text` holds
// at least 16 bytes.
void FixedToText(Fixed value, std::uint8_t* text);

// The map compilers' text routines: the general tokenizer, letter-case comparisons, number
// parsing, byte-order conversion and the CRC-16 of the game's tools.
#pragma once

#include <cstdint>

// ---- Tokens ---------------------------------------------------------------------------------

constexpr int kMaxParseToken = 1023;
// The current token of ParseToken and the end-of-text flag.
extern char gParseToken[kMaxParseToken + 1];
extern bool gParseEndOfText;

// Reads one token from `text` into gParseToken and returns the position after it, or null at
// the end of the text (or for a null text).  Quoted tokens lose their quotes; each of ' ( ) :
// { } is a token by itself; "//" comments run to the end of the line.  A token longer than
// kMaxParseToken reports "ParseToken: token too long" and keeps its first characters.
const char* ParseToken(const char* text);

// ---- Text -----------------------------------------------------------------------------------

// 0 when equal in the first `count` characters (letters a-z taken as A-Z), else -1.
int CompareNoCaseN(const char* a, const char* b, int count);
int CompareNoCase(const char* a, const char* b);
void UpperCaseText(char* text);
void LowerCaseText(char* text);
// A new copy of `text`, released with delete[].
char* CopyString(const char* text);

// The program arguments that FindArgument searches (none are set in the program).
extern int gArgumentCount;
extern char** gArguments;
// The index (from 1) of the first argument equal to `text` in any letter case, or 0.
int FindArgument(const char* text);

// ---- Numbers --------------------------------------------------------------------------------

// Hex digits to a value; any other character reports "Bad hex number: %s".
std::int32_t ParseHexNumber(const char* text);
// "$1F" and "0x1f" are hexadecimal; anything else a decimal integer.
std::int32_t ParseNumberText(const char* text);
// The leading whole number of `text` (as the C conversion reads it), held to the 32-bit range.
std::int32_t LeadingInteger(const char* text);
// The leading decimal number of `text`; 0 when there is none or it is not finite.  `end`, when
// given, receives the position after the number.
double LeadingDecimal(const char* text, const char** end = nullptr);
// A decimal number as "%f" writes it (sign, digits, one point, at most 18 digits in all), read
// exactly: the digits are taken as a whole number and divided once by a power of ten, so that
// every machine reads the same value.  False when `text` does not begin with one; `end`
// receives the position after it.
bool ParseExactDecimal(const char* text, const char** end, double* value);
// The calendar time in whole seconds.
double SecondsNow();

// ---- Byte order (BSP and WAD2 files are little-endian) ---------------------------------------

std::int16_t ShortFromBigEndian(std::int16_t value);
std::int32_t LongFromBigEndian(std::int32_t value);
float FloatFromBigEndian(float value);
std::int16_t ShortFromLittleEndian(std::int16_t value);
std::int32_t LongFromLittleEndian(std::int32_t value);
float FloatFromLittleEndian(float value);

// ---- CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no final XOR) ----------------------

void CrcStart(std::uint16_t* value);
void CrcAddByte(std::uint16_t* value, std::uint8_t byte);
std::uint16_t CrcResult(std::uint16_t value);

// The map compilers' text, number, byte-order and CRC routines.
#include "compilers/common/compiler_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "compilers/common/compiler_report.h"

// Splits map text into tokens, converts numbers, letter case and byte order, and computes a 16-bit
// CRC with no heap use but CopyString's. ParseToken leaves its result in the shared gParseToken
// buffer, so a caller uses or copies a token before asking for the next one and passes the
// returned position back in. Malformed tokens and hex digits are reported through the compiler's
// error hook and parsing goes on. The CRC is carried by the caller: CrcStart, then CrcAddByte for
// each byte in order, then CrcResult.
char gParseToken[kMaxParseToken + 1];
bool gParseEndOfText = false;
int gArgumentCount = 0;
char** gArguments = nullptr;

namespace {

// Bytes of 32 or less and bytes of 128 or more (negative as signed characters) separate tokens.
bool IsBlank(char c) {
    return static_cast<signed char>(c) <= 32;
}

bool IsSingleCharacterToken(char c) {
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

// Changes ASCII letters and nothing else, whatever the C locale is, so comparisons give the same
// answer on every machine.
char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Swaps mirrored pairs of bytes, so 0x12345678 becomes 0x78563412. The bytes go through memcpy
// because a float cannot legally be read through an integer pointer.
template <typename T>
T ReverseBytes(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t k = 0; k < sizeof(T) / 2; ++k) {
        unsigned char c = bytes[k];
        bytes[k] = bytes[sizeof(T) - 1 - k];
        bytes[sizeof(T) - 1 - k] = c;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// A swap undoes itself, so the same call serves for reading a file value and for preparing one to
// be written.
template <typename T>
T FromBig(T value) {
    return std::endian::native == std::endian::little ? ReverseBytes(value) : value;
}

template <typename T>
T FromLittle(T value) {
    return std::endian::native == std::endian::little ? value : ReverseBytes(value);
}

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (int n = 0; n < 256; ++n) {
        // The index starts in the top byte, and each of the eight steps shifts one bit out,
        // folding in the polynomial when that bit was set. For n = 1 the value reaches 0x8000
        // after seven steps and the eighth gives 0x1021.
        std::uint16_t value = static_cast<std::uint16_t>(n << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<std::uint16_t>(value & 0x8000 ? (value << 1) ^ 0x1021 : value << 1);
        table[n] = value;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// A null result means the end of the text; an empty quoted token also leaves gParseToken empty but
// returns a position. The end-of-text flag is set here and not cleared, so its owner resets it
// before another text.
const char* ParseToken(const char* text) {
    gParseToken[0] = 0;
    if (!text) return nullptr;
    for (;;) {
        // The terminating zero counts as blank too, so it is tested first to keep the scan inside
        // the text.
        while (*text && IsBlank(*text))
            ++text;
        if (!*text) {
            gParseEndOfText = true;
            return nullptr;
        }
        // Comments are recognised only where a token would start: "a//b" stays one token.
        if (text[0] != '/' || text[1] != '/') break;
        while (*text && *text != '\n')
            ++text;
    }
    int length = 0;
    bool reported = false;
    auto append = [&](char c) {
        // At most 1023 characters are stored, which leaves the last byte for the zero. The rest of
        // a long token is still consumed, so the next call does not start in its middle.
        if (length < kMaxParseToken) {
            gParseToken[length++] = c;
        } else if (!reported) {
            reported = true;
            CompilerError("ParseToken: token too long");
        }
    };
    if (*text == '"') {
        ++text;
        // A missing closing quote lets the token run to the end of the text, line breaks included.
        while (*text && *text != '"')
            append(*text++);
        if (*text == '"') ++text;
    } else if (IsSingleCharacterToken(*text)) {
        append(*text++);
    } else {
        // No separate test for the end is needed: IsBlank is true for the terminating zero.
        while (!IsBlank(*text) && !IsSingleCharacterToken(*text))
            append(*text++);
    }
    gParseToken[length] = 0;
    return text;
}

// The result says equal or different, not which comes first, so it cannot order a sort. A shorter
// text differs at its terminating zero, which ends the loop before either text is overrun.
int CompareNoCaseN(const char* a, const char* b, int count) {
    for (int k = 0; k < count; ++k) {
        if (UpperLetter(a[k]) != UpperLetter(b[k])) return -1;
        if (!a[k]) return 0;
    }
    return 0;
}

int CompareNoCase(const char* a, const char* b) {
    return CompareNoCaseN(a, b, 99999);
}

void UpperCaseText(char* text) {
    for (; *text; ++text)
        *text = UpperLetter(*text);
}

void LowerCaseText(char* text) {
    for (; *text; ++text) {
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
    }
}

char* CopyString(const char* text) {
    std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

int FindArgument(const char* text) {
    for (int k = 1; k < gArgumentCount; ++k) {
        if (gArguments[k] && CompareNoCase(gArguments[k], text) == 0) return k;
    }
    return 0;
}

std::int32_t ParseHexNumber(const char* text) {
    std::uint32_t value = 0;
    for (const char* c = text; *c; ++c) {
        // Unsigned arithmetic lets the top bit be shifted into and out of: "FFFFFFFF" gives -1,
        // and past eight digits the last eight remain. A bad character is reported but still takes
        // up a digit's place as 0.
        value <<= 4;
        if (*c >= '0' && *c <= '9') {
            value += static_cast<std::uint32_t>(*c - '0');
        } else if (*c >= 'a' && *c <= 'f') {
            value += static_cast<std::uint32_t>(*c - 'a' + 10);
        } else if (*c >= 'A' && *c <= 'F') {
            value += static_cast<std::uint32_t>(*c - 'A' + 10);
        } else {
            CompilerErrorF("Bad hex number: %s", text);
        }
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseNumberText(const char* text) {
    if (text[0] == '$') return ParseHexNumber(text + 1);
    if (text[0] == '0' && text[1] == 'x') return ParseHexNumber(text + 2);
    return LeadingInteger(text);
}

std::int32_t LeadingInteger(const char* text) {
    // strtoll holds a number too long for it to its own limits, so the tests below catch that case
    // as well: "3000000000" gives 2147483647, and text without a number gives 0.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double LeadingDecimal(const char* text, const char** end) {
    char* after = nullptr;
    double value = std::strtod(text, &after);
    if (end) *end = after;
    return std::isfinite(value) ? value : 0.0;
}

// On false neither `value` nor `end` is written. "-12.50" collects digits 1250 with two decimals
// and gives -12.5; an exponent is not read, so "1e5" gives 1 with `end` at the 'e'.
bool ParseExactDecimal(const char* text, const char** end, double* value) {
    const char* at = text;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (;; ++at) {
        if (*at == '.' && !point) {
            point = true;
        } else if (*at >= '0' && *at <= '9') {
            // Eighteen digits stay below 10^18 and fit 64 bits without overflow; leading zeros
            // count towards the limit.
            if (++count > 18) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
            decimals += point;
        } else {
            break;
        }
    }
    if (count == 0) return false;
    double power = 1;  // every power of ten up to 10^22 is exact
    for (int k = 0; k < decimals; ++k)
        power *= 10;
    // One division rounds once, where multiplying by 0.1 per decimal would add an error at each
    // step.
    const double magnitude = static_cast<double>(digits) / power;
    *value = negative ? -magnitude : magnitude;
    if (end) *end = at;
    return true;
}

double SecondsNow() {
    return static_cast<double>(std::time(nullptr));
}

std::int16_t ShortFromBigEndian(std::int16_t value) {
    return FromBig(value);
}
std::int32_t LongFromBigEndian(std::int32_t value) {
    return FromBig(value);
}
float FloatFromBigEndian(float value) {
    return FromBig(value);
}
std::int16_t ShortFromLittleEndian(std::int16_t value) {
    return FromLittle(value);
}
std::int32_t LongFromLittleEndian(std::int32_t value) {
    return FromLittle(value);
}
float FloatFromLittleEndian(float value) {
    return FromLittle(value);
}

void CrcStart(std::uint16_t* value) {
    *value = 0xFFFF;
}

// The byte is combined with the CRC's high byte to pick the table entry, which does eight
// single-bit steps at once; the cast drops the bits shifted past 16.
void CrcAddByte(std::uint16_t* value, std::uint8_t byte) {
    *value = static_cast<std::uint16_t>(kCrcTable[(byte ^ (*value >> 8)) & 0xFF] ^ (*value << 8));
}

std::uint16_t CrcResult(std::uint16_t value) {
    return value;
}

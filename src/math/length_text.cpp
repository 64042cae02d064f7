/*
 * Converts between Fixed lengths or angles and their text. Parsing runs through one tokenizer,
 * which joins a number with its decimal part or fraction; ParseLength then sorts the numbers into
 * feet and inches and combines them in 64 bits, writing the result only when the whole text is
 * accepted. Formatting splits off the sign first, works on the unsigned magnitude, and builds the
 * text in a local buffer before copying it out.
 */
#include "math/length_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Values of digit runs are capped here: anything larger is refused as a length anyway.
constexpr std::int32_t kNumberCap = 1000000000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Digits {
    std::int32_t value = 0;  // capped at kNumberCap
    std::int32_t count = 0;
    double leading = 0;  // the value of the first (up to 17) digits
    std::int32_t leadingCount = 0;
};

// Reads a run of digits at *cursor.
Digits ReadDigits(const char** cursor) {
    Digits d;
    while (IsDigit(**cursor)) {
        const std::int32_t digit = **cursor - '0';
        // The test comes before the multiplication, so the 32-bit value cannot overflow. Once at
        // the cap it stays there, since the cap itself is greater than (cap - digit) / 10.
        d.value = d.value > (kNumberCap - digit) / 10 ? kNumberCap : d.value * 10 + digit;
        // Digits past the 17th still move the cursor but no longer change the fraction made from
        // `leading`.
        if (d.leadingCount < 17) {
            d.leading = d.leading * 10 + digit;
            ++d.leadingCount;
        }
        ++d.count;
        ++*cursor;
    }
    return d;
}

void SkipBlanks(const char** cursor) {
    // Only the space character is skipped; a tab reaches the tokenizer and comes out as an invalid
    // token.
    while (**cursor == ' ')
        ++*cursor;
}

// The meaning of the fields depends on the code: a number has its integer part in `whole` and
// 65536ths in `fraction`, a '.' has its digits as an integer in `whole` and their decimal value in
// `fraction`, and a '/' has the denominator in `whole`.
struct Token {
    std::int32_t code = kLengthTokenInvalid;
    std::int32_t whole = 0;
    std::int32_t fraction = 0;
    bool isFraction = false;  // a number written as a fraction (a/b)
};

// The token at *cursor.  A number looks at the token after it (without taking it unless it is
// a decimal point or a fraction bar); nothing recurses, so any text is read in one pass.
Token Next(const char** cursor) {
    Token token;
    SkipBlanks(cursor);
    const char c = **cursor;
    if (c == 0) {
        token.code = kLengthTokenEnd;
        return token;
    }
    if (IsDigit(c)) {
        token.whole = ReadDigits(cursor).value;
        token.code = kLengthTokenNumber;
        // The look-ahead uses its own cursor, so blanks and characters after a number stay unread
        // unless they belong to it.
        const char* look = *cursor;
        SkipBlanks(&look);
        if (*look != '.' && *look != '/') return token;
        // This call goes one level deep at most: it starts on a point or a bar, and those branches
        // read their digits directly. A bar without digits comes back invalid, so the number is
        // returned alone and the bar is met again by the next call.
        const Token after = Next(&look);
        if (after.code == '.') {
            *cursor = look;
            token.fraction = after.fraction;
        } else if (after.code == '/') {
            *cursor = look;
            if (after.whole == 0) {  // a zero denominator is refused
                token.code = kLengthTokenInvalid;
                return token;
            }
            // The quotient is split into integer and 65536ths: 7/2 gives x = 3.5, whole 3 and
            // fraction 32768.
            const double x = static_cast<double>(token.whole) / after.whole;
            token.whole = static_cast<std::int32_t>(x);
            token.fraction = static_cast<std::int32_t>((x - token.whole) * 65536);
            token.isFraction = true;
        }
        return token;
    }
    ++*cursor;
    switch (c) {
        case '"':
        case '\'':
        case '+':
        case '-':
            token.code = c;
            return token;
        case '.': {
            // The digits after the point: as a whole number, and as a 16-bit fraction.
            const Digits digits = ReadDigits(cursor);
            // For ".25" whole is 25 and fraction is 0.25 * 65536 = 16384. Without digits the
            // divisor is 10^0 = 1 and the fraction 0, so "5." reads as 5.
            token.whole = digits.value;
            token.fraction = static_cast<std::int32_t>(digits.leading /
                                                       std::pow(10.0, digits.leadingCount) * 65536);
            token.code = '.';
            return token;
        }
        case '/':
            SkipBlanks(cursor);
            if (!IsDigit(**cursor)) return token;  // invalid
            token.whole = ReadDigits(cursor).value;
            token.code = '/';
            return token;
        default:
            return token;
    }
}

}  // namespace

std::int32_t NextLengthToken(const char** cursor, std::int32_t* whole, std::int32_t* fraction) {
    const Token token = Next(cursor);
    if (token.code == kLengthTokenNumber || token.code == '.' || token.code == '/') {
        *whole = token.whole;
        // `fraction` is written for a number only; after a '.' or '/' it keeps the caller's value,
        // and after other codes both outputs do.
        if (token.code == kLengthTokenNumber) *fraction = token.fraction;
    }
    return token.code;
}

std::int32_t ParseLength(const char* text, Fixed* out, std::int32_t mode) {
    struct Part {
        std::int64_t whole = 0;
        std::int64_t fraction = 0;
    };
    // The first number is held as feet until a '"' shows that it was inches; the second is inches.
    // For 5'6 the parts become 5 and 6, and the result is 5 * 12 + 6 = 66.
    Part feet, inches;
    std::int32_t numbers = 0;
    bool first = true;
    bool negative = false;
    // True only right after an integer without decimals. A foot mark clears it, so in 5' 1/2" the
    // fraction starts the inches instead of joining the 5.
    bool previousWasPlainNumber = false;
    const char* cursor = text;
    for (;;) {
        const Token token = Next(&cursor);
        if (token.code == kLengthTokenEnd) break;
        const bool plainNumber =
            token.code == kLengthTokenNumber && !token.isFraction && token.fraction == 0;
        switch (token.code) {
            case kLengthTokenNumber:
                if (token.isFraction && previousWasPlainNumber) {
                    // A mixed number such as 3 1/2: the fraction joins the number before it.
                    Part& last = numbers == 1 ? feet : inches;
                    last.whole += token.whole;
                    last.fraction += token.fraction;
                } else {
                    if (numbers == 0) feet = {token.whole, token.fraction};
                    if (numbers == 1) inches = {token.whole, token.fraction};
                    ++numbers;
                }
                break;
            case '\'':
                if (first || mode == kParsePlainNumber || numbers != 1) return 0;
                break;
            case '"':
                if (first || mode == kParsePlainNumber) return 0;
                // A lone number marked as inches moves out of the feet. Counting it as two numbers
                // makes a later foot mark fail.
                if (numbers == 1) {
                    inches = feet;
                    feet = {};
                    numbers = 2;
                }
                break;
            case '+':
            case '-':
                if (!first) return 0;
                negative = token.code == '-';
                break;
            case '.':
                break;
            default:
                return 0;
        }
        // A third number is not stored, so a fraction after it must not be added to the inches.
        previousWasPlainNumber = plainNumber && numbers <= 2;
        first = false;
    }
    // Checked after the loop because a joined fraction can raise the whole part, and a first
    // number may have moved to the inches.
    if (feet.whole >= 32768) return 0;
    if (mode != kParsePlainNumber && inches.whole >= 32768) return 0;
    std::int64_t value = (feet.whole << 16) + feet.fraction;
    if (mode != kParsePlainNumber) {
        // Feet times 12 plus inches, refused when it leaves the Fixed range.
        value = value * 12 + (inches.whole << 16) + inches.fraction;
    }
    // The limit applies to the magnitude, before the sign: 2730' is 32760 inches and passes, 2731'
    // is 32772 and is refused, with either sign.
    if (value > 0x7FFFFFFF) return 0;
    *out = static_cast<Fixed>(negative ? -value : value);
    return 1;
}

namespace {

// The four decimals of a 16-bit fraction, truncated.
std::int32_t FourDecimals(std::uint32_t fraction) {
    // The product is at most 65535 * 10000, which fits in 32 bits. Truncation keeps the result at
    // 9999 or less, so the decimals never have to carry into the integer part.
    return static_cast<std::int32_t>((fraction * 10000u) >> 16);
}

// Arithmetic noise cleared from a fraction before it is shown in feet and inches: the lowest
// four bits go; a fraction just below a multiple of 1/32 inch is carried up to it, and one below
// 1/256 inch down to nothing.
std::uint32_t CleanFraction(std::uint32_t magnitude) {
    std::uint32_t fraction = magnitude & 0xFFF0u;
    if ((fraction & 0x7F0u) == 0x7F0u) {
        // 1/32 is 0x800, so 0x7FF0 becomes 0x8000, exactly 1/2. From 0xFFF0 the result is 0x10000,
        // which the addition below carries into the whole inches.
        fraction = (fraction | 0x7FFu) + 1;
    } else if ((fraction & 0xFF00u) == 0) {
        fraction = 0;
    }
    return (magnitude & 0xFFFF0000u) + fraction;
}

}  // namespace

void FormatLength(char* buffer, Fixed value, std::int32_t kind) {
    char text[64];
    std::size_t n = 0;
    const auto append = [&](const char* format, auto... args) {
        const int written = std::snprintf(text + n, sizeof text - n, format, args...);
        if (written > 0) n += static_cast<std::size_t>(written);
    };
    // The sign is written apart from the digits so that -0.5, whose integer part is 0, keeps its
    // minus.
    text[n++] = value < 0 ? '-' : ' ';
    // Negated as unsigned because the lowest Fixed value has no positive counterpart in 32 bits.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const auto decimals = [&](std::uint32_t v, const char* unit) {
        append("%d.%04d%s", static_cast<std::int32_t>(v >> 16), FourDecimals(v & 0xFFFF), unit);
    };
    switch (kind & 0xF) {
        case kLengthFeetInches: {
            const bool decimal = (kind & kLengthDecimalInches) != 0;
            // Decimal output skips the cleaning and shows the fraction as it is.
            if (!decimal) magnitude = CleanFraction(magnitude);
            const std::uint32_t whole = magnitude >> 16;
            const std::uint32_t fraction = magnitude & 0xFFFF;
            const std::uint32_t feet = whole / 12, inches = whole % 12;
            if (feet != 0) append("%u'", feet);
            if (inches != 0) append("%u ", inches);
            // Zero inches are still written after feet: 24 inches gives 2'0".
            if (fraction == 0) {
                if (inches == 0) {
                    append("0");
                } else {
                    --n;  // drop the trailing blank
                }
                append("\"");
            } else if (!decimal && (fraction & 0x700) == 0) {
                std::uint32_t numerator = fraction >> 11, denominator = 32;
                while (numerator % 2 == 0)
                    numerator /= 2, denominator /= 2;
                append("%u/%u\"", numerator, denominator);
            } else {
                if (inches != 0) {
                    // The blank after the inches becomes the decimal point: "3 " turns into "3."
                    // before the four decimals.
                    text[n - 1] = '.';
                } else {
                    append(".");
                }
                append("%04d\"", FourDecimals(fraction));
            }
            break;
        }
        case kLengthMetric:
            decimals(static_cast<std::uint32_t>(
                         gFixedMulProc(static_cast<Fixed>(magnitude), kFixedInchesToMetres)),
                     "");
            break;
        case kLengthRadians:
            decimals(magnitude, "r");
            break;
        case kLengthDegrees:
            decimals(static_cast<std::uint32_t>(
                         gFixedMulProc(static_cast<Fixed>(magnitude), kFixedRadiansToDegrees)),
                     "\x92");
            break;
        default:
            break;
    }
    // Text too long for the caller's buffer is cut to 19 characters, leaving room for the zero.
    n = n < kLengthTextSize - 1 ? n : kLengthTextSize - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

void FixedToText(Fixed value, std::uint8_t* text) {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const std::int32_t integer = static_cast<std::int32_t>(magnitude >> 16);
    char out[24];
    const int length = std::snprintf(out, sizeof out, "%s%d.%04d", value < 0 ? "-" : "", integer,
                                     FourDecimals(magnitude & 0xFFFF));
    // The count byte takes the place of a terminating zero, which is not written.
    text[0] = static_cast<std::uint8_t>(length);
    std::memcpy(text + 1, out, static_cast<std::size_t>(length));
}

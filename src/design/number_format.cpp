/*
 * Turns a 16.16 value into short text using integer arithmetic only. FormatValue subtracts the
 * offset and applies the factor on a Magnitude, which keeps the sign apart, then hands it to one
 * of three writers chosen by unit and style. Digits are cut off, not rounded, and CarryFinalNine
 * then repairs results such as 0.0999. Every scaling step goes through SplitMagnitude, so an
 * oversized result saturates instead of wrapping.
 */
#include "design/number_format.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The magnitude of a value as a 32-bit integer part and a 16-bit fraction, with its sign.
struct Magnitude {
    // Not negative: the sign lives in `negative`, which lets JoinMagnitude shift this part as an
    // unsigned number.
    std::int32_t whole = 0;
    std::uint32_t fraction = 0;  // units of 1/65536
    bool negative = false;
};

constexpr std::uint64_t kLargestWhole = 0x7FFFFFFF;

// Splits an unsigned 16.16 magnitude, holding the integer part within 32 signed bits.
Magnitude SplitMagnitude(std::uint64_t magnitude, bool negative) {
    Magnitude m;
    m.negative = negative;
    const std::uint64_t whole = magnitude >> 16;
    if (whole > kLargestWhole) {  // saturates at the largest integer part
        m.whole = static_cast<std::int32_t>(kLargestWhole);
        // The fraction stays 0 here, so a saturated value prints as the bare limit.
        return m;
    }
    m.whole = static_cast<std::int32_t>(whole);
    m.fraction = static_cast<std::uint32_t>(magnitude & 0xFFFF);
    return m;
}

// The fraction must be below 65536, or the OR would run into the whole part's bits.
std::uint64_t JoinMagnitude(const Magnitude& m) {
    return (static_cast<std::uint64_t>(m.whole) << 16) | m.fraction;
}

// I.F times a 16.16 factor from its partial products, the fraction truncated.  Both operands
// stay below 2^33 and 2^32, so no partial product leaves 64 bits.
std::uint64_t MultiplyMagnitude(std::uint64_t magnitude, std::uint64_t factor) {
    const std::uint64_t aWhole = magnitude >> 16, aFraction = magnitude & 0xFFFF;
    const std::uint64_t bWhole = factor >> 16, bFraction = factor & 0xFFFF;
    // For 1.5 times 2.5 the terms are 131072, 32768, 65536 and 16384. They add up to 245760, which
    // is 3.75 in units of 1/65536.
    return ((aWhole * bWhole) << 16) + aWhole * bFraction + aFraction * bWhole +
           ((aFraction * bFraction) >> 16);
}

Magnitude Scale(const Magnitude& m, std::uint64_t factor) {
    // `factor` is a plain integer such as 10 or 1000, and the shift makes it 16.16.
    return SplitMagnitude(MultiplyMagnitude(JoinMagnitude(m), factor << 16), m.negative);
}

std::string WholeText(std::int32_t whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%" PRId32, whole);
    return text;
}

// Appends `count` decimal digits of a 16-bit fraction.
void AppendFractionDigits(std::string* text, std::uint32_t fraction, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        // Each round moves the next digit above bit 16, takes it and keeps the rest. For 0.25 the
        // fraction 16384 becomes 163840, giving 2 and leaving 32768, which then gives 5 and leaves
        // 0. The fraction must start below 65536.
        fraction *= 10;
        text->push_back(static_cast<char>('0' + (fraction >> 16)));
        fraction &= 0xFFFF;
    }
}

// A final 9 rounds the digits up: it becomes 0 and the carry runs left over the point.
void CarryFinalNine(std::string* number) {
    // Needed because 0.1 is stored as 6553/65536 and its digits come out as 0.0999; the carry
    // makes that 0.1000. A number of nines only, such as 9.9999, gets a new leading 1 and becomes
    // 10.0000.
    if (number->empty() || number->back() != '9') return;
    for (std::size_t i = number->size(); i-- > 0;) {
        char& digit = (*number)[i];
        if (digit == '.') continue;
        if (digit != '9') {
            ++digit;
            return;
        }
        digit = '0';
    }
    number->insert(number->begin(), '1');
}

// Trailing zeros after the point go, then the point when it is last.
void TrimFraction(std::string* number) {
    // Without a point the zeros belong to the whole part, and trimming would turn 100 into 1.
    if (number->find('.') == std::string::npos) return;
    while (!number->empty() && number->back() == '0')
        number->pop_back();
    if (!number->empty() && number->back() == '.') number->pop_back();
}

// The whole part, a point and four fraction digits, rounded on a final 9 and trimmed.
std::string FourDigitDecimal(std::string whole, std::uint32_t fraction) {
    whole.push_back('.');
    AppendFractionDigits(&whole, fraction, 4);
    CarryFinalNine(&whole);
    TrimFraction(&whole);
    return whole;
}

void AppendPrefix(std::string* text, std::int32_t power) {
    static const char kPrefixes[] = "pn\xB5m kMGT";
    if (power == 0 || power < -4 || power > 4) return;
    // Powers count in thousands and the table starts at -4, so power 1 reads index 5, the "k". The
    // blank at index 4 only holds the place of power 0, which has already returned.
    text->push_back(kPrefixes[power + 4]);
}

const char* UnitSuffix(std::int32_t unit, const char* unitName) {
    switch (unit) {
        case kUnitInch:
        case kUnitFoot:
        case kUnitYard:
        case kUnitMile:
            return "q";
        case kUnitPica:
            return "p";
        case kUnitCentimetre:
            return "cm";
        case kUnitMetre:
            return "m";
        case kUnitAngstrom:
            return "\x8F";
        case kUnitParsec:
            return "pc";
        case kUnitDegree:
            return "\xB0";
        case kUnitNamed:
            return unitName;
        default:
            return "";
    }
}

std::string DecimalForm(Magnitude m, std::int32_t unit, bool promote, std::int32_t power,
                        const char* unitName) {
    // Centimetres below 1 or from 100 up are restated as metres with power -1, that is,
    // millimetres. 250 cm becomes 2500 with power -1, and the grouping below then makes it 2.5
    // with power 0, printed as "2.5m".
    if (promote && unit == kUnitCentimetre && (m.whole == 0 || m.whole >= 100)) {
        m = Scale(m, 10);
        unit = kUnitMetre;
        power = -1;
    }
    if (promote && unit >= kUnitMetre) {
        // 0.5 m becomes 500 with power -1, printed as "500mm". The fraction test stops an exact
        // zero from looping for ever, and even 1/65536 has a whole part after two rounds.
        while (m.whole == 0 && m.fraction != 0) {
            m = Scale(m, 1000);
            --power;
        }
    }
    const std::string digits = WholeText(m.whole);
    const std::int32_t length = static_cast<std::int32_t>(digits.size());
    // Each full group of three digits beyond the first digits moves the point left and raises the
    // prefix by one. 1500.5 has one group: "1", then "500", then one fraction digit, giving
    // "1.5005" and a "k".
    const std::int32_t groups = promote ? (length - 1) / 3 : 0;
    power += groups;
    const std::int32_t pointMoved = 3 * groups;
    std::string number = digits.substr(0, static_cast<std::size_t>(length - pointMoved));
    number.push_back('.');
    // With the point moved six or nine places, the four decimals all come from the whole part's
    // digits. Otherwise the fraction fills what is left of the four.
    if (pointMoved >= 4) {
        number += digits.substr(static_cast<std::size_t>(length - pointMoved), 4);
    } else {
        number += digits.substr(static_cast<std::size_t>(length - pointMoved));
        AppendFractionDigits(&number, m.fraction, 4 - pointMoved);
    }
    CarryFinalNine(&number);
    TrimFraction(&number);
    // After promotion a leading 0 means the value is exactly zero, which is written without prefix
    // or unit.
    if (promote && number[0] == '0') return number;
    AppendPrefix(&number, power);
    return number + UnitSuffix(unit, unitName);
}

// Whole picas with a "p", then the points left over.
std::string PointsAndPicas(Magnitude m, std::int32_t unit) {
    bool remainderSetAside = false;
    std::int32_t remainder = 0;
    if (unit == kUnitPoint && m.whole >= 6) {
        // The remainder has to be saved before the division overwrites m.whole. The fraction stays
        // in m and is printed with the remainder.
        remainder = m.whole % 6;
        m.whole /= 6;
        unit = kUnitPica;
        remainderSetAside = true;
    }
    std::string text;
    if (unit == kUnitPica) {
        if (m.whole != 0) text += WholeText(m.whole) + "p";
        if (remainderSetAside) {
            m.whole = remainder;
        } else {
            const std::uint32_t sixths = m.fraction * 6;
            m.whole = static_cast<std::int32_t>(sixths >> 16);
            m.fraction = sixths & 0xFFFF;
        }
    }
    const std::string points = FourDigitDecimal(WholeText(m.whole), m.fraction);
    // A zero remainder is left out, so whole picas end at the "p". When both parts are zero the
    // text is still empty and becomes "0".
    if (points != "0") text += points;
    return text.empty() ? "0" : text;
}

// Imperial units in feet counted in tenths ("q"), from the integer part only.
std::string CompoundImperial(Magnitude m, std::int32_t unit) {
    std::int64_t tenths = m.whole;
    if (unit == kUnitInch) {
        const std::int64_t inches = m.whole % 12;
        // For 31 inches, 7 are left over after two feet: 7 * 8333 + 9999 is 68330, which divides
        // to 6. With 20 for the two feet the text is "26q".
        const std::int64_t inchTenths = (inches * 8333 + 9999) / 10000;  // 0.8333, rounded up
        tenths = static_cast<std::int64_t>(m.whole / 12) * 10 + inchTenths;
    }
    if (tenths == 0) return "0";
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64 "q", tenths);
    return text;
}

}  // namespace

void NumberFormat::Init() {
    *this = NumberFormat{};
}

void NumberFormat::Copy(const NumberFormat& source) {
    SetUnit(source.Unit());
    SetStyle(source.Style());
    SetPrefix(source.Prefix());
    SetFactor(source.Factor());
    SetOffset(source.Offset());
    char name[kUnitNameSize];
    // The name goes through a local buffer because SetUnitName clears its own array before it
    // reads `text`; the same array as source would be lost.
    source.GetUnitName(name, kUnitNameSize);
    SetUnitName(name);
}

void NumberFormat::SetUnitName(const char* text) {
    std::memset(unitName_, 0, sizeof unitName_);
    if (text) std::strncpy(unitName_, text, kUnitNameSize);
    unitName_[kUnitNameSize - 1] = '\0';
}

void NumberFormat::GetUnitName(char* buffer, std::int32_t size) const {
    if (!buffer || size <= 0) return;
    const std::int32_t count = size < kUnitNameSize ? size : kUnitNameSize;
    // The count never exceeds either array, and the last byte copied is then overwritten by the
    // NUL. A 4-byte buffer thus receives at most 3 characters.
    std::memcpy(buffer, unitName_, static_cast<std::size_t>(count));
    buffer[count - 1] = '\0';
}

void NumberFormat::FormatValue(Fixed value, char* out) const {
    // The subtraction and the negation run in 64 bits, since the difference of two 32-bit values
    // may not fit in 32.
    const std::int64_t difference = static_cast<std::int64_t>(value) - offset_;
    const bool negative = difference < 0;
    Magnitude m =
        SplitMagnitude(static_cast<std::uint64_t>(negative ? -difference : difference), negative);
    const std::int64_t factor = factor_;
    if (factor < 0) m.negative = !m.negative;
    const std::uint64_t factorMagnitude = static_cast<std::uint64_t>(factor < 0 ? -factor : factor);
    if (factorMagnitude != static_cast<std::uint64_t>(kFixedOne))
        m = SplitMagnitude(MultiplyMagnitude(JoinMagnitude(m), factorMagnitude), m.negative);

    std::string text(1, m.negative ? '-' : ' ');
    const bool promote = style_ != 0;
    // The order of the tests matters: plain style and negative unit codes go to decimals first, so
    // the later branches see only points and picas, then the imperial units.
    if (unit_ >= kUnitCentimetre || !promote || unit_ < 0) {
        const std::int32_t power = unit_ >= kUnitMetre ? prefix_ : 0;
        text += DecimalForm(m, unit_, promote, power, unitName_);
    } else if (unit_ >= kUnitPoint) {
        text += PointsAndPicas(m, unit_);
    } else {
        text += CompoundImperial(m, unit_);
    }
    const std::size_t length = text.size() < static_cast<std::size_t>(kFormattedValueSize)
                                   ? text.size()
                                   : kFormattedValueSize - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// NumberFormat: how a 16.16 world value is printed at a ruler's ticks and in the object info
// palette.  An offset (the ruler origin) and a factor (the model unit size) are applied, a sign
// column is written, then the number as plain decimals with a unit suffix, with metric prefixes
// chosen by magnitude, or in the compound forms of points and picas and of imperial units.
// Portable.
#pragma once

#include <cstdint>

#include "math/fixed.h"

// Unit codes.
enum NumberUnit : std::int32_t {
    kUnitInch = 0,
    kUnitFoot = 1,
    kUnitYard = 2,
    kUnitMile = 3,
    kUnitPoint = 4,
    kUnitPica = 5,
    kUnitCentimetre = 6,
    kUnitMetre = 7,
    kUnitAngstrom = 8,
    kUnitParsec = 9,
    kUnitDegree = 10,
    kUnitNone = 11,
    kUnitNamed = 12,  // the format's own unit name
};

// The size of a buffer that always holds a formatted value with its NUL.
inline constexpr std::int32_t kFormattedValueSize = 32;
// The unit name's bytes: up to 7 characters and a NUL.
inline constexpr std::int32_t kUnitNameSize = 8;

class NumberFormat {
public:
    // Metres, style 1, no prefix, factor 1.0, offset 0, no unit name.
    void Init();
    void Free() {}
    void Copy(const NumberFormat& source);

    void SetUnit(std::int32_t unit) { unit_ = unit; }
    std::int32_t Unit() const { return unit_; }
    // 0 plain decimals; non-zero: the unit may be promoted (prefixes, compound forms).
    void SetStyle(std::uint8_t style) { style_ = style; }
    std::uint8_t Style() const { return style_; }
    // The metric prefix power of units 7 and above: -1 milli, 0 none, 1 kilo.
    void SetPrefix(std::int16_t prefix) { prefix_ = prefix; }
    std::int16_t Prefix() const { return prefix_; }
    void SetFactor(Fixed factor) { factor_ = factor; }
    Fixed Factor() const { return factor_; }
    void SetOffset(Fixed offset) { offset_ = offset; }
    Fixed Offset() const { return offset_; }
    // Keeps at most 7 characters of `text` (null: none).
    void SetUnitName(const char* text);
    // Copies the name into `buffer` of `size` bytes, cut to fit and always terminated.
    void GetUnitName(char* buffer, std::int32_t size) const;

    // Writes the text of `value` into `out`, which holds kFormattedValueSize bytes: a sign
    // column ('-' or a space), then the number in the unit's form, NUL-terminated.
    void FormatValue(Fixed value, char* out) const;

private:
    std::int32_t unit_ = kUnitMetre;
    std::uint8_t style_ = 1;
    std::int16_t prefix_ = 0;
    Fixed factor_ = kFixedOne;
    Fixed offset_ = 0;
    char unitName_[kUnitNameSize] = {};
};

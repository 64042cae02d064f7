// The Preferences dialog's field rules.
#include "app/preferences_fields.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"

namespace {

// Leading blanks are skipped by the number parsers themselves, so this covers the end of the text:
// "12 " passes and "12 mm" does not.
bool OnlySpacesFrom(const char* end) {
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool ParseLong(const char* text, int base, long long* value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail. An empty text is caught by end not having moved.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, base);
    if (end == text || errno != 0 || !OnlySpacesFrom(end)) return false;
    *value = parsed;
    return true;
}

}  // namespace

// Base 0 lets the prefix choose the base: "0x1F" is 31 and "010" is 8. The range is checked in 64
// bits before narrowing, and a refused text leaves the value untouched.
bool ParseWholeNumber(const char* text, std::int32_t* value) {
    long long parsed = 0;
    if (!ParseLong(text, 0, &parsed) || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(parsed);
    return true;
}

// Both limits are included. With limits 1 and 10, "10" is stored, while "11" returns false and
// keeps the old value.
bool StoreRangedField(const char* text, std::int32_t minimum, std::int32_t maximum,
                      std::int32_t* value) {
    std::int32_t parsed = 0;
    if (!ParseWholeNumber(text, &parsed) || parsed < minimum || parsed > maximum) return false;
    *value = parsed;
    return true;
}

// The range is checked at 32 bits before the value is narrowed: with a maximum of 32767, "70000"
// is refused and not cut down to 4464. The limits themselves must therefore fit 16 bits.
bool StoreRangedField(const char* text, std::int32_t minimum, std::int32_t maximum,
                      std::int16_t* value) {
    std::int32_t wide = *value;
    if (!StoreRangedField(text, minimum, maximum, &wide)) return false;
    *value = static_cast<std::int16_t>(wide);
    return true;
}

bool StoreCoordinateField(const char* text, Fixed* value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    // strtod also reads words such as "inf" and "nan", which the finite test turns away.
    if (end == text || !OnlySpacesFrom(end) || !std::isfinite(parsed)) return false;
    // 16.16 holds -32768 up to just below 32768; a truncated value must land inside.
    const double scaled = std::trunc(parsed * 65536.0);
    if (scaled < -2147483648.0 || scaled > 2147483647.0) return false;
    *value = DoubleToFixed(parsed);
    return true;
}

// The sides are updated even when no format is chosen, and a side whose text cannot be read keeps
// its old value. Base 10 is fixed here, so "010" means 10. The chosen format survives only while
// its own sides equal the resulting ones; otherwise the answer is 0.
std::int32_t ResolveFilmFormat(std::int32_t chosen, const char* horizontal, const char* vertical,
                               IntPoint* aspect) {
    long long h = 0;
    long long v = 0;
    if (ParseLong(horizontal, 10, &h)) aspect->h = static_cast<std::int16_t>(h);
    if (ParseLong(vertical, 10, &v)) aspect->v = static_cast<std::int16_t>(v);
    if (chosen == 0) return 0;
    IntPoint formatAspect = *aspect;
    FilmFormatAspect(chosen, &formatAspect);
    return formatAspect.h == aspect->h && formatAspect.v == aspect->v ? chosen : 0;
}

// Fits the largest centred rectangle of the given aspect into the box, using 64-bit products so
// they cannot overflow and adding half the divisor to round. A 100 by 100 box at 4:3 keeps its
// width and gets height (300 + 2) / 4 = 75, from 12 to 87. A 200 by 100 box at 4:3 keeps its
// height and gets width (400 + 1) / 3 = 133, from 33 to 166. A side of 0 or less returns the whole
// box.
IntRect AspectPreviewRect(const IntRect& box, std::int32_t horizontal, std::int32_t vertical) {
    const std::int32_t w = box.right - box.left;
    const std::int32_t h = box.bottom - box.top;
    if (horizontal <= 0 || vertical <= 0) return box;
    IntRect inner = box;
    if (static_cast<std::int64_t>(h) * horizontal >= static_cast<std::int64_t>(w) * vertical) {
        const std::int32_t height = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(w) * vertical + horizontal / 2) / horizontal);
        inner.top = box.top + (h - height) / 2;
        inner.bottom = inner.top + height;
    } else {
        const std::int32_t width = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(h) * horizontal + vertical / 2) / vertical);
        inner.left = box.left + (w - width) / 2;
        inner.right = inner.left + width;
    }
    return inner;
}

namespace {

// The position in a table is the item number less one, and both directions of the lookup use the
// same table: shading item 1 is mode 3, item 2 is mode 1 and item 3 is mode 2.
constexpr std::uint32_t kShadingModes[] = {3, 1, 2};
constexpr std::uint32_t kDrawingModes[] = {4, 1, 2};

// Items count from 1, which leaves 0 free to mean that the mode is not in the table.
template <std::size_t N>
std::int32_t ItemOf(const std::uint32_t (&modes)[N], std::uint32_t mode) {
    for (std::size_t i = 0; i < N; ++i)
        if (modes[i] == mode) return static_cast<std::int32_t>(i) + 1;
    return 0;
}

template <std::size_t N>
std::uint32_t ModeOf(const std::uint32_t (&modes)[N], std::int32_t item) {
    return item >= 1 && item <= static_cast<std::int32_t>(N) ? modes[item - 1] : 0;
}

struct UnitItem {
    std::int32_t code;
    const char* text;
    const char* symbol;
};
// The order is that of the items, not of the codes: item 9 is Point with code 10, and item 10 is
// Pica with code 9. Custom is item 13 with code 0. Inserting a row shifts the item numbers after
// it.
constexpr UnitItem kUnitItems[kUnitItemCount] = {
    {1, "Inch", "in"},       {2, "Foot", "ft"},        {3, "Yard", "yd"},
    {4, "Mile", "Mi"},       {5, "Millimeter", "mm"},  {6, "Centimeter", "cm"},
    {7, "Meter", "m"},       {8, "Kilometer", "km"},   {10, "Point", "pt"},
    {9, "Pica", "p"},        {11, "Angstrom", "\x8F"}, {12, "Parsec", "pc"},
    {0, "Custom", "Custom"},
};

// A null text counts as empty, so null and "" are the same.
bool SameText(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

bool ParsePositive(const char* text, double* value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || !OnlySpacesFrom(end) || !std::isfinite(parsed) || parsed <= 0) return false;
    *value = parsed;
    return true;
}

}  // namespace

std::int32_t ShadingItemOfMode(std::uint32_t mode) {
    return ItemOf(kShadingModes, mode);
}

std::uint32_t ShadingModeOfItem(std::int32_t item) {
    return ModeOf(kShadingModes, item);
}

std::int32_t DrawingItemOfMode(std::uint32_t mode) {
    return ItemOf(kDrawingModes, mode);
}

std::uint32_t DrawingModeOfItem(std::int32_t item) {
    return ModeOf(kDrawingModes, item);
}

// An unknown code gives the custom item instead of 0, which is why UnitSymbolOfCode can subtract 1
// and index the table without a check.
std::int32_t UnitItemOfCode(std::int32_t code) {
    for (std::int32_t i = 0; i < kUnitItemCount; ++i)
        if (kUnitItems[i].code == code) return i + 1;
    return kCustomUnitItem;
}

// An item out of range gives 0, which is also the code of Custom.
std::int32_t UnitCodeOfItem(std::int32_t item) {
    return item >= 1 && item <= kUnitItemCount ? kUnitItems[item - 1].code : 0;
}

const char* UnitItemText(std::int32_t item) {
    return item >= 1 && item <= kUnitItemCount ? kUnitItems[item - 1].text : "";
}

const char* UnitSymbolOfCode(std::int32_t code) {
    return kUnitItems[UnitItemOfCode(code) - 1].symbol;
}

// A field counts only if its text differs from what was shown, so an untouched field with a
// rounded number does not replace the exact old size. The size field goes first; the world field
// is used when the size is unchanged or is not a positive number. A world of 32768 gives a unit
// size of 0.5.
double ResolveModelUnitSize(const char* sizeText, const char* shownSize, const char* worldText,
                            const char* shownWorld, double old) {
    double size = 0;
    if (!SameText(sizeText, shownSize) && ParsePositive(sizeText, &size)) return size;
    double world = 0;
    if (!SameText(worldText, shownWorld) && ParsePositive(worldText, &world))
        return world / 65536.0;
    return old;
}

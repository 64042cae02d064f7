// The Preferences dialog's field rules.
#include "app/preferences_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/settings.h"

namespace {

bool OnlySpacesFrom(const char* end) {
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool ParseLong(const char* text, int base, long long* value) {
    if (text == nullptr) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, base);
    if (end == text || errno != 0 || !OnlySpacesFrom(end)) return false;
    *value = parsed;
    return true;
}

}  // namespace

bool ParseWholeNumber(const char* text, std::int32_t* value) {
    long long parsed = 0;
    if (!ParseLong(text, 0, &parsed) || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(parsed);
    return true;
}

bool StoreRangedField(const char* text, std::int32_t minimum, std::int32_t maximum,
                      std::int32_t* value) {
    std::int32_t parsed = 0;
    if (!ParseWholeNumber(text, &parsed) || parsed < minimum || parsed > maximum) return false;
    *value = parsed;
    return true;
}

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
    if (end == text || !OnlySpacesFrom(end) || !std::isfinite(parsed)) return false;
    // 16.16 holds -32768 up to just below 32768; a truncated value must land inside.
    const double scaled = std::trunc(parsed * 65536.0);
    if (scaled < -2147483648.0 || scaled > 2147483647.0) return false;
    *value = DoubleToFixed(parsed);
    return true;
}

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

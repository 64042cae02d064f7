// The rules by which the Preferences dialog's fields reach the working settings: whole numbers
// stored only when they parse and lie in their range, coordinates only when they parse and fit
// 16.16, the film format that becomes "Custom" when its aspect was typed over, and the aspect
// preview's inner rectangle.  A value that is refused leaves the old one.  Portable.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/int_types.h"

// The ranges of the numeric fields.
inline constexpr std::int32_t kFilmWidthMinimum = 20;
inline constexpr std::int32_t kFilmWidthMaximum = 225;
inline constexpr std::int32_t kLensMinimum = 16;
inline constexpr std::int32_t kLensMaximum = 499;
inline constexpr std::int32_t kSidesMinimum = 3;
inline constexpr std::int32_t kSidesMaximum = 63;
inline constexpr std::int32_t kLevelsMinimum = 2;
inline constexpr std::int32_t kLevelsMaximum = 63;

// The whole number of the text ("%i": decimal, 0x hexadecimal, 0 octal, surrounding spaces
// allowed); false for a text that is not one whole number.
bool ParseWholeNumber(const char* text, std::int32_t* value);
// Stores the text's number into `value` when it parses and lies in [minimum, maximum]; true
// when stored.  Otherwise `value` keeps the old value.
bool StoreRangedField(const char* text, std::int32_t minimum, std::int32_t maximum,
                      std::int32_t* value);
bool StoreRangedField(const char* text, std::int32_t minimum, std::int32_t maximum,
                      std::int16_t* value);
// Stores the text's decimal number as 16.16 (truncated) when it parses and fits the 16.16
// range; true when stored.  Otherwise `value` keeps the old value.
bool StoreCoordinateField(const char* text, Fixed* value);
// The film format to store for the chosen one and the typed aspect (H and V, "%ld" taken as
// signed 16-bit values): the chosen format, or 0 ("Custom") when the aspect differs from it.
// `aspect` receives the typed aspect (the old one stays for a field that does not parse).
std::int32_t ResolveFilmFormat(std::int32_t chosen, const char* horizontal, const char* vertical,
                               IntPoint* aspect);
// The inner rectangle of proportion h:v centred in `box` (the preview inset by 2).
IntRect AspectPreviewRect(const IntRect& box, std::int32_t horizontal, std::int32_t vertical);

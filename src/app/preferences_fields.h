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

// The pop-up items of the modes: shading "Shaded", "Unshaded", "White" stand for 3, 1, 2;
// drawing "Fill & Frame", "Fill", "Frame" for 4, 1, 2.  The item of a mode is 0 for a mode
// without one (the choice is then left as it is); the mode of an item outside the list is 0.
std::int32_t ShadingItemOfMode(std::uint32_t mode);
std::uint32_t ShadingModeOfItem(std::int32_t item);
std::int32_t DrawingItemOfMode(std::uint32_t mode);
std::uint32_t DrawingModeOfItem(std::int32_t item);

// The unit pop-up: items 1 to 13 stand for the unit codes 1 to 8, 10, 9, 11, 12 and the custom
// unit 0.  Any code without an item shows "Custom" (13).
inline constexpr std::int32_t kUnitItemCount = 13;
inline constexpr std::int32_t kCustomUnitItem = 13;
std::int32_t UnitItemOfCode(std::int32_t code);
std::int32_t UnitCodeOfItem(std::int32_t item);
// The item's text and its unit's symbol ("Custom" for both of the custom unit).
const char* UnitItemText(std::int32_t item);
const char* UnitSymbolOfCode(std::int32_t code);

// The model unit size after the units page: the "Size:" field's value when its text was changed
// from the one shown and parses to a positive size, else the "World:" field's divided by 65536
// on the same terms, else `old`.
double ResolveModelUnitSize(const char* sizeText, const char* shownSize, const char* worldText,
                            const char* shownWorld, double old);

// The choice lists of the option dialogs: picture sizes, colour depths (all, or fewer) and video
// compressors of the snapshot and movie dialogs; views, fills and texture picture formats of the
// drawing, DXF and publish dialogs.  Items count from 1, as the combo boxes number them, and 0
// means none chosen.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed_vector.h"
#include "math/int_types.h"

// ---- sizes ----

inline constexpr std::int32_t kSizeItemCount = 7;
inline constexpr std::int32_t kCustomSizeItem = 7;
// "320x200", "640x480", "800x600", "1024x768", "Screen", "Window", "Custom".
const char* SizeItemText(std::int32_t item);
// The preset of an item (0 for "Custom" and for no item).
std::int32_t PresetOfSizeItem(std::int32_t item);
// The item of a preset: 0 gives "Custom"; presets without an item give `current`.
std::int32_t SizeItemOfPreset(std::int32_t preset, std::int32_t current);
// The size of an item: "Custom" parses the texts with "%ld" and takes each to 16 bits
// (unparsed text: 0); the others the preset's size (the window's extent for "Screen" and
// "Window").  Returns the preset.
std::int32_t SizeOfItem(std::int32_t item, const char* widthText, const char* heightText,
                        const IntRect& window, IntPoint* size);

// ---- depths ----

// The items of the depth list: every depth, or the reduced list; only "B & W" on a display of
// depth 0.
std::int32_t DepthItemCount(bool reduced, std::int32_t screenDepth);
const char* DepthItemText(bool reduced, std::int32_t item);
// The item of `bits` that the option set's depth list shows, or `current` when the full list
// has none.
std::int32_t DepthItemOf(bool reduced, std::int32_t bits, std::int32_t current);
// The bits of an item: 0 for no item in the full list, 8 in the reduced one.
std::int32_t DepthOfItem(bool reduced, std::int32_t item);

// ---- compressors ----

struct CompressorChoice {
    std::uint32_t handler;
    bool usable;
    std::int32_t quality;  // the default quality, -1 when it has none
};

// The entry of an item: item 1 ("No compression") and items past the usable entries give -1.
std::int32_t CompressorEntryOfItem(const std::vector<CompressorChoice>& list, std::int32_t item);
// The handler and quality of an item: 0 and -1 for "No compression".
std::uint32_t CompressorHandlerOfItem(const std::vector<CompressorChoice>& list, std::int32_t item);
std::int32_t CompressorQualityOfItem(const std::vector<CompressorChoice>& list, std::int32_t item);
// The item of a handler: 1 for 0, for a handler no entry has, and for an entry that is not
// usable (then `refused` is that entry's index, to be announced; else -1).
std::int32_t CompressorItemOf(const std::vector<CompressorChoice>& list, std::uint32_t handler,
                              std::int32_t* refused);

// ---- views ----

inline constexpr std::int32_t kViewItemCount = 6;
// "Top", "Bottom", "Front", "Back", "Left", "Right"; "" outside them.
const char* ViewItemText(std::int32_t item);
// The unit axis of an item: Top (0, 0, 1), Bottom (0, 0, -1), Front (0, -1, 0), Back (0, 1, 0),
// Left (-1, 0, 0), Right (1, 0, 0); (0, 0, 0) for no item.
FixedVector3 ViewAxesOfItem(std::int32_t item);
// The item of a direction: the sign of its first non-zero value picks the axis (x, then y, then
// z); a zero direction gives "Bottom".
std::int32_t ViewItemOfAxes(const FixedVector3& axes);

// ---- fills ----

inline constexpr std::int32_t kFillItemCount = 3;
// "None", "Object", "White".
const char* FillItemText(std::int32_t item);
// Fill codes 1 to 3 are their items; any other code keeps `current`.
std::int32_t FillItemOfCode(std::int32_t code, std::int32_t current);

// ---- texture picture formats ----

inline constexpr std::int32_t kImageFormatItemCount = 2;
// "JPEG", "PNG".
const char* ImageFormatItemText(std::int32_t item);

// The layouts of the Preferences pages that are laid out by table: where the "Editor" page puts
// its aid boxes and colour swatches, and where the new-object defaults page puts its labels and
// fields, in the order they are made, with its fields' tab order.  Portable data.
#pragma once

#include <cstdint>

#include "app/preferences_page_values.h"
#include "math/int_types.h"

// A control of a page: its rectangle, its text, and for a field its index in the page's values
// (-1 for a label).
struct PrefsControlPlace {
    IntRect rect;
    const char* text;
    std::int32_t field;
};

// Page 1, "Editor": the aid boxes and the swatches in the order of its values; each box is
// 16 pixels high from its top, from x 18 to 150.
struct PrefsAidBox {
    const char* text;
    std::int32_t top;
};
inline constexpr PrefsAidBox kEditorAidBoxes[EditorPageValues::kAidCount] = {
    {"Show Ruler", 62},   {"Show Grid", 80},     {"Show Depth", 98},   {"Show Guides", 115},
    {"Show Origin", 133}, {"Snap to Grid", 151}, {"Object Class", 169}};
inline constexpr PrefsControlPlace kEditorSwatches[EditorPageValues::kColourCount] = {
    {{221, 62, 300, 78}, "Ruler", -1},    {{221, 80, 300, 96}, "Grid", -1},
    {{221, 98, 300, 114}, "Depth", -1},   {{221, 116, 300, 132}, "Guide", -1},
    {{221, 134, 300, 150}, "Origin", -1}, {{221, 152, 304, 168}, "Background", -1}};

// Page 4, the new-object defaults: the "From", "To" and "Home" columns of x, y and z, then sides
// and levels.  The tab order goes From x, To x, From y, To y, From z, To z, then the home point,
// sides and levels.
inline constexpr PrefsControlPlace kDefaultsPagePlaces[] = {
    {{11, 44, 51, 60}, "Depth:", -1},   {{47, 60, 87, 73}, "From", -1},
    {{117, 60, 135, 73}, "To", -1},     {{236, 60, 285, 73}, "Home", -1},
    {{16, 81, 30, 94}, "X:", -1},       {{208, 81, 222, 94}, "X:", -1},
    {{16, 104, 30, 117}, "Y:", -1},     {{208, 104, 222, 117}, "Y:", -1},
    {{16, 127, 30, 140}, "Z:", -1},     {{208, 127, 222, 140}, "Z:", -1},
    {{32, 78, 93, 98}, nullptr, 0},     {{96, 78, 157, 98}, nullptr, 3},
    {{224, 78, 285, 98}, nullptr, 6},   {{32, 101, 93, 121}, nullptr, 1},
    {{96, 101, 157, 121}, nullptr, 4},  {{224, 101, 285, 121}, nullptr, 7},
    {{32, 124, 93, 144}, nullptr, 2},   {{96, 124, 157, 144}, nullptr, 5},
    {{224, 124, 285, 144}, nullptr, 8}, {{11, 159, 65, 172}, "Sides:", -1},
    {{75, 156, 113, 176}, nullptr, 9},  {{11, 184, 65, 197}, "Levels:", -1},
    {{75, 180, 113, 200}, nullptr, 10}};
inline constexpr std::int32_t kDefaultsPageTabOrder[DefaultsPageValues::kFieldCount] = {
    0, 3, 1, 4, 2, 5, 6, 7, 8, 9, 10};

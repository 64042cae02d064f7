/*
 * Holds the tables behind the popup lists and converts both ways between item numbers and the
 * values they stand for. An item is its table position plus one, and lookups check the range
 * before indexing. Functions that take `current` return it when a value has no item, so a popup
 * keeps its choice. The compressor functions work on a list made at run time instead of a table,
 * and count just its usable entries.
 */
#include "media/option_popups.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"

namespace {

struct SizeItem {
    const char* text;
    std::int32_t preset;
};

// The order fixes the item numbers. "Custom" must stay at position 7 to match kCustomSizeItem, and
// its preset 0 is what SizeOfItem tests for.
constexpr SizeItem kSizeItems[kSizeItemCount] = {
    {"320x200", 6}, {"640x480", 7}, {"800x600", 8}, {"1024x768", 9},
    {"Screen", 4},  {"Window", 5},  {"Custom", 0},
};

struct DepthItem {
    const char* text;
    std::int32_t bits;
};

// DepthItemOf repeats these positions as literal numbers, so a change to either depth table has to
// be made there as well.
constexpr DepthItem kFullDepths[] = {{"B & W", 1}, {"4", 2},          {"16", 4},
                                     {"256", 8},   {"Thousands", 16}, {"Millions", 32}};
constexpr DepthItem kReducedDepths[] = {{"B & W", 1}, {"16", 4}, {"256", 8}, {"Millions", 32}};

// A field's number as "%ld" reads it, taken to 16 bits; 0 when it does not parse.
std::int32_t CustomSide(const char* text) {
    // Digits followed by other characters still parse: "12abc" gives 12.
    long value = 0;
    if (!text || std::sscanf(text, "%ld", &value) != 1) return 0;
    // The value wraps instead of being limited: 70000 becomes 4464, and 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

const char* SizeItemText(std::int32_t item) {
    return item >= 1 && item <= kSizeItemCount ? kSizeItems[item - 1].text : "";
}

std::int32_t PresetOfSizeItem(std::int32_t item) {
    return item >= 1 && item <= kSizeItemCount ? kSizeItems[item - 1].preset : 0;
}

std::int32_t SizeItemOfPreset(std::int32_t preset, std::int32_t current) {
    for (std::int32_t item = 1; item <= kSizeItemCount; ++item)
        if (kSizeItems[item - 1].preset == preset) return item;
    // Reached for a preset that no item carries, such as 1.
    return current;
}

std::int32_t SizeOfItem(std::int32_t item, const char* widthText, const char* heightText,
                        const IntRect& window, IntPoint* size) {
    const std::int32_t preset = PresetOfSizeItem(item);
    // An item outside 1 to 7 also has preset 0, so with nothing chosen the size comes from the
    // texts as well.
    if (preset == 0) {
        size->Set(CustomSide(widthText), CustomSide(heightText));
        return 0;
    }
    PictureSizeForPreset(preset, size, &window);
    return preset;
}

std::int32_t DepthItemCount(bool reduced, std::int32_t screenDepth) {
    if (screenDepth == 0) return 1;
    return reduced ? 4 : 6;
}

const char* DepthItemText(bool reduced, std::int32_t item) {
    // The 8 stands for any display depth other than 0, so the range check covers the whole list
    // even when the popup shows just its first item.
    if (item < 1 || item > DepthItemCount(reduced, 8)) return "";
    return reduced ? kReducedDepths[item - 1].text : kFullDepths[item - 1].text;
}

std::int32_t DepthItemOf(bool reduced, std::int32_t bits, std::int32_t current) {
    // The reduced list has an answer for every depth: 2 bits fall to "B & W", and 8, 16 and
    // unlisted values go to "256". Storing that item again through DepthOfItem changes the depth,
    // so 2 bits come back as 1.
    if (reduced) {
        if (bits <= 2) return 1;
        if (bits == 4) return 2;
        if (bits == 24 || bits == 32) return 4;
        return 3;
    }
    switch (bits) {
        case 0:
        case 1:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        case 8:
            return 4;
        case 16:
            return 5;
        case 32:
            return 6;
        // 24 bits land here too, because the full list knows "Millions" just as 32.
        default:
            return current;
    }
}

std::int32_t DepthOfItem(bool reduced, std::int32_t item) {
    if (reduced) return item >= 1 && item <= 4 ? kReducedDepths[item - 1].bits : 8;
    return item >= 1 && item <= 6 ? kFullDepths[item - 1].bits : 0;
}

std::int32_t CompressorEntryOfItem(const std::vector<CompressorChoice>& list, std::int32_t item) {
    // Starts at 1 because "No compression" takes that item. With entries usable, not usable,
    // usable, item 2 gives entry 0 and item 3 gives entry 2, while items 1 and 4 give -1.
    std::int32_t usable = 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].usable) continue;
        if (++usable == item) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::uint32_t CompressorHandlerOfItem(const std::vector<CompressorChoice>& list,
                                      std::int32_t item) {
    const std::int32_t entry = CompressorEntryOfItem(list, item);
    return entry < 0 ? 0 : list[static_cast<std::size_t>(entry)].handler;
}

std::int32_t CompressorQualityOfItem(const std::vector<CompressorChoice>& list, std::int32_t item) {
    const std::int32_t entry = CompressorEntryOfItem(list, item);
    return entry < 0 ? -1 : list[static_cast<std::size_t>(entry)].quality;
}

std::int32_t CompressorItemOf(const std::vector<CompressorChoice>& list, std::uint32_t handler,
                              std::int32_t* refused) {
    *refused = -1;
    if (handler == 0) return 1;
    // The number of the last item passed so far. For the third entry of usable, not usable,
    // usable, it has reached 2, so the result is item 3. This must count as CompressorEntryOfItem
    // does, or a stored compressor would load as another.
    std::int32_t counter = 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].handler == handler) {
            if (list[i].usable) return counter + 1;
            *refused = static_cast<std::int32_t>(i);
            // The first entry with the handler decides; a later one with the same handler is not
            // tried.
            return 1;
        }
        if (list[i].usable) ++counter;
    }
    return 1;
}

namespace {

struct ViewItem {
    const char* text;
    FixedVector3 axes;
};

// ViewItemOfAxes returns these positions as literal numbers, so the order cannot change here
// alone.
constexpr ViewItem kViewItems[kViewItemCount] = {
    {"Top", {0, 0, kFixedOne}},  {"Bottom", {0, 0, -kFixedOne}}, {"Front", {0, -kFixedOne, 0}},
    {"Back", {0, kFixedOne, 0}}, {"Left", {-kFixedOne, 0, 0}},   {"Right", {kFixedOne, 0, 0}},
};

// The position plus one is the fill code as well as the item, so reordering would change the
// meaning of existing codes.
constexpr const char* kFillItems[kFillItemCount] = {"None", "Object", "White"};
constexpr const char* kImageFormatItems[kImageFormatItemCount] = {"JPEG", "PNG"};

}  // namespace

const char* ViewItemText(std::int32_t item) {
    return item >= 1 && item <= kViewItemCount ? kViewItems[item - 1].text : "";
}

FixedVector3 ViewAxesOfItem(std::int32_t item) {
    return item >= 1 && item <= kViewItemCount ? kViewItems[item - 1].axes : FixedVector3{};
}

std::int32_t ViewItemOfAxes(const FixedVector3& axes) {
    if (axes.x != 0) return axes.x > 0 ? 6 : 5;
    if (axes.y != 0) return axes.y > 0 ? 4 : 3;
    return axes.z > 0 ? 1 : 2;
}

const char* FillItemText(std::int32_t item) {
    return item >= 1 && item <= kFillItemCount ? kFillItems[item - 1] : "";
}

std::int32_t FillItemOfCode(std::int32_t code, std::int32_t current) {
    return code >= 1 && code <= kFillItemCount ? code : current;
}

const char* ImageFormatItemText(std::int32_t item) {
    return item >= 1 && item <= kImageFormatItemCount ? kImageFormatItems[item - 1] : "";
}

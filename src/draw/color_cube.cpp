/*
 * Keeps one shared table of 216 colours, built on first need, and maps 16-bit-per-channel colours
 * to its indices. The nearest-level tables are compile-time constants, so NearestCubeIndex works
 * even when the colour table has not been built. DitherCubeIndices goes both ways in each pass,
 * from colour to index and back through GetAppColorEntry, to learn the error it carries on.
 */
#include "draw/color_cube.h"

#include <algorithm>

#include "core/result.h"

K_Array* gAppColorTable = nullptr;

namespace {

constexpr std::uint16_t kLevels[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};

// For each high byte: 36 x, 6 x and 1 x the nearest level's index.
struct NearestLevelTables {
    std::uint8_t red[256];
    std::uint8_t green[256];
    std::uint8_t blue[256];

    constexpr NearestLevelTables() : red(), green(), blue() {
        for (int i = 0; i < 5; ++i) {
            const int upper = kLevels[i] >> 8;
            const int lower = kLevels[i + 1] >> 8;
            // Neighbouring levels are 51 apart, an odd distance, so no byte is equally near to
            // both. Between 255 and 204 the middle is 229: byte 230 takes level 0 and byte 229
            // takes level 1.
            const int middle = (upper + lower) >> 1;
            for (int v = lower; v <= upper; ++v) {
                const int level = v > middle ? i : i + 1;
                red[v] = static_cast<std::uint8_t>(36 * level);
                green[v] = static_cast<std::uint8_t>(6 * level);
                blue[v] = static_cast<std::uint8_t>(level);
            }
        }
    }
};

// A byte shared by two neighbouring pairs (a level's own byte) gets that level from both.
constexpr NearestLevelTables kNearest;

}  // namespace

std::int32_t BuildColorCube() {
    if (gAppColorTable) return 0;
    K_Array* table = NewArray(kCubeColorCount, sizeof(RgbColor), 1);
    if (!table) return kResultNoMemory;
    auto* entries = static_cast<RgbColor*>(table->Data());
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[r * 36 + g * 6 + b] = RgbColor{kLevels[r], kLevels[g], kLevels[b]};
    gAppColorTable = table;
    return 0;
}

void DisposeColorCube() {
    if (gAppColorTable) gAppColorTable->Destroy();
    gAppColorTable = nullptr;
}

void GetAppColorEntry(RgbColor* out, std::int32_t index) {
    // The build comes first, so the table exists by the time Get is reached; a failed allocation
    // gives black as well.
    if (BuildColorCube() != 0 || index < 0 || index >= kCubeColorCount) {
        *out = RgbColor{0, 0, 0};
        return;
    }
    gAppColorTable->Get(index, out);
}

std::int32_t NearestCubeIndex(const RgbColor& colour) {
    // The largest sum is 180 + 30 + 5 = 215, so an index also fits the bytes that
    // DitherCubeIndices writes.
    return kNearest.green[colour.green >> 8] + kNearest.blue[colour.blue >> 8] +
           kNearest.red[colour.red >> 8];
}

void DitherCubeIndices(const RgbColor& colour, std::uint8_t out[4]) {
    const std::int32_t wanted[3] = {colour.red, colour.green, colour.blue};
    std::int32_t error[3] = {0, 0, 0};
    RgbColor current = colour;
    for (int pass = 0; pass < 4; ++pass) {
        const std::int32_t index = NearestCubeIndex(current);
        RgbColor chosen;
        GetAppColorEntry(&chosen, index);
        const std::int32_t got[3] = {chosen.red, chosen.green, chosen.blue};
        std::int32_t next[3];
        for (int c = 0; c < 3; ++c) {
            // The error accumulates over the passes. A channel of 32768 first gets 39321, leaving
            // -6553; the next pass looks up 26215 and gets 26214, leaving 1. The four passes
            // alternate between these levels and average 32767.5.
            error[c] = wanted[c] + error[c] - got[c];
            // Only the colour looked up next is clamped, so that it fits 16 bits; the error itself
            // keeps its full size.
            next[c] = std::clamp(wanted[c] + error[c], 0, 0xFFFF);
        }
        current = RgbColor{static_cast<std::uint16_t>(next[0]), static_cast<std::uint16_t>(next[1]),
                           static_cast<std::uint16_t>(next[2])};
        out[pass] = static_cast<std::uint8_t>(index);
    }
}

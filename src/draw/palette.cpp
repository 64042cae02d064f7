/*
 * Turns RGB colours into the 32-bit pixel words that fills write. A target with an inverse cache
 * gets four device colours whose errors offset each other, chosen once, cached, and then packed
 * for its depth as a dither or a solid word. A target without one ORs together entries of the
 * three published component tables, so PublishTargetComponentTables has to run for it first. The
 * rest walks the list of screen devices and translates the 8-bit shading maps to the first
 * device's pixels.
 */
#include "draw/palette.h"

#include <cstdlib>

#include "draw/draw_state.h"
#include "draw/offscreen.h"

const std::uint32_t* gTargetRedTable = nullptr;
const std::uint32_t* gTargetGreenTable = nullptr;
const std::uint32_t* gTargetBlueTable = nullptr;

// Each component is rounded to one of 17 levels, 0 to 16, and the three form a base-17 number.
// White gives 16 * 289 + 16 * 17 + 16 = 4912, so the cache needs 4913 entries.
std::int32_t InverseCacheIndex(const RgbColor& colour) {
    return (((colour.red >> 8) + 8) >> 4) * 289 + (((colour.green >> 8) + 8) >> 4) * 17 +
           (((colour.blue >> 8) + 8) >> 4);
}

namespace {

// Rates an error by its size, ignoring the low three bits, and more heavily by its tint, above all
// between red and green. An error of 8 in all three components scores 24, but 8 in red alone
// scores 48, so a grey shift is preferred to a coloured one.
std::int32_t DitherScore(std::int32_t dr, std::int32_t dg, std::int32_t db) {
    auto coarse = [](std::int32_t d) { return std::abs(d) & ~7; };
    return coarse(dr) + coarse(dg) + coarse(db) + 4 * std::abs(dr - dg) + std::abs(dr - db) +
           std::abs(dg - db);
}

}  // namespace

// Picks four table entries, each making up for the error left by those before it. For mid grey
// (128) with only black and white (255) in the table the picks are white, black, white, black. The
// first pick, the closest single match, ends up in the top byte. An empty table gives 0.
std::uint32_t ChooseDitherQuad(const DeviceColorEntry* table, std::int32_t count,
                               const RgbColor& colour) {
    if (!table || count <= 0) return 0;
    // The rounding matches InverseCacheIndex, so all colours that share a cache slot get the same
    // quad, whichever is asked for first.
    const std::int32_t aim[3] = {((colour.red >> 8) + 8) & ~15, ((colour.green >> 8) + 8) & ~15,
                                 ((colour.blue >> 8) + 8) & ~15};
    std::int32_t t[3] = {aim[0], aim[1], aim[2]};
    std::uint32_t quad = 0;
    for (int pass = 0; pass < 4; ++pass) {
        std::int32_t best = 198001;
        std::int32_t winner = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t score =
                DitherScore(table[i].red - t[0], table[i].green - t[1], table[i].blue - t[2]);
            // On equal scores the lower index wins, which keeps the choice repeatable.
            if (score < best) {
                best = score;
                winner = i;
            }
        }
        const DeviceColorEntry& e = table[winner];
        quad = (quad << 8) | (e.pixel & 0xFFu);
        const std::int32_t chosen[3] = {e.red, e.green, e.blue};
        for (int c = 0; c < 3; ++c)
            t[c] = aim[c] - (chosen[c] - t[c]);
    }
    return quad;
}

// Packs the picks as two 16-bit halves, each repeating a pair of pixels: the third and fourth pick
// in the low half, the second and first in the high half. The quad 0x01020304 gives 0x02010304 at
// depth 8 and 0x21213434 at depth 4.
std::uint32_t PackDitherWord(std::uint32_t quad, std::int32_t depth) {
    const std::uint32_t q0 = quad >> 24, q1 = (quad >> 16) & 0xFF, q2 = (quad >> 8) & 0xFF,
                        q3 = quad & 0xFF;
    std::uint32_t a, b;
    switch (depth) {
        case 1:
            a = (((q2 & 1) << 1) | (q3 & 1)) * 0x5555u;
            b = (((q1 & 1) << 1) | (q0 & 1)) * 0x5555u;
            break;
        case 2:
            a = (((q2 & 3) << 2) | (q3 & 3)) * 0x1111u;
            b = (((q1 & 3) << 2) | (q0 & 3)) * 0x1111u;
            break;
        case 4:
            a = (((q2 & 15) << 4) | (q3 & 15)) * 0x0101u;
            b = (((q1 & 15) << 4) | (q0 & 15)) * 0x0101u;
            break;
        case 8:
            a = q3 | (q2 << 8);
            b = q0 | (q1 << 8);
            break;
        default:
            return quad;
    }
    return a | (b << 16);
}

// Repeats the first pick alone across the word, since the later ones only correct its error. A
// pick of 5 at depth 4 gives 0x55555555.
std::uint32_t PackSolidWord(std::uint32_t quad, std::int32_t depth) {
    const std::uint32_t q0 = quad >> 24;
    switch (depth) {
        case 1:
            return (q0 & 1) ? 0xFFFFFFFFu : 0u;
        case 2:
            return (q0 & 3) * 0x55555555u;
        case 4:
            return (q0 & 15) * 0x11111111u;
        case 8:
            return q0 * 0x01010101u;
        default:
            return quad;
    }
}

// Publishes pointers into the buffer's own arrays, so they hold only as long as those arrays do.
// If one table is missing all three are cleared, because DirectColorWord needs the full set.
void PublishTargetComponentTables(K_Offscreen* buffer) {
    if (!buffer->redTable_ || !buffer->greenTable_ || !buffer->blueTable_) {
        ClearTargetComponentTables();
        return;
    }
    gTargetRedTable = static_cast<const std::uint32_t*>(buffer->redTable_->Lock());
    gTargetGreenTable = static_cast<const std::uint32_t*>(buffer->greenTable_->Lock());
    gTargetBlueTable = static_cast<const std::uint32_t*>(buffer->blueTable_->Lock());
}

void ClearTargetComponentTables() {
    gTargetRedTable = gTargetGreenTable = gTargetBlueTable = nullptr;
}

// The real pixel format takes precedence over the requested depth, which can differ from it.
std::int32_t ConversionDepth(K_Offscreen* buffer) {
    if (buffer->PixelsAddressable())
        return buffer->PixelMap().planes * buffer->PixelMap().bitsPerPixel;
    return buffer->RequestedDepth();
}

namespace {

// Reads the published tables, not those of a particular buffer, and gives 0 while none are
// published.
std::uint32_t DirectColorWord(const RgbColor& colour) {
    if (!gTargetRedTable || !gTargetGreenTable || !gTargetBlueTable) return 0;
    return gTargetRedTable[colour.red >> 8] | gTargetGreenTable[colour.green >> 8] |
           gTargetBlueTable[colour.blue >> 8];
}

}  // namespace

// Despite its name this returns the unpacked quad of four picks, or a finished pixel word when the
// buffer has no cache.
std::uint32_t ColorToDitherPair(K_Offscreen* buffer, const RgbColor& colour) {
    K_Array* cache = buffer->inverseCache_;
    if (!cache) return DirectColorWord(colour);
    const std::int32_t index = InverseCacheIndex(colour);
    std::uint32_t quad = kQuadNotComputed;
    if (cache->Get(index, &quad) == kArrayOk && quad != kQuadNotComputed) return quad;
    K_Array* table = buffer->deviceTable_;
    quad = table ? ChooseDitherQuad(static_cast<const DeviceColorEntry*>(table->Data()),
                                    table->Count(), colour)
                 : 0;
    // The answer is stored even when there is no device table and it is 0. After a change of the
    // device table the cache therefore has to go through ClearInverseCache, or old pixels keep
    // coming back.
    cache->Set(index, &quad);
    return quad;
}

std::uint32_t ColorToDitherWord(K_Offscreen* buffer, const RgbColor& colour) {
    if (!buffer->inverseCache_) return DirectColorWord(colour);
    return PackDitherWord(ColorToDitherPair(buffer, colour), ConversionDepth(buffer));
}

std::uint32_t ColorToSolidWord(K_Offscreen* buffer, const RgbColor& colour) {
    if (!buffer->inverseCache_) return DirectColorWord(colour);
    return PackSolidWord(ColorToDitherPair(buffer, colour), ConversionDepth(buffer));
}

std::int32_t NearestCubeIndexDrawing(K_Offscreen* drawable, const RgbColor& colour) {
    // NearestCubeIndex is given no target, so the drawable is made the current port around the
    // call.
    drawable->BeginDrawing();
    const std::int32_t index = NearestCubeIndex(colour);
    drawable->EndDrawing();
    return index & 0xFFFF;
}

void ClearInverseCache(K_Array* cache) {
    if (!cache) return;
    auto* entries = static_cast<std::uint32_t*>(cache->Data());
    for (std::int32_t i = 0; i < cache->Count(); ++i)
        entries[i] = kQuadNotComputed;
}

// Checks that three component lookups can be joined with OR. Bits set in every entry of a table
// must be the same in all three tables, and the remaining bits must not overlap. Masks of 0xF800,
// 0x07E0 and 0x001F pass; a bit that varies in both red and green fails. At depth 24 the top byte
// must be clear.
bool DirectColorTablesConsistent(const std::uint32_t* red, const std::uint32_t* green,
                                 const std::uint32_t* blue, std::int32_t depth,
                                 bool secondWordClear) {
    if (!secondWordClear) return false;
    std::uint32_t common[3] = {~0u, ~0u, ~0u};
    std::uint32_t any[3] = {0, 0, 0};
    const std::uint32_t* tables[3] = {red, green, blue};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 256; ++i) {
            common[t] &= tables[t][i];
            any[t] |= tables[t][i];
            if (depth == 24 && (tables[t][i] & 0xFF000000u)) return false;
        }
    if (common[0] != common[1] || common[0] != common[2]) return false;
    for (int t = 0; t < 3; ++t)
        any[t] &= ~common[0];
    return !(any[0] & any[1]) && !(any[0] & any[2]) && !(any[1] & any[2]);
}

K_Offscreen* FirstScreenDevice() {
    if (!gScreenDevices || gScreenDevices->Count() == 0) return nullptr;
    return static_cast<K_Offscreen*>(gScreenDevices->PointerAt(0));
}

// A device that is no longer in the list ends the walk, as the last one does.
K_Offscreen* NextScreenDevice(K_Offscreen* device) {
    if (!gScreenDevices) return nullptr;
    const std::int32_t index = gScreenDevices->FindPointer(device);
    if (index < 0 || index + 1 >= gScreenDevices->Count()) return nullptr;
    return static_cast<K_Offscreen*>(gScreenDevices->PointerAt(index + 1));
}

K_Offscreen* FindScreenDeviceAt(std::int32_t x, std::int32_t y) {
    for (K_Offscreen* d = FirstScreenDevice(); d; d = NextScreenDevice(d)) {
        IntRect b;
        d->GetBounds(&b);
        // Right and bottom are excluded, so a point on the edge shared by two screens belongs to
        // only one of them.
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return d;
    }
    return nullptr;
}

K_Offscreen* FindLargestScreenDevice(IntRect* rect) {
    if (rect->bottom == rect->top)
        rect->bottom += 1;
    else if (rect->right == rect->left)
        rect->right += 1;
    K_Offscreen* largest = nullptr;
    // Starting at -1 lets even a device with an empty area be chosen; among equal areas the first
    // one stays.
    std::int64_t largestArea = -1;
    for (K_Offscreen* d = FirstScreenDevice(); d; d = NextScreenDevice(d)) {
        IntRect b;
        d->GetBounds(&b);
        const std::int64_t area = static_cast<std::int64_t>(SpanWidth(b)) * SpanHeight(b);
        if (area > largestArea) {
            largestArea = area;
            largest = d;
        }
    }
    return largest;
}

// Translates cube colour indices into the pixel values of the first screen device, and leaves the
// destination untouched unless that device was requested at 8 bits and has a table. The source
// must still hold indices: feeding it maps that were already translated would translate them
// twice.
void RemapShadingTables(const ShadingLevel* source, ShadingLevel* destination) {
    if (BuildColorCube() != 0) return;
    K_Offscreen* device = FirstScreenDevice();
    if (!device || device->RequestedDepth() != 8 || !device->deviceTable_) return;
    const auto* table = static_cast<const DeviceColorEntry*>(device->deviceTable_->Data());
    const std::int32_t count = device->deviceTable_->Count();
    if (count <= 0) return;
    constexpr int kEightBit = 3;
    for (std::int32_t level = 0; level < kShadingLevelCount; ++level)
        for (int phase = 0; phase < 4; ++phase) {
            const std::uint8_t* from = source[level].byteMaps[kEightBit][phase];
            // The owner's storage: the level only hands it out read-only to the fills.
            auto* to = const_cast<std::uint8_t*>(destination[level].byteMaps[kEightBit][phase]);
            if (!from || !to) continue;
            for (std::int32_t j = 0; j < kCubeColorCount; ++j) {
                // Indices beyond a short table take its last entry: with 200 entries, index 210
                // reads entry 199.
                const std::int32_t entry = from[j] < count ? from[j] : count - 1;
                to[j] = static_cast<std::uint8_t>(table[entry].pixel);
            }
        }
}

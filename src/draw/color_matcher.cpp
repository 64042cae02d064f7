/*
 * Finds the closest entry of a colour list by hue, saturation and value, and remembers the answer
 * for each quantised colour. Init builds the shared hue circle, converts the list to triples once
 * and marks the whole cache as not computed; Match then scans the triples only on a cache miss.
 * HsvDistance reads the hue circle directly, so a successful Init has to come before it. Dispose
 * frees the arrays of one matcher and leaves the circle for the others.
 */
#include "draw/color_matcher.h"

#include <algorithm>
#include <cmath>

#include "core/alert.h"
#include "core/result.h"

K_Array* gHueCircleTable = nullptr;

namespace {

constexpr char kNoMemory[] = "There is not enough memory allocated to complete this operation.";

bool BuildHueCircle() {
    if (gHueCircleTable) return true;
    gHueCircleTable = NewArray(512, 4, 32);
    if (!gHueCircleTable) return false;
    auto* entries = static_cast<std::int32_t*>(gHueCircleTable->Data());
    for (int i = 0; i < 256; ++i) {
        const float angle = static_cast<float>(i) * 6.28318f / 256.0f;
        entries[2 * i] = static_cast<std::int32_t>(std::sin(angle) * 128.0f);
        entries[2 * i + 1] = static_cast<std::int32_t>(std::cos(angle) * 128.0f);
    }
    return true;
}

// Gives the middle of the range of values that share the same top bits. With 5 bits, 200 lies in
// the cell 200-207: 200 >> 3 is 25, and 51 << 2 gives 204. At 8 bits a cell is a single value, and
// the last shift would be negative, hence the early return.
std::int32_t CellCentre(std::int32_t component, std::int32_t bits) {
    if (bits >= 8) return component;
    return (((component >> (8 - bits)) * 2 + 1) << (7 - bits));
}

}  // namespace

HsvTriple RgbToHsv(std::int32_t r, std::int32_t g, std::int32_t b) {
    const std::int32_t max = std::max({r, g, b});
    const std::int32_t min = std::min({r, g, b});
    HsvTriple hsv;
    hsv.value = max;
    // Black has no hue or saturation, and the division below needs a non-zero maximum.
    if (max == 0) return hsv;
    // Rounding up gives even the smallest difference a saturation of at least 1, so zero means all
    // channels are equal and the divisions by `d` below never see zero.
    hsv.saturation = ((max - min) * 255 + max - 1) / max;
    if (hsv.saturation == 0) return hsv;
    const std::int32_t d = max - min;
    std::int32_t hue;
    if (max == r)
        hue = ((g - b) * 255 + d - 1) / d;
    else if (max == g)
        hue = ((b - r) * 255 + d - 1) / d + 510;
    else
        hue = ((r - g) * 255 + d - 1) / d + 1020;
    // Each sixth of the circle spans 255 steps, so dividing by 6 brings the hue to 0-255: pure
    // green gives 515 / 6 = 85. Only the red case can go negative; (255, 0, 255) gives -249 / 6 =
    // -41, which wraps to 214.
    hue = (hue + 5) / 6;
    if (hue < 0) hue += 255;
    hsv.hue = hue;
    return hsv;
}

std::uint32_t HsvDistance(const HsvTriple& a, const HsvTriple& b) {
    // The test is one-sided: it applies when `a` is grey and `b` is not. Match passes the wanted
    // colour as `a`, so a wanted grey prefers any grey in the list, while a wanted colour may
    // still match a grey.
    if (a.saturation == 0 && b.saturation != 0) return 0x80000000u;
    const auto* circle = static_cast<const std::int32_t*>(gHueCircleTable->Data());
    // Hue becomes an angle and saturation a radius, so hues 255 and 0 come out as neighbours and
    // weakly saturated colours lie close together whatever their hue.
    auto point = [circle](const HsvTriple& c, std::int32_t* x, std::int32_t* y) {
        const std::int32_t h = c.hue & 0xFF;
        *x = (circle[2 * h] * c.saturation) >> 8;
        *y = (circle[2 * h + 1] * c.saturation) >> 8;
    };
    std::int32_t x1, y1, x2, y2;
    point(a, &x1, &y1);
    point(b, &x2, &y2);
    const std::int64_t dv = a.value - b.value;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(x1 - x2) * (x1 - x2) +
                                      static_cast<std::int64_t>(y1 - y2) * (y1 - y2) + dv * dv);
}

// The array pointers are overwritten without being freed, so a matcher already in use needs
// Dispose before another Init.
std::int32_t ColorMatcher::Init(const K_Array* colours, std::int32_t red, std::int32_t green,
                                std::int32_t blue) {
    if (!BuildHueCircle()) {
        ShowAlert(kNoMemory);
        return kResultFailed;
    }
    redBits = std::clamp(red, 1, 8);
    greenBits = std::clamp(green, 1, 8);
    blueBits = std::clamp(blue, 1, 8);
    colorCount = colours ? colours->Count() : 0;
    triples = NewArray(colorCount, sizeof(HsvTriple), 16);
    // The cache grows with the total number of bits: 5 + 5 + 5 gives 32768 entries, 8 + 8 + 8
    // gives 16777216 entries of 4 bytes.
    cacheSize = 1 << (redBits + greenBits + blueBits);
    cache = triples ? NewArray(cacheSize, 4, 32) : nullptr;
    if (!triples || !cache) {
        ShowAlert(kNoMemory);
        Dispose();
        return kResultFailed;
    }
    auto* out = static_cast<HsvTriple*>(triples->Data());
    for (std::int32_t i = 0; i < colorCount; ++i) {
        RgbColor c;
        colours->Get(i, &c);
        out[i] = RgbToHsv(c.red >> 8, c.green >> 8, c.blue >> 8);
    }
    std::fill_n(static_cast<std::int32_t*>(cache->Data()), cacheSize, -1);
    return 0;
}

std::int32_t ColorMatcher::Match(std::int32_t r, std::int32_t g, std::int32_t b) {
    if (!cache || !triples || colorCount == 0) return 0;
    r &= 0xFF;
    g &= 0xFF;
    b &= 0xFF;
    // Blue takes the lowest bits, then green, then red. With 5 bits each, (200, 100, 50) gives 6 +
    // (12 << 5) + (25 << 10) = 25990.
    const std::int32_t index = (b >> (8 - blueBits)) | (g >> (8 - greenBits)) << blueBits |
                               (r >> (8 - redBits)) << (greenBits + blueBits);
    auto* cached = static_cast<std::int32_t*>(cache->Data());
    if (cached[index] != -1) return cached[index];
    // Matching the centre of the cell makes the cached answer independent of which colour in the
    // cell was asked for first.
    const HsvTriple wanted =
        RgbToHsv(CellCentre(r, redBits), CellCentre(g, greenBits), CellCentre(b, blueBits));
    const auto* list = static_cast<const HsvTriple*>(triples->Data());
    std::int32_t best = 0;
    std::uint32_t bestDistance = HsvDistance(wanted, list[0]);
    for (std::int32_t i = 1; i < colorCount; ++i) {
        const std::uint32_t distance = HsvDistance(wanted, list[i]);
        // The strict comparison keeps the earliest entry when distances are equal.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    cached[index] = best;
    return best;
}

void ColorMatcher::Dispose() {
    if (triples) triples->Destroy();
    if (cache) cache->Destroy();
    triples = cache = nullptr;
}

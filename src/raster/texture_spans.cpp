#include "raster/texture_spans.h"

#include <cstring>
#include <utility>

std::int32_t gSpanPixelFormat = kTexFormat8Bit;
std::int32_t gSpanFirstPixel = 0;

namespace {

// Sizes the reductions can handle: twice the size must stay a positive 16-bit integer part.
constexpr std::int32_t kLargestTextureSide = 0x3FFF;

Fixed AddFixed(Fixed a, std::int64_t b) {
    return static_cast<Fixed>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t IntegerPart(Fixed c) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(c) >> 16);
}

// Texel addressing of one direction of size S (mask M) by the table row's rule.  `stepFirst` is
// the form of columns 0 and 5, which count the reductions for the mirrored rule.
template <bool kMirror, bool kPowerOfTwo, bool kStepFirst>
std::int32_t TexelIndex(Fixed* c, std::int32_t* flips, std::int32_t s, std::int32_t m) {
    std::int32_t i = IntegerPart(*c);
    if constexpr (kPowerOfTwo) {
        if constexpr (!kMirror) {
            return i & m;
        } else if constexpr (kStepFirst) {
            return (i & s) ? m - (i & m) : (i & m);
        } else {
            const std::int32_t j = i & (2 * s - 1);
            return j < s ? j : 2 * s - 1 - j;
        }
    } else if constexpr (kMirror && !kStepFirst) {
        while (i < 0) {
            *c = AddFixed(*c, std::int64_t{2 * s} << 16);
            i = IntegerPart(*c);
        }
        while (i >= 2 * s) {
            *c = AddFixed(*c, -(std::int64_t{2 * s} << 16));
            i = IntegerPart(*c);
        }
        return i < s ? i : 2 * s - 1 - i;
    } else {
        while (i < 0) {
            *c = AddFixed(*c, std::int64_t{s} << 16);
            i = IntegerPart(*c);
            ++*flips;
        }
        while (i >= s) {
            *c = AddFixed(*c, -(std::int64_t{s} << 16));
            i = IntegerPart(*c);
            ++*flips;
        }
        if constexpr (kMirror) return (*flips & 1) ? m - i : i;
        return i;
    }
}

// The texels of a span in order, by the row's flags; columns 0 and 5 step before they sample.
template <int kFlags, bool kStepFirst>
struct Sampler {
    static constexpr bool kMirrorV = (kFlags & kSpanMirrorV) != 0;
    static constexpr bool kMirrorU = (kFlags & kSpanMirrorU) != 0;
    static constexpr bool kPowerOfTwo = (kFlags & kSpanPowerOfTwo) != 0;

    explicit Sampler(const TextureSpan* span) : s(span), u(span->u), v(span->v) {}

    std::uint8_t Next() {
        if constexpr (kStepFirst) Step();
        const std::int32_t column =
            TexelIndex<kMirrorU, kPowerOfTwo, kStepFirst>(&u, &flipsU, s->width, s->widthMask);
        const std::int32_t row =
            TexelIndex<kMirrorV, kPowerOfTwo, kStepFirst>(&v, &flipsV, s->height, s->heightMask);
        const std::uint8_t texel = s->rows[row][column];
        if constexpr (!kStepFirst) Step();
        return texel;
    }
    void Step() {
        u = AddFixed(u, s->du);
        v = AddFixed(v, s->dv);
    }

    const TextureSpan* s;
    Fixed u, v;
    std::int32_t flipsU = 0, flipsV = 0;
};

constexpr bool IsTransparent(int flags) {
    return (flags & kSpanTransparent) != 0;
}

// Column 1: one byte a pixel, the map by the dest address's parity.
template <int kFlags>
void Write8(const TextureSpan* s) {
    Sampler<kFlags, false> sampler(s);
    const auto* even = static_cast<const std::uint8_t*>(s->evenMap);
    const auto* odd = static_cast<const std::uint8_t*>(s->oddMap);
    std::uint8_t* dest = s->dest;
    for (std::int32_t k = 0; k < s->count; ++k, ++dest) {
        const std::uint8_t texel = sampler.Next();
        if (IsTransparent(kFlags) && texel == 0) continue;
        dest[0] = ((reinterpret_cast<std::uintptr_t>(dest) & 1) ? odd : even)[texel];
    }
}

// Columns 2 to 4: 2, 3 or 4 bytes a pixel from one map; a skipped texel still advances dest.
template <int kFlags, int kBytes>
void WriteDirect(const TextureSpan* s) {
    Sampler<kFlags, false> sampler(s);
    std::uint8_t* dest = s->dest;
    for (std::int32_t k = 0; k < s->count; ++k, dest += kBytes) {
        const std::uint8_t texel = sampler.Next();
        if (IsTransparent(kFlags) && texel == 0) continue;
        if constexpr (kBytes == 2) {
            const std::uint16_t pixel = static_cast<const std::uint16_t*>(s->evenMap)[texel];
            std::memcpy(dest, &pixel, 2);
        } else {
            const std::uint32_t pixel = static_cast<const std::uint32_t*>(s->evenMap)[texel];
            if constexpr (kBytes == 4) {
                std::memcpy(dest, &pixel, 4);
            } else {
                dest[0] = static_cast<std::uint8_t>(pixel);
                dest[1] = static_cast<std::uint8_t>(pixel >> 8);
                dest[2] = static_cast<std::uint8_t>(pixel >> 16);
            }
        }
    }
}

// Columns 0 and 5: pixels packed into units (a byte, or the four plane bytes of an 8-pixel
// group) that are assembled and written back whole.  Units the run covers only in part, and
// every unit when texels may be skipped, start from what the target holds.
template <int kFlags, class Unit>
void WritePacked(const TextureSpan* s, Unit& unit) {
    Sampler<kFlags, true> sampler(s);
    const std::int32_t perUnit = unit.PixelsPerUnit();
    std::int32_t i = gSpanFirstPixel;
    if (i < 0 || i >= perUnit) return;
    std::int32_t left = s->count + i;  // pixels from the start of the current unit to the end
    unit.Read();
    for (std::int32_t k = 0; k < s->count; ++k) {
        const std::uint8_t texel = sampler.Next();
        if (!(IsTransparent(kFlags) && texel == 0)) unit.Set(i, texel);
        if (++i == perUnit) {
            unit.WriteAndAdvance();
            left -= perUnit;
            i = 0;
            if (left <= 0) return;
            if (IsTransparent(kFlags) || left < perUnit)
                unit.Read();
            else
                unit.Clear();
        }
    }
    unit.WriteAndAdvance();
}

// A byte of 1-, 2- or 4-bit pixels, the first in the most significant bits.
struct PackedByte {
    const TextureSpan* s;
    std::uint8_t* dest;
    std::int32_t bits;
    std::uint8_t byte = 0;

    std::int32_t PixelsPerUnit() const { return 8 / bits; }
    void Read() { byte = *dest; }
    void Clear() { byte = 0; }
    void Set(std::int32_t i, std::uint8_t texel) {
        const auto* map = static_cast<const std::uint8_t*>((i & 1) ? s->oddMap : s->evenMap);
        const auto slot = static_cast<std::uint8_t>(((1u << bits) - 1) << (8 - bits * (i + 1)));
        byte = static_cast<std::uint8_t>((byte & ~slot) | (map[texel] & slot));
    }
    void WriteAndAdvance() { *dest++ = byte; }
};

// The four plane bytes of an 8-pixel group, plane 0 in the most significant byte.
struct PlaneGroup {
    const TextureSpan* s;
    std::uint8_t* dest;
    std::uint32_t word = 0;

    std::int32_t PixelsPerUnit() const { return 8; }
    void Read() {
        word = 0;
        for (std::uint32_t p = 0; p < 4; ++p)
            word |= static_cast<std::uint32_t>(dest[p * s->planeStride]) << (24 - 8 * p);
    }
    void Clear() { word = 0; }
    void Set(std::int32_t i, std::uint8_t texel) {
        const std::uint32_t bit = (0x80u >> i) * 0x01010101u;
        const std::uint32_t pattern = static_cast<const std::uint32_t*>(s->evenMap)[texel];
        word = (word & ~bit) | (pattern & bit);
    }
    void WriteAndAdvance() {
        for (std::uint32_t p = 0; p < 4; ++p)
            dest[p * s->planeStride] = static_cast<std::uint8_t>(word >> (24 - 8 * p));
        ++dest;
    }
};

template <int kFlags, int kColumn>
std::int32_t SpanRoutine(const TextureSpan* s) {
    if (s->count <= 0 || s->width <= 0 || s->height <= 0 || s->width > kLargestTextureSide ||
        s->height > kLargestTextureSide || !s->rows)
        return 0;
    if constexpr (kColumn == 0) {
        const std::int32_t bits = gSpanPixelFormat == kTexFormat1Bit   ? 1
                                  : gSpanPixelFormat == kTexFormat2Bit ? 2
                                                                       : 4;
        PackedByte unit{s, s->dest, bits};
        WritePacked<kFlags>(s, unit);
    } else if constexpr (kColumn == 1) {
        Write8<kFlags>(s);
    } else if constexpr (kColumn == 5) {
        PlaneGroup unit{s, s->planeDest};
        WritePacked<kFlags>(s, unit);
    } else {
        WriteDirect<kFlags, kColumn>(s);
    }
    return 0;
}

template <std::size_t... kIndex>
constexpr auto MakeTable(std::index_sequence<kIndex...>) {
    return std::array<TextureSpanProc, sizeof...(kIndex)>{
        &SpanRoutine<static_cast<int>(kIndex / kSpanColumns),
                     static_cast<int>(kIndex % kSpanColumns)>...};
}

}  // namespace

const std::array<TextureSpanProc, 16 * kSpanColumns> gTextureSpanProcs =
    MakeTable(std::make_index_sequence<16 * kSpanColumns>{});

std::int32_t SpanColumnOf(std::int32_t format) {
    switch (format) {
        case kTexFormat8Bit:
            return 1;
        case kTexFormat16Bit:
            return 2;
        case kTexFormat24Bit:
            return 3;
        case kTexFormat32Bit:
            return 4;
        case kTexFormatPlanar4:
            return 5;
        default:
            return 0;
    }
}

std::int32_t SpanRowOf(std::int32_t width, std::int32_t height, bool mirrorU, bool mirrorV,
                       bool transparent) {
    auto powerOfTwo = [](std::int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
    return (mirrorV ? kSpanMirrorV : 0) | (mirrorU ? kSpanMirrorU : 0) |
           (transparent ? kSpanTransparent : 0) |
           (powerOfTwo(width) && powerOfTwo(height) ? kSpanPowerOfTwo : 0);
}

// The texture span routines: selection by flags and format, the addressing rules, every pixel
// writer, and all 96 routines against a per-pixel reference written from the addressing
// formulas, with guard bytes around every run.
#include "raster/texture_spans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A texture of w x h texels, texel (c, r) = fill(c, r).
struct Texture {
    std::int32_t w, h;
    std::vector<std::uint8_t> texels;
    // These point into texels, so texels must not be resized once they are taken, and a copied
    // Texture would still refer to the original's storage.
    std::vector<const std::uint8_t*> rows;
    template <class F>
    Texture(std::int32_t width, std::int32_t height, F fill) : w(width), h(height) {
        texels.resize(static_cast<std::size_t>(w) * h);
        for (std::int32_t r = 0; r < h; ++r)
            for (std::int32_t c = 0; c < w; ++c)
                texels[static_cast<std::size_t>(r) * w + c] = fill(c, r);
        for (std::int32_t r = 0; r < h; ++r)
            rows.push_back(texels.data() + static_cast<std::size_t>(r) * w);
    }
};

// Colour maps of every format.
struct Maps {
    // The two maps differ for every texel, so using the wrong one for an address parity shows up
    // in the byte written.
    std::uint8_t even8[256], odd8[256];
    std::uint8_t packedEven[3][256], packedOdd[3][256];  // by format code 0..2
    std::uint16_t map16[256];
    std::uint32_t map32[256], planar[256];
    Maps() {
        for (int t = 0; t < 256; ++t) {
            even8[t] = static_cast<std::uint8_t>(t ^ 0x5A);
            odd8[t] = static_cast<std::uint8_t>(t ^ 0xA5);
            // Each packed entry repeats its pixel value across the whole byte, so a mask can cut
            // it out at any position. With two bits, texel 6 gives 2 * 0x55 = 0xAA in the even map
            // and 1 * 0x55 = 0x55 in the odd one.
            packedEven[0][t] = (t & 1) ? 0xFF : 0x00;
            packedOdd[0][t] = (t & 2) ? 0xFF : 0x00;
            packedEven[1][t] = static_cast<std::uint8_t>((t & 3) * 0x55);
            packedOdd[1][t] = static_cast<std::uint8_t>(((t >> 2) & 3) * 0x55);
            packedEven[2][t] = static_cast<std::uint8_t>((t & 15) * 0x11);
            packedOdd[2][t] = static_cast<std::uint8_t>(((t >> 4) & 15) * 0x11);
            // The added 1 makes the low and high bytes differ, so swapped bytes would be noticed;
            // texel 255 wraps to 0.
            map16[t] = static_cast<std::uint16_t>(t * 257 + 1);
            map32[t] = static_cast<std::uint32_t>(t) * 0x01020304u + 7;
            // Bit p of the texel fills one whole byte, with plane 0 in the top byte. Texel 5 has
            // bits 0 and 2 set and becomes 0xFF00FF00, so every pixel position within a plane byte
            // finds its bit.
            std::uint32_t pattern = 0;
            for (int p = 0; p < 4; ++p)
                if ((t >> p) & 1) pattern |= 0xFFu << (24 - 8 * p);
            planar[t] = pattern;
        }
    }
};

// The span borrows the texture's row table, so the texture must outlive it. The masks are filled
// in for any size but only describe tiling when the side is a power of two: 8 gives 7, while 48
// gives 47, which has a zero bit in the middle.
TextureSpan SpanOver(const Texture& texture) {
    TextureSpan s;
    s.width = texture.w;
    s.widthMask = texture.w - 1;
    s.height = texture.h;
    s.heightMask = texture.h - 1;
    s.rows = texture.rows.data();
    return s;
}

// The texel index of integer part i in a direction of size n: period n, or 2n with every second
// copy reversed.
std::int32_t Wrap(std::int32_t i, std::int32_t n, bool mirror) {
    // The remainder in C++ takes the sign of the dividend, so n is added and the remainder taken
    // again: for i = -1 and n = 8 that is -1, then 7.
    if (!mirror) return ((i % n) + n) % n;
    // The mirrored period is 2n, and its upper half runs backwards. For i = -1 and n = 8, j is 15
    // and the result is 16 - 1 - 15 = 0, so the edge texel appears twice in a row at each fold.
    const std::int32_t j = ((i % (2 * n)) + 2 * n) % (2 * n);
    return j < n ? j : 2 * n - 1 - j;
}

// Reading the upper half as signed gives the floor, also below zero: -0.5 is 0xFFFF8000, whose
// upper half 0xFFFF reads as -1. The sign matters for sides such as 48, which do not divide 65536.
std::int32_t IntPart(std::uint32_t c) {
    return static_cast<std::int16_t>(c >> 16);
}

// What the routine of `flags` and `column` writes into `out` (laid out as the routine's dest at
// `origin`), pixel by pixel.
void ReferenceSpan(const TextureSpan& s, const Texture& t, int flags, int column, int format,
                   int firstPixel, std::uint8_t* origin) {
    // Columns 0 and 5 advance the coordinates before they fetch, so their pixel k samples u + (k +
    // 1) * du, while the other columns sample u + k * du.
    const bool stepFirst = column == 0 || column == 5;
    for (std::int32_t k = 0; k < s.count; ++k) {
        const std::uint32_t step = static_cast<std::uint32_t>(k + (stepFirst ? 1 : 0));
        // The sums are done unsigned so that negative steps and overflow wrap modulo 2^32 instead
        // of being undefined.
        const std::uint32_t u =
            static_cast<std::uint32_t>(s.u) + step * static_cast<std::uint32_t>(s.du);
        const std::uint32_t v =
            static_cast<std::uint32_t>(s.v) + step * static_cast<std::uint32_t>(s.dv);
        // One modulo rule serves the masked and unmasked rows alike, so both are held to the same
        // addressing.
        const std::uint8_t texel = t.rows[Wrap(IntPart(v), t.h, flags & kSpanMirrorV)]
                                         [Wrap(IntPart(u), t.w, flags & kSpanMirrorU)];
        // Transparency is decided by the texel and not by its colour: even8 maps texel 0 to 0x5A,
        // yet such a pixel must stay untouched.
        if ((flags & kSpanTransparent) && texel == 0) continue;
        switch (column) {
            case 1: {
                std::uint8_t* p = origin + k;
                // The map follows the parity of the byte's address, not of k, so a span that
                // begins at an odd address begins with oddMap.
                const auto* map = static_cast<const std::uint8_t*>(
                    (reinterpret_cast<std::uintptr_t>(p) & 1) ? s.oddMap : s.evenMap);
                *p = map[texel];
                break;
            }
            case 2: {
                const std::uint16_t px = static_cast<const std::uint16_t*>(s.evenMap)[texel];
                // The destination may be unaligned, hence memcpy instead of a store through a
                // wider pointer.
                std::memcpy(origin + 2 * k, &px, 2);
                break;
            }
            case 3:
            case 4: {
                // In these two columns the column number is also the pixel size in bytes. The
                // 24-bit case copies the low three bytes of the entry and drops the top one.
                const std::uint32_t px = static_cast<const std::uint32_t*>(s.evenMap)[texel];
                std::memcpy(origin + column * k, &px, column == 3 ? 3 : 4);  // little-endian
                break;
            }
            case 0: {
                const int bits = format == 0 ? 1 : format == 1 ? 2 : 4;
                const int perByte = 8 / bits;
                const int x = firstPixel + k;
                const int slot = x % perByte;
                const auto* map =
                    static_cast<const std::uint8_t*>((slot & 1) ? s.oddMap : s.evenMap);
                // The leftmost pixel sits in the highest bits: with two bits a pixel, slot 1 gives
                // 3 << 4 = 0x30.
                const auto mask =
                    static_cast<std::uint8_t>(((1 << bits) - 1) << (8 - bits * (slot + 1)));
                std::uint8_t& byte = origin[x / perByte];
                // Only the masked bits change, so neighbouring pixels in the same byte survive.
                byte = static_cast<std::uint8_t>((byte & ~mask) | (map[texel] & mask));
                break;
            }
            case 5: {
                const int x = firstPixel + k;
                const std::uint32_t pattern = static_cast<const std::uint32_t*>(s.evenMap)[texel];
                for (std::uint32_t p = 0; p < 4; ++p) {
                    // For x = 10 and a stride of 64, plane 2 is changed in byte 1 + 128 = 129 at
                    // bit 0x20.
                    std::uint8_t& byte = origin[x / 8 + p * s.planeStride];
                    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
                    const auto value = static_cast<std::uint8_t>(pattern >> (24 - 8 * p));
                    byte = static_cast<std::uint8_t>((byte & ~bit) | (value & bit));
                }
                break;
            }
        }
    }
}

}  // namespace

TEST(TextureSpans, SelectionByFlagsAndFormat) {
    // The value 8 is present only when both sides are powers of two, which includes 1; 48 is not
    // one, so 64 x 48 gets 0. The three flags add up to 7, making 15 the last row.
    EXPECT_EQ(SpanRowOf(64, 64, false, false, false), 8);
    EXPECT_EQ(SpanRowOf(64, 48, false, false, false), 0);
    EXPECT_EQ(SpanRowOf(1, 1, false, false, false), 8);
    EXPECT_EQ(SpanRowOf(8, 8, true, true, true), 15);
    // Formats 0 to 2 share column 0, whose routines take the pixel size from gSpanPixelFormat.
    const std::int32_t columns[8] = {0, 0, 0, 1, 2, 3, 4, 5};
    for (std::int32_t format = 0; format < 8; ++format)
        EXPECT_EQ(SpanColumnOf(format), columns[format]);
}

TEST(TextureSpans, PinnedAddressingAndWriters) {
    const Maps maps;
    // Each texel is its column plus one, so the output reveals which column was fetched and no
    // texel is 0.
    const Texture ramp(8, 8, [](int c, int) { return static_cast<std::uint8_t>(c + 1); });
    std::uint8_t out[8] = {};
    TextureSpan s = SpanOver(ramp);
    s.count = 1;
    s.u = -0x8000;  // u = -0.5 on a texture 8 wide
    s.du = 0x10000;
    s.dest = out;
    s.evenMap = s.oddMap = maps.even8;
    // The procedure table holds six columns for each flag row, so its index is row * 6 + column.
    // Here the integer part is -1, which tiles to column 7 and texel 8.
    gTextureSpanProcs[0 * 6 + 1](&s);  // row 0: plain tiling shows column 7
    EXPECT_EQ(out[0], maps.even8[8]);
    gTextureSpanProcs[2 * 6 + 1](&s);  // row 2: mirrored in u shows column 0
    EXPECT_EQ(out[0], maps.even8[1]);
    gTextureSpanProcs[10 * 6 + 1](&s);  // row 10: the masked mirrored form agrees
    EXPECT_EQ(out[0], maps.even8[1]);

    // A transparent texel inside a 4-bit packed span keeps its nibble, its neighbour changes.
    const Texture holes(4, 1, [](int c, int) { return static_cast<std::uint8_t>(c == 1 ? 0 : 3); });
    std::uint8_t packed[2] = {0xAB, 0xCD};
    s = SpanOver(holes);
    s.count = 2;
    s.u = -0x10000;  // columns 0 and 5 step first: the first pixel shows column 0
    s.du = 0x10000;
    s.dest = packed;
    s.evenMap = maps.packedEven[2];
    s.oddMap = maps.packedOdd[2];
    // Column 0 takes the pixel size and the starting position from these two globals as well as
    // from the span, so both must be set before the call.
    gSpanPixelFormat = kTexFormat4Bit;
    gSpanFirstPixel = 0;
    gTextureSpanProcs[(4 | 8) * 6 + 0](&s);
    // Texel 3 maps to 0x33 and its high nibble replaces the A of 0xAB, while the B belongs to the
    // transparent pixel.
    EXPECT_EQ(packed[0], 0x3B);  // pixel 0 (high nibble) = 3, pixel 1 (texel 0) kept
    EXPECT_EQ(packed[1], 0xCD);

    // A 24-bit span writes exactly three bytes a pixel.
    std::uint8_t wide[10];
    // Three pixels fill bytes 0 to 8, which leaves byte 9 as the sentinel. Byte 8 comes from texel
    // 3, whose entry 0x03060913 puts 0x06 there, so it cannot be mistaken for the filler.
    std::fill_n(wide, 10, 0xEE);
    s = SpanOver(ramp);
    s.count = 3;
    s.du = 0x10000;
    s.dest = wide;
    s.evenMap = maps.map32;
    gTextureSpanProcs[8 * 6 + 3](&s);
    EXPECT_EQ(wide[9], 0xEE);
    EXPECT_NE(wide[8], 0xEE);
    EXPECT_EQ(wide[0], static_cast<std::uint8_t>(maps.map32[1]));

    // A texture without width draws nothing (and returns).
    const Texture empty(1, 1, [](int, int) { return std::uint8_t{9}; });
    s = SpanOver(empty);
    // The reference would divide by zero for this width, so the case is pinned here and not left
    // to the random test. Texel 9 maps to 0x53, so any write to the cleared output would show.
    s.width = 0;
    s.count = 4;
    s.dest = out;
    s.evenMap = s.oddMap = maps.even8;
    std::fill_n(out, 8, 0);
    gTextureSpanProcs[0 * 6 + 1](&s);
    EXPECT_EQ(out[0], 0);
}

TEST(TextureSpans, EveryRoutineMatchesTheReference) {
    const Maps maps;
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(113);
    const std::int32_t sides[] = {1, 2, 3, 5, 8, 16, 48, 64};
    std::uniform_int_distribution<int> side(0, 7), count(1, 90), coordinate(-200 << 16, 200 << 16),
        step(-4 << 16, 4 << 16), texel(0, 255), pick(0, 3);
    for (int round = 0; round < 6000; ++round) {
        const std::int32_t w = sides[side(random)], h = sides[side(random)];
        const Texture texture(w, h, [&](int, int) {
            return static_cast<std::uint8_t>(pick(random) == 0 ? 0 : texel(random));
        });
        const int column = round % 6;
        const int format = column == 0 ? round % 3 : (column == 5 ? 7 : column + 2);
        for (int mirror = 0; mirror < 8; ++mirror) {
            // The masked rows are valid only if both sides are powers of two, so other sizes must
            // use rows 0 to 7. The loop variable supplies the two mirror flags and the transparent
            // flag in every combination.
            const int flags = mirror | ((w & (w - 1)) == 0 && (h & (h - 1)) == 0 ? 8 : 0);
            TextureSpan s = SpanOver(texture);
            s.count = count(random);
            s.u = coordinate(random);
            s.v = coordinate(random);
            // Every fifth round steps exactly one texel a pixel in u. As 5 and 6 share no factor,
            // each column gets such rounds.
            s.du = round % 5 == 0 ? 0x10000 : step(random);
            s.dv = step(random);
            const int firstPixel = column == 0   ? pick(random) % (8 >> format)
                                   : column == 5 ? static_cast<int>(random() % 8)
                                                 : 0;
            constexpr int kGuard = 16, kPlaneBytes = 64;
            // The widest run is 90 pixels of 4 bytes, or 360, from an offset of at most 19, well
            // inside the 688 bytes.
            std::vector<std::uint8_t> actual(4 * kPlaneBytes + 400 + 2 * kGuard);
            for (std::uint8_t& b : actual)
                b = static_cast<std::uint8_t>(random());
            // Both buffers start from the same random bytes, so a pixel that should have been kept
            // is as visible as a wrong one.
            std::vector<std::uint8_t> expected = actual;
            // The varying offset gives 8-bit spans both address parities and wider pixels
            // unaligned starts.
            const int offset = kGuard + static_cast<int>(random() % 4);
            s.dest = s.planeDest = actual.data() + offset;
            s.planeStride = kPlaneBytes;
            switch (column) {
                case 0:
                    s.evenMap = maps.packedEven[format];
                    s.oddMap = maps.packedOdd[format];
                    break;
                case 1:
                    s.evenMap = maps.even8;
                    s.oddMap = maps.odd8;
                    break;
                case 2:
                    s.evenMap = maps.map16;
                    break;
                case 5:
                    s.evenMap = maps.planar;
                    break;
                default:
                    s.evenMap = maps.map32;
            }
            gSpanPixelFormat = format;
            gSpanFirstPixel = firstPixel;
            gTextureSpanProcs[flags * 6 + column](&s);
            // The copy is taken after the call, so the comparison relies on the routine leaving
            // the span's count, coordinates and steps as they were.
            TextureSpan r = s;
            // The same offset is used in both buffers so that the address parity, and with it the
            // choice between the even and odd maps, agrees.
            r.dest = r.planeDest = expected.data() + offset;
            ReferenceSpan(r, texture, flags, column, format, firstPixel, r.dest);
            // Comparing the whole buffers checks the pixels, the gaps between planes and the guard
            // bytes together.
            ASSERT_EQ(actual, expected) << "round " << round << " flags " << flags << " column "
                                        << column << " " << w << "x" << h;
        }
    }
}

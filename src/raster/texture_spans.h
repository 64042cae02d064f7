// The texture span routines: one horizontal run of textured pixels each, chosen once per polygon
// from 96 routines by the texture's flags (the row: mirrored tiling in v 1, in u 2, transparent
// texel 0 4, both sizes powers of two 8) and the target's pixel format (the column).  Texels are
// bytes of an 8-bit image addressed through its row table; the colour maps of a ShadingLevel
// turn them into pixels.
#pragma once

#include <array>
#include <cstdint>

#include "draw/shading_level.h"
#include "math/fixed.h"

// Pixel-format codes of the textured fills and their span-table columns.
enum TexturePixelFormat : std::int32_t {
    kTexFormat1Bit = 0,  // packed, 8 pixels a byte (column 0)
    kTexFormat2Bit = 1,  // packed, 4 a byte (column 0)
    kTexFormat4Bit = 2,  // packed, 2 a byte, first pixel in the high nibble (column 0)
    kTexFormat8Bit = 3,  // column 1
    kTexFormat16Bit = 4,
    kTexFormat24Bit = 5,
    kTexFormat32Bit = 6,
    kTexFormatPlanar4 = 7,  // four planes of one bit, first pixel in bit 7 (column 5)
};

inline constexpr std::int32_t kSpanMirrorV = 1;
inline constexpr std::int32_t kSpanMirrorU = 2;
inline constexpr std::int32_t kSpanTransparent = 4;
inline constexpr std::int32_t kSpanPowerOfTwo = 8;
inline constexpr std::int32_t kSpanColumns = 6;

// What a span routine draws: count pixels from dest (planeDest on four-plane targets), pixel k
// showing the texel at (u + k du, v + k dv) in columns 1 to 4 and at (u + (k + 1) du, v + (k +
// 1) dv) in columns 0 and 5, which step before they sample.
struct TextureSpan {
    std::int32_t count = 0;
    Fixed u = 0;
    Fixed du = 0;
    Fixed v = 0;
    Fixed dv = 0;
    const void* evenMap = nullptr;  // pixels at even positions (every pixel from 16 bits up)
    const void* oddMap = nullptr;   // pixels at odd positions (columns 0 and 1)
    std::uint8_t* dest = nullptr;
    std::uint8_t* planeDest = nullptr;  // plane 0's byte of the first pixel
    std::int32_t widthMask = 0;
    std::int32_t width = 0;
    std::int32_t heightMask = 0;
    std::int32_t height = 0;
    const std::uint8_t* const* rows = nullptr;  // the texture's row table
    std::uint32_t planeStride = 0;              // bytes from one plane's byte to the next
};

using TextureSpanProc = std::int32_t (*)(const TextureSpan* span);

// Entry flags x 6 + column.
extern const std::array<TextureSpanProc, 16 * kSpanColumns> gTextureSpanProcs;
// The current fill's pixel format (column 0 reads it to learn the pixels per byte) and, for the
// formats that pack pixels into bytes, the index within its byte of the run's first pixel.
extern std::int32_t gSpanPixelFormat;
extern std::int32_t gSpanFirstPixel;

// The span-table column of a pixel-format code.
std::int32_t SpanColumnOf(std::int32_t format);
// The row of a texture's flags: the mirroring and transparency bits, plus 8 when both sizes are
// powers of two (1 included).
std::int32_t SpanRowOf(std::int32_t width, std::int32_t height, bool mirrorU, bool mirrorV,
                       bool transparent);

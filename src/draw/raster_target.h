// What the software rasteriser reads of its drawing target, and the four fill procedures it
// installs per pixel format.  The rasteriser registers its procedure sets; until a format has a
// set, buffers of that format draw their polygons through the device.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_Offscreen;
class K_ClipRegion;

// A buffer's pixel map as the rasteriser addresses it.
struct PixelMapDescription {
    std::uint16_t width = 0;     // pixels
    std::uint16_t height = 0;    // rows
    std::uint16_t rowBytes = 0;  // bytes per row of one plane
    std::uint8_t* base = nullptr;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint16_t zero[3] = {0, 0, 0};
};

struct RasterTargetDescription {
    PixelMapDescription map;
    std::int32_t pixelsAddressable = 0;
    K_Array* rowAddresses = nullptr;    // kPointerSize row addresses
    std::uint8_t** rowTable = nullptr;  // row i at entry i
};

extern RasterTargetDescription gRasterTarget;

// Flags of the fill procedures.
inline constexpr std::int32_t kPaintFrame = 4;
inline constexpr std::int32_t kPaintFill = 8;

using RasterFillFlatInRegion = std::int32_t (*)(K_Offscreen* buffer, K_Array* devicePoints,
                                                const RgbColor* fill, const RgbColor* frame,
                                                K_ClipRegion* region, std::int32_t flags,
                                                std::int32_t fillPattern);
using RasterFillFlatInPort = std::int32_t (*)(K_Offscreen* buffer, K_Array* devicePoints,
                                              const RgbColor* fill, const RgbColor* frame,
                                              std::int32_t flags, std::int32_t fillPattern);
using RasterFillShadedInRegion = std::int32_t (*)(K_Offscreen* buffer, K_Array* devicePoints,
                                                  K_Array* values, std::uint8_t shade,
                                                  const RgbColor* frame, K_ClipRegion* region,
                                                  std::int32_t flags, std::int32_t fillPattern);
using RasterFillShadedInPort = std::int32_t (*)(K_Offscreen* buffer, K_Array* devicePoints,
                                                K_Array* values, std::uint8_t shade,
                                                const RgbColor* frame, std::int32_t flags,
                                                std::int32_t fillPattern);

struct RasterProcSet {
    RasterFillFlatInRegion flatInRegion = nullptr;
    RasterFillFlatInPort flatInPort = nullptr;
    RasterFillShadedInRegion shadedInRegion = nullptr;
    RasterFillShadedInPort shadedInPort = nullptr;
};

// The pixel formats the rasteriser knows.
enum class RasterPixelFormat : std::int32_t {
    kPlanar4,
    kPacked4,
    kDepth8,
    kDepth16,
    kDepth24,
    kDepth32,
    kCount,
};

// The slots the fill code calls: the set of the buffer that last installed its procedures.
extern RasterProcSet gRasterProcs;

// Registers the set for a format (the rasteriser does this when it starts); a set without all
// four procedures unregisters the format.
void RegisterRasterProcSet(RasterPixelFormat format, const RasterProcSet& set);

// The format of `planes` x `bitsPerPixel`; false for formats without procedures (1 bit, 2 bits).
bool RasterFormatOf(std::int32_t planes, std::int32_t bitsPerPixel, RasterPixelFormat* out);

// Copies the format's registered set into the slots; false when it has none (the slots keep
// what they held).
bool InstallRasterProcSet(RasterPixelFormat format);

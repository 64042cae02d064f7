/*
 * Keeps a table with one set of fill procedures per pixel format and copies the chosen set into
 * the global slots. RasterFormatOf turns a buffer's planes and bits into the format that indexes
 * the table. Because installing copies, a later registration leaves the slots alone until the next
 * install.
 */
#include "draw/raster_target.h"

RasterTargetDescription gRasterTarget;
RasterProcSet gRasterProcs;

namespace {

RasterProcSet gRegisteredSets[static_cast<int>(RasterPixelFormat::kCount)];

bool IsComplete(const RasterProcSet& set) {
    return set.flatInRegion && set.flatInPort && set.shadedInRegion && set.shadedInPort;
}

}  // namespace

void RegisterRasterProcSet(RasterPixelFormat format, const RasterProcSet& set) {
    const int index = static_cast<int>(format);
    if (index < 0 || index >= static_cast<int>(RasterPixelFormat::kCount)) return;
    gRegisteredSets[index] = IsComplete(set) ? set : RasterProcSet{};
}

// On false, *out is left unwritten.
bool RasterFormatOf(std::int32_t planes, std::int32_t bitsPerPixel, RasterPixelFormat* out) {
    if (planes == 4 && bitsPerPixel == 1) {
        *out = RasterPixelFormat::kPlanar4;
        return true;
    }
    if (planes != 1) return false;
    switch (bitsPerPixel) {
        case 4:
            *out = RasterPixelFormat::kPacked4;
            return true;
        case 8:
            *out = RasterPixelFormat::kDepth8;
            return true;
        case 16:
            *out = RasterPixelFormat::kDepth16;
            return true;
        case 24:
            *out = RasterPixelFormat::kDepth24;
            return true;
        case 32:
            *out = RasterPixelFormat::kDepth32;
            return true;
        default:
            return false;
    }
}

// The format must be a real one, not kCount: it indexes the table without the range check that
// registration makes.
bool InstallRasterProcSet(RasterPixelFormat format) {
    const RasterProcSet& set = gRegisteredSets[static_cast<int>(format)];
    if (!IsComplete(set)) return false;
    gRasterProcs = set;
    return true;
}

/*
 * Brings the rasteriser up and down and holds the state its fills share between calls. StartRaster
 * gives each pixel format its four fill procedures, then builds the dither tables, the clipper's
 * spare array and the textured fill's buffers, which StopRaster releases. GrowClipperSpare works
 * only between those two calls, since it enlarges the array StartRaster made. NewBoundsRegion
 * stands apart and touches none of this state.
 */
#include "raster/raster.h"

#include "core/result.h"
#include "draw/clip_region.h"
#include "draw/raster_target.h"
#include "raster/dither_tables.h"
#include "raster/fill16.h"
#include "raster/fill24.h"
#include "raster/fill32.h"
#include "raster/fill8.h"
#include "raster/fill_packed4.h"
#include "raster/fill_planar4.h"
#include "raster/tex_fill_buffers.h"

const ShadingLevel* gShadingLevels = nullptr;

namespace {

K_Array* gClipperSpare = nullptr;
std::int32_t gClipperSpareCapacity = 0;

}  // namespace

std::int32_t StartRaster() {
    RegisterRasterProcSet(
        RasterPixelFormat::kPlanar4,
        RasterProcSet{RasterFillFlatInRegionPlanar4, RasterFillFlatInPortPlanar4,
                      RasterFillShadedInRegionPlanar4, RasterFillShadedInPortPlanar4});
    RegisterRasterProcSet(
        RasterPixelFormat::kPacked4,
        RasterProcSet{RasterFillFlatInRegionPacked4, RasterFillFlatInPortPacked4,
                      RasterFillShadedInRegionPacked4, RasterFillShadedInPortPacked4});
    RegisterRasterProcSet(RasterPixelFormat::kDepth8,
                          RasterProcSet{RasterFillFlatInRegion8, RasterFillFlatInPort8,
                                        RasterFillShadedInRegion8, RasterFillShadedInPort8});
    RegisterRasterProcSet(RasterPixelFormat::kDepth16,
                          RasterProcSet{RasterFillFlatInRegion16, RasterFillFlatInPort16,
                                        RasterFillShadedInRegion16, RasterFillShadedInPort16});
    RegisterRasterProcSet(RasterPixelFormat::kDepth24,
                          RasterProcSet{RasterFillFlatInRegion24, RasterFillFlatInPort24,
                                        RasterFillShadedInRegion24, RasterFillShadedInPort24});
    RegisterRasterProcSet(RasterPixelFormat::kDepth32,
                          RasterProcSet{RasterFillFlatInRegion32, RasterFillFlatInPort32,
                                        RasterFillShadedInRegion32, RasterFillShadedInPort32});
    BuildDitherTables();
    // A repeated start keeps the existing array and its capacity. A new array has no elements, so
    // the capacity stays 0 until the first growth.
    if (!gClipperSpare) {
        gClipperSpare = NewArray(0, 8, 8);
        if (!gClipperSpare) return kResultNoMemory;
        gClipperSpare->Lock();
        gClipperSpareCapacity = 0;
    }
    // InitTexFillBuffers releases its own arrays when it fails; StopRaster then takes down the
    // dither tables and the spare array.
    if (InitTexFillBuffers() != 0) {
        StopRaster();
        return kResultNoMemory;
    }
    return 0;
}

void StopRaster() {
    FreeTexFillBuffers();
    FreeDitherTables();
    if (gClipperSpare) {
        gClipperSpare->Unlock();
        gClipperSpare->Destroy();
    }
    gClipperSpare = nullptr;
    gClipperSpareCapacity = 0;
}

// The capacity never shrinks: after a request for 40, one for 12 returns the same array without
// resizing. Use the address returned here rather than one kept from an earlier call, since growth
// may move the data.
void* GrowClipperSpare(std::int32_t count) {
    if (!gClipperSpare) return nullptr;
    if (count > gClipperSpareCapacity) {
        // The array is unlocked only for the resize and locked again even on failure, which keeps
        // it paired with the Unlock in StopRaster. A failure leaves the capacity as it was, so a
        // later call tries again.
        gClipperSpare->Unlock();
        const bool grown = gClipperSpare->SetCount(count) == kArrayOk;
        gClipperSpare->Lock();
        if (!grown) return nullptr;
        gClipperSpareCapacity = count;
    }
    return gClipperSpare->Data();
}

K_ClipRegion* NewBoundsRegion(const IntRect& rect) {
    K_ClipRegion* parent = NewClipRegion();
    K_ClipRegion* region = NewClipRegion();
    K_Array* corners = NewArray(0, sizeof(IntPoint), 8);
    bool made = parent && region && corners;
    if (made) {
        const IntPoint points[4] = {{rect.left, rect.top},
                                    {rect.right, rect.top},
                                    {rect.right, rect.bottom},
                                    {rect.left, rect.bottom}};
        // Append stands before `made` so that it runs for every corner, and one failure keeps
        // `made` false.
        for (const IntPoint& p : points)
            made = corners->Append(&p) >= 0 && made;
    }
    if (made) {
        region->bounded_ = 1;
        region->mode_ = 1;
        parent->BuildRasterRegion(region, corners);
        made = !region->empty_;
    }
    // The corners and the parent serve only the build and go whether or not it worked; the region
    // outlives them only if it came out non-empty.
    if (corners) corners->Destroy();
    if (parent) parent->Dispose();
    if (!made && region) {
        region->Dispose();
        region = nullptr;
    }
    return region;
}

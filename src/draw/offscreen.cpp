// The portable half of K_Offscreen (sharing, row tables, the rasteriser's target) and
// K_MemoryOffscreen.
#include "draw/offscreen.h"

#include <algorithm>

#include "core/alert.h"
#include "core/memory.h"
#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/palette.h"
#include "draw/raster_target.h"

// Keeps drawing surfaces in memory, copies pixels between drawables, and publishes a surface to
// the software rasteriser through global state. Copies go through native device contexts where
// both sides have one, and otherwise average pixels in software between two off-screens.
// BecomeDrawTarget copies the pixel map and row table into gRasterTarget, then picks colour tables
// and raster procedures. K_MemoryOffscreen has no device context: it owns a block of 8-bit palette
// indices, which Init must allocate before pixels can be used, and can carry its own colour cube
// tables.
K_Offscreen* NewOffscreen() {
    return new (std::nothrow) K_Offscreen;
}

K_MemoryOffscreen* NewMemoryOffscreen() {
    return new (std::nothrow) K_MemoryOffscreen;
}

// ---- K_Offscreen ---------------------------------------------------------------------------

std::int32_t K_Offscreen::MakeShared() {
    // Only one off-screen is shared at a time, and taking over disposes of the previous one, so
    // pointers to that one die here. Sharing the same object again does not dispose of it.
    if (gSharedOffscreen && gSharedOffscreen != this) gSharedOffscreen->Dispose();
    gSharedOffscreen = this;
    BeginDrawing();
    return 0;
}

// Gives up the shared place without disposing of the object, so a later MakeShared by another
// off-screen leaves this one alone.
std::int32_t K_Offscreen::EndShared() {
    gSharedOffscreen = nullptr;
    EndDrawing();
    return 0;
}

std::int32_t K_Offscreen::GetDepth() {
    return screenDevice_ ? GetScreenDepthFor(&bounds_) : GetScreenDepthAlways();
}

void K_Offscreen::GetBounds(IntRect* out) {
    *out = bounds_;
}

NativeDc K_Offscreen::GetDC(IntRect* outBounds) {
    if (outBounds) GetBounds(outBounds);
    return dc_;
}

std::int32_t K_Offscreen::GetRowBytes() {
    // Counts one row over all planes: 80 bytes in each of 4 planes make 320.
    return pixelMap_.rowBytes * pixelMap_.planes;
}

std::int32_t K_Offscreen::GetActualDepth() {
    return actualDepth_;
}

std::uint8_t** K_Offscreen::GetRowTable() {
    return rowTable_;
}

// The table lives as long as the row address array, so there is nothing to give back after a use.
void K_Offscreen::ReleaseRowTable() {}

std::uint8_t* K_Offscreen::GetPixelBase() {
    return pixelMap_.base;
}

std::int32_t K_Offscreen::InitAt(const IntRect& rect, std::int32_t depth, const void*) {
    return Init(rect, depth, nullptr);
}

// Locks nest and are only counted here; each needs its own Unlock.
std::int32_t K_Offscreen::Lock() {
    ++nesting_;
    return 0;
}

void K_Offscreen::Unlock() {
    --nesting_;
}

// Resets pointers without freeing what they point to, so an owner must free its pixels first, as
// K_MemoryOffscreen::Init does. The row address array and the cube tables are left alone and
// survive a new Init.
void K_Offscreen::ClearFields(std::int32_t depth) {
    rasterInstalled_ = 0;
    horizontalResolution_ = verticalResolution_ = 72;
    nesting_ = 0;
    state_ = 0;
    ownerPane_ = nullptr;
    screenDevice_ = 0;
    pixelMemory_ = nullptr;
    dib_ = nullptr;
    refNum_ = -1;
    requestedDepth_ = depth;
    inverseCache_ = deviceTable_ = redTable_ = greenTable_ = blueTable_ = nullptr;
    savedBrush_ = savedPen_ = savedFont_ = savedPalette_ = nullptr;
    savedPort_ = nullptr;
}

// Makes room for one address per row, creating the array on first use and reusing it later. The
// caller fills in the entries.
bool K_Offscreen::PrepareRowAddresses(std::int32_t rows) {
    if (!rowAddresses_) {
        rowAddresses_ = NewArray(0, kPointerSize, 1);
        if (!rowAddresses_) return false;
    }
    if (rowAddresses_->SetCount(rows) != kArrayOk) return false;
    // rowTable_ points into the array's own storage, so it is fetched again after each change of
    // size.
    rowTable_ = static_cast<std::uint8_t**>(rowAddresses_->Data());
    return true;
}

void K_Offscreen::DisposeRowAddresses() {
    if (rowAddresses_) rowAddresses_->Destroy();
    rowAddresses_ = nullptr;
    // The table pointed into the array just destroyed.
    rowTable_ = nullptr;
}

// The rasteriser works from a copy of the pixel map, so a surface whose memory or size changes
// must become the target again. The result of InstallRasterProcs is dropped here;
// BecomeCubeRasterTarget reads rasterInstalled_ instead.
void K_Offscreen::BecomeDrawTarget() {
    gDrawTarget = this;
    rowBytes_ = GetRowBytes();
    pixelBase_ = GetPixelBase();
    gRasterTarget.map = pixelMap_;
    gRasterTarget.map.zero[0] = gRasterTarget.map.zero[1] = gRasterTarget.map.zero[2] = 0;
    gRasterTarget.pixelsAddressable = pixelsAddressable_;
    gRasterTarget.rowAddresses = rowAddresses_;
    gRasterTarget.rowTable = rowTable_;
    InstallRasterProcs();
}

void K_Offscreen::LeaveDrawTarget() {
    // Surfaces without component tables, such as those using the colour cube, have nulls here.
    for (K_Array* table : {redTable_, greenTable_, blueTable_})
        if (table) table->Unlock();
    ClearTargetComponentTables();
}

// Chooses tables in a fixed order: a screen device publishes its own, then a private colour cube
// wins, and otherwise the tables of a screen device are borrowed. Returns 1 only when a set of
// raster procedures was installed, so a screen device gives 0.
std::int32_t K_Offscreen::InstallRasterProcs() {
    if (screenDevice_) {
        PublishTargetComponentTables(this);
        return 0;
    }
    // Off a screen device these five are borrowed pointers, so they are dropped rather than
    // destroyed, and none from an earlier device stays behind if a later step gives up.
    inverseCache_ = deviceTable_ = redTable_ = greenTable_ = blueTable_ = nullptr;
    if (cubeTable_) return InstallCubeTables();
    if (!pixelsAddressable_) return 0;
    // The lookup uses the rectangle as it was requested, because bounds_ has been moved to start
    // at 0,0 and no longer tells where the surface was asked for.
    K_Offscreen* device = FindLargestScreenDevice(&requestedRect_);
    if (!device || !device->pixelsAddressable_) return 0;
    inverseCache_ = device->inverseCache_;
    deviceTable_ = device->deviceTable_;
    redTable_ = device->redTable_;
    greenTable_ = device->greenTable_;
    blueTable_ = device->blueTable_;
    PublishTargetComponentTables(this);
    RasterPixelFormat format;
    if (!RasterFormatOf(pixelMap_.planes, pixelMap_.bitsPerPixel, &format)) return 0;
    return InstallRasterProcSet(format) ? 1 : 0;
}

std::int32_t K_Offscreen::InstallCubeTables() {
    inverseCache_ = cubeCache_;
    deviceTable_ = cubeTable_;
    ClearTargetComponentTables();
    RasterPixelFormat format;
    // The tests run left to right, so procedures are installed only for a single plane of 8 bits;
    // any other layout leaves 0.
    rasterInstalled_ = pixelMap_.planes == 1 && pixelMap_.bitsPerPixel == 8 &&
                               RasterFormatOf(1, 8, &format) && InstallRasterProcSet(format)
                           ? 1
                           : 0;
    return rasterInstalled_;
}

// Takes the new size and has the bitmap rebuilt; the depth argument is ignored. Screen devices
// cannot be resized. A rectangle from 100,50 to 300,250 gives bounds of 0,0 to 200,200.
std::int32_t K_Offscreen::Resize(const IntRect& rect, std::int32_t) {
    if (nesting_ != 0) ShowAlert("K_Offscreen is locked in Resize().");
    if (screenDevice_) return kResultFailed;
    state_ = 1;
    requestedRect_ = rect;
    bounds_ = IntRect{0, 0, SpanWidth(rect), SpanHeight(rect)};
    return RebuildDib(rect);
}

namespace {

// The drawable as an off-screen buffer for the software copy, or null.
K_Offscreen* AsOffscreen(K_Drawable* drawable) {
    // A null drawable gives null as well, which is why CopyAveragedFrom needs no separate test for
    // it.
    return dynamic_cast<K_Offscreen*>(drawable);
}

}  // namespace

// Uses the native copy if both sides have a device context, else the averaging copy if the
// destination is an off-screen. The software path takes no account of rop, and a pair that fits
// neither path is left uncopied without a message.
void K_Offscreen::CopyBitsToWithRop(K_Drawable* destination, const IntRect& sourceRect,
                                    const IntRect& destRect, std::uint32_t rop) {
    if (!destination) return;
    NativeDc to = destination->GetDC(nullptr);
    NativeDc from = GetDC(nullptr);
    if (to && from)
        BlitBetweenDCs(from, to, sourceRect, destRect, rop);
    else if (K_Offscreen* target = AsOffscreen(destination))
        CopyAveraged(this, target, sourceRect, destRect, true);
    destination->ReleaseDC(to);
    ReleaseDC(from);
}

void K_Offscreen::CopyBitsInWithRop(K_Drawable* source, const IntRect& sourceRect,
                                    const IntRect& destRect, std::uint32_t rop) {
    if (!source) return;
    NativeDc from = source->GetDC(nullptr);
    NativeDc to = GetDC(nullptr);
    if (to && from) {
        BlitBetweenDCs(from, to, sourceRect, destRect, rop);
    } else if (K_Offscreen* origin = AsOffscreen(source)) {
        // The software path writes straight into this surface's pixels, so it is bracketed by
        // BeginDrawing and EndDrawing.
        BeginDrawing();
        CopyAveraged(origin, this, sourceRect, destRect, true);
        EndDrawing();
    }
    source->ReleaseDC(from);
    ReleaseDC(to);
}

// Averages in software even where device contexts exist, and passes false where the fallback
// copies pass true.
void K_Offscreen::CopyAveragedFrom(K_Drawable* source, const IntRect& sourceRect,
                                   const IntRect& destRect) {
    K_Offscreen* origin = AsOffscreen(source);
    if (!origin) return;
    BeginDrawing();
    CopyAveraged(origin, this, sourceRect, destRect, false);
    EndDrawing();
}

void K_Offscreen::CopyBitsTo(K_Drawable* destination, const IntRect& sourceRect,
                             const IntRect& destRect) {
    CopyBitsToWithRop(destination, sourceRect, destRect, kSourceCopy);
}

void K_Offscreen::CopyBitsIn(K_Drawable* source, const IntRect& sourceRect,
                             const IntRect& destRect) {
    CopyBitsInWithRop(source, sourceRect, destRect, kSourceCopy);
}

// There is no software path here: unless all three drawables supply a device context, nothing is
// drawn. A K_MemoryOffscreen in any of the three roles therefore copies nothing.
void K_Offscreen::CopyMaskedTo(K_Drawable* destination, K_Drawable* mask, const IntRect& sourceRect,
                               const IntRect& maskRect, const IntRect& destRect) {
    if (!destination || !mask) return;
    NativeDc to = destination->GetDC(nullptr);
    NativeDc from = GetDC(nullptr);
    NativeDc through = mask->GetDC(nullptr);
    // CopyMaskedFrom takes the destination rectangle before the mask rectangle, the reverse of
    // this method's own order.
    if (to && from && through) CopyMaskedFrom(from, to, through, sourceRect, destRect, maskRect);
    destination->ReleaseDC(to);
    ReleaseDC(from);
    mask->ReleaseDC(through);
}

// Copies from this surface to the destination. The source rectangle also serves as the mask
// rectangle, so the mask must line up with the source picture.
void K_Offscreen::CopyBitsFrom(K_Drawable* destination, K_Drawable* mask, const IntRect& sourceRect,
                               const IntRect& destRect) {
    CopyMaskedTo(destination, mask, sourceRect, sourceRect, destRect);
}

// ---- K_MemoryOffscreen ---------------------------------------------------------------------

std::int32_t K_MemoryOffscreen::GetDepth() {
    return requestedDepth_;
}

void K_MemoryOffscreen::GetBounds(IntRect* out) {
    *out = bounds_;
}

NativeDc K_MemoryOffscreen::GetDC(IntRect*) {
    // A null context sends the plain copies to their software path.
    return nullptr;
}

std::int32_t K_MemoryOffscreen::BeginDrawing() {
    return Lock();
}

void K_MemoryOffscreen::EndDrawing() {
    Unlock();
}

std::int32_t K_MemoryOffscreen::GetRowBytes() {
    return pixelMap_.rowBytes;
}

// Turns the stored index into its palette colour. Points outside the map, or a surface without
// memory, give black. The width tested is the padded one: in a picture 5 pixels wide, x at 7 is
// accepted and reads padding.
RgbColor K_MemoryOffscreen::GetPixel(std::int32_t x, std::int32_t y) {
    RgbColor colour{0, 0, 0};
    if (!pixelMemory_ || x < 0 || y < 0 || x >= pixelMap_.width || y >= pixelMap_.height)
        return colour;
    GetAppColorEntry(&colour, pixelMemory_[y * pixelMap_.rowBytes + x]);
    return colour;
}

void K_MemoryOffscreen::SetPixel(std::int32_t x, std::int32_t y, const RgbColor& colour) {
    if (!pixelMemory_ || x < 0 || y < 0 || x >= pixelMap_.width || y >= pixelMap_.height) return;
    // Only an index is stored, so a colour outside the cube reads back as its nearest match. With
    // 8-byte rows, the point 3,2 is byte 19.
    pixelMemory_[y * pixelMap_.rowBytes + x] = static_cast<std::uint8_t>(NearestCubeIndex(colour));
}

std::uint8_t** K_MemoryOffscreen::GetRowTable() {
    return rowTable_;
}

std::uint8_t* K_MemoryOffscreen::GetPixelBase() {
    return pixelMemory_;
}

std::int32_t K_MemoryOffscreen::InitAt(const IntRect& rect, std::int32_t, const void*) {
    // The requested depth is ignored; surfaces made this way have 8 bits.
    return Init(rect, 8);
}

std::int32_t K_MemoryOffscreen::Lock() {
    // Only the outermost lock fetches the row table, and only the matching last Unlock releases
    // it.
    if (++nesting_ == 1) GetRowTable();
    return 0;
}

void K_MemoryOffscreen::Unlock() {
    if (--nesting_ == 0) ReleaseRowTable();
}

// Frees the tables, pixels and row addresses, then the object itself; no pointer to it may be used
// afterwards.
void K_MemoryOffscreen::Dispose() {
    for (K_Array* table : {cubeCache_, cubeTable_})
        if (table) table->Destroy();
    FreeBlock(pixelMemory_);
    pixelMemory_ = nullptr;
    DisposeRowAddresses();
    delete this;
}

std::int32_t K_MemoryOffscreen::Init(const IntRect& rect, std::int32_t depth) {
    dc_ = nullptr;
    // The old pixels must go before ClearFields, which sets the pointer to null.
    FreeBlock(pixelMemory_);
    ClearFields(depth);
    requestedRect_ = rect;
    bounds_ = IntRect{0, 0, SpanWidth(rect), SpanHeight(rect)};
    globalBounds_ = rect;
    // An empty rectangle still gets one row of one pixel, padded to 4 bytes, so later code has
    // memory to point at.
    const std::int32_t width = std::max(SpanWidth(rect), 1);
    const std::int32_t height = std::max(SpanHeight(rect), 1);
    // The width limit allows for padding: 65532 stays as it is, while 65533 would round up to
    // 65536 and no longer fit in 16 bits.
    if (width > 0xFFFC || height > 0xFFFF)
        return kResultFailed;  // the pixel map holds 16-bit sizes
    // Rows are padded to a multiple of 4 bytes: 5 becomes 8, and 8 stays 8.
    const std::int32_t rowWidth = (width + 3) & ~3;
    rowBytes_ = rowWidth;
    pixelMap_ = PixelMapDescription{};
    pixelMap_.width = static_cast<std::uint16_t>(rowWidth);
    pixelMap_.height = static_cast<std::uint16_t>(height);
    pixelMap_.rowBytes = static_cast<std::uint16_t>(rowWidth);
    pixelMap_.planes = 1;
    pixelMap_.bitsPerPixel = static_cast<std::uint16_t>(depth);
    pixelMemory_ = static_cast<std::uint8_t*>(
        AllocateZeroed(static_cast<std::size_t>(height) * static_cast<std::size_t>(rowWidth)));
    if (!pixelMemory_) return kResultFailed;
    pixelMap_.base = pixelMemory_;
    // If this fails the pixels stay owned by the object, to be freed by the next Init or by
    // Dispose.
    if (!PrepareRowAddresses(height)) return kResultFailed;
    for (std::int32_t i = 0; i < height; ++i)
        rowTable_[i] = pixelMemory_ + static_cast<std::size_t>(i) * rowWidth;
    return 0;
}

// Makes an 8-bit copy pixel by pixel, matching each colour to the cube. The source must not be
// null or this object, since Init throws away the present pixels first.
std::int32_t K_MemoryOffscreen::InitCopyOf(K_Offscreen* source) {
    IntRect bounds;
    source->GetBounds(&bounds);
    if (Init(bounds, 8) != 0) return kResultFailed;
    source->Lock();
    Lock();
    for (std::int32_t y = bounds.top; y < bounds.bottom; ++y)
        for (std::int32_t x = bounds.left; x < bounds.right; ++x)
            SetPixel(x - bounds.left, y - bounds.top, source->GetPixel(x, y));
    Unlock();
    source->Unlock();
    return 0;
}

// Builds the tables once and keeps them until Dispose. If only one allocation succeeds, that array
// is kept and the next call tries for the other.
bool K_MemoryOffscreen::BuildCubeTables() {
    if (cubeCache_ && cubeTable_) return true;
    if (BuildColorCube() != 0) return false;
    if (!cubeCache_) cubeCache_ = NewArray(kInverseCacheSize, 4, 32);
    if (!cubeTable_) cubeTable_ = NewArray(kCubeColorCount, sizeof(DeviceColorEntry), 16);
    if (!cubeCache_ || !cubeTable_) return false;
    for (std::int32_t i = 0; i < kCubeColorCount; ++i) {
        RgbColor c;
        GetAppColorEntry(&c, i);
        // Palette components have 16 bits and the table keeps the high 8, so 0xFFFF becomes 0xFF.
        // The last field is the entry's own index.
        const DeviceColorEntry entry{
            static_cast<std::uint16_t>(c.red >> 8), static_cast<std::uint16_t>(c.green >> 8),
            static_cast<std::uint16_t>(c.blue >> 8), static_cast<std::uint16_t>(i)};
        cubeTable_->Set(i, &entry);
    }
    ClearInverseCache(cubeCache_);
    return true;
}

// Returns 1 when the rasteriser can draw here through the cube, else 0. The tables must exist
// before BecomeDrawTarget, because InstallRasterProcs takes the cube path only if it finds
// cubeTable_. A refusal on this first test leaves the current target unchanged.
std::int32_t K_MemoryOffscreen::BecomeCubeRasterTarget() {
    if (requestedDepth_ != 8 || !BuildCubeTables()) return 0;
    BecomeDrawTarget();
    return rasterInstalled_;
}

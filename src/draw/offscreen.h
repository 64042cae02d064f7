// Off-screen drawing buffers.
//   K_Offscreen: a device-independent bitmap section with its own memory device context and the
//     application palette; the current port while drawn into, and the surface the software
//     rasteriser writes pixels into.  Its device half is Win32 (offscreen_win32.cpp); without a
//     display (offscreen_headless.cpp) Init fails and pixels read black.
//   K_MemoryOffscreen: 8-bit colour-cube pixels in plain memory with a row table and no device
//     context, for textures and pictures read pixel by pixel.  Portable.
// Rectangles passed to buffers use exclusive right and bottom sides: (0, 0, w, h) is w x h.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/color_cube.h"
#include "draw/drawable.h"
#include "draw/picture_limits.h"
#include "draw/raster_target.h"

class K_DepthConverter;
class K_Pane;
class K_Stream;

// Storage kinds of an off-screen image's 'DATA' chunk.
inline constexpr std::int32_t kImageRawRows = 0;
inline constexpr std::int32_t kImagePng = 2;

// The header of an image record in a chunk stream (off-screen images, gallery icons): big-endian
// width, height, depth and storage kind in 16 bits, row bytes and image bytes in 32.
struct ImageRecordHeader {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t depth = 0;
    std::int16_t kind = 0;
    std::int32_t rowBytes = 0;
    std::int32_t imageBytes = 0;
};
// Reads or writes the header in the stream's direction; the first failing transfer's result.
std::int32_t TransferImageRecordHeader(K_Stream* stream, ImageRecordHeader* header);

// Width of an IntRect whose right side is exclusive, and its height.
inline std::int32_t SpanWidth(const IntRect& r) {
    return r.right - r.left;
}
inline std::int32_t SpanHeight(const IntRect& r) {
    return r.bottom - r.top;
}

class K_Offscreen : public K_Drawable {
public:
    // Makes this buffer gSharedOffscreen (disposing the one before) and begins drawing.
    std::int32_t MakeShared() override;
    // No shared buffer any more; ends drawing.
    std::int32_t EndShared() override;
    // A screen device: the screen depth (0 without block transfers); other buffers: the screen
    // depth whatever the display can do.
    std::int32_t GetDepth() override;
    void GetBounds(IntRect* out) override;
    NativeDc GetDC(IntRect* outBounds) override;
    std::int32_t BeginDrawing() override;
    void EndDrawing() override;

    // Bytes from one row to the next (all planes).
    virtual std::int32_t GetRowBytes();
    // The pixel's colour, each 8-bit channel b widened to b x 257.
    virtual RgbColor GetPixel(std::int32_t x, std::int32_t y);
    virtual void SetPixel(std::int32_t x, std::int32_t y, const RgbColor& colour);
    virtual std::int32_t GetActualDepth();
    // Row i's address at entry i, or null when the pixels are not addressable.
    virtual std::uint8_t** GetRowTable();
    virtual void ReleaseRowTable();
    virtual std::uint8_t* GetPixelBase();
    // Init with that rectangle and depth and no fill; the colour source is not used.
    virtual std::int32_t InitAt(const IntRect& rect, std::int32_t depth, const void* colourSource);
    // Off-screen image chunks, inside a chunk the caller opened: a 16-byte header (width,
    // height, depth, storage kind as 16-bit values; row bytes and image bytes as 32-bit), then
    // 'CMAP' (written when `colours` is null: 0x00RRGGBB per entry) and 'DATA' (raw rows top
    // first, or a PNG file).  Reading takes the kind from the header.  0, -1, or a stream error.
    // Writing: the whole buffer in `kind`.  Reading: a `kind` other than 0 is refused with 1;
    // otherwise the buffer is set up again at the stored size, and a stored size of more than
    // `largestPixels` pixels is refused with -1 before anything is allocated.
    std::int32_t TransferStream(K_Stream* stream, K_Array* colours, std::int32_t kind,
                                std::int64_t largestPixels = kLargestPicturePixels);
    // The transfer of `height` rows from `firstRow` (scan lines counted from the bottom of a
    // DIB section; memory buffers always start at their top row).
    std::int32_t TransferImage(K_Stream* stream, K_Array* colours, std::int32_t firstRow,
                               std::int32_t height, std::int32_t reinitialise, std::int32_t kind,
                               std::int64_t largestPixels = kLargestPicturePixels);
    // Writing: the buffer's 1 << depth colours (nothing above 8 bits).  Reading: every entry of
    // the chunk (at most 256) appended to `fill` as RgbColor.
    virtual std::int32_t TransferColorMap(K_Stream* stream, K_Array* fill, std::int32_t depth);
    // Raw rows of `rowBytes`, the top row first.
    virtual std::int32_t TransferRows(K_Stream* stream, K_Array* colours, std::int32_t imageBytes,
                                      std::int32_t rowBytes, std::int32_t firstRow,
                                      std::int32_t height, std::int32_t kind, std::int32_t depth);
    // An opened converter over this buffer (mode kConvertRead or kConvertWrite), or null.
    virtual K_DepthConverter* NewDepthConverter(std::int32_t mode, const IntRect* rect,
                                                std::int32_t depth, K_Array* table,
                                                std::int32_t flags);
    // Counts a level of use without making the buffer the current port.
    virtual std::int32_t Lock();
    virtual void Unlock();
    // Frees what the buffer owns, then the buffer.
    virtual void Dispose();

    // Sets up a buffer of the rectangle's size at `depth` bits (-1: the screen's), filled with
    // `fill` when given.  0, or -1 when the device context or bitmap cannot be made (the buffer
    // must then only be disposed).
    std::int32_t Init(const IntRect& rect, std::int32_t depth, const RgbColor* fill);
    // A screen device over `referenceDc` (null without block transfers).
    std::int32_t InitForScreen(NativeDc referenceDc);
    // The bitmap resource `id` of the program at `depth` bits (0 means 1).  0 or -1.
    std::int32_t InitFromBitmapResource(std::int32_t id, std::int32_t depth);
    // Rebuilds the bitmap for the rectangle's size (alerts when drawing is under way, then goes
    // on).  A screen device is not resized: -1.
    std::int32_t Resize(const IntRect& rect, std::int32_t ignored);
    std::int32_t RebuildDib(const IntRect& rect);
    void DescribeDib();
    void BecomeDrawTarget();
    void LeaveDrawTarget();
    // 1 when the rasteriser's procedures for this buffer's format were installed (a buffer
    // with its own cube tables installs the 8-bit set over them and records it).
    std::int32_t InstallRasterProcs();
    std::int32_t HasRasterProcs() const { return rasterInstalled_; }
    std::int32_t GetRasterOriginH() const { return 0; }
    std::int32_t GetRasterOriginV() const { return 0; }
    void SetGlobalBounds(const IntRect& rect) { globalBounds_ = rect; }
    void GetGlobalBounds(IntRect* out) const { *out = globalBounds_; }
    void SetOwnerPane(K_Pane* pane) { ownerPane_ = pane; }
    K_Pane* GetOwnerPane() const { return ownerPane_; }
    std::int32_t IsScreenDevice() const { return screenDevice_; }
    const IntRect& RequestedRect() const { return requestedRect_; }
    const PixelMapDescription& PixelMap() const { return pixelMap_; }
    std::int32_t PixelsAddressable() const { return pixelsAddressable_; }
    NativeObject DibSection() const { return dib_; }
    // The bitmap the DIB section displaced from the memory context.
    NativeObject ReplacedBitmap() const { return replacedBitmap_; }

    // Copies between drawables: a block transfer when both have a device context, otherwise the
    // averaged software copy.  The rectangles use exclusive sides.
    void CopyBitsTo(K_Drawable* destination, const IntRect& sourceRect, const IntRect& destRect);
    void CopyBitsIn(K_Drawable* source, const IntRect& sourceRect, const IntRect& destRect);
    void CopyBitsToWithRop(K_Drawable* destination, const IntRect& sourceRect,
                           const IntRect& destRect, std::uint32_t rop);
    void CopyBitsInWithRop(K_Drawable* source, const IntRect& sourceRect, const IntRect& destRect,
                           std::uint32_t rop);
    // The averaged software copy (drawable.h) of `sourceRect` of an off-screen `source` onto
    // `destRect` of this buffer, drawn between BeginDrawing and EndDrawing; any other source
    // copies nothing.
    void CopyAveragedFrom(K_Drawable* source, const IntRect& sourceRect, const IntRect& destRect);
    // Black mask pixels show this buffer, white ones keep the destination.
    void CopyMaskedTo(K_Drawable* destination, K_Drawable* mask, const IntRect& sourceRect,
                      const IntRect& maskRect, const IntRect& destRect);
    void CopyBitsFrom(K_Drawable* destination, K_Drawable* mask, const IntRect& sourceRect,
                      const IntRect& destRect);

    // Colour tables (draw/palette.h): built for screen devices, borrowed by every other buffer.
    K_Array* inverseCache_ = nullptr;  // 4913 dither quads, 0xFF00FF00 = not computed yet
    K_Array* deviceTable_ = nullptr;   // DeviceColorEntry records
    K_Array* redTable_ = nullptr;      // 256 pixel words per component (direct colour)
    K_Array* greenTable_ = nullptr;
    K_Array* blueTable_ = nullptr;

protected:
    // The row width in pixels of the pixel map (the DIB width; a memory buffer's 4-byte-rounded
    // width).
    std::int32_t RowWidthPixels() const { return pixelMap_.width; }
    std::int32_t TransferPng(K_Stream* stream, std::int32_t firstRow, std::int32_t height,
                             std::int32_t depth, std::int32_t storedWidth,
                             std::int32_t storedRowBytes);
    // Clears the fields as a new buffer has them (reference number -1, resolution 72).
    void ClearFields(std::int32_t depth);
    // Sizes the row address array to `rows` entries; false when it cannot.
    bool PrepareRowAddresses(std::int32_t rows);
    void DisposeRowAddresses();
    // InstallRasterProcs of a buffer with its own cube tables: those tables and the 8-bit set.
    std::int32_t InstallCubeTables();

    NativeObject dib_ = nullptr;
    std::uint8_t* pixelMemory_ = nullptr;
    void* spare_ = nullptr;
    IntRect requestedRect_;
    IntRect globalBounds_;
    K_Pane* ownerPane_ = nullptr;
    std::int32_t screenDevice_ = 0;
    std::int32_t rowBytes_ = 0;
    std::uint8_t* pixelBase_ = nullptr;
    std::int16_t rasterInstalled_ = 0;
    std::uint8_t** rowTable_ = nullptr;
    PixelMapDescription pixelMap_;
    std::int32_t pixelsAddressable_ = 0;
    K_Array* rowAddresses_ = nullptr;
    void* dibBits_ = nullptr;
    // A memory buffer's own tables of the colour cube (BecomeCubeRasterTarget), which stand for
    // a screen's each time the buffer becomes the draw target.
    K_Array* cubeCache_ = nullptr;  // inverse cache over cubeTable_
    K_Array* cubeTable_ = nullptr;  // the 216 cube colours, each with its index as pixel value
};

class K_MemoryOffscreen : public K_Offscreen {
public:
    // The requested depth.
    std::int32_t GetDepth() override;
    void GetBounds(IntRect* out) override;
    // No device context.
    NativeDc GetDC(IntRect* outBounds) override;
    std::int32_t BeginDrawing() override;
    void EndDrawing() override;
    std::int32_t GetRowBytes() override;
    // The cube colour of the pixel's byte; black outside the bounds.
    RgbColor GetPixel(std::int32_t x, std::int32_t y) override;
    // Stores the nearest cube index; a pixel outside the bounds is not written.
    void SetPixel(std::int32_t x, std::int32_t y, const RgbColor& colour) override;
    std::uint8_t** GetRowTable() override;
    std::uint8_t* GetPixelBase() override;
    std::int32_t InitAt(const IntRect& rect, std::int32_t depth, const void* colourSource) override;
    // Writing: the cube's colours, black for entries 216-255.
    std::int32_t TransferColorMap(K_Stream* stream, K_Array* fill, std::int32_t depth) override;
    // Rows 0 to height - 1.  Reading takes depth 8 only: each byte through the colour source to
    // its nearest cube index (black where the source has no entry).
    std::int32_t TransferRows(K_Stream* stream, K_Array* colours, std::int32_t imageBytes,
                              std::int32_t rowBytes, std::int32_t firstRow, std::int32_t height,
                              std::int32_t kind, std::int32_t depth) override;
    K_DepthConverter* NewDepthConverter(std::int32_t mode, const IntRect* rect, std::int32_t depth,
                                        K_Array* table, std::int32_t flags) override;
    std::int32_t Lock() override;
    void Unlock() override;
    void Dispose() override;

    // Rows of the width rounded up to 4 bytes, one byte a pixel, at least 1 x 1.  0, or -1
    // when the pixel memory cannot be allocated.
    std::int32_t Init(const IntRect& rect, std::int32_t depth);
    // A depth-8 copy of `source`'s bounds, each pixel its nearest cube colour.
    std::int32_t InitCopyOf(K_Offscreen* source);
    // Makes this 8-bit buffer the draw target with the rasteriser's procedures, display or not:
    // colour tables of its own give each cube colour its index as the pixel value (a fill of a
    // cube colour writes that index; other colours their nearest cube colours), where screen
    // buffers borrow the screen's.  1 when the procedures are installed; 0 at another depth,
    // before the rasteriser registered its sets (StartRaster) or when memory is short.  The
    // tables live until Dispose.
    std::int32_t BecomeCubeRasterTarget();

private:
    // Builds cubeCache_ and cubeTable_ once; false when memory is short.
    bool BuildCubeTables();
};

// The storage kind of an embedded texture picture ('TXPD'): PNG data when the stream is
// compressed, else raw rows.  Credits and library pictures are always raw rows.
std::int32_t EmbeddedPictureKind(const K_Stream* stream);

// Reads a 'CMAP' chunk's entries (at most 256) into `fill` as RgbColor.  0 or a stream error.
std::int32_t ReadColorMapEntries(K_Stream* stream, K_Array* fill);
// Writes one colour map entry 0x00RRGGBB of the channels' high bytes.
std::int32_t WriteColorMapEntry(K_Stream* stream, const RgbColor& colour);

// Allocates a buffer zero-filled; null when memory is short.
K_Offscreen* NewOffscreen();
K_MemoryOffscreen* NewMemoryOffscreen();

// K_Drawable: everything that can be drawn into or copied from (off-screen buffers, panes,
// pictures, the printer port): bounds, depth, a device context while it draws, and begin and end
// of drawing that nest.  Portable: device handles are opaque here; the Win32 half casts them.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/int_types.h"

// A device context, GDI object or window as portable code holds it (HDC, HGDIOBJ, HWND).
using NativeDc = void*;
using NativeObject = void*;
using NativeWindow = void*;

class K_Drawable : public K_Object {
public:
    // Panes draw through the shared off-screen buffer; a drawable that receives a pane's
    // drawing takes its place between MakeShared and EndShared.  0 or -1.
    virtual std::int32_t MakeShared();
    virtual std::int32_t EndShared();
    // Bits per pixel; the root answers the screen depth.
    virtual std::int32_t GetDepth();
    virtual std::int32_t ColorsChanged();
    virtual void GetBounds(IntRect* out);
    // The device context to draw through, with the drawable's bounds in `outBounds`; null when
    // the drawable has none.  Release it with ReleaseDC.
    virtual NativeDc GetDC(IntRect* outBounds);
    virtual void ReleaseDC(NativeDc dc);
    // Nesting: the first level makes the drawable the current port, the last end restores the
    // previous port.  0 on success.
    virtual std::int32_t BeginDrawing();
    virtual void EndDrawing();

    void SetBounds(const IntRect& bounds) { bounds_ = bounds; }
    // Stores `value` as the requested depth when the display copies blocks, else 0.
    void SetBlitEnabled(std::int32_t value);
    void SetRefNum(std::int32_t refNum) { refNum_ = refNum; }
    std::int32_t GetRefNum() const { return refNum_; }
    std::int32_t NestingCount() const { return nesting_; }
    std::int32_t RequestedDepth() const { return requestedDepth_; }
    NativeDc DeviceContext() const { return dc_; }

    // Win32 only: selects the stock black brush and pen, the system font and the application
    // palette into the device context, keeping what they replaced and the current port; Restore
    // puts everything back, deletes the drawing layer's last brush and pen and makes the kept
    // port current.
    void SaveGdiState();
    void RestoreGdiState();

protected:
    NativeDc dc_ = nullptr;
    NativeObject savedBrush_ = nullptr;
    NativeObject savedPen_ = nullptr;
    NativeDc savedPort_ = nullptr;
    NativeObject savedFont_ = nullptr;
    NativeObject replacedBitmap_ = nullptr;
    NativeObject savedPalette_ = nullptr;
    std::int32_t refNum_ = 0;
    std::int32_t state_ = 0;
    std::int32_t requestedDepth_ = 0;
    std::int32_t actualDepth_ = 0;
    IntRect bounds_;
    std::int32_t horizontalResolution_ = 0;
    std::int32_t verticalResolution_ = 0;
    std::int32_t nesting_ = 0;
};

class K_Offscreen;

// The averaged software copy: each destination pixel gets the mean of the source block it
// covers, with half of the destination's rounding error carried to the next pixel of the row.
// The blocks follow 16.16 scales (FixedDiv of the sizes, FixedMul of each offset, its integer
// part), so a width or height of 32768 pixels or more copies nothing.  `withProgress` also
// reports the share of rows done to the progress window, when one is open, and shows the busy
// cursor after every row.  Rectangles use exclusive right and bottom sides.
void CopyAveraged(K_Offscreen* source, K_Offscreen* destination, const IntRect& sourceRect,
                  const IntRect& destinationRect, bool withProgress);

// Block transfer of the rectangle `sourceRect` of one device context onto `destRect` of another
// (stretched when the sizes differ), with the raster operation `rop`; returns the number of
// transfers made.  Without a display it makes none.
std::int32_t BlitBetweenDCs(NativeDc source, NativeDc destination, const IntRect& sourceRect,
                            const IntRect& destRect, std::uint32_t rop);
// Copies `sourceRect` of `source` onto `destRect` of `destination` through the mask: black
// mask pixels show the source, white ones keep the destination.
void CopyMaskedFrom(NativeDc source, NativeDc destination, NativeDc mask, const IntRect& sourceRect,
                    const IntRect& destRect, const IntRect& maskRect);

// The raster operation of a plain copy (SRCCOPY).
inline constexpr std::uint32_t kSourceCopy = 0x00CC0020u;

// The device half of K_Offscreen: a top-down DIB section selected into a memory device context
// that carries the application palette; block transfers between device contexts.
#include <windows.h>

#include <vector>

#include "core/cursor.h"
#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/palette_win32.h"
#include "draw/picture_win32.h"
#include "draw/port_win32.h"

namespace {

HDC Dc(NativeDc dc) {
    return static_cast<HDC>(dc);
}

// The DIB section for `depth` bits: the screen's format on direct-colour screens; on palette
// screens 1, 4 or 8 bits (others take the screen depth), 4 and 8 indexing the DC's palette.
HBITMAP CreateDib(HDC reference, std::int32_t depth, std::int32_t width, std::int32_t height,
                  void** bits) {
    *bits = nullptr;
    const std::int32_t screenDepth = GetScreenDepth();
    if (screenDepth <= 0) return nullptr;
    // The block has room for the largest table, 256 RGBQUADs, and starts zeroed. That makes entry
    // 0 of the 1-bit table black without setting it.
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    UINT usage = DIB_RGB_COLORS;
    if (screenDepth > 8) {
        depth = screenDepth;
    } else {
        // On an 8-bit screen a request for 4 stays 4, while 0, 2 or 16 becomes 8; on a 4-bit
        // screen a request for 8 becomes 4.
        if (depth < 1 || depth > screenDepth || (depth != 1 && depth != 4 && depth != 8))
            depth = screenDepth;
        info->bmiHeader.biClrUsed = 1u << depth;
        if (depth == 1) {
            info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
        } else {
            // With DIB_PAL_COLORS the table holds 16-bit indices into the palette of the reference
            // context instead of RGBQUADs, hence the cast and the identity mapping.
            usage = DIB_PAL_COLORS;
            auto* indices = reinterpret_cast<WORD*>(info->bmiColors);
            for (int i = 0; i < (1 << depth); ++i)
                indices[i] = static_cast<WORD>(i);
        }
    }
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so its first byte belongs to the top row.
    // DescribeDib relies on this when it lays out the row table.
    info->bmiHeader.biHeight = -height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(depth);
    info->bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(reference, info, usage, bits, nullptr, 0);
}

}  // namespace

// Creates the memory context with a small 32 x 32 section first, which captures the context's
// original bitmap in replacedBitmap_, and then lets Resize bring the surface to the size of rect.
// The optional fill is painted only when all of that succeeded. bounds_ starts at 0, 0, while
// globalBounds_ keeps the caller's coordinates.
std::int32_t K_Offscreen::Init(const IntRect& rect, std::int32_t depth, const RgbColor* fill) {
    ClearFields(depth);
    requestedRect_ = rect;
    bounds_ = IntRect{0, 0, SpanWidth(rect), SpanHeight(rect)};
    globalBounds_ = rect;
    std::int32_t result = kResultFailed;
    HDC screen = AcquireWindowDC(nullptr);
    dc_ = CreateMemoryDC(screen);
    if (dc_) {
        dib_ = CreateDib(Dc(dc_), depth, 32, 32, &dibBits_);
        if (dib_) {
            replacedBitmap_ = SelectObject(Dc(dc_), dib_);
            result = 0;
        }
    }
    ReleaseWindowDC(nullptr, screen);
    if (result == 0) result = Resize(IntRect{0, 0, SpanWidth(rect), SpanHeight(rect)}, 0);
    if (result == 0 && fill) {
        BeginDrawing();
        SetPenPattern(1);
        SetForeColor(*fill);
        PaintRect(bounds_);
        SetForeColor(kBlackColor);
        EndDrawing();
    }
    // A requested depth of -1 is replaced by the depth the finished surface reports. Otherwise,
    // and after a failure, the actual depth just repeats the requested one.
    if (result != 0 || requestedDepth_ != -1) {
        actualDepth_ = requestedDepth_;
    } else {
        requestedDepth_ = actualDepth_ = GetDepth();
    }
    return result;
}

// Describes a whole screen: the bounds and depth come from the device capabilities, while the
// section stays at 32 x 32. If only the section fails, the fields are still filled in before the
// failure is returned.
std::int32_t K_Offscreen::InitForScreen(NativeDc referenceDc) {
    ClearFields(0);
    dc_ = CreateMemoryDC(Dc(referenceDc));
    if (!dc_) return kResultFailed;
    dib_ = CreateDib(Dc(dc_), 0, 32, 32, &dibBits_);
    if (dib_) replacedBitmap_ = SelectObject(Dc(dc_), dib_);
    const IntRect whole{0, 0, GetDeviceCaps(Dc(dc_), HORZRES), GetDeviceCaps(Dc(dc_), VERTRES)};
    // The bounds have to be set before DescribeDib, which falls back on them when there is no
    // section.
    bounds_ = requestedRect_ = globalBounds_ = whole;
    state_ = 1;
    requestedDepth_ = GetDeviceCaps(Dc(dc_), BITSPIXEL) * GetDeviceCaps(Dc(dc_), PLANES);
    actualDepth_ = requestedDepth_;
    DescribeDib();
    // This flag makes Dispose destroy the colour tables as well.
    screenDevice_ = 1;
    return dib_ ? 0 : kResultFailed;
}

// Sizes the image to the picture and draws the picture into it. A depth of 0 counts as 1 bit. When
// the picture cannot be loaded the fields are still cleared, and the picture object is disposed of
// on both paths.
std::int32_t K_Offscreen::InitFromBitmapResource(std::int32_t id, std::int32_t depth) {
    SetCursorById(kBusyCursorId);
    K_Picture* picture = NewPicture();
    std::int32_t result = kResultFailed;
    if (picture && picture->LoadBitmapResource(id) == 0) {
        IntRect bounds;
        picture->GetBounds(&bounds);
        SetCursorById(kBusyCursorId);
        result = Init(bounds, depth == 0 ? 1 : depth, nullptr);
        if (result == 0) {
            SetCursorById(kBusyCursorId);
            BeginDrawing();
            DiscardDrawing(&bounds_);
            picture->DrawInto(bounds_);
            EndDrawing();
        }
    } else {
        ClearFields(depth == 0 ? 1 : depth);
    }
    if (picture) picture->Dispose();
    return result;
}

// Replaces the section with one that fits rect. The new section is created before the old one is
// touched, so a failure leaves the present surface as it was. The pixels are not carried over.
std::int32_t K_Offscreen::RebuildDib(const IntRect& rect) {
    const std::int32_t w = SpanWidth(rect);
    // Rounds up to a multiple of 32 with at least 8 pixels to spare: 88 gives 96, 89 gives 128.
    // Widths below 2 take 32.
    const std::int32_t dibWidth = w >= 2 ? ((w + 39) & ~31) : 32;
    const std::int32_t dibHeight = SpanHeight(rect) > 0 ? SpanHeight(rect) : 1;
    void* bits = nullptr;
    HBITMAP dib = dc_ ? CreateDib(Dc(dc_), requestedDepth_, dibWidth, dibHeight, &bits) : nullptr;
    if (!dib) return kResultFailed;
    HGDIOBJ replaced = SelectObject(Dc(dc_), dib);
    // The old section can be deleted once the new one has displaced it. The context's original
    // bitmap is spared, because Dispose has to select it back.
    if (replaced && replaced != replacedBitmap_) DeleteObject(replaced);
    dib_ = dib;
    dibBits_ = bits;
    rasterInstalled_ = 0;
    DescribeDib();
    if (pixelsAddressable_) {
        if (InstallRasterProcs() == 1) {
            rasterInstalled_ = 1;
            gRasterAvailable = 1;
        }
        LeaveDrawTarget();
    }
    BecomeDrawTarget();
    LeaveDrawTarget();
    return 0;
}

// Refreshes everything derived from the section: the pixel map, the row table and
// pixelsAddressable_. It must run after each change of dib_ or dibBits_, or the rows would still
// point into the deleted section. Without a section it describes a 1-bit map of the size of
// bounds_.
void K_Offscreen::DescribeDib() {
    DIBSECTION section{};
    pixelMap_ = PixelMapDescription{};
    if (dib_ && GetObjectA(dib_, sizeof(section), &section) == sizeof(section)) {
        pixelMap_.width = static_cast<std::uint16_t>(section.dsBm.bmWidth);
        pixelMap_.height = static_cast<std::uint16_t>(section.dsBm.bmHeight);
        pixelMap_.rowBytes = static_cast<std::uint16_t>(section.dsBm.bmWidthBytes);
        pixelMap_.planes = section.dsBm.bmPlanes;
        pixelMap_.bitsPerPixel = section.dsBm.bmBitsPixel;
    } else {
        pixelMap_.width = static_cast<std::uint16_t>(SpanWidth(bounds_));
        pixelMap_.height = static_cast<std::uint16_t>(SpanHeight(bounds_));
        pixelMap_.rowBytes = static_cast<std::uint16_t>(pixelMap_.width / 8);
        pixelMap_.planes = 1;
        pixelMap_.bitsPerPixel = 1;
    }
    pixelMap_.base = static_cast<std::uint8_t*>(dibBits_);
    // Stays 0 until every row address is filled in, so a failure on the way leaves the pixels
    // marked as not addressable.
    pixelsAddressable_ = 0;
    if (!pixelMap_.base || !PrepareRowAddresses(pixelMap_.height)) return;
    // With 128 bytes per row and one plane, row 3 starts at base + 384.
    const std::int32_t step = pixelMap_.rowBytes * pixelMap_.planes;
    for (std::int32_t i = 0; i < pixelMap_.height; ++i)
        rowTable_[i] = pixelMap_.base + static_cast<std::ptrdiff_t>(i) * step;
    pixelsAddressable_ = 1;
}

// Calls nest, and only the outermost one saves the GDI state and switches the port. The colours go
// back to black on white at every level, so an inner call changes the colours of the outer one.
// Each call needs its EndDrawing.
std::int32_t K_Offscreen::BeginDrawing() {
    if (++nesting_ == 1) {
        // Saving comes first because it records the current port, which the next line replaces.
        SaveGdiState();
        SetCurrentPort(Dc(dc_));
        BecomeDrawTarget();
    }
    SetForeColor(kBlackColor);
    SetBackColor(kWhiteColor);
    return 0;
}

void K_Offscreen::EndDrawing() {
    if (--nesting_ == 0) {
        // GDI may batch its calls; the flush makes sure they have reached the section before code
        // reads or writes its bits directly.
        GdiFlush();
        RestoreGdiState();
        LeaveDrawTarget();
    }
}

RgbColor K_Offscreen::GetPixel(std::int32_t x, std::int32_t y) {
    const COLORREF c = ::GetPixel(Dc(dc_), x, y);
    // GDI reports a point outside the clipping region as CLR_INVALID; it reads as black here, like
    // a real black pixel.
    if (c == CLR_INVALID) return RgbColor{0, 0, 0};
    // Multiplying by 257 spreads a byte over the full 16 bits: 255 becomes 65535 and 128 becomes
    // 0x8080.
    return RgbColor{static_cast<std::uint16_t>(GetRValue(c) * 257),
                    static_cast<std::uint16_t>(GetGValue(c) * 257),
                    static_cast<std::uint16_t>(GetBValue(c) * 257)};
}

void K_Offscreen::SetPixel(std::int32_t x, std::int32_t y, const RgbColor& colour) {
    SetPixelV(Dc(dc_), x, y, DeviceColorOf(colour));
}

// Frees the surface and the object itself, so it must have been created with new and must not be
// used afterwards.
void K_Offscreen::Dispose() {
    if (dc_) {
        if (replacedBitmap_) {
            // A bitmap cannot be deleted while it is selected, so the original bitmap goes back in
            // first and the section it displaces is deleted.
            HGDIOBJ dib = SelectObject(Dc(dc_), replacedBitmap_);
            if (dib) DeleteObject(dib);
        }
        DeleteDC(Dc(dc_));
    }
    if (gDrawTarget == this) gDrawTarget = nullptr;
    DisposeRowAddresses();
    if (screenDevice_) {
        for (K_Array* table : {inverseCache_, deviceTable_, redTable_, greenTable_, blueTable_})
            if (table) table->Destroy();
    }
    delete this;
}

// Puts stock objects into the context and remembers what they displaced. There is one slot for
// each object, so a second save before the restore would lose the first; BeginDrawing prevents
// that with its nesting count.
void K_Drawable::SaveGdiState() {
    HDC dc = Dc(dc_);
    savedBrush_ = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    savedPen_ = SelectObject(dc, GetStockObject(BLACK_PEN));
    savedFont_ = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    savedPalette_ = gAppPalette ? SelectPalette(dc, gAppPalette, FALSE) : nullptr;
    savedPort_ = GetCurrentPort();
}

void K_Drawable::RestoreGdiState() {
    HDC dc = Dc(dc_);
    // Deletes the brush that drawing left selected, and the next line does the same for the pen,
    // so neither may be shared with other code. Deleting a stock object does no harm. The font is
    // only deselected.
    if (savedBrush_) DeleteObject(SelectObject(dc, static_cast<HGDIOBJ>(savedBrush_)));
    if (savedPen_) DeleteObject(SelectObject(dc, static_cast<HGDIOBJ>(savedPen_)));
    if (savedFont_) SelectObject(dc, static_cast<HGDIOBJ>(savedFont_));
    if (savedPalette_) SelectPalette(dc, static_cast<HPALETTE>(savedPalette_), TRUE);
    savedBrush_ = savedPen_ = savedFont_ = savedPalette_ = nullptr;
    SetCurrentPort(Dc(savedPort_));
    savedPort_ = nullptr;
}

// Copies s to d, stretching only when the sizes differ. The result is the number of passes, 1,
// whatever GDI reports.
std::int32_t BlitBetweenDCs(NativeDc source, NativeDc destination, const IntRect& s,
                            const IntRect& d, std::uint32_t rop) {
    constexpr std::int32_t kBlitRepeatCount = 1;
    for (std::int32_t i = 0; i < kBlitRepeatCount; ++i) {
        if (SpanWidth(s) == SpanWidth(d) && SpanHeight(s) == SpanHeight(d)) {
            BitBlt(Dc(destination), d.left, d.top, SpanWidth(d), SpanHeight(d), Dc(source), s.left,
                   s.top, rop);
        } else {
            // COLORONCOLOR drops surplus rows and columns instead of combining them, so no pixel
            // values arise that the source lacks. The destination's own mode is put back
            // afterwards.
            const int mode = SetStretchBltMode(Dc(destination), COLORONCOLOR);
            StretchBlt(Dc(destination), d.left, d.top, SpanWidth(d), SpanHeight(d), Dc(source),
                       s.left, s.top, SpanWidth(s), SpanHeight(s), rop);
            SetStretchBltMode(Dc(destination), mode);
        }
    }
    return kBlitRepeatCount;
}

// Keeps the destination where the mask is white and takes the source where it is black: (D AND M)
// OR (S AND NOT M). Everything is combined in two work bitmaps of the destination's size, so the
// visible destination changes in a single blit.
void CopyMaskedFrom(NativeDc source, NativeDc destination, NativeDc mask, const IntRect& s,
                    const IntRect& d, const IntRect& m) {
    const IntRect work{0, 0, SpanWidth(d), SpanHeight(d)};
    HDC screen = GetDC(nullptr);
    HDC sourceWork = CreateCompatibleDC(Dc(source));
    HDC destinationWork = CreateCompatibleDC(Dc(destination));
    // The bitmaps are made to match the screen and the destination, not the new memory contexts,
    // whose initial 1 x 1 monochrome bitmap would make them monochrome.
    HBITMAP sourceBitmap = CreateCompatibleBitmap(screen, work.right, work.bottom);
    HBITMAP destinationBitmap = CreateCompatibleBitmap(Dc(destination), work.right, work.bottom);
    ReleaseDC(nullptr, screen);
    if (sourceWork && destinationWork && sourceBitmap && destinationBitmap) {
        HGDIOBJ oldSource = SelectObject(sourceWork, sourceBitmap);
        HGDIOBJ oldDestination = SelectObject(destinationWork, destinationBitmap);
        BlitBetweenDCs(source, sourceWork, s, work, SRCCOPY);
        BlitBetweenDCs(destination, destinationWork, d, work, SRCCOPY);
        BlitBetweenDCs(mask, destinationWork, m, work, SRCAND);
        BlitBetweenDCs(mask, sourceWork, m, work, 0x00220326);  // destination AND NOT mask
        BlitBetweenDCs(sourceWork, destinationWork, work, work, SRCPAINT);
        BlitBetweenDCs(destinationWork, destination, work, d, SRCCOPY);
        // Both bitmaps must leave their contexts before they can be deleted below.
        SelectObject(sourceWork, oldSource);
        SelectObject(destinationWork, oldDestination);
    }
    if (sourceBitmap) DeleteObject(sourceBitmap);
    if (destinationBitmap) DeleteObject(destinationBitmap);
    if (sourceWork) DeleteDC(sourceWork);
    if (destinationWork) DeleteDC(destinationWork);
}

// The device half of K_DepthConverter: rows move between the caller and the buffer's DIB section
// through GetDIBits and SetDIBits, with the DIB section taken out of its memory context while
// the converter is open.  Scan lines count from the bottom (the bitmap info has a positive
// height).
#include <windows.h>

#include "core/alert.h"
#include "core/memory.h"
#include "core/result.h"
#include "draw/depth_converter.h"
#include "draw/offscreen.h"

namespace {

BITMAPINFO* Info(void* block) {
    return static_cast<BITMAPINFO*>(block);
}

}  // namespace

std::int32_t K_DepthConverter::AcquireDevice() {
    // BITMAPINFO itself has room for one colour entry, so the block is sized by hand for 256, the
    // most an 8-bit pixel can index.
    bitmapInfo_ = AllocateZeroed(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    if (!bitmapInfo_) return kResultFailed;
    BITMAPINFOHEADER& header = Info(bitmapInfo_)->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = SpanWidth(bounds_);
    header.biHeight = GetHeight();
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(deviceDepth_);
    header.biCompression = BI_RGB;
    // SetDIBits looks up the indices that ReduceRow wrote in this table, so its entries must stand
    // in the order of builtTable_, the table the matcher searched.
    if (deviceDepth_ < 24 && builtTable_) {
        const std::int32_t count = builtTable_->Count() < 256 ? builtTable_->Count() : 256;
        for (std::int32_t i = 0; i < count; ++i) {
            RgbColor colour;
            builtTable_->Get(i, &colour);
            Info(bitmapInfo_)->bmiColors[i] =
                RGBQUAD{static_cast<BYTE>(colour.blue >> 8), static_cast<BYTE>(colour.green >> 8),
                        static_cast<BYTE>(colour.red >> 8), 0};
        }
        // Zero here would mean a full 256 entries at 8 bits, while the colour cube fills only 216.
        header.biClrUsed = static_cast<DWORD>(count);
    }
    HDC dc = static_cast<HDC>(drawable_->GetDC(nullptr));
    if (dc) {
        drawable_->BeginDrawing();
        // GetDIBits and SetDIBits need a bitmap that is not selected into a device context, so
        // ReplacedBitmap is selected to push the DIB section out.
        HGDIOBJ displaced = static_cast<HGDIOBJ>(drawable_->ReplacedBitmap());
        HGDIOBJ previous = displaced ? SelectObject(dc, displaced) : nullptr;
        // SelectObject returns what it took out. If that is not the buffer's DIB section, the
        // context is put back as it was and the open fails.
        if (previous && previous == drawable_->DibSection()) {
            deviceDc_ = dc;
            previousBitmap_ = previous;
            return 0;
        }
        if (previous) SelectObject(dc, previous);
        drawable_->EndDrawing();
        drawable_->ReleaseDC(dc);
    }
    FreeBlock(bitmapInfo_);
    bitmapInfo_ = nullptr;
    return kResultFailed;
}

void K_DepthConverter::ReleaseDevice() {
    HDC dc = static_cast<HDC>(deviceDc_);
    if (dc) {
        // The DIB section goes back in before the context is released, undoing the exchange made
        // in AcquireDevice.
        SelectObject(dc, static_cast<HGDIOBJ>(previousBitmap_));
        drawable_->EndDrawing();
        drawable_->ReleaseDC(dc);
    }
    deviceDc_ = previousBitmap_ = nullptr;
    FreeBlock(bitmapInfo_);
    bitmapInfo_ = nullptr;
}

std::int32_t K_DepthConverter::ReadDeviceRows(std::uint8_t* buffer, std::int32_t n) {
    const int lines =
        GetDIBits(static_cast<HDC>(deviceDc_), static_cast<HBITMAP>(drawable_->DibSection()),
                  static_cast<UINT>(readRow_), static_cast<UINT>(n), buffer, Info(bitmapInfo_),
                  DIB_RGB_COLORS);
    if (lines <= 0) return kResultFailed;
    // The row moves on by the lines really read, and RefillColorBand relies on this instead of
    // counting itself. A short read still counts as a failure.
    readRow_ += lines;
    return lines == n ? 0 : kResultFailed;
}

std::int32_t K_DepthConverter::WriteDeviceRows(const std::uint8_t* buffer, std::int32_t n) {
    const int lines =
        SetDIBits(static_cast<HDC>(deviceDc_), static_cast<HBITMAP>(drawable_->DibSection()),
                  static_cast<UINT>(writeRow_), static_cast<UINT>(n), buffer, Info(bitmapInfo_),
                  DIB_RGB_COLORS);
    if (lines <= 0) return kResultFailed;
    // A short write also moves the row on and then fails, so WriteRows or Close reports it.
    writeRow_ += lines;
    return lines == n ? 0 : kResultFailed;
}

// The buffer's pixels are read through its context: the DIB section goes back into it while
// they are read.
std::int32_t K_DepthConverter::ReadBandByPixels() {
    HDC dc = static_cast<HDC>(deviceDc_);
    if (dc) SelectObject(dc, static_cast<HGDIOBJ>(drawable_->DibSection()));
    const std::int32_t result = ReadBandPixelByPixel();
    // SelectObject hands back the DIB section just removed, so previousBitmap_ again holds what
    // ReleaseDevice must select.
    if (dc) previousBitmap_ = SelectObject(dc, static_cast<HGDIOBJ>(drawable_->ReplacedBitmap()));
    return result;
}

std::int32_t K_DepthConverter::BuildColorTable() {
    if (builtTable_) return 0;
    HDC dc = static_cast<HDC>(drawable_->GetDC(nullptr));
    // With a null buffer the call returns only the number of palette entries. Having no device
    // context is treated like having no palette.
    const UINT count = dc ? GetSystemPaletteEntries(dc, 0, 0, nullptr) : 0;
    std::int32_t result = 0;
    if (count == 0) {
        // A true-colour display has no system palette: the program's colour cube stands in.
        result = BuildCubeColorTable(&builtTable_, 1 << deviceDepth_);
    } else if (deviceDepth_ < 24 && count > (1u << deviceDepth_)) {
        // The palette has more colours than a device index can name, for example over 256 at 8
        // bits.
        result = kResultFailed;
    } else {
        PALETTEENTRY entries[256] = {};
        const UINT asked = count < 256 ? count : 256;
        builtTable_ = NewArray(static_cast<std::int32_t>(asked), sizeof(RgbColor), 1);
        if (!builtTable_) {
            ShowAlert("There is not enough memory allocated to complete this operation.");
            result = kResultFailed;
        } else if (GetSystemPaletteEntries(dc, 0, asked, entries) != asked) {
            // The pointer must be cleared as well: a table left here would pass for a finished one
            // in the test at the top of the next call.
            builtTable_->Destroy();
            builtTable_ = nullptr;
            result = kResultFailed;
        } else {
            for (UINT i = 0; i < asked; ++i) {
                // Palette bytes move to the high half of each 16-bit channel, 0xFF to 0xFF00, the
                // half that the shift in AcquireDevice takes back.
                const RgbColor colour{static_cast<std::uint16_t>(entries[i].peRed << 8),
                                      static_cast<std::uint16_t>(entries[i].peGreen << 8),
                                      static_cast<std::uint16_t>(entries[i].peBlue << 8)};
                builtTable_->Set(static_cast<std::int32_t>(i), &colour);
            }
        }
    }
    if (dc) drawable_->ReleaseDC(dc);
    return result;
}

// The BMP reader's device steps: decoded rows go into the image's DIB section through SetDIBits
// while the section is out of its memory context.
#include <windows.h>

#include "core/result.h"
#include "draw/bmp_reader.h"
#include "draw/offscreen.h"

// Takes the image's DIB section out of its context so that SetDIBits can write it, as GDI requires
// of a target bitmap. BeginPixels leaves the context and the section in deviceDc_ and
// previousBitmap_, PutRows works through that context, and EndPixels selects the section back, so
// PutRows belongs between the two.
static_assert(sizeof(BmpInfoHeader) == sizeof(BITMAPINFOHEADER));

std::int32_t K_BmpReader::BeginPixels() {
    if (!image_) return kResultFailed;
    HDC dc = static_cast<HDC>(image_->GetDC(nullptr));
    if (!dc) return kResultFailed;
    image_->BeginDrawing();
    HGDIOBJ displaced = static_cast<HGDIOBJ>(image_->ReplacedBitmap());
    HGDIOBJ previous = displaced ? SelectObject(dc, displaced) : nullptr;
    // The swap holds only if the bitmap that came out is the image's own section; otherwise it is
    // undone, in reverse order.
    if (previous && previous == image_->DibSection()) {
        deviceDc_ = dc;
        previousBitmap_ = previous;
        return 0;
    }
    if (previous) SelectObject(dc, previous);
    image_->EndDrawing();
    image_->ReleaseDC(dc);
    return kResultFailed;
}

void K_BmpReader::EndPixels() {
    HDC dc = static_cast<HDC>(deviceDc_);
    // Null unless BeginPixels succeeded, so a repeated call does nothing.
    if (!dc) return;
    SelectObject(dc, static_cast<HGDIOBJ>(previousBitmap_));
    image_->EndDrawing();
    image_->ReleaseDC(dc);
    deviceDc_ = previousBitmap_ = nullptr;
}

std::int32_t K_BmpReader::PutRows(std::int32_t startScan, std::int32_t count,
                                  const std::uint8_t* rows, const BmpHeaderBlock* header) {
    const int lines =
        SetDIBits(static_cast<HDC>(deviceDc_), static_cast<HBITMAP>(image_->DibSection()),
                  static_cast<UINT>(startScan), static_cast<UINT>(count), rows,
                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    return lines == count ? 0 : kResultFailed;
}

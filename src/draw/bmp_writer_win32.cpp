// The scan lines of an off-screen through GetDIBits, with the DIB section out of its memory
// context while lines are fetched.
#include <windows.h>

#include <cstring>

#include "draw/bmp_writer.h"
#include "draw/offscreen.h"

namespace {

struct DibDescription {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

class OffscreenRowSource : public K_BmpRowSource {
public:
    explicit OffscreenRowSource(K_Offscreen* image) : image_(image) {}

    IntRect Bounds() override {
        IntRect bounds;
        image_->GetBounds(&bounds);
        return bounds;
    }
    std::int32_t BitmapWidth() override { return image_->PixelMap().width; }
    std::int32_t BitmapHeight() override { return image_->PixelMap().height; }

    std::int32_t Begin() override {
        IntRect ignored;
        dc_ = static_cast<HDC>(image_->GetDC(&ignored));
        if (!dc_ || !image_->DibSection()) return -1;
        image_->BeginDrawing();
        began_ = true;
        previous_ = SelectObject(dc_, static_cast<HGDIOBJ>(image_->ReplacedBitmap()));
        return 0;
    }

    void End() override {
        if (began_) {
            SelectObject(dc_, previous_);
            image_->EndDrawing();
        }
        if (dc_) image_->ReleaseDC(dc_);
        dc_ = nullptr;
        began_ = false;
    }

    std::int32_t FetchRow(std::int32_t line, std::int32_t depth, std::uint8_t* row,
                          std::uint8_t* colours) override {
        DibDescription description;
        std::memset(&description, 0, sizeof description);
        description.header.biSize = sizeof(BITMAPINFOHEADER);
        description.header.biWidth = BitmapWidth();
        description.header.biHeight = BitmapHeight();
        description.header.biPlanes = 1;
        description.header.biBitCount = static_cast<WORD>(depth);
        description.header.biCompression = BI_RGB;
        const int lines =
            GetDIBits(dc_, static_cast<HBITMAP>(image_->DibSection()), static_cast<UINT>(line), 1,
                      row, reinterpret_cast<BITMAPINFO*>(&description), DIB_RGB_COLORS);
        if (depth <= 8) std::memcpy(colours, description.colors, sizeof(RGBQUAD) << depth);
        return lines;
    }

private:
    K_Offscreen* image_;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    bool began_ = false;
};

}  // namespace

K_BmpRowSource* NewOffscreenRowSource(K_Offscreen* image) {
    return new OffscreenRowSource(image);
}

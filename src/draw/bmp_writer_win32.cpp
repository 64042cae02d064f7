// The scan lines of an off-screen through GetDIBits, with the DIB section out of its memory
// context while lines are fetched.
#include <windows.h>

#include "draw/bmp_writer.h"
#include "draw/dib_rows_win32.h"
#include "draw/offscreen.h"

namespace {

// Serves an off-screen image to the bitmap writer one scan line at a time. Begin takes the image's
// DC and swaps the DIB section out of it, FetchRow reads single rows through that DC, and End
// undoes these steps in reverse order. End is also needed after a failed Begin, which can leave a
// DC held. The image is borrowed and is not freed here.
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
        // GetDIBits requires that the bitmap it reads is not selected into a device context, so
        // another bitmap takes the DIB section's place until End selects previous_ again.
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
        return ReadDibRows(dc_, static_cast<HBITMAP>(image_->DibSection()), BitmapWidth(),
                           BitmapHeight(), line, 1, depth, row, colours);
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

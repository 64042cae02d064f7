// Without a display an off-screen has no device to fetch lines from: every BMP write of one
// fails with the driver message.
#include "draw/bmp_writer.h"
#include "draw/offscreen.h"

namespace {

class HeadlessRowSource : public K_BmpRowSource {
public:
    explicit HeadlessRowSource(K_Offscreen* image) : image_(image) {}
    IntRect Bounds() override {
        IntRect bounds;
        if (image_) image_->GetBounds(&bounds);
        return bounds;
    }
    std::int32_t BitmapWidth() override { return image_ ? image_->PixelMap().width : 0; }
    std::int32_t BitmapHeight() override { return image_ ? image_->PixelMap().height : 0; }
    std::int32_t Begin() override { return -1; }
    void End() override {}
    std::int32_t FetchRow(std::int32_t, std::int32_t, std::uint8_t*, std::uint8_t*) override {
        return 0;
    }

private:
    K_Offscreen* image_;
};

}  // namespace

K_BmpRowSource* NewOffscreenRowSource(K_Offscreen* image) {
    return new HeadlessRowSource(image);
}

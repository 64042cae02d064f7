// K_Picture: a bitmap loaded from the program's resources, drawn into the current port.  It
// can also stand in for a pane's target while a picture is recorded.  Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/result.h"
#include "draw/drawable.h"

class K_Picture : public K_Drawable {
public:
    // Without flags: drawing goes to the scratch buffer with the rasteriser kept off; answers 0
    // with a bitmap, else -1.  With flags: a new white shared buffer of the picture's bounds.
    std::int32_t MakeShared() override;
    std::int32_t EndShared() override;
    // (0, 0, bitmap width, bitmap height), or the stored bounds without a bitmap.
    void GetBounds(IntRect* out) override;

    // flags: bit 0 copy the result when recording ends.
    std::int32_t InitForHandle(std::int32_t flags);
    // LoadBitmap of the absolute value of `id` from the drawing layer's module.  0 or -1.
    std::int32_t LoadBitmapResource(std::int32_t id);
    // Copies the whole bitmap onto `rect` of the current port.
    void DrawInto(const IntRect& rect);
    std::int32_t CheckBitmap() const { return bitmap_ ? 0 : kResultFailed; }
    HBITMAP Bitmap() const { return bitmap_; }
    // Deletes the bitmap, then the picture.
    void Dispose();

private:
    HBITMAP bitmap_ = nullptr;
    std::int32_t pictureState_ = 0;  // 0 loaded from a resource, 3 recording
    std::int32_t flags_ = 0;
    std::int32_t savedSuppression_ = 0;
};

// A zero-filled picture, or null when memory is short.
K_Picture* NewPicture();

/*
 * Loads a bitmap from the resources, copies it to the current port, and redirects drawing while a
 * picture is recorded. MakeShared and EndShared work as a pair: the first saves gRasterSuppressed
 * and starts drawing in the scratch or the shared buffer, the second ends the drawing and restores
 * the saved value. Both choose by flags_, which must not change between them.
 */
#include "draw/picture_win32.h"

#include <cstdlib>

#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"

K_Picture* NewPicture() {
    auto* picture = new (std::nothrow) K_Picture;
    if (picture) picture->InitForHandle(0);
    return picture;
}

std::int32_t K_Picture::InitForHandle(std::int32_t flags) {
    flags_ = flags;
    refNum_ = -6;
    horizontalResolution_ = verticalResolution_ = 72;
    state_ = GetScreenDepth() ? 1 : 0;
    return 0;
}

std::int32_t K_Picture::LoadBitmapResource(std::int32_t id) {
    // The old bitmap is freed first; if the load fails bitmap_ becomes null, so no deleted handle
    // stays behind.
    if (bitmap_) DeleteObject(bitmap_);
    HINSTANCE module = gDrawingInstance ? gDrawingInstance : GetModuleHandleA(nullptr);
    bitmap_ = LoadBitmapA(module, MAKEINTRESOURCEA(std::abs(id)));
    pictureState_ = 0;
    return bitmap_ ? 0 : kResultFailed;
}

void K_Picture::GetBounds(IntRect* out) {
    // The size is taken from the bitmap only when GetObjectA fills the whole structure.
    BITMAP info{};
    if (bitmap_ && GetObjectA(bitmap_, sizeof(info), &info) == sizeof(info))
        *out = IntRect{0, 0, info.bmWidth, info.bmHeight};
    else
        *out = bounds_;
}

void K_Picture::DrawInto(const IntRect& rect) {
    if (!bitmap_ || !gCurrentPort) return;
    HDC memory = CreateCompatibleDC(gCurrentPort);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, bitmap_);
    IntRect whole;
    GetBounds(&whole);
    BlitBetweenDCs(memory, gCurrentPort, whole, rect, SRCCOPY);
    // The bitmap must leave the memory DC before the DC is deleted, and a bitmap can be selected
    // into just one DC at a time.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

std::int32_t K_Picture::MakeShared() {
    savedSuppression_ = gRasterSuppressed;
    if (!flags_) {
        // Set before the bitmap is tested, so EndShared is needed after a failure here as well.
        gRasterSuppressed = 1;
        if (gScratchOffscreen) gScratchOffscreen->BeginDrawing();
        return bitmap_ ? 0 : kResultFailed;
    }
    if (gSharedOffscreen) gSharedOffscreen->Dispose();
    gSharedOffscreen = NewOffscreen();
    if (!gSharedOffscreen) return kResultFailed;
    IntRect bounds;
    GetBounds(&bounds);
    if (gSharedOffscreen->Init(bounds, requestedDepth_, &kWhiteColor) != 0) {
        gSharedOffscreen->Dispose();
        gSharedOffscreen = nullptr;
        return kResultFailed;
    }
    return gSharedOffscreen->BeginDrawing();
}

std::int32_t K_Picture::EndShared() {
    if (gSharedOffscreen && (flags_ & 1)) {
        NativeDc shared = gSharedOffscreen->GetDC(nullptr);
        NativeDc scratch = gScratchOffscreen ? gScratchOffscreen->GetDC(nullptr) : nullptr;
        if (gScratchOffscreen) {
            gScratchOffscreen->BeginDrawing();
            gScratchOffscreen->EndDrawing();
        }
        gSharedOffscreen->ReleaseDC(shared);
        if (gScratchOffscreen) gScratchOffscreen->ReleaseDC(scratch);
        gSharedOffscreen->EndDrawing();
    } else if (gScratchOffscreen) {
        gScratchOffscreen->EndDrawing();
    }
    gRasterSuppressed = savedSuppression_;
    return 0;
}

void K_Picture::Dispose() {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    delete this;
}

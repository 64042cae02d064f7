// Frame buffers over off-screens at the screen's depth; rows through GetDIBits with the DIB
// section out of its memory context.
#include <windows.h>

#include "draw/dib_rows_win32.h"
#include "draw/offscreen.h"
#include "media/avi_writer.h"
#include "media/movie_writer.h"
#include "media/path_movie.h"
#include "ui/pane.h"

namespace {

// Owns one off-screen until destruction. The size and fetch methods use it unchecked, so Init must
// have succeeded before they are called; NewPlatformMovieFrame hands out only such frames.
class OffscreenMovieFrame : public K_MovieFrame {
public:
    ~OffscreenMovieFrame() override {
        // After a failed Init the off-screen may still be set, and the delete in
        // NewPlatformMovieFrame then releases it here.
        if (image_) image_->Dispose();
    }
    bool Init(const IntRect& rect) {
        image_ = NewOffscreen();
        return image_ && image_->Init(rect, -1, nullptr) == 0;
    }
    K_Drawable* Drawable() override { return image_; }
    std::int32_t RowWidth() override { return image_->PixelMap().width; }
    std::int32_t Height() override { return image_->PixelMap().height; }
    std::int32_t FetchLines(std::int32_t first, std::int32_t count, std::int32_t depth,
                            std::uint8_t* rows, std::uint8_t* colours) override {
        HDC dc = static_cast<HDC>(image_->GetDC(nullptr));
        if (!dc) return 0;
        image_->BeginDrawing();
        // GetDIBits needs a bitmap that is not selected into a device context, so the bitmap the
        // section had replaced takes its place for the read. What comes out, kept in previous,
        // goes back before drawing ends.
        HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(image_->ReplacedBitmap()));
        const int lines = ReadDibRows(dc, static_cast<HBITMAP>(image_->DibSection()), RowWidth(),
                                      Height(), first, count, depth, rows, colours);
        SelectObject(dc, previous);
        image_->EndDrawing();
        image_->ReleaseDC(dc);
        return lines;
    }

private:
    K_Offscreen* image_ = nullptr;
};

}  // namespace

K_MovieFrame* NewPlatformMovieFrame(const IntRect& rect) {
    auto* frame = new OffscreenMovieFrame;
    if (!frame->Init(rect)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

K_MovieWriter* NewPlatformMovieWriter(std::int32_t format) {
    return format == kMovieAvi ? new K_AviWriter : nullptr;
}

std::int32_t DrawPaneToPort(K_Pane* pane, K_Drawable* port) {
    return pane && port ? pane->DrawToPort(port) : -1;
}

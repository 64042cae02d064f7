#include "walk_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "draw/clip_region.h"
#include "draw/color_cube.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/raster_target.h"
#include "raster/raster.h"
#include "walk/camera.h"

std::int32_t WalkPicture::Start(std::int32_t width, std::int32_t height) {
    Stop();
    width_ = width;
    height_ = height;
    scratchMade_ = InitClipScratch() == 0;
    rasterStarted_ = scratchMade_ && StartRaster() == 0;
    buffer_ = rasterStarted_ ? NewMemoryOffscreen() : nullptr;
    if (!buffer_ || buffer_->Init(IntRect{0, 0, width, height}, 8) != 0 ||
        buffer_->BecomeCubeRasterTarget() != 1) {
        Stop();
        return -1;
    }
    gSharedOffscreen = buffer_;
    gDeviceCentre = IntPoint{width / 2, height / 2};
    previousFlash_ = SetFlashGraphicsFlag(1);
    BuildShadingLevels();
    return 0;
}

void WalkPicture::Stop() {
    if (buffer_) {
        if (gShadingLevels == levels_.data()) gShadingLevels = nullptr;
        if (gSharedOffscreen == buffer_) {
            gSharedOffscreen = nullptr;
            SetFlashGraphicsFlag(previousFlash_);
        }
        if (gDrawTarget == buffer_) gDrawTarget = nullptr;
        gRasterTarget = RasterTargetDescription{};
        gDeviceCentre = IntPoint{0, 0};
        buffer_->Dispose();
        buffer_ = nullptr;
    }
    if (rasterStarted_) StopRaster();
    if (scratchMade_) ShutdownClipScratch();
    rasterStarted_ = scratchMade_ = false;
}

// Level s shows each cube colour darkened by (31 - s) / 31, dithered over the 2 x 2 block of
// the four phases between the cube colours around it, as the texture manager's tables do on a
// palette screen of the cube.
void WalkPicture::BuildShadingLevels() {
    maps_.assign(static_cast<std::size_t>(kShadingLevelCount) * 4 * kShadingMapEntries,
                 kCubeBlackIndex);
    levels_.assign(kShadingLevelCount, ShadingLevel{});
    for (std::int32_t s = 0; s < kShadingLevelCount; ++s) {
        std::uint8_t* level = maps_.data() + static_cast<std::size_t>(s) * 4 * kShadingMapEntries;
        for (std::int32_t k = 0; k < kCubeColorCount; ++k) {
            RgbColor c;
            GetAppColorEntry(&c, k);
            for (std::uint16_t* channel : {&c.red, &c.green, &c.blue})
                *channel = static_cast<std::uint16_t>(*channel * (31 - s) / 31);
            std::uint8_t indices[4];
            DitherCubeIndices(c, indices);
            for (int phase = 0; phase < 4; ++phase)
                level[phase * kShadingMapEntries + k] = indices[phase];
        }
        for (int phase = 0; phase < 4; ++phase)
            levels_[s].byteMaps[3][phase] = level + phase * kShadingMapEntries;
    }
    gShadingLevels = levels_.data();
}

void WalkPicture::FitCamera(K_Camera* camera) const {
    camera->SetViewportSize(width_ / 2, height_ / 2);
    camera->SetDrawingRect(IntRect{0, 0, width_, height_});
}

void WalkPicture::Render(K_Camera* camera, const RgbColor& colour) {
    const auto index = static_cast<std::uint8_t>(NearestCubeIndex(colour));
    for (std::int32_t y = 0; y < height_; ++y)
        std::fill_n(buffer_->GetRowTable()[y], width_, index);
    camera->RenderFrame(0, 0);
}

RgbColor WalkPicture::At(std::int32_t x, std::int32_t y) const {
    return buffer_->GetPixel(x, y);
}

bool WalkPicture::WritePng(const char* path) const {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(width_) * 3);
        for (std::int32_t y = 0; y < height_; ++y) {
            for (std::int32_t x = 0; x < width_; ++x) {
                const RgbColor c = At(x, y);
                row[3 * x] = static_cast<png_byte>(c.red >> 8);
                row[3 * x + 1] = static_cast<png_byte>(c.green >> 8);
                row[3 * x + 2] = static_cast<png_byte>(c.blue >> 8);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

/*
 * Renders a walk camera's view into a memory buffer of 8 or 32 bits a pixel and reads the result
 * back as colours, a digest or a PNG file. Start brings up the clip scratch, the rasteriser and
 * the buffer in that order, then points the drawing globals at this object's buffer and shading
 * tables. Render, At, Digest and WritePng need a Start that returned 0. Stop detaches the globals
 * before it disposes of the buffer, then shuts the rest down in reverse order.
 */
#include "walk_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "draw/clip_region.h"
#include "draw/color_cube.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "draw/raster_target.h"
#include "raster/raster.h"
#include "walk/camera.h"

namespace {

// The pixel of a colour on a true-colour screen: 0x00RRGGBB of the channels' high bytes.
std::uint32_t DirectPixel(const RgbColor& c) {
    return static_cast<std::uint32_t>(c.red >> 8) << 16 |
           static_cast<std::uint32_t>(c.green >> 8) << 8 | static_cast<std::uint32_t>(c.blue >> 8);
}

// 32-bit pixels in memory, 0x00RRGGBB, with the direct-colour tables of a true-colour screen:
// what a walk view's bitmap on such a screen is to the rasteriser, without the display.
class DirectColourBuffer : public K_MemoryOffscreen {
public:
    // Rows of 4 x width bytes, addressed as width pixels.  0, or -1 when memory is short.
    std::int32_t InitDirect(std::int32_t width, std::int32_t height) {
        // Init is asked for an 8-bit buffer four times as wide, so that each row has the bytes for
        // width 32-bit pixels: 640 pixels take 2560 bytes. The lines below then restate the bounds
        // and the pixel map in pixels, which is also what the range checks of GetPixel and
        // SetPixel compare with.
        if (Init(IntRect{0, 0, 4 * width, height}, 8) != 0) return -1;
        requestedDepth_ = 32;
        requestedRect_ = globalBounds_ = bounds_ = IntRect{0, 0, width, height};
        pixelMap_.width = static_cast<std::uint16_t>(width);
        pixelMap_.bitsPerPixel = 32;
        // Each table puts a channel's byte in its place in the pixel, so one entry from each,
        // combined, gives 0x00RRGGBB.
        for (std::uint32_t v = 0; v < 256; ++v) {
            red_[v] = v << 16;
            green_[v] = v << 8;
            blue_[v] = v;
        }
        return 0;
    }
    // Makes this the draw target with the rasteriser's 32-bit procedures and its colour
    // tables; 1 when the procedures are installed.
    std::int32_t BecomeDirectRasterTarget() {
        BecomeDrawTarget();
        // The three globals point at arrays inside this object, so they hold only as long as it
        // lives.
        gTargetRedTable = red_;
        gTargetGreenTable = green_;
        gTargetBlueTable = blue_;
        RasterPixelFormat format;
        rasterInstalled_ = RasterFormatOf(1, 32, &format) && InstallRasterProcSet(format) ? 1 : 0;
        return rasterInstalled_;
    }

    std::int32_t GetDepth() override { return 32; }
    RgbColor GetPixel(std::int32_t x, std::int32_t y) override {
        if (x < 0 || y < 0 || x >= pixelMap_.width || y >= pixelMap_.height) return {0, 0, 0};
        const std::uint32_t p = Pixels(y)[x];
        // Multiplying by 257 repeats the byte in both halves, 0x80 becoming 0x8080 and 0xFF
        // becoming 0xFFFF. DirectPixel takes the high byte, so a colour read here and set again
        // gives the same pixel.
        auto channel = [](std::uint32_t byte) { return static_cast<std::uint16_t>(byte * 257); };
        return {channel(p >> 16 & 0xFF), channel(p >> 8 & 0xFF), channel(p & 0xFF)};
    }
    void SetPixel(std::int32_t x, std::int32_t y, const RgbColor& colour) override {
        if (x < 0 || y < 0 || x >= pixelMap_.width || y >= pixelMap_.height) return;
        Pixels(y)[x] = DirectPixel(colour);
    }
    std::uint32_t* Pixels(std::int32_t y) {
        return reinterpret_cast<std::uint32_t*>(GetRowTable()[y]);
    }

private:
    std::uint32_t red_[256], green_[256], blue_[256];
};

// The buffer of `depth` bits made the rasteriser's target, or null.
K_MemoryOffscreen* NewRasterBuffer(std::int32_t width, std::int32_t height, std::int32_t depth) {
    if (depth == 8) {
        K_MemoryOffscreen* buffer = NewMemoryOffscreen();
        // Init has to succeed before the buffer is made the target; if either step fails the
        // buffer is disposed of here and the caller gets null.
        if (buffer && (buffer->Init(IntRect{0, 0, width, height}, 8) != 0 ||
                       buffer->BecomeCubeRasterTarget() != 1)) {
            buffer->Dispose();
            return nullptr;
        }
        return buffer;
    }
    if (depth != 32) return nullptr;
    auto* buffer = new (std::nothrow) DirectColourBuffer;
    if (buffer &&
        (buffer->InitDirect(width, height) != 0 || buffer->BecomeDirectRasterTarget() != 1)) {
        buffer->Dispose();
        return nullptr;
    }
    return buffer;
}

}  // namespace

std::int32_t WalkPicture::Start(std::int32_t width, std::int32_t height, std::int32_t depth) {
    // A second Start first releases what the earlier one holds.
    Stop();
    width_ = width;
    height_ = height;
    depth_ = depth;
    // Each step runs only if the one before it succeeded, and the flags record how far it got, so
    // that Stop undoes just the steps that were done.
    scratchMade_ = InitClipScratch() == 0;
    rasterStarted_ = scratchMade_ && StartRaster() == 0;
    buffer_ = rasterStarted_ ? NewRasterBuffer(width, height, depth) : nullptr;
    if (!buffer_) {
        Stop();
        return -1;
    }
    gSharedOffscreen = buffer_;
    gDeviceCentre = IntPoint{width / 2, height / 2};
    // The old flag is kept for Stop to put back.
    previousFlash_ = SetFlashGraphicsFlag(1);
    BuildShadingLevels();
    return 0;
}

// A repeated call does nothing, since the first one leaves buffer_ null and both flags false.
void WalkPicture::Stop() {
    if (buffer_) {
        // The comparisons here and below leave a global alone if it has since been pointed at
        // something else, such as another picture's buffer.
        if (gShadingLevels == levels_.data()) gShadingLevels = nullptr;
        if (gSharedOffscreen == buffer_) {
            gSharedOffscreen = nullptr;
            SetFlashGraphicsFlag(previousFlash_);
        }
        if (gDrawTarget == buffer_) gDrawTarget = nullptr;
        gRasterTarget = RasterTargetDescription{};
        ClearTargetComponentTables();
        gDeviceCentre = IntPoint{0, 0};
        buffer_->Dispose();
        buffer_ = nullptr;
    }
    if (rasterStarted_) StopRaster();
    if (scratchMade_) ShutdownClipScratch();
    rasterStarted_ = scratchMade_ = false;
}

// Level s shows each cube colour darkened by (31 - s) / 31: on the 8-bit buffer dithered over
// the 2 x 2 block of the four phases between the cube colours around it, as the texture
// manager's tables do on a palette screen of the cube; on the 32-bit one as that colour's pixel.
void WalkPicture::BuildShadingLevels() {
    // The tables get their full size before pointers into them are taken below; resizing one later
    // would leave those pointers dangling. The byte map of level s and phase p starts at (4 * s +
    // p) * kShadingMapEntries, so level 2, phase 1 is the tenth map. Entries past the cube's
    // colours stay black.
    maps_.assign(static_cast<std::size_t>(kShadingLevelCount) * 4 * kShadingMapEntries,
                 kCubeBlackIndex);
    maps32_.assign(static_cast<std::size_t>(kShadingLevelCount) * kShadingMapEntries, 0);
    levels_.assign(kShadingLevelCount, ShadingLevel{});
    for (std::int32_t s = 0; s < kShadingLevelCount; ++s) {
        std::uint8_t* level = maps_.data() + static_cast<std::size_t>(s) * 4 * kShadingMapEntries;
        for (std::int32_t k = 0; k < kCubeColorCount; ++k) {
            RgbColor c;
            GetAppColorEntry(&c, k);
            // Level 0 keeps the colour and level 31 would be black; at level 15 a channel of 65535
            // becomes 65535 * 16 / 31 = 33824. The colour is fetched anew for each level, so
            // rounding does not build up.
            for (std::uint16_t* channel : {&c.red, &c.green, &c.blue})
                *channel = static_cast<std::uint16_t>(*channel * (31 - s) / 31);
            maps32_[static_cast<std::size_t>(s) * kShadingMapEntries + k] = DirectPixel(c);
            std::uint8_t indices[4];
            DitherCubeIndices(c, indices);
            for (int phase = 0; phase < 4; ++phase)
                level[phase * kShadingMapEntries + k] = indices[phase];
        }
        // Only row 3 of byteMaps is pointed at the tables; the other rows keep what ShadingLevel{}
        // gave them.
        for (int phase = 0; phase < 4; ++phase)
            levels_[s].byteMaps[3][phase] = level + phase * kShadingMapEntries;
        levels_[s].map32 = maps32_.data() + static_cast<std::size_t>(s) * kShadingMapEntries;
    }
    gShadingLevels = levels_.data();
}

// The viewport size is passed as halves, matching gDeviceCentre in Start: 640 x 480 gives 320 and
// 240 in both. The drawing rectangle takes the full size.
void WalkPicture::FitCamera(K_Camera* camera) const {
    camera->SetViewportSize(width_ / 2, height_ / 2);
    camera->SetDrawingRect(IntRect{0, 0, width_, height_});
}

void WalkPicture::Render(K_Camera* camera, const RgbColor& colour) {
    if (depth_ == 32) {
        // The cast holds because for depth 32 NewRasterBuffer returns nothing but a
        // DirectColourBuffer.
        auto* direct = static_cast<DirectColourBuffer*>(buffer_);
        for (std::int32_t y = 0; y < height_; ++y)
            std::fill_n(direct->Pixels(y), width_, DirectPixel(colour));
    } else {
        // The background is one cube index throughout, the nearest to the colour, with no
        // dithering.
        const auto index = static_cast<std::uint8_t>(NearestCubeIndex(colour));
        for (std::int32_t y = 0; y < height_; ++y)
            std::fill_n(buffer_->GetRowTable()[y], width_, index);
    }
    camera->RenderFrame(0, 0);
}

// The picture keeps no pointer to the new camera, so it is the caller's to look after. It is
// fitted to the size given to the last Start; after a Start with another size, call FitCamera
// again.
K_Camera* WalkPicture::NewSeeingCamera(K_ModelHolder* holder) const {
    auto* camera = new K_Camera;
    camera->Init(holder);
    FitCamera(camera);
    camera->SetLens(15, 35);
    camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut |
                           kWalkSeeThrough);
    return camera;
}

// Mixes the channels in row order by xor and multiplication, wrapping at 64 bits, so the place of
// a pixel counts as well as its colour. The width and height themselves are not mixed in.
std::uint64_t WalkPicture::Digest() const {
    std::uint64_t digest = 0xCBF29CE484222325ull;
    for (std::int32_t y = 0; y < height_; ++y) {
        for (std::int32_t x = 0; x < width_; ++x) {
            const RgbColor c = At(x, y);
            for (const std::uint16_t channel : {c.red, c.green, c.blue})
                digest = (digest ^ channel) * 0x100000001B3ull;
        }
    }
    return digest;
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
                // The high byte is enough: for the 32-bit buffer it is exactly the byte stored in
                // the pixel.
                row[3 * x] = static_cast<png_byte>(c.red >> 8);
                row[3 * x + 1] = static_cast<png_byte>(c.green >> 8);
                row[3 * x + 2] = static_cast<png_byte>(c.blue >> 8);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The file is closed whether or not the writing went well, and a failed close also makes the
    // result false, as buffered bytes may be written only then.
    return std::fclose(file) == 0 && ok;
}

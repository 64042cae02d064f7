// walk_render SEED OUT.png [WIDTH HEIGHT]: builds the generated walk level of the seed
// (walk_level.h) and renders one frame of it from the grid's corner into a memory buffer of
// 8 bits, written as an RGB PNG.  Exit status 1 on a bad argument or a failed write.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_level.h"

namespace {

bool WritePng(const char* path, K_Offscreen* buffer, std::int32_t width, std::int32_t height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const RgbColor c = buffer->GetPixel(x, y);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: walk_render SEED OUT.png [WIDTH HEIGHT]\n");
        return 1;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::int32_t width = argc == 5 ? std::atoi(argv[3]) : 640;
    const std::int32_t height = argc == 5 ? std::atoi(argv[4]) : 480;
    if (width < 2 || height < 2 || width > 4096 || height > 4096) return 1;
    if (InitClipScratch() != 0) return 1;
    auto* holder = new K_ModelHolder;
    if (holder->Init(nullptr) != 0) return 1;
    const WalkLevelSize size = BuildWalkLevel(holder, seed, 10);
    std::printf("level: %d rooms, %d faces\n", size.rooms, size.faces);
    K_MemoryOffscreen* buffer = NewMemoryOffscreen();
    if (!buffer || buffer->Init(IntRect{0, 0, width, height}, 8) != 0) return 1;
    gSharedOffscreen = buffer;
    gDeviceCentre = IntPoint{width / 2, height / 2};
    auto* camera = new K_Camera;
    camera->Init(holder);
    camera->SetViewportSize(width / 2, height / 2);
    camera->SetLens(15, 35);
    camera->SetDrawingRect(IntRect{0, 0, width, height});
    camera->SetRenderFlags(kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough);
    camera->SetPosition(-100, -100, 50);
    camera->SetAngles(0, 0, 224);
    camera->RenderFrame(0, 0);
    const bool written = WritePng(argv[2], buffer, width, height);
    camera->Dispose();
    gSharedOffscreen = nullptr;
    buffer->Dispose();
    holder->Dispose();
    ShutdownClipScratch();
    return written ? 0 : 1;
}

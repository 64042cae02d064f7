// walk_render SEED OUT.png [WIDTH HEIGHT [DEPTH]]: builds the generated walk level of the seed
// (walk_level.h) and renders one frame of it from the grid's corner through the software
// rasteriser into a memory buffer of 8 bits, or of DEPTH (8 or 32) (walk_picture.h), written as
// an RGB PNG.  Exit status 1 on a bad argument, a buffer that cannot be made or a failed write.
#include <cstdio>
#include <cstdlib>

#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_level.h"
#include "walk_picture.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: walk_render SEED OUT.png [WIDTH HEIGHT [DEPTH]]\n");
        return 1;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::int32_t width = argc >= 5 ? std::atoi(argv[3]) : 640;
    const std::int32_t height = argc >= 5 ? std::atoi(argv[4]) : 480;
    const std::int32_t depth = argc == 6 ? std::atoi(argv[5]) : 8;
    if (width < 2 || height < 2 || width > 4096 || height > 4096) return 1;
    WalkPicture picture;
    if (picture.Start(width, height, depth) != 0) return 1;
    auto* holder = new K_ModelHolder;
    if (holder->Init(nullptr) != 0) return 1;
    const WalkLevelSize size = BuildWalkLevel(holder, seed, 10);
    std::printf("level: %d rooms, %d faces\n", size.rooms, size.faces);
    K_Camera* camera = picture.NewSeeingCamera(holder);
    camera->SetPosition(-100, -100, 50);
    camera->SetAngles(0, 0, 224);
    picture.Render(camera, RgbColor{0xFFFF, 0xFFFF, 0xFFFF});
    const bool written = picture.WritePng(argv[2]);
    camera->Dispose();
    holder->Dispose();
    picture.Stop();
    return written ? 0 : 1;
}

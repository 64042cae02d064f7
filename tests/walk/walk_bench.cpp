// walk_bench: the walk camera's frames per second at 640 x 480 on a level of about 3,000 faces
// (walk_level.h), seen from above its roofs: a still camera (every cache warm after the first
// frame) and a round over the level (every frame moves the eye, so every node is transformed,
// clipped and projected again),
// into an 8-bit and a 32-bit memory buffer.  Until the clip region paints its polygons (they are
// only handed over), the figures are those of the geometry: culling, transforming, clipping,
// projecting and ordering.  A benchmark, not a test: run it through the bench_walk target
// (scripts/bench).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk_level.h"

namespace {

// Runs frames until a second has passed and prints frames per second and ms per frame.
template <class Step>
void Report(const char* what, K_Camera* camera, Step step) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::int32_t frames = 0;
    double seconds = 0;
    do {
        step(frames);
        camera->RenderFrame(0, 0);
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    std::printf("%-40s %8.1f frames/s %8.2f ms/frame\n", what, frames / seconds,
                1000.0 * seconds / frames);
}

}  // namespace

int main() {
    if (InitClipScratch() != 0) return 1;
    auto* holder = new K_ModelHolder;
    if (holder->Init(nullptr) != 0) return 1;
    const WalkLevelSize size = BuildWalkLevel(holder, 28, 10);
    std::printf("level: %d rooms, %d faces\n", size.rooms, size.faces);
    gDeviceCentre = IntPoint{320, 240};
    for (const std::int32_t depth : {8, 32}) {
        K_MemoryOffscreen* buffer = NewMemoryOffscreen();
        if (!buffer || buffer->Init(IntRect{0, 0, 640, 480}, depth) != 0) return 1;
        gSharedOffscreen = buffer;
        auto* camera = new K_Camera;
        camera->Init(holder);
        camera->SetViewportSize(320, 240);
        camera->SetLens(15, 35);
        camera->SetDrawingRect(IntRect{0, 0, 640, 480});
        camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkLighting | kWalkSeeIn |
                               kWalkSeeOut | kWalkSeeThrough);
        // Above the rooms' roofs at a corner, looking down along the grid's diagonal.
        camera->SetPosition(-100, -100, 250);
        camera->SetAngles(0, 240, 224);
        // How much one frame draws (the polygons it hands to the clip region).
        std::vector<PaintRequest> requests;
        gPaintRequests = &requests;
        camera->RenderFrame(0, 0);
        gPaintRequests = nullptr;
        std::printf("%d-bit: %zu polygons a frame\n", depth, requests.size());
        char label[64];
        std::snprintf(label, sizeof label, "still camera, %d-bit", depth);
        Report(label, camera, [](std::int32_t) {});
        std::snprintf(label, sizeof label, "walk along a path, %d-bit", depth);
        // Round a circle over the level, turning with it: every frame a new placement.
        Report(label, camera, [camera](std::int32_t frame) {
            const double a = (frame % 720) * 3.141592653589793 / 360;
            camera->SetPosition(static_cast<std::int16_t>(1000 + 900 * std::cos(a)),
                                static_cast<std::int16_t>(1000 + 900 * std::sin(a)), 250);
            camera->SetAngles(0, 240, static_cast<std::int32_t>(frame % 720 * 256 / 720 + 128));
        });
        camera->Dispose();
        gSharedOffscreen = nullptr;
        buffer->Dispose();
    }
    holder->Dispose();
    ShutdownClipScratch();
    return 0;
}

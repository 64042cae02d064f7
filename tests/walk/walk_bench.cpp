// walk_bench: the walk camera's frames per second at 640 x 480 on a generated level of at least
// 5,000 faces (walk_level.h), seen from above its roofs: a still camera (every cache warm after
// the first frame) and a round over the level (every frame moves the eye, so every node is
// transformed, clipped and projected again).  Whole frames: the buffer is cleared and every
// polygon filled, textured and shaded by the software rasteriser (walk_picture.h), on one
// thread, at both depths of the walk view's bitmap: 8-bit pixels of the colour cube, and 32-bit
// direct-colour pixels as on a true-colour screen.  The first and last frame of each depth must
// show pixels of several colours; one that does not ends the bench with status 1.  Then the
// first frame of piles of 1,000 to 12,000 overlapping boxes, where every box touches every other
// and the painter's order of the visible boxes is refined by their contacts.  A benchmark, not a
// test: run it through the bench_walk target (scripts/bench), or give the program a number of
// boxes to time only the first frame of that pile, "spread N [clear]" to time the first frames
// of N unit boxes spread over the floor, solid or clear (a clear box shows what lies behind each
// of its faces through it), or "row N" to time the first frame of N clear boxes in a row seen end
// on ("row N inside": from inside the first box).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "core/array.h"
#include "math/fixed.h"
#include "model/model_object.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"
#include "walk_level.h"
#include "walk_picture.h"

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr RgbColor kClear{0x3333, 0x3333, 0x6666};
constexpr std::int32_t kLeastFaces = 5000;

// The distinct colours of a sample of the frame's pixels.
std::size_t ColoursInFrame(const WalkPicture& picture) {
    std::set<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> colours;
    for (std::int32_t y = 0; y < kHeight; y += 8) {
        for (std::int32_t x = 0; x < kWidth; x += 8) {
            const RgbColor c = picture.At(x, y);
            colours.insert({c.red, c.green, c.blue});
        }
    }
    return colours.size();
}

// Runs whole frames until a second has passed and prints frames per second and ms per frame.
template <class Step>
void Report(const char* what, WalkPicture* picture, K_Camera* camera, Step step) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::int32_t frames = 0;
    double seconds = 0;
    do {
        step(frames);
        picture->Render(camera, kClear);
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    std::printf("%-44s %8.1f frames/s %8.2f ms/frame\n", what, frames / seconds,
                1000.0 * seconds / frames);
}

// The level's side: the smallest grid whose level has at least kLeastFaces faces.
WalkLevelSize BuildLargeLevel(K_ModelHolder* holder) {
    WalkLevelSize size;
    for (std::int32_t side = 10; side <= 40; ++side) {
        auto* probe = new K_ModelHolder;
        if (probe->Init(nullptr) != 0) break;
        size = BuildWalkLevel(probe, 28, side);
        probe->Dispose();
        if (size.faces >= kLeastFaces) return BuildWalkLevel(holder, 28, side);
    }
    return BuildWalkLevel(holder, 28, 40);
}

// The frames of one depth, still and walking; false when a frame showed too few colours.
bool MeasureDepth(WalkPicture* picture, K_Camera* camera, const WalkLevelSize& size,
                  std::int32_t depth) {
    if (picture->Start(kWidth, kHeight, depth) != 0) {
        std::printf("%d-bit: the buffer cannot be made\n", depth);
        return false;
    }
    picture->FitCamera(camera);
    // Above the rooms' roofs at a corner, looking down along the grid's diagonal.
    camera->SetPosition(-100, -100, 250);
    camera->SetAngles(0, 240, 224);
    picture->Render(camera, kClear);
    const std::size_t colours = ColoursInFrame(*picture);
    std::printf("%d-bit: %zu colours in a sample of the first frame\n", depth, colours);
    const std::string bits = std::to_string(depth) + "-bit";
    Report(("still camera, " + bits + ", pixels filled").c_str(), picture, camera,
           [](std::int32_t) {});
    // Round a circle over the level, turning with it: every frame a new placement.
    const double centre = size.rooms > 0 ? 100.0 * std::sqrt(size.rooms) : 1000;
    Report(("walk along a path, " + bits + ", pixels filled").c_str(), picture, camera,
           [camera, centre](std::int32_t frame) {
               const double a = (frame % 720) * 3.141592653589793 / 360;
               camera->SetPosition(static_cast<std::int16_t>(centre + 0.9 * centre * std::cos(a)),
                                   static_cast<std::int16_t>(centre + 0.9 * centre * std::sin(a)),
                                   250);
               camera->SetAngles(0, 240, static_cast<std::int32_t>(frame % 720 * 256 / 720 + 128));
           });
    return colours > 2 && ColoursInFrame(*picture) > 2;
}

// `count` boxes of 20 x 20 x 20 units about the origin, each a unit or two from the last, in
// colours of their own: every box overlaps every other.
void BuildPile(K_ModelHolder* holder, std::int32_t count) {
    const auto units = [](double value) { return static_cast<Fixed>(value * 65536.0); };
    K_ModelObject* world = holder->Model();
    for (std::int32_t k = 0; k < count; ++k) {
        K_ModelObject* box = holder->NewModelObject();
        box->Init(holder);
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        for (const FixedPoint2 p :
             {FixedPoint2{units(-10), units(-10)}, FixedPoint2{units(-10), units(10)},
              FixedPoint2{units(10), units(10)}, FixedPoint2{units(10), units(-10)}})
            outline->Append(&p);
        box->InitPrism(3, 1, outline, units(20), 0);
        outline->Destroy();
        box->SetPosition(units(k % 5), units(k % 3), units(k % 7));
        const auto channel = [k](std::int32_t shift) {
            return static_cast<std::uint16_t>(0x4000 + ((k * 0x9E37) >> shift & 0xBFFF));
        };
        box->SetColour(RgbColor{channel(0), channel(3), channel(6)}, 0xFFFF, 1);
        world->AddChild(box);
    }
}

// The first frame of a pile of `count` boxes seen from beside it, at 8 bits; false when it
// showed too few colours or left boxes out of its order.
bool MeasurePile(std::int32_t count) {
    WalkPicture picture;
    auto* holder = new K_ModelHolder;
    if (picture.Start(kWidth, kHeight) != 0 || holder->Init(nullptr) != 0) return false;
    using Clock = std::chrono::steady_clock;
    const auto built = Clock::now();
    BuildPile(holder, count);
    const double building = std::chrono::duration<double>(Clock::now() - built).count();
    auto* camera = new K_Camera;
    camera->Init(holder);
    picture.FitCamera(camera);
    camera->SetLens(15, 35);
    camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeOut);
    camera->SetPosition(-60, -60, 15);
    camera->SetAngles(0, 0, 224);
    const auto start = Clock::now();
    picture.Render(camera, kClear);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const K_Array* order = holder->Model()->WalkNodeAt(0)->visibleChildren;
    const std::int32_t ordered = order ? order->Count() : 0;
    std::printf("pile of %5d boxes: built in %8.1f ms, first frame %10.1f ms (%d boxes ordered)\n",
                count, 1000.0 * building, 1000.0 * seconds, ordered);
    const bool ok = ColoursInFrame(picture) > 2 && ordered == count;
    camera->Dispose();
    holder->Dispose();
    return ok;
}

Fixed Units(double value) {
    return static_cast<Fixed>(value * 65536.0);
}

// A box of a unit's side in the world, its corner at (x, y, z) units.
K_ModelObject* AddUnitBox(K_ModelHolder* holder, double x, double y, double z) {
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 p : {FixedPoint2{0, 0}, FixedPoint2{0, Units(1)},
                                FixedPoint2{Units(1), Units(1)}, FixedPoint2{Units(1), 0}})
        outline->Append(&p);
    box->InitPrism(3, 1, outline, Units(1), 0);
    outline->Destroy();
    box->SetPosition(Units(x), Units(y), Units(z));
    holder->Model()->AddChild(box);
    return box;
}

// `count` boxes of a unit's side on the floor, in rows of 1,000 three units apart, as a large
// imported level of small parts stands: the first frame and a second with the eye unmoved.  Clear
// boxes (opacity 0, as a document that gives its objects no colour reads) show what lies behind
// each face through it.
bool MeasureSpread(std::int32_t count, bool clear) {
    WalkPicture picture;
    auto* holder = new K_ModelHolder;
    if (picture.Start(kWidth, kHeight) != 0 || holder->Init(nullptr) != 0) return false;
    for (std::int32_t k = 0; k < count; ++k) {
        K_ModelObject* box = AddUnitBox(holder, k % 1000 * 3, k / 1000 * 3, 0);
        if (clear) box->SetColour(box->GetColour(0), 0, 1);
    }
    K_Camera* camera = picture.NewSeeingCamera(holder);
    camera->SetPosition(-30, -30, 20);
    camera->SetAngles(0, 248, 224);
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    picture.Render(camera, kClear);
    const double first = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    picture.Render(camera, kClear);
    const double second = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("spread of %5d %s boxes: first frame %10.1f ms, second %10.1f ms, digest %016llx\n",
                count, clear ? "clear" : "solid", 1000.0 * first, 1000.0 * second,
                static_cast<unsigned long long>(picture.Digest()));
    const bool ok = ColoursInFrame(picture) > 1;
    camera->Dispose();
    holder->Dispose();
    return ok;
}

// `count` clear unit boxes in a row three units apart, seen end on from in front of the first:
// each box is seen through the clear faces of every box in front of it.
bool MeasureRow(std::int32_t count, bool inside) {
    WalkPicture picture;
    auto* holder = new K_ModelHolder;
    if (picture.Start(kWidth, kHeight) != 0 || holder->Init(nullptr) != 0) return false;
    for (std::int32_t k = 0; k < count; ++k) {
        const auto channel = [k](std::int32_t shift) {
            return static_cast<std::uint16_t>(0x4000 + ((k * 0x9E37) >> shift & 0xBFFF));
        };
        AddUnitBox(holder, k * 3 - (inside ? 0.5 : 0), -0.5, -0.5)
            ->SetColour(RgbColor{channel(0), channel(3), channel(6)}, 0, 1);
    }
    K_Camera* camera = picture.NewSeeingCamera(holder);
    camera->SetPosition(inside ? 0 : -5, 0, 0);
    camera->SetAngles(0, 0, 192);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    picture.Render(camera, kClear);
    const double first = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("row of %5d clear boxes end on%s: first frame %10.1f ms, digest %016llx\n", count,
                inside ? ", from inside the first" : "", 1000.0 * first,
                static_cast<unsigned long long>(picture.Digest()));
    const bool ok = ColoursInFrame(picture) > 2;
    camera->Dispose();
    holder->Dispose();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "row")
        return MeasureRow(std::atoi(argv[2]), argc > 3 && std::string(argv[3]) == "inside") ? 0 : 1;
    if (argc > 2 && std::string(argv[1]) == "spread")
        return MeasureSpread(std::atoi(argv[2]), argc > 3 && std::string(argv[3]) == "clear") ? 0
                                                                                              : 1;
    if (argc > 1) return MeasurePile(std::atoi(argv[1])) ? 0 : 1;
    WalkPicture picture;
    if (picture.Start(kWidth, kHeight) != 0) return 1;
    auto* holder = new K_ModelHolder;
    if (holder->Init(nullptr) != 0) return 1;
    const WalkLevelSize size = BuildLargeLevel(holder);
    std::printf("level: %d rooms, %d faces\n", size.rooms, size.faces);
    auto* camera = new K_Camera;
    camera->Init(holder);
    camera->SetLens(15, 35);
    camera->SetRenderFlags(kWalkFillFaces | kWalkDrawOutlines | kWalkSeeIn | kWalkSeeOut |
                           kWalkSeeThrough);
    int status = 0;
    for (std::int32_t depth : {8, 32}) {
        if (!MeasureDepth(&picture, camera, size, depth)) status = 1;
    }
    if (status != 0) std::printf("FAILED: a frame filled no pixels\n");
    camera->Dispose();
    holder->Dispose();
    picture.Stop();
    for (const std::int32_t count : {1000, 3000, 12000}) {
        if (!MeasurePile(count)) {
            std::printf("FAILED: the pile of %d boxes was not drawn whole\n", count);
            status = 1;
        }
    }
    return status;
}

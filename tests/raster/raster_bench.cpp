// raster_bench: the software rasteriser's speed at 640 x 480, in Mpixel/s: the fills of every
// format's member (flat over the whole screen and 1,000 triangles of 10 to 50 pixels, stippled,
// shaded), the texture span routines of
// every column (64 x 64 and 256 x 256 textures; plain, power-of-two, mirrored and transparent
// rows; 0.25, 1 and 4 texels a pixel), a tilted quad cut into depth bands and pieces, and a
// memset baseline.  A benchmark, not a test: run it through the bench_raster target
// (scripts/bench).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "raster_target_support.h"

namespace {

// Times drawing routines by repeating each one through Report, which divides the pixels its
// callback claims by the elapsed time. main starts the clip and raster modules, then sets the
// global colour tables and gShadingLevels, and only then draws. Polygon fills go through
// gRasterProcs once per installed pixel format, texture spans are called straight from
// gTextureSpanProcs into a plain buffer, and the tilted quad uses FillTexturedPolygon on the 8-bit
// target. Point lists and tables are built outside the timed callbacks, so their cost is not
// measured.
constexpr int kWidth = 640, kHeight = 480;

// Xorshift step: the state is both the result and the seed of the next call, so it must start
// non-zero, as zero would only ever yield zero. The fixed seed in main gives the same triangles in
// every run.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Runs `draw` (which reports the pixels it covered) until a quarter second has passed and
// prints Mpixel/s.
template <class Draw>
void Report(const char* what, Draw draw) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double pixels = 0;
    double seconds = 0;
    // The test comes after the draw, so even a draw slower than a quarter second is counted once.
    // Time and pixels both include the final draw, which keeps the ratio consistent when it
    // overshoots the limit.
    do {
        pixels += draw();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.25);
    std::printf("%-52s %9.1f Mpixel/s\n", what, pixels / seconds / 1e6);
}

K_Array* Points(std::initializer_list<IntPoint> points) {
    K_Array* list = NewArray(0, sizeof(IntPoint), 8);
    for (const IntPoint& p : points)
        list->Append(&p);
    return list;
}

}  // namespace

int main() {
    if (InitClipScratch() != 0 || StartRaster() != 0) return 1;
    static std::uint32_t red[256], green[256], blue[256];
    // Green and blue stay zero, being static, so colour varies with red alone. The multiplication
    // repeats the index in all four bytes: 0x40 becomes 0x40404040.
    for (std::uint32_t i = 0; i < 256; ++i)
        red[i] = i * 0x01010101u;
    gTargetRedTable = red;
    gTargetGreenTable = green;
    gTargetBlueTable = blue;
    static std::uint8_t shade[4][256];
    for (int j = 0; j < 4; ++j)
        for (int t = 0; t < 256; ++t)
            shade[j][t] = static_cast<std::uint8_t>(t + j);
    static std::uint16_t map16[256];
    static std::uint32_t map32[256];
    // Both products repeat t in each byte they fill: 255 gives 0xFFFF in map16 and 0xFFFFFF in
    // map32, so neither overflows its type.
    for (int t = 0; t < 256; ++t) {
        map16[t] = static_cast<std::uint16_t>(t * 257);
        map32[t] = static_cast<std::uint32_t>(t) * 0x010101u;
    }
    // All levels share the same maps, so the level picked does not change the colours.
    // gShadingLevels points into this vector, which must not grow while drawing goes on.
    std::vector<ShadingLevel> levels(kShadingLevelCount);
    for (ShadingLevel& level : levels) {
        for (int f = 0; f < 4; ++f)
            for (int j = 0; j < 4; ++j)
                level.byteMaps[f][j] = shade[j];
        level.map16 = map16;
        level.map24 = level.map32 = level.planarEvenRowMap = level.planarOddRowMap = map32;
    }
    gShadingLevels = levels.data();

    K_MemoryOffscreen* target = NewMemoryOffscreen();
    if (target->Init(IntRect{0, 0, kWidth, kHeight}, 8) != 0) return 1;
    target->SetGlobalBounds(IntRect{0, 0, kWidth, kHeight});
    target->BecomeDrawTarget();
    K_ClipRegion* region = NewBoundsRegion(IntRect{0, 0, kWidth, kHeight});
    const RgbColor colour{0x4000, 0, 0};

    Report("memset baseline (whole screen)", [&] {
        for (int y = 0; y < kHeight; ++y)
            std::memset(target->GetRowTable()[y], 7, kWidth);
        return double{kWidth} * kHeight;
    });
    K_Array* screen = Points({{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}});
    // 1,000 triangles of 10 to 50 pixels a side.
    std::vector<K_Array*> triangles;
    std::uint32_t state = 2463534242u;
    double triangleArea = 0;
    for (int k = 0; k < 1000; ++k) {
        // Positions and sizes keep every triangle on the screen, so none is clipped: x is at most
        // 579 and s at most 50, reaching 629 of 640; y reaches 419 + 50 = 469 of 480.
        const int x = static_cast<int>(NextRandom(state) % (kWidth - 60));
        const int y = static_cast<int>(NextRandom(state) % (kHeight - 60));
        const int s = 10 + static_cast<int>(NextRandom(state) % 41);
        triangles.push_back(Points({{x, y}, {x + s, y}, {x, y + s}}));
        // Geometric area of a right triangle with legs s, so s = 10 adds 50; the pixels written
        // along the edges may differ a little.
        triangleArea += s * s / 2.0;
    }
    K_Array* intensities = NewArray(0, 4, 8);
    for (std::int32_t v : {0, 10 << 16, 31 << 16, 20 << 16})
        intensities->Append(&v);
    // The four fills of every format's member, each into a memory target of its own layout.
    constexpr FormatCase kBenchFormats[] = {{"8-bit", 1, 8},        {"4-plane", 4, 1},
                                            {"4-bit packed", 1, 4}, {"16-bit", 1, 16},
                                            {"24-bit", 1, 24},      {"32-bit", 1, 32}};
    for (const FormatCase& format : kBenchFormats) {
        // The target lives for one pass of the loop. Install makes it current, while the fills
        // below are still handed the 8-bit `target` as their offscreen.
        MemoryTarget memory(format, kWidth, kHeight, 0);
        if (!memory.Install()) return 1;
        auto report = [&](const char* what, auto draw) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %s", format.name, what);
            Report(line, draw);
        };
        report("flat fill, port (whole screen)", [&] {
            gRasterProcs.flatInPort(target, screen, &colour, nullptr, kPaintFill, 0);
            return double{kWidth} * kHeight;
        });
        report("flat fill, region (whole screen)", [&] {
            gRasterProcs.flatInRegion(target, screen, &colour, nullptr, region, kPaintFill, 0);
            return double{kWidth} * kHeight;
        });
        report("flat fill, port (1,000 triangles of 10-50 px)", [&] {
            for (K_Array* t : triangles)
                gRasterProcs.flatInPort(target, t, &colour, nullptr, kPaintFill, 0);
            return triangleArea;
        });
        // Credits the full polygon area, as the flat fill does, so the two rates compare directly.
        report("stippled flat fill, port (whole screen)", [&] {
            gRasterProcs.flatInPort(target, screen, &colour, nullptr, kPaintFill, 1);
            return double{kWidth} * kHeight;
        });
        report("shaded fill, region (whole screen)", [&] {
            gRasterProcs.shadedInRegion(target, screen, intensities, 3, nullptr, region, kPaintFill,
                                        0);
            return double{kWidth} * kHeight;
        });
        report("stippled shaded fill, region (whole screen)", [&] {
            gRasterProcs.shadedInRegion(target, screen, intensities, 3, nullptr, region, kPaintFill,
                                        1);
            return double{kWidth} * kHeight;
        });
    }
    // The last MemoryTarget went out of scope with the loop, so the 8-bit target is made current
    // again for the textured quad below.
    target->BecomeDrawTarget();

    // The span routines: one run of the screen's width per row, into a buffer wide enough for
    // 32-bit pixels.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kWidth) * 4 * 8 + 64);
    for (int side : {64, 256}) {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * side);
        for (std::size_t k = 0; k < texels.size(); ++k)
            texels[k] = static_cast<std::uint8_t>(k * 7 + 1);
        std::vector<const std::uint8_t*> table;
        for (int r = 0; r < side; ++r)
            table.push_back(texels.data() + static_cast<std::size_t>(r) * side);
        // These three tables are indexed alike by the column of gTextureSpanProcs. A map's element
        // width has to suit its format: bytes for the first two columns, 16-bit words for the
        // third and 32-bit words for the rest.
        const char* columns[6] = {"4-bit packed", "8-bit", "16-bit", "24-bit", "32-bit", "4-plane"};
        const std::int32_t formats[6] = {2, 3, 4, 5, 6, 7};
        const void* maps[6] = {shade[0], shade[0], map16, map32, map32, map32};
        struct RowKind {
            const char* name;
            std::int32_t flags;
        };
        const RowKind kinds[4] = {
            {"plain", 0}, {"power-of-two", 8}, {"mirrored", 3}, {"transparent", 4 | 8}};
        for (int column = 0; column < 6; ++column)
            for (const RowKind& kind : kinds)
                for (Fixed step : {0x4000, 0x10000, 0x40000}) {
                    const int flags = kind.flags;
                    TextureSpan span;
                    span.width = span.height = side;
                    // side - 1 works as a wrap mask only because both sides are powers of two: 64
                    // gives 63 and 256 gives 255.
                    span.widthMask = span.heightMask = side - 1;
                    span.rows = table.data();
                    span.evenMap = span.oddMap = maps[column];
                    span.dest = span.planeDest = rows.data();
                    span.planeStride = kWidth / 8;
                    span.du = step;
                    // v moves as well, a third as fast, so a span crosses texture rows; the texels
                    // per pixel in the label count u alone.
                    span.dv = step / 3;
                    span.count = kWidth;
                    gSpanPixelFormat = formats[column];
                    gSpanFirstPixel = 0;
                    // There are six columns per flag combination: transparent rows have flags 12,
                    // so their 32-bit routine is entry 12 * 6 + 4 = 76.
                    const TextureSpanProc proc = gTextureSpanProcs[flags * 6 + column];
                    char what[96];
                    std::snprintf(what, sizeof what, "span %s %dx%d %s, %.2f texels/px",
                                  columns[column], side, side, kind.name, step / 65536.0);
                    Report(what, [&] {
                        for (int y = 0; y < kHeight; ++y) {
                            // Each span starts at whole texel row y, in 16.16. y runs to 479, so
                            // starting rows beyond the height of either texture are timed too.
                            span.v = y << 16;
                            proc(&span);
                        }
                        return double{kWidth} * kHeight;
                    });
                }
    }

    // A quad tilted away from the eye, cut into depth bands and pieces.
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (image->Init(IntRect{0, 0, 64, 64}, 8) != 0) return 1;
    TextureDrawSettings settings;
    settings.levels = &levels[0];
    settings.image = image;
    K_Array* quad = Points({{160, 100}, {480, 100}, {620, 470}, {20, 470}});
    K_Array* uv = NewArray(0, sizeof(IntPoint), 8);
    for (const IntPoint& p : {IntPoint{0, 0}, IntPoint{64 << 16, 0}, IntPoint{64 << 16, 64 << 16},
                              IntPoint{0, 64 << 16}})
        uv->Append(&p);
    K_Array* vertices = NewArray(0, sizeof(ProjectedVertex), 8);
    // Follows the quad's corner order: the top corners get a quarter of the bottom corners' value,
    // which is what gives the quad its tilt.
    for (std::int32_t depth : {0x10000, 0x10000, 0x40000, 0x40000}) {
        ProjectedVertex vertex;
        vertex.reciprocal = depth;
        vertices->Append(&vertex);
    }
    Report("textured quad tilted away (depth bands and pieces)", [&] {
        FillTexturedPolygon(target, uv, quad, vertices, region, settings);
        // Area of the trapezium: edges 320 and 600 wide, 370 rows apart, make 170,200 pixels.
        return (320.0 + 600.0) / 2 * 370;
    });

    for (K_Array* t : triangles)
        t->Destroy();
    for (K_Array* list : {screen, intensities, quad, uv, vertices})
        list->Destroy();
    image->Dispose();
    region->Dispose();
    // Cleared before the target is disposed of, so that the global description does not go on
    // referring to it.
    gRasterTarget = RasterTargetDescription{};
    target->Dispose();
    StopRaster();
    ShutdownClipScratch();
    return 0;
}

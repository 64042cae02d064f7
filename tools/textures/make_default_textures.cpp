// make_default_textures OUTPUT: writes the program's default texture file, every texture drawn
// here by integer arithmetic, so that every build writes the same bytes.  Names are lower case
// and at most 15 characters; sides are multiples of 16; every pixel indexes the palette below
// its full-bright colours.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compilers/common/wad2_file.h"

namespace {

// A repeatable noise value 0-255 for a pixel and a seed.
int Noise(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// An entry of one of the palette's 16-colour ramps (ramp 0 greys, 1 browns, 2 blue greys, ...),
// shade 0-15 from dark to light.
std::uint8_t Ramp(int ramp, int shade) {
    shade = shade < 0 ? 0 : shade > 15 ? 15 : shade;
    return static_cast<std::uint8_t>(ramp * 16 + shade);
}

using Painter = std::function<std::uint8_t(int x, int y)>;

MipTextureImage Draw(const std::string& name, int width, int height, const Painter& paint) {
    MipTextureImage image;
    image.name = name;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(paint(x, y));
    return image;
}

// Courses of bricks `bw` x `bh` with mortar between, every other course shifted by half.
Painter Bricks(int ramp, int bw, int bh, int seed) {
    return [=](int x, int y) {
        const int course = y / bh;
        const int shifted = x + (course % 2) * (bw / 2);
        if (y % bh == 0 || shifted % bw == 0) return Ramp(0, 4);
        const int brick = (shifted / bw) * 7 + course * 13;
        return Ramp(ramp, 6 + Noise(brick, 0, seed) % 4 + Noise(x, y, seed) % 3 - 1);
    };
}

// Square slabs with darker seams and a speckled face.
Painter Slabs(int ramp, int side, int seed) {
    return [=](int x, int y) {
        if (x % side == 0 || y % side == 0) return Ramp(ramp, 3);
        if (x % side == side - 1 || y % side == side - 1) return Ramp(ramp, 11);
        return Ramp(ramp, 7 + Noise(x, y, seed) % 3 - (Noise(x / 4, y / 4, seed) % 2));
    };
}

// Vertical boards with grain.
Painter Planks(int ramp, int board, int seed) {
    return [=](int x, int y) {
        if (x % board == 0) return Ramp(ramp, 2);
        const int grain = (Noise(x / 2, y / 16, seed) % 5) - 2;
        return Ramp(ramp, 8 + grain + ((x / board) % 2));
    };
}

// Riveted plates.
Painter Plates(int ramp, int side, int seed) {
    return [=](int x, int y) {
        const int px = x % side;
        const int py = y % side;
        if (px == 0 || py == 0) return Ramp(ramp, 2);
        if ((px == 3 || px == side - 3) && (py == 3 || py == side - 3)) return Ramp(ramp, 13);
        return Ramp(ramp, 7 + Noise(x, y, seed) % 2);
    };
}

// Rolling waves of one ramp, for liquids and skies.
Painter Waves(int ramp, int low, int seed) {
    return [=](int x, int y) {
        const int wave = ((x + 2 * y) / 8 + Noise(x / 16, y / 16, seed) % 3) % 6;
        return Ramp(ramp, low + wave + Noise(x, y, seed) % 2);
    };
}

// A button plate whose lamp takes `lamp` (a ramp shade) in each frame.
Painter Button(int lamp) {
    return [=](int x, int y) {
        const int dx = x - 32;
        const int dy = y - 32;
        if (dx * dx + dy * dy < 12 * 12) return Ramp(4, lamp);  // the lamp (reds)
        if (x < 4 || y < 4 || x > 59 || y > 59) return Ramp(0, 4);
        return Ramp(0, 9 + Noise(x, y, 99) % 2);
    };
}

std::vector<MipTextureImage> DefaultTextures() {
    return {
        Draw("brick1", 64, 64, Bricks(4, 32, 16, 1)),
        Draw("brick2", 128, 128, Bricks(7, 64, 32, 2)),
        Draw("stone1", 64, 64, Slabs(0, 32, 3)),
        Draw("stone2", 128, 128, Slabs(2, 64, 4)),
        Draw("floor1", 64, 64, Slabs(1, 16, 5)),
        Draw("floor2", 128, 128, Plates(0, 32, 6)),
        Draw("ceiling1", 64, 64, Plates(2, 32, 7)),
        Draw("ceiling2", 128, 128, Slabs(5, 32, 8)),
        Draw("plank1", 64, 128, Planks(1, 16, 9)),
        Draw("metal1", 128, 64, Plates(3, 64, 10)),
        Draw("*water1", 256, 128, Waves(13, 4, 11)),
        Draw("*slime1", 256, 128, Waves(6, 3, 12)),
        Draw("*lava1", 256, 128, Waves(4, 6, 13)),
        Draw("clip", 256, 128, [](int x, int y) { return Ramp(0, ((x + y) / 16) % 2 ? 3 : 8); }),
        Draw("sky1", 256, 128, Waves(12, 2, 14)),
        Draw("+0button", 64, 64, Button(4)),
        Draw("+1button", 64, 64, Button(8)),
        Draw("+2button", 64, 64, Button(12)),
        Draw("+abutton", 64, 64, Button(2)),
    };
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: make_default_textures OUTPUT\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = BuildWad2File(DefaultTextures());
    std::FILE* out = std::fopen(arguments[1], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", arguments[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}

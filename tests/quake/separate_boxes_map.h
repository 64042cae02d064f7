// A .MAP of `count` cubes of 16 units, 48 apart, in layers of 40 x 40: none touches another.
// The import and export benchmarks measure their levels of many objects with it.
#pragma once

#include <string>

#include "fixtures/compiler_fixtures.h"

inline std::string SeparateBoxesMap(int count) {
    std::string brushes;
    for (int k = 0; k < count; ++k) {
        const int x = (k % 40) * 48, y = (k / 40 % 40) * 48, z = (k / 1600) * 48;
        brushes += BoxBrush(x, y, z, x + 16, y + 16, z + 16, "wall");
    }
    return Worldspawn(brushes) + PointEntity("info_player_start", -64, -64, 24);
}

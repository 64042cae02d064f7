// A walk level made from a seed, for the walk benchmark: rooms on a grid (each an open-topped
// box of floor and walls), some walls translucent windows, pillars and crates inside the rooms
// (the crates of a room as a group), about 3,000 faces in all.  The same seed gives the same
// level in every build.
#pragma once

#include <cstdint>

class K_ModelHolder;

struct WalkLevelSize {
    std::int32_t rooms = 0;
    std::int32_t faces = 0;
};

// Builds the level into the holder's world.  Rooms are 200 units square and 100 high, on a grid
// of `side` x `side` from the origin along +x and +y.
WalkLevelSize BuildWalkLevel(K_ModelHolder* holder, std::uint32_t seed, std::int32_t side);

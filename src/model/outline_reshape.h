// The shape-keeping point edits that prism outlines and surface features share: a rectangle
// keeps its sides on the axes, a regular polygon stays regular around the origin.  Outlines are
// K_Arrays of FixedPoint2.
#pragma once

#include <cstdint>

#include "math/fixed_vector.h"

class K_Array;

// Moves point i by d keeping the outline's kind: a rectangle (kind 2) moves the next point by
// (0, d.y) and the previous one by (d.x, 0), or the other way round with `swapNeighbours`; a
// regular polygon (kind 3) is made anew around the origin through the moved point, which becomes
// point 0; other kinds keep their points.  An outline left counter-clockwise is then reversed.
// Returns the moved point's index afterwards.
std::int32_t ReshapeOutlineKeepingKind(K_Array* outline, std::int32_t kind, FixedPoint2 d,
                                       std::int32_t i, bool swapNeighbours);
// Sets point i at the distance from the origin of the midpoint of edge i (points i and i + 1)
// moved by d, along point i's own direction (angle 0 for the origin).
void PutOnMovedEdgeRadius(K_Array* outline, std::int32_t i, FixedPoint2 d);

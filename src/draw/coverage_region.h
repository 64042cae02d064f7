// CoverageRegion: the area of a polygon and the part of it not yet covered, for drawing
// polygons front to back and skipping those that are wholly hidden.  Points are K_Arrays of
// 16.16 (x, y) pairs (IntPoint), each coordinate rounded to the nearest whole unit, halves
// upward.  Portable: every build gives the same answers.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/pixel_region.h"

struct CoverageRegion {
    PixelRegion area;
    PixelRegion uncovered;
};

// A region whose area and uncovered part are the polygon; null for fewer than 3 points or when
// memory is short.  Free it with DisposeCoverageRegion.
CoverageRegion* InitCoverageRegion(const K_Array* points);
// 1 when the polygon covered some of what was still uncovered (that part is removed); 0 when it
// lies outside the area or covers nothing new.
std::int32_t CoverPolygon(CoverageRegion* region, const K_Array* points);
// 1 while part of the area is uncovered.
std::int32_t HasUncoveredArea(const CoverageRegion* region);
void DisposeCoverageRegion(CoverageRegion* region);

// A 16.16 coordinate rounded to whole units, halves upward.
std::int32_t RoundFixedToUnit(std::int32_t value);

/*
 * Tracks how much of a polygon is still uncovered as further polygons are laid over it.
 * InitCoverageRegion starts with everything uncovered, and CoverPolygon shrinks only that part,
 * leaving the full area as it was. All points go through the same rounding first.
 */
#include "draw/coverage_region.h"

#include <new>
#include <vector>

std::int32_t RoundFixedToUnit(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const auto whole = static_cast<std::int32_t>(static_cast<std::int16_t>(bits >> 16));
    // The high half is the floor, so adding one from 0x8000 up sends halves upward for negatives
    // too: 1.5 gives 2 and -0.5 gives 0.
    return whole + ((bits & 0xFFFFu) >= 0x8000u ? 1 : 0);
}

namespace {

PixelRegion RoundedPolygon(const K_Array* points) {
    if (!points || points->Count() < 3) return PixelRegion();
    std::vector<IntPoint> rounded(static_cast<std::size_t>(points->Count()));
    for (std::int32_t k = 0; k < points->Count(); ++k) {
        const auto* p = static_cast<const IntPoint*>(points->ElementAt(k));
        rounded[k] = IntPoint{RoundFixedToUnit(p->h), RoundFixedToUnit(p->v)};
    }
    return PixelRegion::FromPolygon(rounded.data(), points->Count());
}

}  // namespace

CoverageRegion* InitCoverageRegion(const K_Array* points) {
    if (!points || points->Count() < 3) return nullptr;
    auto* region = new (std::nothrow) CoverageRegion;
    if (!region) return nullptr;
    region->area = RoundedPolygon(points);
    region->uncovered = region->area;
    return region;
}

std::int32_t CoverPolygon(CoverageRegion* region, const K_Array* points) {
    if (!region) return 0;
    // A null polygon or one with fewer than 3 points becomes an empty region here and so reports
    // 0.
    const PixelRegion covered = RoundedPolygon(points).Intersect(region->area);
    if (covered.IsEmpty()) return 0;
    PixelRegion remaining = region->uncovered.Subtract(covered);
    if (remaining == region->uncovered) return 0;
    region->uncovered = std::move(remaining);
    return 1;
}

std::int32_t HasUncoveredArea(const CoverageRegion* region) {
    return region && !region->uncovered.IsEmpty() ? 1 : 0;
}

void DisposeCoverageRegion(CoverageRegion* region) {
    delete region;
}

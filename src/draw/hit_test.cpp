/*
 * Finds what lies under one device point by running a frame and testing its polygons instead of
 * looking at pixels. RunHitTestPass sets the point and clears both records; the frame then sets
 * gCurrentHitRecord and calls TestHitInRegion for its polygons, and the final gHitResult is copied
 * out. All of this state is global, so one pass must finish before another starts.
 */
#include "draw/hit_test.h"

#include <vector>

#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/pixel_region.h"

HitRecord gCurrentHitRecord;
HitRecord gHitResult;
IntPoint gHitPoint;
bool (*gHitRecordIsClear)(const HitRecord& record) = nullptr;

namespace {

bool PolygonHolds(const std::vector<IntPoint>& polygon, const IntPoint& point) {
    return PixelRegion::FromPolygon(polygon.data(), static_cast<std::int32_t>(polygon.size()))
        .Contains(point.h, point.v);
}

// The band of the region's spans around the hit point: the spans run from the bottom row up;
// the band lies between the highest-numbered span below the point and the one above it.
bool BandHolds(const K_ClipRegion* region, const IntPoint& point) {
    const std::int32_t count = region->Count();
    if (count == 0) return true;
    std::int32_t below = -1;
    // Rows grow downwards, so a larger y0 is lower on the screen. With spans at 200, 190 and 180
    // and a point at 185, the scan from the top stops at index 1, and the band lies between 190
    // and 180.
    for (std::int32_t i = count - 1; i >= 0 && below < 0; --i)
        if (region->Span(i).y0 > point.v) below = i;
    // The point is at or below the bottom span, or above the top one.
    if (below < 0 || below == count - 1) return false;
    const RegionSpan& lower = region->Span(below);
    const RegionSpan& upper = region->Span(below + 1);
    // Corners run around the band; a span of zero width adds one corner instead of two.
    std::vector<IntPoint> band{{upper.x0, upper.y0}};
    if (upper.x1 != upper.x0) band.push_back({upper.x1, upper.y1});
    band.push_back({lower.x1, lower.y1});
    if (lower.x0 != lower.x1) band.push_back({lower.x0, lower.y0});
    return PolygonHolds(band, point);
}

}  // namespace

bool RegionHoldsHitPoint(const K_ClipRegion* region) {
    return !region || BandHolds(region, gHitPoint);
}

std::int32_t RunHitTestPass(const std::function<std::int32_t()>& drawFrame, std::int32_t h,
                            std::int32_t v, HitRecord* result) {
    gHitTestActive = 1;
    gHitPoint = IntPoint{h, v};
    gCurrentHitRecord = HitRecord{};
    gHitResult = HitRecord{};
    const std::int32_t answer = drawFrame ? drawFrame() : 0;
    gHitTestActive = 0;
    if (result) *result = gHitResult;
    return answer;
}

void TestHitInRegion(const K_ClipRegion* region, const K_Array* devicePoints) {
    if (gHitRecordIsClear && gHitRecordIsClear(gCurrentHitRecord)) return;
    if (!devicePoints || devicePoints->Count() < 3) return;
    if (region && !BandHolds(region, gHitPoint)) return;
    std::vector<IntPoint> polygon(static_cast<std::size_t>(devicePoints->Count()));
    for (std::int32_t k = 0; k < devicePoints->Count(); ++k)
        devicePoints->Get(k, &polygon[k]);
    // Overwriting the earlier hit is what makes the polygon drawn last win.
    if (PolygonHolds(polygon, gHitPoint)) gHitResult = gCurrentHitRecord;
}

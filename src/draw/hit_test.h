// The walk view's hit-test pass: a frame drawn without painting in which every polygon tests one
// point.  While the pass runs (gHitTestActive), regions reset take device mode, every polygon
// painted with a HitRecord records it as gCurrentHitRecord and tests the point instead of being
// drawn; the last polygon in drawing order that contains the point leaves its record in
// gHitResult.  Surfaces too clear to see (a colour index below 0x1000) are never hit: the model
// answers that through gHitRecordIsClear.  Portable: the point tests run on PixelRegion, which
// takes a pixel into a polygon as GDI's polygon regions do.
#pragma once

#include <cstdint>
#include <functional>

#include "core/array.h"
#include "math/int_types.h"

class K_ModelObject;
class K_SurfaceFeature;
class K_ClipRegion;
struct WalkNode;

// What a polygon painted during a hit-test pass names.
struct HitRecord {
    K_ModelObject* object = nullptr;
    WalkNode* node = nullptr;
    K_SurfaceFeature* feature = nullptr;  // null for a plain face
    std::int32_t polygon = -1;            // within the node; -1 none
    std::int32_t side = -1;               // 0 front, 2 back, -1 none
};

extern HitRecord gCurrentHitRecord;
extern HitRecord gHitResult;
extern IntPoint gHitPoint;
// Whether the record names a surface that cannot be hit (installed by the world model; null:
// every surface can be hit).
extern bool (*gHitRecordIsClear)(const HitRecord& record);

// Whether the pass's point lies in the region, as a polygon painted through it would test it (a
// region without spans holds every point).
bool RegionHoldsHitPoint(const K_ClipRegion* region);
// Runs `drawFrame` as a hit-test pass at the device point (h, v): copies the record of the hit
// (polygon -1: nothing was hit) into `result` and answers what `drawFrame` answered.
std::int32_t RunHitTestPass(const std::function<std::int32_t()>& drawFrame, std::int32_t h,
                            std::int32_t v, HitRecord* result);

// The hit test of one polygon of device points painted inside `region` during the pass: when
// the current record is not clear, the region's band at the point passes and the polygon holds
// the point, the current record becomes the result.
void TestHitInRegion(const K_ClipRegion* region, const K_Array* devicePoints);

// Rasteriser-mode regions (a 16.16 outline with edge equations) and the clip scratch arrays.
#include <algorithm>
#include <cstdlib>

#include "core/result.h"
#include "draw/clip_region.h"
#include "math/fixed.h"

namespace {

// A quarter of 65536, which is one pixel in 16.16.
constexpr std::int32_t kQuarterPixel = 16384;

// A whole number as 16.16 (wrapping, as the 32-bit fixed-point form does far outside the port).
std::int32_t ToFixed(std::int32_t value) {
    // The shift is done on the unsigned form because shifting a negative signed value left is
    // undefined before C++20; -1 becomes 0xFFFF0000, which reads back as -65536.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16);
}

// The fields are 64-bit so that a width or height taken from two far-apart 32-bit coordinates
// cannot overflow.
struct Box {
    std::int64_t minY, maxY, minX, maxX;
};

// The first point seeds all four limits, so `count` must be at least 1.
Box BoxOf(const IntPoint* points, std::int32_t count) {
    Box box{points[0].v, points[0].v, points[0].h, points[0].h};
    for (std::int32_t k = 1; k < count; ++k) {
        box.minY = std::min<std::int64_t>(box.minY, points[k].v);
        box.maxY = std::max<std::int64_t>(box.maxY, points[k].v);
        box.minX = std::min<std::int64_t>(box.minX, points[k].h);
        box.maxX = std::max<std::int64_t>(box.maxX, points[k].h);
    }
    return box;
}

// Makes `region`'s edge array from its outline; false when short of memory.
bool BuildEdges(K_ClipRegion* region) {
    const std::int32_t n = region->outline_->Count();
    region->edges_ = NewArray(n, sizeof(EdgeEquation), 8);
    if (!region->edges_) return false;
    const auto* points = static_cast<const IntPoint*>(region->outline_->Data());
    auto* edges = static_cast<EdgeEquation*>(region->edges_->Lock());
    // Edge k runs from point k - 1 to point k, so point k lies on it.
    for (std::int32_t k = 0; k < n; ++k) {
        // Adding n - 1 before the remainder keeps the index from going negative: with n = 4, k = 0
        // takes point 3, which gives the closing edge.
        const IntPoint& from = points[(k + n - 1) % n];
        MakeEdgeEquation(from.h, from.v, points[k].h, points[k].v, &edges[k]);
    }
    return true;
}

// Gives `region` an outline holding `points`; false when short of memory.
bool SetOutline(K_ClipRegion* region, const IntPoint* points, std::int32_t count) {
    region->outline_ = NewArray(count, sizeof(IntPoint), 8);
    if (!region->outline_) return false;
    auto* out = static_cast<IntPoint*>(region->outline_->Lock());
    std::copy(points, points + count, out);
    return BuildEdges(region);
}

}  // namespace

// The result is marked empty first and only cleared once both outline and edges exist, so every
// early return leaves an empty region. Whether this region has an outline picks the branch: with
// one, the points are clipped by ClipPolygon and used as they come; without one, they are whole
// numbers that ToFixed scales.
void K_ClipRegion::BuildRasterRegion(K_ClipRegion* result, const K_Array* points) {
    result->empty_ = 1;
    const std::int32_t n = points ? points->Count() : 0;
    if (n < 3) return;
    const auto* device = static_cast<const IntPoint*>(points->Data());
    if (outline_) {
        const IntPoint* clipped = nullptr;
        std::int32_t count = 0;
        if (ClipPolygon(device, n, &clipped, nullptr, &count, 0) != 0) return;
        const Box box = BoxOf(clipped, count);
        result->box_[0] = static_cast<std::int32_t>(box.minY);
        result->box_[1] = static_cast<std::int32_t>(box.maxY);
        result->box_[2] = static_cast<std::int32_t>(box.minX);
        result->box_[3] = static_cast<std::int32_t>(box.maxX);
        std::copy(portBox_, portBox_ + 4, result->portBox_);
        // The boxes are already stored by now, so a result without width or height still carries
        // them, but it gets no outline and stays empty.
        if (box.maxX - box.minX <= 0 || box.maxY - box.minY <= 0) return;
        if (SetOutline(result, clipped, count)) result->empty_ = 0;
        return;
    }
    // The port itself: the polygon a quarter pixel inside its own box.
    IntPoint* inset = new (std::nothrow) IntPoint[n];
    if (!inset) return;
    for (std::int32_t k = 0; k < n; ++k)
        inset[k] = IntPoint{ToFixed(device[k].h), ToFixed(device[k].v)};
    // The box is taken before any point moves, because the loop below compares each point with the
    // original limits.
    const Box box = BoxOf(inset, n);
    for (std::int32_t k = 0; k < n; ++k) {
        // A coordinate on the low side moves up and every other one moves down, which suits a
        // rectangle whose corners all lie on the box. For x from 0 to 100 the outline runs from
        // 16384 to 6537216, or 0.25 to 99.75.
        inset[k].h += inset[k].h == box.minX ? kQuarterPixel : -kQuarterPixel;
        inset[k].v += inset[k].v == box.minY ? kQuarterPixel : -kQuarterPixel;
    }
    result->box_[0] = static_cast<std::int32_t>(box.minY + kQuarterPixel);
    result->box_[1] = static_cast<std::int32_t>(box.maxY - kQuarterPixel);
    result->box_[2] = static_cast<std::int32_t>(box.minX + kQuarterPixel);
    result->box_[3] = static_cast<std::int32_t>(box.maxX - kQuarterPixel);
    std::copy(portBox_, portBox_ + 4, result->portBox_);
    // The inset takes half a pixel off each dimension: a one-pixel width leaves 32768 and is kept,
    // while a zero width gives -32768 and counts as empty.
    const bool empty =
        result->box_[3] - result->box_[2] <= 0 || result->box_[1] - result->box_[0] <= 0;
    if (!empty && SetOutline(result, inset, n)) result->empty_ = 0;
    // SetOutline copied the points, so the temporary array is no longer needed.
    delete[] inset;
}

// Any earlier arrays are released first, so a repeated call starts afresh. Failures are gathered
// in `ok` and dealt with once at the end, where the shutdown routine skips whatever was not
// allocated.
std::int32_t InitClipScratch() {
    ShutdownClipScratch();
    gFullPortRegion = NewClipRegion();
    K_Array** lists[] = {&gDevicePoints,   &gTexturePoints, &gRectPolygon, &gGdiPolygon,
                         &gClippedPolygon, &gClipPassA,     &gClipPassB};
    bool ok = gFullPortRegion != nullptr;
    // The allocation stands to the left of &&, so it runs for each slot even after an earlier one
    // has failed.
    for (K_Array** list : lists)
        ok = (*list = NewArray(0, sizeof(IntPoint), 8)) && ok;
    ok = (gVertexValues = NewArray(0, 4, 8)) && ok;
    ok = (gVertexRecords = NewArray(0, 14, 8)) && ok;
    const std::int32_t workSizes[8] = {8, 8, 1, 1, 12, 12, 4, 4};
    for (int k = 0; k < 8; ++k) {
        gClipperWork[k] = NewArray(0, workSizes[k], 8);
        // The work arrays are locked here and stay locked until ShutdownClipScratch unlocks them.
        if (gClipperWork[k])
            gClipperWork[k]->Lock();
        else
            ok = false;
    }
    // `ok` is tested first, so gRectPolygon is known to exist when it is given its four points.
    if (ok && gRectPolygon->SetCount(4) == kArrayOk) return 0;
    ShutdownClipScratch();
    return kResultNoMemory;
}

// The element size matters only when the slot is empty; an array already there is returned
// unchanged. After a failed allocation the slot stays null, so the next call tries again.
K_Array* ScratchArray(K_Array** slot, std::int32_t elementSize) {
    if (!*slot) *slot = NewArray(0, elementSize, 8);
    return *slot;
}

// Each pointer is cleared after its release, so a second call finds nothing to free and
// InitClipScratch can call this both before it starts and after a failure.
void ShutdownClipScratch() {
    if (gFullPortRegion) gFullPortRegion->Dispose();
    gFullPortRegion = nullptr;
    K_Array** lists[] = {&gDevicePoints,   &gVertexValues, &gVertexRecords,
                         &gTexturePoints,  &gRectPolygon,  &gGdiPolygon,
                         &gClippedPolygon, &gClipPassA,    &gClipPassB};
    for (K_Array** list : lists) {
        if (*list) (*list)->Destroy();
        *list = nullptr;
    }
    for (K_Array*& work : gClipperWork) {
        if (work) {
            work->Unlock();
            work->Destroy();
        }
        work = nullptr;
    }
}

// Rasteriser-mode regions (a 16.16 outline with edge equations) and the clip scratch arrays.
#include <algorithm>
#include <cstdlib>

#include "draw/clip_region.h"
#include "math/fixed.h"

namespace {

constexpr std::int32_t kQuarterPixel = 16384;

// A whole number as 16.16 (wrapping, as the 32-bit fixed-point form does far outside the port).
std::int32_t ToFixed(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16);
}

int SignificantBits(std::uint64_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// Which side of an edge a 16.16 point lies on: <= 0 inside for outlines that run clockwise on
// the screen.
std::int64_t EdgeValue(const ClipEdge& e, std::int64_t x, std::int64_t y) {
    return FixedMulWide(e.a, x) + FixedMulWide(e.b, y) + e.c;
}

struct Box {
    std::int64_t minY, maxY, minX, maxX;
};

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
    region->edges_ = NewArray(n, sizeof(ClipEdge), 8);
    if (!region->edges_) return false;
    const auto* points = static_cast<const IntPoint*>(region->outline_->Data());
    auto* edges = static_cast<ClipEdge*>(region->edges_->Lock());
    for (std::int32_t k = 0; k < n; ++k) {
        const IntPoint& from = points[(k + n - 1) % n];
        MakeClipEdge(from.h, from.v, points[k].h, points[k].v, &edges[k]);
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

std::int32_t MakeClipEdge(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          ClipEdge* out) {
    std::int64_t a = static_cast<std::int64_t>(y2) - y1;
    std::int64_t b = static_cast<std::int64_t>(x1) - x2;
    const int bits =
        SignificantBits(static_cast<std::uint64_t>(std::max(std::llabs(a), std::llabs(b))));
    if (bits > 15) {
        a /= std::int64_t{1} << (bits - 15);
        b /= std::int64_t{1} << (bits - 15);
    } else if (bits > 0) {
        a *= std::int64_t{1} << (15 - bits);
        b *= std::int64_t{1} << (15 - bits);
    }
    out->a = static_cast<std::int32_t>(a);
    out->b = static_cast<std::int32_t>(b);
    out->c = static_cast<std::int32_t>(-(FixedMulWide(a, x1) + FixedMulWide(b, y1)));
    return out->c;
}

std::int32_t K_ClipRegion::ClipPolygon(const IntPoint* points, std::int32_t count, K_Array* out,
                                       std::int32_t* outCount, std::int32_t margin) {
    if (!outline_ || !edges_ || outline_->Count() < 3 || count < 1 || !out) return -1;
    // Device points as 16.16, from the low 16 bits of each coordinate.
    IntPoint* work = nullptr;
    K_Array* pass[2] = {NewArray(count, sizeof(IntPoint), 8), NewArray(0, sizeof(IntPoint), 8)};
    std::int32_t result = -1;
    if (pass[0] && pass[1]) {
        work = static_cast<IntPoint*>(pass[0]->Data());
        for (std::int32_t k = 0; k < count; ++k)
            work[k] = IntPoint{ToFixed(static_cast<std::int16_t>(points[k].h)),
                               ToFixed(static_cast<std::int16_t>(points[k].v))};
        const Box box = BoxOf(work, count);
        const std::int64_t m = static_cast<std::int64_t>(margin) * 65536;
        const bool outside = box.maxX < box_[2] - m || box.minX > box_[3] + m ||
                             box.maxY < box_[0] - m || box.minY > box_[1] + m;
        result = outside ? -1 : 0;
    }
    const auto* edges = static_cast<const ClipEdge*>(edges_->Data());
    for (std::int32_t e = 0; result == 0 && e < edges_->Count(); ++e) {
        K_Array* from = pass[e % 2];
        K_Array* to = pass[1 - e % 2];
        to->SetCount(0);
        const std::int32_t n = from->Count();
        for (std::int32_t k = 0; k < n; ++k) {
            const IntPoint p = *static_cast<const IntPoint*>(from->ElementAt(k));
            const IntPoint q = *static_cast<const IntPoint*>(from->ElementAt((k + 1) % n));
            const std::int64_t vp = EdgeValue(edges[e], p.h, p.v);
            const std::int64_t vq = EdgeValue(edges[e], q.h, q.v);
            if (vp <= 0) to->Append(&p);
            if ((vp <= 0) != (vq <= 0)) {
                const IntPoint crossing{
                    static_cast<std::int32_t>(p.h + (q.h - static_cast<std::int64_t>(p.h)) * vp /
                                                        (vp - vq)),
                    static_cast<std::int32_t>(p.v + (q.v - static_cast<std::int64_t>(p.v)) * vp /
                                                        (vp - vq))};
                to->Append(&crossing);
            }
        }
        if (to->Count() == 0) result = -1;
    }
    if (result == 0) {
        K_Array* last = pass[edges_->Count() % 2];
        out->Unlock();
        if (out->SetCount(last->Count()) != kArrayOk) result = -1;
        out->Lock();
        if (result == 0) {
            for (std::int32_t k = 0; k < last->Count(); ++k)
                out->Set(k, last->ElementAt(k));
            *outCount = last->Count();
        }
    }
    for (K_Array* p : pass)
        if (p) p->Destroy();
    return result;
}

void K_ClipRegion::BuildRasterRegion(K_ClipRegion* result, const K_Array* points) {
    result->empty_ = 1;
    const std::int32_t n = points ? points->Count() : 0;
    if (n < 3) return;
    const auto* device = static_cast<const IntPoint*>(points->Data());
    if (outline_) {
        K_Array* work = gClipperWork[0];
        std::int32_t count = 0;
        if (ClipPolygon(device, n, work, &count, 0) != 0 || count < 3) return;
        const auto* clipped = static_cast<const IntPoint*>(work->Data());
        const Box box = BoxOf(clipped, count);
        result->box_[0] = static_cast<std::int32_t>(box.minY);
        result->box_[1] = static_cast<std::int32_t>(box.maxY);
        result->box_[2] = static_cast<std::int32_t>(box.minX);
        result->box_[3] = static_cast<std::int32_t>(box.maxX);
        std::copy(portBox_, portBox_ + 4, result->portBox_);
        if (box.maxX - box.minX <= 0 || box.maxY - box.minY <= 0) return;
        if (SetOutline(result, clipped, count)) result->empty_ = 0;
        return;
    }
    // The port itself: the polygon a quarter pixel inside its own box.
    IntPoint* inset = new (std::nothrow) IntPoint[n];
    if (!inset) return;
    for (std::int32_t k = 0; k < n; ++k)
        inset[k] = IntPoint{ToFixed(device[k].h), ToFixed(device[k].v)};
    const Box box = BoxOf(inset, n);
    for (std::int32_t k = 0; k < n; ++k) {
        inset[k].h += inset[k].h == box.minX ? kQuarterPixel : -kQuarterPixel;
        inset[k].v += inset[k].v == box.minY ? kQuarterPixel : -kQuarterPixel;
    }
    result->box_[0] = static_cast<std::int32_t>(box.minY + kQuarterPixel);
    result->box_[1] = static_cast<std::int32_t>(box.maxY - kQuarterPixel);
    result->box_[2] = static_cast<std::int32_t>(box.minX + kQuarterPixel);
    result->box_[3] = static_cast<std::int32_t>(box.maxX - kQuarterPixel);
    std::copy(portBox_, portBox_ + 4, result->portBox_);
    const bool empty =
        result->box_[3] - result->box_[2] <= 0 || result->box_[1] - result->box_[0] <= 0;
    if (!empty && SetOutline(result, inset, n)) result->empty_ = 0;
    delete[] inset;
}

std::int32_t InitClipScratch() {
    ShutdownClipScratch();
    gFullPortRegion = NewClipRegion();
    K_Array** lists[] = {&gDevicePoints,   &gTexturePoints, &gRectPolygon, &gGdiPolygon,
                         &gClippedPolygon, &gClipPassA,     &gClipPassB};
    bool ok = gFullPortRegion != nullptr;
    for (K_Array** list : lists)
        ok = (*list = NewArray(0, sizeof(IntPoint), 8)) && ok;
    ok = (gVertexValues = NewArray(0, 4, 8)) && ok;
    ok = (gVertexRecords = NewArray(0, 14, 8)) && ok;
    const std::int32_t workSizes[8] = {8, 8, 1, 1, 12, 12, 4, 4};
    for (int k = 0; k < 8; ++k) {
        gClipperWork[k] = NewArray(0, workSizes[k], 8);
        if (gClipperWork[k])
            gClipperWork[k]->Lock();
        else
            ok = false;
    }
    if (ok && gRectPolygon->SetCount(4) == kArrayOk) return 0;
    ShutdownClipScratch();
    return -3;
}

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

#include "draw/paint_requests.h"

#include <algorithm>

#include "draw/clip_region.h"
#include "draw/device_points.h"

std::vector<PaintRequest>* gPaintRequests = nullptr;

namespace {

std::vector<IntPoint> PointsOf(const K_Array* points, std::int32_t count) {
    std::vector<IntPoint> out;
    for (std::int32_t k = 0; points && k < count && k < points->Count(); ++k) {
        IntPoint point;
        points->Get(k, &point);
        out.push_back(point);
    }
    return out;
}

}  // namespace

std::int32_t K_ClipRegion::PaintPolygon(const K_Array* points, std::int32_t flags, const void*,
                                        std::int32_t translucent, std::int32_t,
                                        const RgbColor* fill, const RgbColor* frame,
                                        std::int32_t side, const void* hit) {
    if (!gPaintRequests) return 1;
    PaintRequest request;
    request.kind = kPaintPolygonRequest;
    request.region = this;
    request.points = PointsOf(points, points ? points->Count() : 0);
    request.flags = flags;
    request.translucent = translucent;
    if (fill) request.fill = *fill;
    if (frame) request.frame = *frame;
    request.side = side;
    request.hit = hit != nullptr;
    gPaintRequests->push_back(request);
    return 1;
}

std::int32_t PrepareTexturedPolygon(const K_Array* vertexRecords, const K_Array* textureCoords,
                                    std::int32_t imageHeight, K_Array** devicePoints,
                                    K_Array** textureOffsets, std::int32_t* count) {
    *count = 0;
    if (!gDevicePoints || !gTexturePoints || !vertexRecords || !textureCoords) return -1;
    const std::int32_t n = std::min(vertexRecords->Count(), textureCoords->Count());
    gDevicePoints->SetCount(0);
    gTexturePoints->SetCount(0);
    const std::int32_t lastRow = (imageHeight - 1) * 65536;
    for (std::int32_t k = 0; k < n; ++k) {
        ProjectedVertex vertex;
        IntPoint uv;
        vertexRecords->Get(k, &vertex);
        textureCoords->Get(k, &uv);
        const IntPoint device{gDeviceCentre.h + vertex.x, gDeviceCentre.v - vertex.y};
        const IntPoint offset{uv.h, lastRow - uv.v};
        gDevicePoints->Append(&device);
        gTexturePoints->Append(&offset);
    }
    *devicePoints = gDevicePoints;
    *textureOffsets = gTexturePoints;
    *count = n;
    return 0;
}

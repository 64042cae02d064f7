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

// A polygon request of the region with the painting's flags, colours, side and hit record.
PaintRequest PolygonRequest(K_ClipRegion* region, std::int32_t flags, std::int32_t translucent,
                            const RgbColor* fill, const RgbColor* frame, std::int32_t side,
                            const void* hit) {
    PaintRequest request;
    request.kind = kPaintPolygonRequest;
    request.region = region;
    request.flags = flags;
    request.translucent = translucent;
    if (fill) request.fill = *fill;
    if (frame) request.frame = *frame;
    request.side = side;
    request.hit = hit != nullptr;
    return request;
}

}  // namespace

std::int32_t K_ClipRegion::PaintPolygon(const K_Array* points, std::int32_t flags, const void*,
                                        std::int32_t translucent, std::int32_t,
                                        const RgbColor* fill, const RgbColor* frame,
                                        std::int32_t side, const void* hit) {
    if (!gPaintRequests) return 1;
    PaintRequest request = PolygonRequest(this, flags, translucent, fill, frame, side, hit);
    request.points = PointsOf(points, points ? points->Count() : 0);
    gPaintRequests->push_back(request);
    return 1;
}

std::int32_t K_ClipRegion::PaintIndexedPolygon(const K_Array* vertices, const K_Array* indices,
                                               std::int32_t flags, const void* shade,
                                               std::int32_t translucent, std::int32_t palette,
                                               const RgbColor* fill, const RgbColor* frame,
                                               std::int32_t side, const void* hit) {
    if (!gPaintRequests) return 1;
    K_Array* devicePoints = nullptr;
    K_Array* records = nullptr;
    K_Array* offsets = nullptr;
    std::int32_t count = 0;
    PaintRequest request = PolygonRequest(this, flags, translucent, fill, frame, side, hit);
    if (IndexedToDeviceTexturedPoints(vertices, nullptr, indices, 1, side, &devicePoints, &records,
                                      &offsets, &count) == 0) {
        request.points = PointsOf(devicePoints, count);
    }
    request.shaded = shade != nullptr;
    request.palette = palette;
    gPaintRequests->push_back(request);
    return 1;
}

std::int32_t IndexedToDeviceTexturedPoints(const K_Array* vertexRecords,
                                           const K_Array* textureCoords, const K_Array* indices,
                                           std::int32_t imageHeight, std::int32_t forward,
                                           K_Array** devicePoints, K_Array** orderedRecords,
                                           K_Array** textureOffsets, std::int32_t* count) {
    *count = 0;
    if (!gDevicePoints || !gVertexRecords || !gTexturePoints || !vertexRecords || !indices)
        return -1;
    gDevicePoints->SetCount(0);
    gVertexRecords->SetCount(0);
    gTexturePoints->SetCount(0);
    const std::int32_t n = indices->Count();
    const std::int32_t lastRow = (imageHeight - 1) * 65536;
    IntPoint first;
    IntPoint kept;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t corner = forward ? k : n - 1 - k;
        std::int16_t index = 0;
        indices->Get(corner, &index);
        ProjectedVertex vertex;
        if (vertexRecords->Get(index, &vertex) != kArrayOk) continue;
        const IntPoint point{vertex.x, vertex.y};
        if (gDevicePoints->Count() > 0 && point == kept) continue;  // a repeated point
        if (gDevicePoints->Count() == 0) first = point;
        kept = point;
        const IntPoint device{gDeviceCentre.h + point.h, gDeviceCentre.v - point.v};
        IntPoint uv;
        if (textureCoords && textureCoords->Get(corner, &uv) == kArrayOk) {
            const IntPoint offset{uv.h, lastRow - uv.v};
            gTexturePoints->Append(&offset);
        }
        gDevicePoints->Append(&device);
        gVertexRecords->Append(&vertex);
    }
    // An explicitly closed polygon loses its closing point.
    if (gDevicePoints->Count() > 1 && kept == first) {
        const std::int32_t corners = gDevicePoints->Count() - 1;
        gDevicePoints->SetCount(corners);
        gVertexRecords->SetCount(corners);
        if (gTexturePoints->Count() > corners) gTexturePoints->SetCount(corners);
    }
    *devicePoints = gDevicePoints;
    *orderedRecords = gVertexRecords;
    *textureOffsets = gTexturePoints;
    *count = gDevicePoints->Count();
    return 0;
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

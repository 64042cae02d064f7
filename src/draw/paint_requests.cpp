/*
 * Turns a polygon paint call into a PaintRequest appended to the installed list, and answers true
 * so that the caller can skip painting.
 */
#include "draw/paint_requests.h"

#include "draw/clip_region.h"

std::vector<PaintRequest>* gPaintRequests = nullptr;

bool RecordPaintRequest(K_ClipRegion* region, const K_Array* devicePoints, std::int32_t flags,
                        const void* shade, std::int32_t fillPattern, std::int32_t framePattern,
                        const RgbColor* fill, const RgbColor* frame, std::int32_t forward,
                        const void* hit) {
    if (!gPaintRequests) return false;
    PaintRequest request;
    request.kind = kPaintPolygonRequest;
    // The region is kept as a bare pointer, unlike the points and colours, which are copied.
    request.region = region;
    for (std::int32_t k = 0; devicePoints && k < devicePoints->Count(); ++k) {
        IntPoint point;
        devicePoints->Get(k, &point);
        request.points.push_back(point);
    }
    request.flags = flags;
    request.fillPattern = fillPattern;
    request.framePattern = framePattern;
    // A null colour leaves the request's default in place.
    if (fill) request.fill = *fill;
    if (frame) request.frame = *frame;
    request.forward = forward;
    request.hit = hit != nullptr;
    // shade must point to a ShadeDescriptor. Its byte is copied even when it has no per-corner
    // values, and shaded tells the two cases apart.
    if (const auto* descriptor = static_cast<const ShadeDescriptor*>(shade)) {
        request.shaded = descriptor->values != nullptr;
        request.shade = descriptor->shade;
    }
    gPaintRequests->push_back(request);
    return true;
}

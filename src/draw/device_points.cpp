#include "draw/device_points.h"

#include "draw/clip_region.h"

IntPoint gDeviceCentre;

K_Array* ToDevicePoints(const K_Array* points, std::int32_t forward) {
    if (!gDevicePoints) return nullptr;
    gDevicePoints->SetCount(0);
    const std::int32_t count = points ? points->Count() : 0;
    IntPoint first;
    IntPoint kept;
    for (std::int32_t k = 0; k < count; ++k) {
        IntPoint point;
        points->Get(forward ? k : count - 1 - k, &point);
        if (gDevicePoints->Count() > 0 && point.h == kept.h && point.v == kept.v) continue;
        if (gDevicePoints->Count() == 0) first = point;
        kept = point;
        const IntPoint device{gDeviceCentre.h + point.h, gDeviceCentre.v - point.v};
        gDevicePoints->Append(&device);
    }
    if (gDevicePoints->Count() > 1 && kept.h == first.h && kept.v == first.v)
        gDevicePoints->SetCount(gDevicePoints->Count() - 1);
    return gDevicePoints;
}

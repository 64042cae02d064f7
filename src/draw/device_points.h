// Conversions of the views' polygons into device points for painting and clipping.  Views hand
// over centred points: whole pixels from the drawing pane's centre, vertical axis up.  Device
// points are pixels of the port, vertical axis down: (centre.h + x, centre.v - y).  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

// One projected vertex of the walk view (14 bytes, packed to 2-byte boundaries): screen x and y
// (centred), depth in whole units, the perspective reciprocal, camera-space x and z in whole
// units.
#pragma pack(push, 2)
struct ProjectedVertex {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t depth = 0;
    std::int32_t reciprocal = 0;
    std::int16_t cameraX = 0;
    std::int16_t cameraZ = 0;
};
#pragma pack(pop)
static_assert(sizeof(ProjectedVertex) == 14);

// The centre of the current drawing pane; (0, 0) while no pane draws.
extern IntPoint gDeviceCentre;

// The centred points (IntPoint) as device points in gDevicePoints, in their order when `forward`
// is non-zero, else from the last to the first.  A point equal to the one kept before it is
// dropped, and so is a closing point equal to the first.  Returns gDevicePoints, or null before
// the clip scratch arrays exist.
K_Array* ToDevicePoints(const K_Array* points, std::int32_t forward);

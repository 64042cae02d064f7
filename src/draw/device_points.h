// Conversions of the views' polygons into device points for painting and clipping.  Views hand
// over centred points: whole pixels from the drawing pane's centre, vertical axis up.  Device
// points are pixels of the port, vertical axis down: (centre.h + x, centre.v - y).  Every
// conversion writes one of the clip layer's scratch arrays (clip_region.h) and answers it; a
// result stays valid until the next call that writes the same array.  The order flag of the
// converting forms is `forward` (non-zero: the corners in their order, 0: from the last to the
// first); CopyPolygonPoints, FlipTextureCoords and the unfiltered forms take `reverse`, the
// opposite sense.  The filtering forms drop a corner whose point equals the one kept before it,
// and a closing point equal to the first, each with its companions (value, record, texture
// point).  Portable.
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

// Point lists and the vertex arrays of indexed polygons hold 8-byte points (IntPoint) or
// projected vertex records (ProjectedVertex, whose x and y are the point); indices are signed
// 16-bit.

// Centred points into gDevicePoints, repeats dropped; null before the scratch arrays exist.
K_Array* ToDevicePoints(const K_Array* points, std::int32_t forward);
K_Array* IndexedToDevicePoints(const K_Array* vertices, const K_Array* indices,
                               std::int32_t forward);
// With one 4-byte value per corner (taken by corner position) into gVertexValues.  0, or -1
// before the scratch arrays exist.
std::int32_t ToDeviceShadedPoints(const K_Array* points, std::int32_t forward,
                                  const K_Array* values, K_Array** outPoints, K_Array** outValues);
std::int32_t IndexedToDeviceShadedPoints(const K_Array* vertices, const K_Array* indices,
                                         std::int32_t forward, const K_Array* values,
                                         K_Array** outPoints, K_Array** outValues);
// With a 14-byte record (ProjectedVertex) and a 16.16 texture point per corner: the records into
// gVertexRecords, the texture points with v measured from the image's last row, (height - 1) x
// 65536 - v, into gTexturePoints.  0, or -1 before the scratch arrays exist.
std::int32_t ToDeviceTexturedPoints(const K_Array* points, const K_Array* records,
                                    const K_Array* texturePoints, std::int32_t height,
                                    std::int32_t forward, K_Array** outPoints, K_Array** outRecords,
                                    K_Array** outTexturePoints, std::int32_t* count);
// The same for an indexed polygon whose vertex array holds the records (ProjectedVertex); records
// are taken by vertex index, texture points by corner.
std::int32_t IndexedToDeviceTexturedPoints(const K_Array* vertexRecords,
                                           const K_Array* textureCoords, const K_Array* indices,
                                           std::int32_t imageHeight, std::int32_t forward,
                                           K_Array** devicePoints, K_Array** orderedRecords,
                                           K_Array** textureOffsets, std::int32_t* count);
// The textured fill's lists for a walk polygon that is not indexed: the device points of the
// projected vertices and their texture coordinates measured from the last row, unfiltered; the
// count is that of the shorter list.  0, or -1 before the scratch arrays exist.
std::int32_t PrepareTexturedPolygon(const K_Array* vertexRecords, const K_Array* textureCoords,
                                    std::int32_t imageHeight, K_Array** devicePoints,
                                    K_Array** textureOffsets, std::int32_t* count);

// Points copied unchanged into gDevicePoints.
K_Array* CopyPolygonPoints(const K_Array* points, std::int32_t reverse);
// 16.16 texture points into gTexturePoints with v replaced by (height - 1) x 65536 - v; the
// unique form drops repeated points.
K_Array* FlipTextureCoords(const K_Array* texturePoints, std::int32_t height, std::int32_t reverse);
K_Array* FlipTextureCoordsUnique(const K_Array* texturePoints, std::int32_t height,
                                 std::int32_t reverse);
// Every corner converted, repeats kept.
K_Array* ToDevicePointsUnfiltered(const K_Array* points, std::int32_t reverse);
K_Array* IndexedToDevicePointsUnfiltered(const K_Array* vertices, const K_Array* indices,
                                         std::int32_t reverse);

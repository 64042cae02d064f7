// The walk view's texture projection: per-vertex texture coordinates (u, v) in texels for a
// textured polygon, by planar projection.  Surfaces, surface features and walk faces call it
// whenever their texture or geometry changes.
//
// A polygon given as 2-D points (in its own plane) is fitted to the image as it stands.  A
// polygon given as 3-D world points with a QuakeMapping is first turned so that its plane faces
// the coordinate axis nearest to its normal, and measured from an anchor: the point of the
// plane nearest the origin when the texture's anchor mode is 5, else the surface frame's origin.
// Either way one image width and height span the polygon's extent, and the result is multiplied
// by the texture's repeat factors.
#pragma once

#include <cstdint>

#include "math/int_types.h"
#include "math/transform.h"

class K_Array;
class TextureRecord;

// The Quake texture alignment of a surface or a surface feature: offsets and rotation (the files
// keep their low 16 bits) and scales.
struct QuakeAlignment {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t rotation = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool operator==(const QuakeAlignment&) const = default;
};

// What a textured surface hands over for the Quake alignment: the surface frame, the object's
// world transform, the face's world normal (length 256) and the Quake alignment.  The planar
// projection reads the frame, the transform and the normal; the alignment travels with it for
// the writers of the Quake alignment.
struct QuakeMapping {
    K_Transform frame;
    K_Transform objectTransform;
    std::int16_t normal[3] = {};
    QuakeAlignment alignment;
};

// Copies the frame, the object transform, the normal and the alignment into the mapping (a null
// transform leaves the mapping's identity).
void FillQuakeMapping(QuakeMapping* mapping, const K_Transform* frame,
                      const K_Transform* objectTransform, const std::int16_t normal[3],
                      const QuakeAlignment& alignment);

// Fills one (u, v) pair of Fixed values per point into *coords, creating it (8-byte elements,
// growth 4) when null; its count becomes the point count.  `points` holds FixedPoint2 when
// `mapping` is null and FixedVector3 world points otherwise.  `imageRect` is the texture
// image's rectangle; `imageBounds` and `unitsScale` (model units to metres) are for textures
// sized in real units, which the records do not offer yet.  Returns *coords, or null without
// memory or with no points.
K_Array* ProjectSurfacePoints(const K_Array* points, K_Array** coords, const IntRect& imageRect,
                              const IntRect& imageBounds, const TextureRecord* texture,
                              double unitsScale, const QuakeMapping* mapping);

// The walk view's texture projection: per-vertex texture coordinates (u, v) in texels for a
// textured polygon, by planar projection.  Surfaces, surface features and walk faces call it
// whenever their texture or geometry changes.
//
// A polygon given as 2-D points (in its own plane) is fitted to the image as it stands.  A
// polygon given as 3-D world points with a QuakeMapping is first turned so that its plane faces
// the coordinate axis nearest to its normal, and measured from an anchor: the point of the
// plane nearest the origin when the texture's anchor mode is 5, else the surface frame's origin.
// Either way one image width and height span the polygon's extent, and the result is multiplied
// by the texture's repeat factors: its own scales, or for a texture sized in real units the
// number of times its real size fits the polygon's extent.  The Quake alignment (offsets,
// rotation, scales) does not enter: it is for the .MAP writer, which carries it to the game.
#pragma once

#include <cstdint>

#include "math/fixed.h"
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

// The axis (0 x, 1 y, 2 z) across which a normal is largest: ties favour y over x and z, and x
// over z.
std::int32_t DominantAxis(float x, float y, float z);

// Copies the frame, the object transform, the normal and the alignment into the mapping (a null
// transform leaves the mapping's identity).
void FillQuakeMapping(QuakeMapping* mapping, const K_Transform* frame,
                      const K_Transform* objectTransform, const std::int16_t normal[3],
                      const QuakeAlignment& alignment);

// What sets a texture's repeat factors, per direction (0 u, 1 v): its scale, and for a texture
// sized in real units its switch, its real size (in its own unit) and the metres of that unit.
struct TextureRepeat {
    Fixed scale[2] = {kFixedOne, kFixedOne};
    std::int32_t realSize[2] = {};  // switches
    Fixed realLength[2] = {};
    double metresPerUnit[2] = {1.0, 1.0};
};

// The repeat inputs that a texture record holds.
TextureRepeat TextureRepeatOf(const TextureRecord& texture);

// One repeat factor: the scale, or with the real-size switch on, (range x unitsScale) /
// ((source span / real length) x metres per unit), or range x unitsScale when that divisor is 0.
Fixed RepeatFactor(const TextureRepeat& repeat, std::int32_t direction, Fixed range,
                   std::int32_t sourceSpan, double unitsScale);

// Fills one (u, v) pair of Fixed values per point into *coords, creating it (8-byte elements,
// growth 4) when null; its count becomes the point count.  `points` holds FixedPoint2 when
// `mapping` is null and FixedVector3 world points otherwise.  `imageRect` is the texture
// image's rectangle, `sourceRect` its source picture's, `unitsScale` the metres of one model unit
// (both for textures sized in real units).  Returns *coords, or null without memory or with no
// points.
K_Array* ComputeTextureCoords(const K_Array* points, K_Array** coords, const IntRect& imageRect,
                              const IntRect& sourceRect, const TextureRecord* texture,
                              double unitsScale, const QuakeMapping* mapping);
K_Array* ComputeTextureCoords(const K_Array* points, K_Array** coords, const IntRect& imageRect,
                              const IntRect& sourceRect, const TextureRepeat& repeat,
                              std::int32_t anchorMode, double unitsScale,
                              const QuakeMapping* mapping);

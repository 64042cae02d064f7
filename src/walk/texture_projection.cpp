/*
 * Turns the points of one face into texture coordinates scaled to the image. Without a mapping the
 * points are already flat and are measured from their lowest corner; with one they are world
 * points, first rotated until the face looks along its nearest axis and then flattened. Each
 * offset from the anchor is divided by the extent of the points, multiplied by the image size and
 * then by a repeat factor. The result goes into the caller's array, or into a new one when the
 * caller has none.
 */
#include "walk/texture_projection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/array.h"
#include "math/fixed_vector.h"
#include "math/float_vectors.h"
#include "math/quaternion.h"
#include "textures/texture_record.h"

namespace {

// In this mode the anchor is taken from the world origin instead of the frame's position, and
// comes out at about (0, 0).
constexpr std::int32_t kTileAnchorMode = 5;

FloatVector3 ToFloat(const FixedVector3& v) {
    return FloatVector3{static_cast<float>(FixedToDouble(v.x)),
                        static_cast<float>(FixedToDouble(v.y)),
                        static_cast<float>(FixedToDouble(v.z))};
}

// The target of the turn onto the axis.
FloatVector3 NearestAxis(const FloatVector3& n, std::int32_t* axis) {
    *axis = DominantAxis(n.x, n.y, n.z);
    const float sign = (*axis == 0 ? n.x : *axis == 1 ? n.y : n.z) >= 0 ? 1.0f : -1.0f;
    if (*axis == 0) return {sign, 0, 0};
    if (*axis == 1) return {0, sign, 0};
    return {0, 0, sign};
}

// The two coordinates across the axis of a turned point.
FixedPoint2 AcrossAxis(const FloatVector3& p, std::int32_t axis) {
    if (axis == 0) return {DoubleToFixed(p.y), DoubleToFixed(p.z)};
    if (axis == 1) return {DoubleToFixed(p.x), DoubleToFixed(p.z)};
    return {DoubleToFixed(p.x), DoubleToFixed(p.y)};
}

// The world points turned so that their plane faces its nearest axis, and the anchor turned
// the same way.
void TurnOntoAxis(const K_Array* points, const QuakeMapping& mapping, std::int32_t anchorMode,
                  std::vector<FixedPoint2>* out, FixedPoint2* anchor) {
    const FixedVector3 origin = mapping.objectTransform.LocalToWorld(mapping.frame.GetPosition());
    // The shift drops the fraction downwards, so the reference lies on whole units.
    const FloatVector3 reference{static_cast<float>(origin.x >> 16),
                                 static_cast<float>(origin.y >> 16),
                                 static_cast<float>(origin.z >> 16)};
    const FloatVector3 start = anchorMode == kTileAnchorMode ? FloatVector3{} : reference;
    FloatVector3 n{static_cast<float>(mapping.normal[0]), static_cast<float>(mapping.normal[1]),
                   static_cast<float>(mapping.normal[2])};
    n.Normalize();
    // The signed distance along the normal from start to the plane through the reference. With
    // normal (0, 0, 1) and reference (3, 4, 5), tile mode gives 5 and the anchor (0, 0); other
    // modes give 0 and the anchor (3, 4).
    const float distance = FloatVector3Dot(n, reference) - FloatVector3Dot(n, start);
    const FloatVector3 foot{start.x + n.x * distance, start.y + n.y * distance,
                            start.z + n.z * distance};
    std::int32_t axis = 2;
    Quaternion turn;  // identity for a face without a normal
    const FloatVector3 target = NearestAxis(n, &axis);
    // A rotation keeps lengths, which merely dropping a coordinate would not: with normal (0.6, 0,
    // 0.8) an edge (8, 0, -6) stays 10 long instead of shrinking to 8.
    if (FloatVector3Length(n) > 0) turn.FromTwoVectors(n, target);
    FloatVector3 turned;
    turn.RotateVector(&turned, foot);
    *anchor = AcrossAxis(turned, axis);
    for (std::int32_t k = 0; k < points->Count(); ++k) {
        FixedVector3 point;
        points->Get(k, &point);
        turn.RotateVector(&turned, ToFloat(point));
        out->push_back(AcrossAxis(turned, axis));
    }
}

// x * whole, wrapping as 32-bit arithmetic does.
Fixed TimesWhole(Fixed x, std::int32_t whole) {
    // The product is formed in 64 bits and its low 32 are kept: 1.0 times 40000 comes out as
    // -25536.0.
    return static_cast<Fixed>(static_cast<std::uint32_t>(static_cast<std::int64_t>(x) * whole));
}

}  // namespace

// Ties go to y first, then to x: (1, 1, 1) and (0, 0, 0) give 1, and (3, 0, 3) gives 0.
std::int32_t DominantAxis(float x, float y, float z) {
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ay >= ax && ay >= az) return 1;
    if (ay > ax || ax < az) return 2;
    return 0;
}

void FillQuakeMapping(QuakeMapping* mapping, const K_Transform* frame,
                      const K_Transform* objectTransform, const std::int16_t normal[3],
                      const QuakeAlignment& alignment) {
    if (frame) frame->CopyTo(&mapping->frame);
    if (objectTransform) objectTransform->CopyTo(&mapping->objectTransform);
    for (std::int32_t k = 0; k < 3; ++k)
        mapping->normal[k] = normal[k];
    mapping->alignment = alignment;
}

TextureRepeat TextureRepeatOf(const TextureRecord& texture) {
    TextureRepeat repeat;
    repeat.scale[0] = texture.settings.scaleH;
    repeat.scale[1] = texture.settings.scaleV;
    return repeat;
}

Fixed RepeatFactor(const TextureRepeat& repeat, std::int32_t direction, Fixed range,
                   std::int32_t sourceSpan, double unitsScale) {
    if (!repeat.realSize[direction]) return repeat.scale[direction];
    const double extent = FixedToDouble(range) * unitsScale;
    const double realLength = FixedToDouble(repeat.realLength[direction]);
    // An extent of 10 with a source span of 100, a real length of 50 and 1 metre per unit has the
    // divisor 2 and the factor 5. A zero real length makes the divisor 0, and the extent itself
    // becomes the factor.
    const double divisor =
        realLength != 0 ? sourceSpan / realLength * repeat.metresPerUnit[direction] : 0.0;
    return DoubleToFixed(divisor != 0 ? extent / divisor : extent);
}

K_Array* ComputeTextureCoords(const K_Array* points, K_Array** coords, const IntRect& imageRect,
                              const IntRect& sourceRect, const TextureRecord* texture,
                              double unitsScale, const QuakeMapping* mapping) {
    if (!texture) return nullptr;
    return ComputeTextureCoords(points, coords, imageRect, sourceRect, TextureRepeatOf(*texture),
                                texture->settings.tileMode, unitsScale, mapping);
}

K_Array* ComputeTextureCoords(const K_Array* points, K_Array** coords, const IntRect& imageRect,
                              const IntRect& sourceRect, const TextureRepeat& repeat,
                              std::int32_t anchorMode, double unitsScale,
                              const QuakeMapping* mapping) {
    if (!points || !coords) return nullptr;
    const std::int32_t count = points->Count();
    if (count == 0) return nullptr;
    if (!*coords) *coords = NewArray(0, sizeof(FixedPoint2), 4);
    if (!*coords || (*coords)->SetCount(count) != kArrayOk) return nullptr;

    std::vector<FixedPoint2> uv;
    uv.reserve(static_cast<std::size_t>(count));
    FixedPoint2 anchor;
    if (mapping) {
        TurnOntoAxis(points, *mapping, anchorMode, &uv, &anchor);
    } else {
        for (std::int32_t k = 0; k < count; ++k) {
            FixedPoint2 point;
            points->Get(k, &point);
            uv.push_back(point);
        }
    }
    FixedPoint2 low = uv[0], high = uv[0];
    for (const FixedPoint2& p : uv) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // At least 1/65536, so that points sharing one coordinate cause no division by zero below.
    const Fixed rangeU = std::max<Fixed>(FixedSub(high.x, low.x), 1);
    const Fixed rangeV = std::max<Fixed>(FixedSub(high.y, low.y), 1);
    // The lowest corner makes the offsets run from 0 to 1. A mapping's anchor can lie outside the
    // points, so its offsets may be negative or exceed 1.
    if (!mapping) anchor = low;
    const std::int32_t width = imageRect.right - imageRect.left - 1;
    const std::int32_t height = imageRect.bottom - imageRect.top - 1;
    const Fixed repeatU =
        RepeatFactor(repeat, 0, rangeU, sourceRect.right - sourceRect.left, unitsScale);
    const Fixed repeatV =
        RepeatFactor(repeat, 1, rangeV, sourceRect.bottom - sourceRect.top, unitsScale);
    for (std::int32_t k = 0; k < count; ++k) {
        // For points from 10 to 30 with the anchor at 10 and an image 128 wide with left 0, the
        // point at 20 gives 0.5 * 127 = 63.5; a repeat of 2 makes it 127.
        Fixed u = TimesWhole(FixedDiv(FixedSub(uv[k].x, anchor.x), rangeU), width);
        const Fixed v = TimesWhole(FixedDiv(FixedSub(uv[k].y, anchor.y), rangeV), height);
        u = FixedAdd(u, TimesWhole(kFixedOne, imageRect.left));
        const FixedPoint2 pair{FixedMul(u, repeatU), FixedMul(v, repeatV)};
        (*coords)->Set(k, &pair);
    }
    return *coords;
}

// The walk camera's integer geometry: the projection set-up of a lens and viewport, the sphere
// test of a node, the transformation of vertices into camera space, the clipping of faces and
// features against the view planes, and the projection through tables of reciprocals.  Products
// are taken in 64 bits, so points far apart neither wrap nor change ordinary results.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/memory.h"
#include "draw/device_points.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"
#include "walk/camera.h"
#include "walk/camera_buffers.h"
#include "walk/model_holder.h"

namespace {

// The largest scale whose table entries fit: 8191 * 65536 / 8192 is 65528, the first entry of the
// 16-bit reciprocals2_, while 8192 would give 65536 and wrap to 0.
constexpr std::int32_t kMaxScale = 8191;
// Setting the bits above the low eight makes the flags negative, which ProjectVertices tests to
// skip a point, and leaves the plane bits in the low byte readable.
constexpr std::int32_t kOutside = static_cast<std::int32_t>(0xFFFFFF00u);

std::int32_t Bits(std::uint64_t v) {
    return static_cast<std::int32_t>(std::bit_width(v));
}

std::int32_t CeilRoot(double v) {
    return static_cast<std::int32_t>(std::ceil(std::sqrt(v)));
}

std::int32_t RoundHalfUp(Fixed value) {
    // Halves go toward positive infinity: 1.5 gives 2 and -1.5 gives -1, because the shift floors
    // first and the low 16 bits then decide the step up.
    return (value >> 16) + ((value & 0xFFFF) >= 0x8000 ? 1 : 0);
}

// dA / (dA - dB) as a fraction scaled by 2^shift (dA >= 0 > dB), the operands brought below
// 2^(62 - shift) first.
std::int64_t CrossingFraction(std::int64_t dA, std::int64_t dB, std::int32_t shift) {
    std::int64_t den = dA - dB;
    // dA is at most den, so the width of den bounds both. Shifting both by the same amount keeps
    // their ratio while dA << shift stays below 2^62. With dA = 3, dB = -1 and shift 16 the result
    // is 3 * 65536 / 4 = 49152, or 0.75.
    const std::int32_t excess = Bits(static_cast<std::uint64_t>(den)) - (62 - shift);
    if (excess > 0) {
        dA >>= excess;
        den >>= excess;
    }
    return den > 0 ? (dA << shift) / den : 0;
}

// The plane value of a camera point for plane bit 1 (right), 2 (top), 4 (left) or 8 (bottom):
// 0 or more inside.
std::int64_t PlaneValue(const CameraPoint& p, std::int32_t bit, const ProjectionShifts& s) {
    // Widened before shifting, since the shifted depth can exceed 32 bits. The two shifts stand
    // for the plane's slope, so no multiplication or division is needed; a point exactly on the
    // plane gives 0 and counts as inside.
    const std::int64_t depth = p.depth;
    switch (bit) {
        case 1:
            return (depth << s.sideDepth) - (std::int64_t{p.x} << s.sideLateral);
        case 2:
            return (depth << s.vertDepth) - (std::int64_t{p.z} << s.vertLateral);
        case 4:
            return (std::int64_t{p.x} << s.sideLateral) + (depth << s.sideDepth);
        default:
            return (depth << s.vertDepth) + (std::int64_t{p.z} << s.vertLateral);
    }
}

// The point where the edge from the inside point A toward the outside point B crosses the plane.
CameraPoint InterpolateEdgePoint3D(const CameraPoint& a, const CameraPoint& b, std::int64_t dA,
                                   std::int64_t dB) {
    const std::int64_t t = CrossingFraction(dA, dB, 30);
    const auto along = [t](std::int32_t from, std::int32_t to) {
        // Equals (to - from) * t / 2^30, truncated toward from. From 100 to 200 with t at 0.75
        // this gives 175. ClipPass passes the inside point first whichever way it walks the edge,
        // so two faces sharing the edge get the same crossing.
        return static_cast<std::int32_t>(from + (4 * (std::int64_t{to} - from) * t) / (1LL << 32));
    };
    return CameraPoint{along(a.x, b.x), along(a.depth, b.depth), along(a.z, b.z), 0};
}

Fixed InterpolateEdgeValue(Fixed a, Fixed b, std::int64_t dA, std::int64_t dB) {
    // Uses the same two plane values as the 3D crossing but only 16 fraction bits, so that the
    // fraction is itself a Fixed that FixedMul accepts.
    const auto t = static_cast<Fixed>(CrossingFraction(dA, dB, 16));
    return a + FixedMul(b - a, t);
}

FixedPoint2 InterpolateEdgePoint2D(const FixedPoint2& a, const FixedPoint2& b, std::int64_t dA,
                                   std::int64_t dB) {
    return {InterpolateEdgeValue(a.x, b.x, dA, dB), InterpolateEdgeValue(a.y, b.y, dA, dB)};
}

// The attributes that travel with a polygon through the clipper: per corner, texture
// coordinates of each side and shades of each side (absent channels are empty).
struct Attributes {
    // Slot 0 is side 0 and slot 1 is side 2 in ClipFace; ClipFeature uses slot 0 only. A present
    // channel must stay as long as the polygon's index list, because both are read by the same
    // corner position.
    std::vector<FixedPoint2> uv[2];
    std::vector<Fixed> shade[2];
    bool hasUv[2] = {};
    bool hasShade[2] = {};
    // Leaves the has flags alone: they say which channels exist for the whole clip, not whether a
    // pass has produced any values.
    void Clear() {
        for (std::int32_t s = 0; s < 2; ++s) {
            uv[s].clear();
            shade[s].clear();
        }
    }
    void Append(const Attributes& from, std::size_t at) {
        for (std::int32_t s = 0; s < 2; ++s) {
            if (hasUv[s]) uv[s].push_back(from.uv[s][at]);
            if (hasShade[s]) shade[s].push_back(from.shade[s][at]);
        }
    }
    void AppendCrossing(const Attributes& from, std::size_t in, std::size_t out, std::int64_t dIn,
                        std::int64_t dOut) {
        for (std::int32_t s = 0; s < 2; ++s) {
            if (hasUv[s])
                uv[s].push_back(InterpolateEdgePoint2D(from.uv[s][in], from.uv[s][out], dIn, dOut));
            if (hasShade[s]) {
                shade[s].push_back(
                    InterpolateEdgeValue(from.shade[s][in], from.shade[s][out], dIn, dOut));
            }
        }
    }
};

template <typename T>
void ReadArray(const K_Array* array, std::vector<T>* out) {
    // T has to match the array's element type, as Get fills each vector element through its
    // address.
    out->resize(static_cast<std::size_t>(array->Count()));
    for (std::int32_t k = 0; k < array->Count(); ++k)
        array->Get(k, &(*out)[k]);
}

template <typename T>
void WriteArray(const std::vector<T>& values, K_Array* array) {
    // A missing target or a failed resize drops the values without telling the caller.
    if (!array || array->SetCount(static_cast<std::int32_t>(values.size())) != kArrayOk) return;
    for (std::size_t k = 0; k < values.size(); ++k)
        array->Set(static_cast<std::int32_t>(k), &values[k]);
}

// One Sutherland-Hodgman pass over a polygon of positions `in` (their points through `pointOf`)
// against one plane; crossing points are made by `addPoint`, which answers their position.
template <typename PointOf, typename AddPoint>
void ClipPass(const std::vector<std::int32_t>& in, const Attributes& inAttributes, std::int32_t bit,
              const ProjectionShifts& shifts, PointOf pointOf, AddPoint addPoint,
              std::vector<std::int32_t>* out, Attributes* outAttributes) {
    out->clear();
    outAttributes->Clear();
    const std::size_t n = in.size();
    if (n == 0) return;
    std::int64_t previousValue = 0;
    // Runs one step past the end to visit corner 0 again and so test the closing edge. Corner
    // values 3, -1, 3 for A, B, C give A, the crossing on AB, the crossing on BC, then C; the
    // closing step adds nothing, since C and A are both inside.
    for (std::size_t step = 0; step <= n; ++step) {
        const std::size_t at = step % n;
        // This reference must not be used after addPoint, which may move the storage it points
        // into; the code below reads only value and in[at] from there on.
        CameraPoint& point = pointOf(in[at]);
        const std::int64_t value = PlaneValue(point, bit, shifts);
        // Marks the shared point itself, so projection skips it. Later clips are unaffected,
        // because they recompute plane values and mask the flags to the low byte.
        if (value < 0) point.flags |= kOutside;
        const bool inside = value >= 0;
        const bool closing = step == n;
        if (step > 0) {
            const std::size_t before = step - 1;
            const bool wasInside = previousValue >= 0;
            if (wasInside && !inside) {
                const CameraPoint made =
                    InterpolateEdgePoint3D(pointOf(in[before]), point, previousValue, value);
                // A plane bit survives only if both ends carry it: an edge lying along an earlier
                // plane yields a crossing on that plane too. The bit of the current plane is
                // added, and ProjectVertices uses these bits to pin the point to the screen edge.
                const std::int32_t flags = (pointOf(in[before]).flags & point.flags & 0xFF) | bit;
                out->push_back(addPoint(made, flags));
                outAttributes->AppendCrossing(inAttributes, before, at, previousValue, value);
            } else if (!wasInside && inside) {
                const CameraPoint made =
                    InterpolateEdgePoint3D(point, pointOf(in[before]), value, previousValue);
                const std::int32_t flags = (pointOf(in[before]).flags & point.flags & 0xFF) | bit;
                out->push_back(addPoint(made, flags));
                outAttributes->AppendCrossing(inAttributes, at, before, value, previousValue);
                // On the closing step the corner is corner 0, which step 0 has already put out if
                // it is inside, so only the crossing is added.
                if (!closing) {
                    out->push_back(in[at]);
                    outAttributes->Append(inAttributes, at);
                }
            } else if (inside && !closing) {
                out->push_back(in[at]);
                outAttributes->Append(inAttributes, at);
            }
        } else if (inside) {
            out->push_back(in[at]);
            outAttributes->Append(inAttributes, at);
        }
        previousValue = value;
    }
}

// Runs the passes of the flagged planes, lowest bit first, ping-ponging between two buffers;
// false when a pass leaves nothing.
template <typename PointOf, typename AddPoint>
bool ClipAgainstPlanes(std::vector<std::int32_t>* polygon, Attributes* attributes,
                       std::int32_t flags, const ProjectionShifts& shifts, PointOf pointOf,
                       AddPoint addPoint) {
    std::vector<std::int32_t> other;
    // A convex polygon gains at most one corner per plane, hence room for four more.
    other.reserve(polygon->size() + 4);
    Attributes otherAttributes;
    // The two attribute sets trade places after each pass, so both need the has flags; otherwise
    // the next pass would drop every channel.
    for (std::int32_t s = 0; s < 2; ++s) {
        otherAttributes.hasUv[s] = attributes->hasUv[s];
        otherAttributes.hasShade[s] = attributes->hasShade[s];
    }
    // Each pass works on the output of the one before, including its new crossing points. The
    // swaps leave the latest result in the caller's own polygon and attributes, however many
    // planes were flagged.
    for (const std::int32_t bit : {1, 2, 4, 8}) {
        if (!(flags & bit)) continue;
        ClipPass(*polygon, *attributes, bit, shifts, pointOf, addPoint, &other, &otherAttributes);
        std::swap(*polygon, other);
        std::swap(*attributes, otherAttributes);
        if (polygon->empty()) return false;
    }
    return true;
}

}  // namespace

// ---- projection set-up -----------------------------------------------------------------------

void K_Camera::ClearProjection() {
    // A scale of 0 makes ComputeProjectionShifts return early, so the cleared shifts stay, and it
    // differs from any usable scale, so the next valid lens rebuilds the tables.
    scale_ = 0;
    shifts_ = {};
}

std::int32_t K_Camera::SetViewportSize(std::int32_t halfWidth, std::int32_t halfHeight) {
    // Compared before SetViewWindow overwrites the old size. The tables must come before the
    // shifts, which are worked out from scale_.
    const bool changed = halfWidth != halfWidth_ || halfHeight != halfHeight_;
    SetViewWindow(halfWidth, halfHeight);
    BuildReciprocalTables();
    ComputeProjectionShifts();
    // The result has two meanings: the unchanged half height, or what BumpChangeStamp answers
    // after a change (0 without a holder).
    if (!changed) return halfHeight;
    return holder_ ? holder_->BumpChangeStamp() : 0;
}

std::int32_t K_Camera::SetLens(std::int32_t focal, std::int32_t film) {
    const bool changed = focal != focal_ || film != film_;
    focal_ = static_cast<std::int16_t>(focal);
    film_ = static_cast<std::int16_t>(film);
    BuildReciprocalTables();
    ComputeProjectionShifts();
    // Unlike SetViewportSize, an unchanged lens answers 0.
    if (!changed) return 0;
    return holder_ ? holder_->BumpChangeStamp() : 0;
}

void K_Camera::SetViewWindow(std::int32_t halfWidth, std::int32_t halfHeight) {
    halfWidth_ = halfWidth;
    halfHeight_ = halfHeight;
    if (!corners_) return;
    const IntPoint corners[4] = {{-halfWidth, -halfHeight},
                                 {halfWidth, -halfHeight},
                                 {halfWidth, halfHeight},
                                 {-halfWidth, halfHeight}};
    corners_->SetCount(4);
    for (std::int32_t k = 0; k < 4; ++k)
        corners_->Set(k, &corners[k]);
}

void K_Camera::BuildReciprocalTables() {
    // Without a lens or a viewport the earlier scale and tables stay as they were.
    if (focal_ == 0 || halfWidth_ <= 0 || halfHeight_ <= 0) return;
    // A film of 0 (documents carry it unchecked) or a scale that comes out 0 is an unset lens.
    const std::uint32_t film = static_cast<std::uint16_t>(film_);
    // The scale is the screen offset of a point whose sideways distance equals its depth. A focal
    // of 50, a film of 36 and a half width of 320 give 50 * 320 * 2 / 36 = 888.
    const std::uint32_t scale =
        film == 0 ? 0
                  : std::min<std::uint32_t>(
                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(focal_)) *
                            static_cast<std::uint32_t>(halfWidth_) * 2 / film,
                        kMaxScale);
    if (scale == 0) {
        ClearProjection();
        return;
    }
    // The tables depend on the scale alone, so another lens and viewport with the same scale can
    // keep them.
    if (static_cast<std::int32_t>(scale) == scale_ && reciprocals_) return;
    if (!reciprocals_) {
        reciprocals_ = static_cast<std::int32_t*>(AllocateZeroed(8192 * sizeof(std::int32_t)));
        reciprocals2_ = static_cast<std::uint16_t*>(AllocateZeroed(2048 * sizeof(std::uint16_t)));
        reciprocals3_ = static_cast<std::uint16_t*>(AllocateZeroed(1024 * sizeof(std::uint16_t)));
        reciprocals4_ = static_cast<std::uint16_t*>(AllocateZeroed(128 * sizeof(std::uint16_t)));
    }
    if (!reciprocals_ || !reciprocals2_ || !reciprocals3_ || !reciprocals4_) {
        ClearProjection();
        return;
    }
    scale_ = static_cast<std::int16_t>(scale);
    // The scale with 16 fraction bits; kMaxScale keeps this product within 32 bits.
    const std::int32_t c = static_cast<std::int32_t>(scale) * 65536;
    // Depth 0 cannot be divided by, so it shares the value of depth 1.
    reciprocals_[0] = c;
    for (std::int32_t d = 1; d < 8192; ++d)
        reciprocals_[d] = c / d;
    // The tables join end to end with growing steps: every 4 from 8192, every 16 from 16384 and
    // every 256 from 32768 up to 65536. Reciprocal relies on these starts and steps, so change
    // both together.
    for (std::int32_t i = 0; i < 2048; ++i)
        reciprocals2_[i] = static_cast<std::uint16_t>(c / (8192 + 4 * i));
    for (std::int32_t i = 0; i < 1024; ++i)
        reciprocals3_[i] = static_cast<std::uint16_t>(c / (16384 + 16 * i));
    for (std::int32_t i = 0; i < 128; ++i)
        reciprocals4_[i] = static_cast<std::uint16_t>(c / (32768 + 256 * i));
}

void K_Camera::ComputeProjectionShifts() {
    if (focal_ == 0 || halfWidth_ <= 0 || halfHeight_ <= 0 || scale_ <= 0) return;
    const std::int64_t p = scale_;
    ProjectionShifts s;
    // Rounds the view's slope up to a power of two, so the clip planes enclose the viewport and
    // are never narrower. With p = 888 and half = 320, p / half is 2, the shifts are 8 and 9, and
    // a point is inside while 2 * |x| <= depth, against a true slope of 0.36.
    const auto planes = [p](std::int64_t half, std::int16_t* depthShift, std::int16_t* lateral) {
        if (p <= half) {
            *depthShift = static_cast<std::int16_t>(Bits((p + half - 1) / p - 1) + 8);
            *lateral = 8;
        } else {
            *depthShift = 8;
            *lateral = static_cast<std::int16_t>(Bits(p / half) + 7);
        }
    };
    planes(halfWidth_, &s.sideDepth, &s.sideLateral);
    planes(halfHeight_, &s.vertDepth, &s.vertLateral);
    // The length of the plane's unnormalised normal, which turns a radius into the units of
    // PlaneValue. Shifts 8 and 9 give sqrt(65536 + 262144), rounded up to 573 so that a sphere is
    // not rejected too early.
    s.sideFactor = static_cast<std::int16_t>(
        CeilRoot(std::ldexp(1.0, 2 * s.sideDepth) + std::ldexp(1.0, 2 * s.sideLateral)));
    s.vertFactor = static_cast<std::int16_t>(
        CeilRoot(std::ldexp(1.0, 2 * s.vertLateral) + std::ldexp(1.0, 2 * s.vertDepth)));
    // The guard planes are built like the side planes but from a half extent of 32000 instead of
    // the viewport's. The cap of 14 limits the slope to 64 times the depth; p = 888 just reaches
    // it.
    s.guardDepth = static_cast<std::int16_t>(std::min(Bits((p + 31999) / p - 1) + 8, 14));
    s.guardLateral = 8;
    s.guardFactor =
        static_cast<std::int16_t>(CeilRoot(std::ldexp(1.0, 2 * s.guardDepth) + 65536.0));
    // Where the clip plane lands on screen: 888 with shifts 8 and 9 gives 444, outside the half
    // width of 320.
    s.clampX = static_cast<std::int16_t>((p << s.sideDepth) / (std::int64_t{1} << s.sideLateral));
    s.clampY = static_cast<std::int16_t>((p << s.vertDepth) / (std::int64_t{1} << s.vertLateral));
    shifts_ = s;
}

std::int32_t K_Camera::Reciprocal(std::int32_t depth) const {
    // An answer of 0 collapses the projected point to the centre; it stands for missing tables or
    // a depth behind the camera.
    if (!reciprocals_ || depth < 0) return 0;
    if (depth < 8192) return reciprocals_[depth];
    // The coarser tables round the depth down to their step: 10001 gives index 452, the entry for
    // 10000.
    if (depth < 16384) return reciprocals2_[(depth - 8192) >> 2];
    if (depth < 32768) return reciprocals3_[(depth - 16384) >> 4];
    // Depths of 65536 and more share the last entry; ProjectVertices scales such depths down
    // before asking.
    return reciprocals4_[std::min((depth - 32768) >> 8, 127)];
}

// ---- the sphere test and the vertices --------------------------------------------------------

std::int32_t K_Camera::TransformPoint(std::int16_t px, std::int16_t py, std::int16_t pz,
                                      std::int32_t radius, std::int32_t* depthOut) const {
    // Answers -1 when the sphere lies wholly outside the view, 0 when it needs no clipping, and
    // otherwise the plane bits of PlaneValue that it may cross.
    const std::int64_t dx = std::int64_t{px} - position_[0];
    const std::int64_t dy = std::int64_t{py} - position_[1];
    const std::int64_t dz = std::int64_t{pz} - position_[2];
    const std::int64_t sy = sines_[2], cy = cosines_[2];
    // Sines and cosines carry 15 fraction bits, and adding 0x4000 rounds the shift to nearest. x
    // and depth go to new variables because both need the untouched dx and dy.
    std::int64_t x = (dx * cy - dy * sy + 0x4000) >> 15;
    std::int64_t depth = (dx * sy + dy * cy + 0x4000) >> 15;
    std::int64_t z = dz;
    if (angles_[0] != 0 || angles_[1] != 0) {
        const std::int64_t sp = sines_[1], cp = cosines_[1], sr = sines_[0], cr = cosines_[0];
        // The order matters: u takes the old depth before it is replaced, and z takes the old x
        // before the last line replaces it.
        const std::int64_t u = (depth * sp + cp * dz + 0x4000) >> 15;
        depth = (depth * cp - dz * sp + 0x4000) >> 15;
        z = (u * cr - x * sr + 0x4000) >> 15;
        x = (u * sr + cr * x + 0x4000) >> 15;
    }
    // The near limit is depth 0, so a sphere reaching exactly back to it is already out.
    if (depth <= -radius) return -1;
    // Written before the side tests, so a caller can receive a depth together with an answer of
    // -1.
    if (depthOut)
        *depthOut = static_cast<std::int32_t>(std::clamp<std::int64_t>(depth, -32768, 32767));
    const ProjectionShifts& s = shifts_;
    // The planes come in mirrored pairs, so the negated absolute value tests just the nearer plane
    // of each pair.
    const std::int64_t a = -std::llabs(x);
    const std::int64_t b = -std::llabs(z);
    // With shifts 8 and 9, factor 573, depth 100 and radius 10, the limit is -5730: |x| = 61 gives
    // 25600 - 31232 = -5632 and stays, while |x| = 62 gives -6144 and is rejected.
    if (-(radius * std::int64_t{s.sideFactor}) >= (depth << s.sideDepth) + (a << s.sideLateral) ||
        -(radius * std::int64_t{s.vertFactor}) >= (b << s.vertLateral) + (depth << s.vertDepth))
        return -1;
    std::int32_t flags = 0;
    const std::int64_t guard = radius * std::int64_t{s.guardFactor};
    const std::int64_t dg = depth << s.guardDepth;
    // A sphere wholly within the guard planes gets no bits, even if it sticks out of the viewport.
    // The nearer side is tested first; the farther one can only be crossed when the nearer is, so
    // its test is nested.
    if (dg + (a << 8) < guard) {
        flags |= x >= 1 ? 1 : 4;
        if (dg - (a << 8) < guard) flags |= x >= 1 ? 4 : 1;
    }
    if (dg + (b << 8) < guard) {
        flags |= z >= 1 ? 2 : 8;
        if (dg - (b << 8) < guard) flags |= z >= 1 ? 8 : 2;
    }
    return flags;
}

void K_Camera::TransformVertices(const K_Array* worldPoints, K_Array* out) const {
    const std::int32_t count = worldPoints ? worldPoints->Count() : 0;
    if (!out || out->SetCount(count) != kArrayOk) return;
    transformedPoints_ += count;
    // Reduced from 15 to 9 fraction bits, so each product shifted right by 9 keeps the scale of
    // the coordinates.
    const std::int64_t sy = sines_[2] >> 6, cy = cosines_[2] >> 6;
    const std::int64_t sp = sines_[1] >> 6, cp = cosines_[1] >> 6;
    const std::int64_t sr = sines_[0] >> 6, cr = cosines_[0] >> 6;
    const bool tilted = angles_[0] != 0 || angles_[1] != 0;
    for (std::int32_t k = 0; k < count; ++k) {
        FixedVector3 p;
        worldPoints->Get(k, &p);
        // Both terms are in 1/64 units: 3.5 is 229376 as a Fixed and becomes 224, and less a
        // camera position of 1 (64) that leaves 160, or 2.5. Camera points keep this scale until
        // ProjectVertices.
        const std::int64_t X = (p.x >> 10) - 64 * std::int64_t{position_[0]};
        const std::int64_t Y = (p.y >> 10) - 64 * std::int64_t{position_[1]};
        const std::int64_t Z = (p.z >> 10) - 64 * std::int64_t{position_[2]};
        CameraPoint point;
        if (!tilted) {
            point.x = static_cast<std::int32_t>((cy * X - sy * Y) >> 9);
            point.depth = static_cast<std::int32_t>((sy * X + cy * Y) >> 9);
            point.z = static_cast<std::int32_t>(Z);
        } else {
            // The same turns in the same order as TransformPoint, here floored instead of rounded.
            const std::int64_t t = (cy * X - sy * Y) >> 9;
            const std::int64_t o = (sy * X + cy * Y) >> 9;
            const std::int64_t v = (o * sp + Z * cp) >> 9;
            point.z = static_cast<std::int32_t>((v * cr - sr * t) >> 9);
            point.x = static_cast<std::int32_t>((v * sr + cr * t) >> 9);
            point.depth = static_cast<std::int32_t>((o * cp - Z * sp) >> 9);
        }
        out->Set(k, &point);
    }
}

// ---- clipping --------------------------------------------------------------------------------

namespace {

// Whether the side's texture coordinates and shades travel with the face.
bool TravelsTextured(K_WalkFace* face, std::int32_t side) {
    const TextureRecord* texture = face->GetTexture(side);
    return texture && texture->GetImage(0);
}

}  // namespace

std::int32_t K_Camera::ClipFace(K_WalkFace* face, K_Array* cameraPoints, std::int32_t flags) {
    const K_Array* own = face->VertexIndices();
    const std::int32_t n = own->Count();
    std::vector<std::int32_t> polygon(static_cast<std::size_t>(n));
    // Room for one added corner per plane. The positions are held in 32 bits here and narrowed
    // again when written to the face.
    polygon.reserve(static_cast<std::size_t>(n) + 4);
    for (std::int32_t k = 0; k < n; ++k) {
        std::int16_t index = 0;
        own->Get(k, &index);
        polygon[k] = index;
    }
    Attributes attributes;
    for (std::int32_t s = 0; s < 2; ++s) {
        const std::int32_t side = s == 0 ? 0 : 2;
        if (TravelsTextured(face, side)) {
            const K_Array* coords = face->GetTextureCoords(side);
            // A channel whose length differs from the corner count is left out, since the clipper
            // reads it by corner position.
            if (coords && coords->Count() == n) {
                attributes.hasUv[s] = true;
                ReadArray(coords, &attributes.uv[s]);
            }
        }
        // Shades depend on IsSmoothShaded alone, so an untextured side can still carry them.
        if (face->IsSmoothShaded(side)) {
            const K_Array* lights = face->GetVertexLights(side);
            if (lights && lights->Count() == n) {
                attributes.hasShade[s] = true;
                ReadArray(lights, &attributes.shade[s]);
            }
        }
    }
    bool left = true;
    if (flags != 0) {
        const auto pointOf = [cameraPoints](std::int32_t index) -> CameraPoint& {
            // Looked up afresh on every call, because Append may move the elements.
            return *static_cast<CameraPoint*>(cameraPoints->ElementAt(index));
        };
        const auto addPoint = [cameraPoints](CameraPoint point, std::int32_t pointFlags) {
            point.flags = pointFlags;
            // Crossing points go behind the transformed vertices in the shared array, so existing
            // indices stay valid and the array grows with each clipped face.
            return cameraPoints->Append(&point);
        };
        // Hidden stays set only if some plane pass leaves nothing.
        face->SetHidden(1);
        left = ClipAgainstPlanes(&polygon, &attributes, flags, shifts_, pointOf, addPoint);
        if (left) face->SetHidden(0);
    } else {
        face->SetHidden(0);
    }
    // Draw indices are 16-bit, so cameraPoints, crossings included, must not grow past position
    // 32767.
    std::vector<std::int16_t> drawn(polygon.begin(), polygon.end());
    WriteArray(left ? drawn : std::vector<std::int16_t>{}, face->DrawIndices());
    // The results go to separate arrays, which leaves the face's own coordinates and lights whole
    // for the next clip. An unclipped face is copied too, so drawing can read the same arrays
    // either way.
    for (std::int32_t s = 0; s < 2; ++s) {
        const std::int32_t side = s == 0 ? 0 : 2;
        if (attributes.hasUv[s]) WriteArray(attributes.uv[s], face->GetTextureCoordsAlt(side));
        if (attributes.hasShade[s]) WriteArray(attributes.shade[s], face->GetVertexShades(side));
    }
    return left ? 1 : 0;
}

std::int32_t K_Camera::ClipFaces(const K_Array* faces, const K_Array* worldPoints,
                                 K_Array* cameraPoints, std::int32_t flags) {
    if (!faces || !cameraPoints) return 0;
    std::int32_t anyLeft = 0;
    for (std::int32_t i = 0; i < faces->Count(); ++i) {
        auto* face = static_cast<K_WalkFace*>(faces->PointerAt(i));
        if (!face) continue;
        // The facing class from the first vertex: 1 seen from inside, 2 from outside, 3 edge on.
        std::int16_t first = 0;
        FixedVector3 q;
        std::int64_t k = 0;
        if (face->VertexIndices()->Get(0, &first) == kArrayOk && worldPoints &&
            worldPoints->Get(first, &q) == kArrayOk) {
            const std::int16_t* n = face->WorldNormal();
            // The normal dotted with the vector from camera to vertex: positive when the normal
            // points away from the camera. The vertex is rounded to whole units to match
            // position_. If no vertex can be read, k stays 0 and the facing is 3.
            k = n[0] * (std::int64_t{RoundHalfUp(q.x)} - position_[0]) +
                n[1] * (std::int64_t{RoundHalfUp(q.y)} - position_[1]) +
                n[2] * (std::int64_t{RoundHalfUp(q.z)} - position_[2]);
        }
        face->SetFacing(k > 0 ? 1 : k < 0 ? 2 : 3);
        // No early exit once something is left: each face needs its own draw list and hidden state
        // refreshed.
        if (ClipFace(face, cameraPoints, flags)) anyLeft = 1;
    }
    return anyLeft;
}

std::int32_t K_Camera::ClipFeature(K_Array* points, const K_Array* textureCoords,
                                   K_Array* walkCoords, std::int32_t flags) {
    // Fewer than three points make no polygon; the arrays are then left untouched.
    if (!points || points->Count() < 3) return 0;
    if (flags == 0) {
        // Unclipped points stay in place, but walkCoords must still match them, so it gets a copy
        // or is emptied.
        if (walkCoords) {
            if (textureCoords) {
                textureCoords->CopyTo(walkCoords);
            } else {
                walkCoords->SetCount(0);
            }
        }
        return 1;
    }
    std::vector<CameraPoint> corners;
    // Works on a copy, because points is both the input and the place for the result.
    ReadArray(points, &corners);
    std::vector<std::int32_t> polygon(corners.size());
    for (std::size_t k = 0; k < corners.size(); ++k)
        polygon[k] = static_cast<std::int32_t>(k);
    Attributes attributes;
    attributes.hasUv[0] = textureCoords && textureCoords->Count() == points->Count();
    if (attributes.hasUv[0]) ReadArray(textureCoords, &attributes.uv[0]);
    corners.reserve(corners.size() * 2 + 16);
    const auto pointOf = [&corners](std::int32_t index) -> CameraPoint& {
        return corners[static_cast<std::size_t>(index)];
    };
    const auto addPoint = [&corners](CameraPoint point, std::int32_t pointFlags) {
        point.flags = pointFlags;
        corners.push_back(point);
        return static_cast<std::int32_t>(corners.size() - 1);
    };
    const bool left = ClipAgainstPlanes(&polygon, &attributes, flags, shifts_, pointOf, addPoint);
    std::vector<CameraPoint> result;
    // Unlike ClipFace, which keeps indices, this writes the corners themselves in drawing order,
    // with crossing flags included, and so drops the outside points.
    for (const std::int32_t index : polygon)
        result.push_back(corners[static_cast<std::size_t>(index)]);
    WriteArray(result, points);
    if (walkCoords) {
        if (attributes.hasUv[0]) {
            WriteArray(attributes.uv[0], walkCoords);
        } else {
            walkCoords->SetCount(0);
        }
    }
    return left ? 1 : 0;
}

std::int32_t K_Camera::ClipFeature(K_Array* points, const K_Array* textureCoords,
                                   K_Array* walkCoords) {
    if (!points || !HasProjection()) return 0;
    std::int32_t flags = 0;
    for (std::int32_t k = 0; k < points->Count(); ++k) {
        CameraPoint point;
        points->Get(k, &point);
        for (const std::int32_t bit : {1, 2, 4, 8}) {
            // Collects each plane that at least one point is beyond, using the view planes and not
            // the wider guard. If none is, the other overload takes its shortcut.
            if (PlaneValue(point, bit, shifts_) < 0) flags |= bit;
        }
    }
    return ClipFeature(points, textureCoords, walkCoords, flags);
}

// ---- projection ------------------------------------------------------------------------------

void K_Camera::ProjectVertices(const K_Array* points, K_Array* records, std::int32_t minimum[3],
                               std::int32_t maximum[3]) const {
    const std::int32_t count = points ? points->Count() : 0;
    // A failed resize returns before the bounds are set, so minimum and maximum keep the caller's
    // values.
    if (records && records->SetCount(count) != kArrayOk) return;
    if (minimum && maximum) {
        for (std::int32_t k = 0; k < 3; ++k) {
            // The ends of the 16-bit range in 1/64 units, 32767 * 64 and -32768 * 64. If no point
            // is projected they remain, with minimum above maximum.
            minimum[k] = 0x1FFFC0;
            maximum[k] = -0x200000;
        }
    }
    if (records) records->Lock();
    for (std::int32_t i = 0; i < count; ++i) {
        CameraPoint point;
        points->Get(i, &point);
        // Skipped points keep their slot, so record i still belongs to point i and the draw
        // indices fit both arrays.
        if (point.flags < 0 || point.depth < 0) continue;
        std::int64_t d = point.depth;
        std::int64_t x = point.x;
        std::int64_t z = point.z;
        const bool far = d >= 0x10000;
        // Dividing all three by 64 keeps the ratios and brings the depth into the range of the
        // tables.
        if (far) {
            d >>= 6;
            x >>= 6;
            z >>= 6;
        }
        std::int64_t e = Reciprocal(static_cast<std::int32_t>(d));
        std::int32_t s = 0;
        std::int64_t f = e;
        // Cuts the reciprocal to 15 bits and shortens the later shift to match. Depth 640 at scale
        // 888 gives e = 90931, so s = 2 and f = 22732; x = 320 then gives 444. kMaxScale holds s
        // to 14 at most, so 15 - s stays positive.
        if (e >= 0x8000) {
            s = Bits(static_cast<std::uint64_t>(e)) - 15;
            f = e >> s;
        }
        auto sx = static_cast<std::int16_t>((f * x + (std::int64_t{1} << (15 - s))) >> (16 - s));
        auto sy = static_cast<std::int16_t>((f * z + (std::int64_t{1} << (15 - s))) >> (16 - s));
        // A crossing point takes the plane's own screen coordinate in place of the computed one,
        // so points cut by one plane line up exactly despite rounding.
        if (point.flags & 1) {
            sx = shifts_.clampX;
        } else if (point.flags & 4) {
            sx = static_cast<std::int16_t>(-shifts_.clampX - 1);
        }
        if (point.flags & 2) {
            sy = static_cast<std::int16_t>(shifts_.clampY + 1);
        } else if (point.flags & 8) {
            sy = static_cast<std::int16_t>(-shifts_.clampY);
        }
        if (!far) {
            // Brings near points to the form far ones already have: whole units, with the
            // reciprocal of the whole-unit depth. Depth 6400 has e = 9093, which becomes 581952
            // for depth 100. Very near points would overflow 32 bits, hence the cap.
            e = std::min<std::int64_t>(e << 6, 0x7FFFFFFF);
            d >>= 6;
            x >>= 6;
            z >>= 6;
        }
        if (records) {
            ProjectedVertex vertex;
            vertex.x = sx;
            vertex.y = sy;
            vertex.depth = static_cast<std::int16_t>(d);
            vertex.reciprocal = static_cast<std::int32_t>(e);
            vertex.cameraX = static_cast<std::int16_t>(x);
            vertex.cameraZ = static_cast<std::int16_t>(z);
            records->Set(i, &vertex);
        }
        if (minimum && maximum) {
            // Ordered x, depth, y; the depth is the camera point's own, still in 1/64 units,
            // unlike the one in the record.
            const std::int32_t values[3] = {sx, point.depth, sy};
            for (std::int32_t k = 0; k < 3; ++k) {
                minimum[k] = std::min(minimum[k], values[k]);
                maximum[k] = std::max(maximum[k], values[k]);
            }
        }
    }
    if (records) records->Unlock();
}

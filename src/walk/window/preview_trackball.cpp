/*
 * Turns mouse points into rotations of a previewed object, and animates the turn that brings one
 * face to the viewer. Press records where a drag starts; each Move with the button down measures
 * the step from the previous point, settles the axis constraint and applies the step to the
 * caller's rotation. The last step, drag point and radius stay stored, so that SpinStep can replay
 * them after the release. Drawing is left to the caller, through Move's result or the function
 * given to TurnToFace.
 */
#include "walk/window/preview_trackball.h"

#include <algorithm>
#include <cstdlib>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/rotation.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"

namespace {

constexpr Fixed kHalfPi = 102944;
constexpr Fixed kUnitRow = 16384 * 65536;  // 16384.0: 1.0 as a 2.14 value

// The axis-lock flags of a constraint; 0 keeps the rotation's own.
std::uint8_t LocksOf(std::uint8_t constraint) {
    switch (constraint) {
        case kPreviewHorizontal:
            return kTurnXFree;
        case kPreviewOutsideBall:
            return kTurnYFree;
        case kPreviewVertical:
            return kTurnZFree;
        default:
            return 0;
    }
}

std::int32_t RoundToWhole(Fixed a) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + 0x8000) >> 16);
}

}  // namespace

void PreviewTrackball::Press(std::int32_t h, std::int32_t v, std::int32_t flags) {
    constraint_ = kPreviewFree;
    flags_ = flags;
    start_ = last_ = IntPoint{h, v};
}

bool PreviewTrackball::Move(std::int32_t h, std::int32_t v, std::int32_t flags,
                            const IntPoint& centre, const IntPoint& viewOrigin,
                            FixedRotation* rotation) {
    flags_ = flags;
    radius_ = std::min(centre.h, centre.v);
    if (!(flags & 1)) {
        if (!spin_) return false;
        SpinStep(rotation);
        return true;
    }
    delta_ = IntPoint{h - last_.h, v - last_.v};
    dragPoint_ = IntPoint{h + viewOrigin.h, v + viewOrigin.v};
    if (!(flags & 4)) {
        constraint_ = kPreviewFree;
    } else if (constraint_ == kPreviewFree) {
        const std::int64_t dh = h - centre.h;
        const std::int64_t dv = centre.v - v;
        // With a radius of 50, a point 40 across and 40 up gives 2500 < 3200 and so lies outside
        // the ball.
        if (std::int64_t{radius_} * radius_ < dh * dh + dv * dv) {
            constraint_ = kPreviewOutsideBall;
        } else {
            const std::int32_t across = std::abs(h - start_.h);
            const std::int32_t down = std::abs(v - start_.v);
            // Equal distances leave the constraint free, so the next move chooses again. Once
            // chosen, it holds until a move without Shift or a new press.
            if (across > down) constraint_ = kPreviewHorizontal;
            if (down > across) constraint_ = kPreviewVertical;
        }
    }
    bool turned = false;
    if (delta_.h != 0 || delta_.v != 0) {
        // The constraint's locks apply to this one drag; the rotation's own are put back after it.
        const std::uint8_t own = rotation->AxisLocks();
        if (const std::uint8_t locks = LocksOf(constraint_)) rotation->SetAxisLocks(locks);
        rotation->TrackballDrag(dragPoint_.h, dragPoint_.v, delta_.h, delta_.v, radius_);
        rotation->SetAxisLocks(own);
        turned = true;
    }
    last_ = IntPoint{h, v};
    return turned;
}

void PreviewTrackball::SpinStep(FixedRotation* rotation) {
    if (damping_) {
        // 0xC000 / 0x10000 is three quarters. The result is stored back, so each step starts from
        // the last: 8 becomes 6, then 4, then 3.
        delta_.h = static_cast<std::int32_t>((std::int64_t{delta_.h} * 0xC000) >> 16);
        delta_.v = static_cast<std::int32_t>((std::int64_t{delta_.v} * 0xC000) >> 16);
    }
    rotation->TrackballDrag(dragPoint_.h, dragPoint_.v, delta_.h, delta_.v, radius_);
}

K_Surface* PreviewFaceSurface(K_ModelObject* object, std::int32_t index) {
    if (!object || index < 0) return nullptr;
    // The face is looked up first, so that a surface is asked for only where the polygon exists.
    return object->GetFace(index) ? object->GetSurface(index) : nullptr;
}

void TurnToFace(const K_Surface* surface, FixedRotation* rotation,
                const std::function<void()>& redraw) {
    if (!surface || !rotation) return;
    K_Transform turn;
    turn.Init();
    turn.RotateAbout(FixedVector3{0, -kHalfPi, 0}, FixedVector3{});
    if (const K_Transform* frame = surface->Frame()) turn.Append(*frame);
    // With a position left in, WorldToLocal would mix an offset into the axis directions taken
    // below.
    turn.SetPosition(FixedVector3{});
    // The face's own x and y axes become the first two rows, so that its normal (the third
    // row) comes to the projector's depth axis, facing the viewer.
    const FixedVector3 x = turn.WorldToLocal(FixedVector3{kUnitRow, 0, 0});
    const FixedVector3 y = turn.WorldToLocal(FixedVector3{0, kUnitRow, 0});
    const std::int32_t target[2][3] = {{RoundToWhole(x.x), RoundToWhole(x.y), RoundToWhole(x.z)},
                                       {RoundToWhole(y.x), RoundToWhole(y.y), RoundToWhole(y.z)}};
    FixedRotation current;
    current.CopyFrom(*rotation);
    // Blends from the copy, since each pass overwrites the rotation: an entry going from 0 to
    // 16384 is set to 4096, 8192, 12288 and 16384 before each squaring up.
    for (std::int32_t i = 1; i <= 4; ++i) {
        for (std::int32_t row = 0; row < 2; ++row)
            for (std::int32_t column = 0; column < 3; ++column)
                rotation->m[row][column] =
                    ((4 - i) * current.m[row][column] + i * target[row][column]) >> 2;
        rotation->Orthonormalize();
        if (redraw) redraw();
    }
    if (redraw) redraw();
}

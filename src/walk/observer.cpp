/*
 * Keeps a scene's eye placement in 16.16 beside the camera's whole-unit values, and records,
 * replays and stores placements. The setters save the previous placement, update the copy and pass
 * whole values to K_Camera; the move operations let the camera work first and copy its result back
 * in AfterMove. Recording appends that copy to the viewpoint list, which the jumps, the tours and
 * the stream code share. A read gathers its values aside and replaces the observer's state only
 * once the whole chunk has been accepted.
 */
#include "walk/observer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/alert.h"
#include "core/array.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/model_object.h"
#include "model/sound_list.h"

ObserverServices gObserverServices;

namespace {

// Six 32-bit values, 6 * 4 = 24. It has to change together with TransferPlacement, or ReadWrite
// would refuse good chunks.
constexpr std::int32_t kViewpointBytes = 24;

Fixed Pi() {
    return DoubleToFixed(3.141592653589793);
}

// Rounded half up to a whole unit.
std::int32_t WholePart(Fixed value) {
    // The sum is formed in 64 bits because adding half near the top of the range would overflow
    // 32. Halves go up on both sides of zero: 2.5 gives 3, -2.5 gives -2.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) + 0x8000) >> 16);
}

std::int32_t TransferTriple(K_Stream* stream, FixedVector3* triple) {
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < 3 && result == 0; ++i) {
        Fixed value = (*triple)[i];
        result = stream->ReadWriteValue(&value, kValueBig32);
        if (result == 0) (*triple)[i] = value;
    }
    return result;
}

// Position and orientation, the angles as radians on the stream.
std::int32_t TransferPlacement(K_Stream* stream, FixedVector3* position, FixedVector3* angles) {
    std::int32_t result = TransferTriple(stream, position);
    FixedVector3 radians;
    for (std::int32_t i = 0; i < 3; ++i)
        radians[i] = ObserverAngleToRadians((*angles)[i]);
    if (result == 0) result = TransferTriple(stream, &radians);
    // The angles change only after all six values have arrived. A write leaves them alone, so the
    // conversion's rounding cannot creep into them.
    if (result == 0 && !stream->IsWriting()) {
        for (std::int32_t i = 0; i < 3; ++i)
            (*angles)[i] = ObserverRadiansToAngle(radians[i]);
    }
    return result;
}

// The bytes a read may still take: to the end of the current chunk, never past the stream.
std::int64_t BytesLeft(K_Stream* stream) {
    const std::int64_t length = stream->Length();
    std::int64_t end = length;
    if (stream->ChunkLength() != -1) {
        // Widened before the addition so that start plus length cannot overflow. When the stream
        // ends inside the chunk its end counts instead, and the viewpoint count then disagrees.
        const std::int64_t chunkEnd =
            static_cast<std::int64_t>(stream->ChunkDataStart()) + stream->ChunkLength();
        end = chunkEnd < length ? chunkEnd : length;
    }
    return end - stream->Position();
}

void FreeViewpoints(K_Array* list) {
    if (!list) return;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        static_cast<K_Viewpoint*>(list->PointerAt(i))->Free();
    list->Destroy();
}

FixedVector3 Shifted(const std::int16_t values[3]) {
    return {values[0] * kFixedOne, values[1] * kFixedOne, values[2] * kFixedOne};
}

}  // namespace

// A full turn is 256 steps, so radians are angle * pi / 128: 64 steps give about 1.5708. The
// largest product, 255 * pi, is about 801 and fits 16.16.
Fixed ObserverAngleToRadians(Fixed angle) {
    return FixedDiv(FixedMul(angle, Pi()), 128 * kFixedOne);
}

// The round trip can be off by a small fraction of a step. SetAnglesFixed rounds that away for the
// observer; a viewpoint keeps the converted value.
Fixed ObserverRadiansToAngle(Fixed radians) {
    return FixedDiv(FixedMul(radians, 128 * kFixedOne), Pi());
}

// ---- K_Viewpoint ----------------------------------------------------------------------------

void K_Viewpoint::Init(const FixedVector3& position, const FixedVector3& angles) {
    position_ = position;
    angles_ = angles;
}

void K_Viewpoint::GetPlacement(FixedVector3* position, FixedVector3* angles) const {
    *position = position_;
    *angles = angles_;
}

void K_Viewpoint::CopyFrom(const K_Viewpoint& other) {
    position_ = other.position_;
    angles_ = other.angles_;
}

std::int32_t K_Viewpoint::ReadWrite(K_Stream* stream) {
    return TransferPlacement(stream, &position_, &angles_);
}

// ---- K_Observer: life and placement -----------------------------------------------------------

void K_Observer::Init(K_ModelHolder* holder) {
    owner_ = nullptr;
    K_Camera::Init(holder);
    recordMode_ = 0;
    currentIndex_ = 0;
    position_ = previousPosition_ = angles_ = previousAngles_ = FixedVector3{};
    // This may come back null; the viewpoint methods test for that and treat it as an empty list.
    viewpoints_ = NewArray(0, kPointerSize, 4);
    lastEntered_ = nullptr;
    SetLens(15, 35);
}

void K_Observer::Dispose() {
    ClearViewpoints();
    if (viewpoints_) viewpoints_->Destroy();
    viewpoints_ = nullptr;
    K_Camera::Dispose();
}

void K_Observer::SetPosition(std::int16_t x, std::int16_t y, std::int16_t z) {
    // Only the position is saved here, and only the angles in SetAngles; MoveToNoRecord calls both
    // and so ends with a matching previous pair.
    previousPosition_ = position_;
    position_ = {x * kFixedOne, y * kFixedOne, z * kFixedOne};
    K_Camera::SetPosition(x, y, z);
}

void K_Observer::SetPositionFixed(Fixed x, Fixed y, Fixed z) {
    SetPosition(static_cast<std::int16_t>(WholePart(x)), static_cast<std::int16_t>(WholePart(y)),
                static_cast<std::int16_t>(WholePart(z)));
}

void K_Observer::SetAngles(std::int32_t roll, std::int32_t pitch, std::int32_t yaw) {
    previousAngles_ = angles_;
    // The mask folds the copy into 0 to 255: 256 becomes 0 and -1 becomes 255. The camera is
    // handed the values unfolded.
    angles_ = {(roll & 0xFF) * kFixedOne, (pitch & 0xFF) * kFixedOne, (yaw & 0xFF) * kFixedOne};
    K_Camera::SetAngles(roll, pitch, yaw);
}

void K_Observer::SetAnglesFixed(Fixed roll, Fixed pitch, Fixed yaw) {
    SetAngles(WholePart(roll), WholePart(pitch), WholePart(yaw));
}

std::int32_t K_Observer::LevelView() {
    previousAngles_ = angles_;
    previousPosition_ = position_;
    const std::int32_t result = K_Camera::LevelView();
    angles_ = Shifted(Angles());
    return result;
}

// Writes the members directly, since the setters would replace the previous placement that the
// move has just saved.
void K_Observer::TakeCameraPlacement() {
    position_ = Shifted(Position());
    angles_ = Shifted(Angles());
}

// The copy is refreshed first because RecordViewpoint stores position_ and angles_, not the
// camera's own values.
void K_Observer::AfterMove() {
    TakeCameraPlacement();
    if (recordMode_) RecordViewpoint();
    PlayEntrySound();
}

void K_Observer::MoveBy(std::int32_t forward, std::int32_t side, std::int32_t up, std::int32_t turn,
                        std::int32_t tilt, std::int32_t roll) {
    previousPosition_ = position_;
    previousAngles_ = angles_;
    K_Camera::MoveBy(forward, side, up, turn, tilt, roll);
    AfterMove();
}

void K_Observer::MoveByWithCollision(std::int32_t forward, std::int32_t side, std::int32_t up,
                                     std::int32_t turn, std::int32_t tilt, std::int32_t roll) {
    previousPosition_ = position_;
    previousAngles_ = angles_;
    K_Camera::MoveByWithCollision(forward, side, up, turn, tilt, roll);
    AfterMove();
}

void K_Observer::MoveTo(const FixedVector3& position, const FixedVector3& angles) {
    // Recording follows the move, so the list receives the rounded placement and not the
    // arguments: an x of 2.5 is recorded as 3.0.
    MoveToNoRecord(position, angles);
    if (recordMode_) RecordViewpoint();
}

void K_Observer::MoveToNoRecord(const FixedVector3& position, const FixedVector3& angles) {
    SetPositionFixed(position.x, position.y, position.z);
    SetAnglesFixed(angles.x, angles.y, angles.z);
}

K_ModelObject* K_Observer::GetCurrentObject() const {
    return CurrentNode() ? CurrentNode()->object : nullptr;
}

void K_Observer::GetPlacement(FixedVector3* position, FixedVector3* radians) const {
    *position = position_;
    for (std::int32_t i = 0; i < 3; ++i)
        (*radians)[i] = FixedMul(angles_[i], 1609);
}

namespace {

constexpr double kStepsPerRadian = 128.0 / 3.14159265358979323846;
constexpr double kTargetDistance = 64.0;

// Clamped before the conversion because 16.16 cannot hold 32768: an eye at x 32760 looking along
// +x would aim at 32824, which becomes 32767.
Fixed HeldToFixed(double units) {
    return DoubleToFixed(std::clamp(units, -32767.0, 32767.0));
}

}  // namespace

void K_Observer::GetPositionAndTarget(FixedVector3* position, FixedVector3* target) const {
    *position = position_;
    // The eye looks along +y at yaw 0 and turns towards -x; pitch raises the view.
    const double yaw = FixedToDouble(angles_.z) / kStepsPerRadian;
    const double pitch = FixedToDouble(angles_.y) / kStepsPerRadian;
    // Splitting the distance into a level part and a rise keeps the target 64 units away at every
    // pitch, before clamping. At pitch 0 and yaw 64 the target is x - 64 with y unchanged.
    const double flat = kTargetDistance * std::cos(pitch);
    target->x = HeldToFixed(FixedToDouble(position_.x) - flat * std::sin(yaw));
    target->y = HeldToFixed(FixedToDouble(position_.y) + flat * std::cos(yaw));
    target->z = HeldToFixed(FixedToDouble(position_.z) + kTargetDistance * std::sin(pitch));
}

void K_Observer::SetPositionAndTarget(Fixed x, Fixed y, Fixed z, Fixed targetX, Fixed targetY,
                                      Fixed targetZ) {
    SetPositionFixed(x, y, z);
    const double dx = FixedToDouble(targetX) - FixedToDouble(x);
    const double dy = FixedToDouble(targetY) - FixedToDouble(y);
    const double dz = FixedToDouble(targetZ) - FixedToDouble(z);
    if (dx == 0 && dy == 0 && dz == 0) return;
    // The inverse of GetPositionAndTarget, hence the negated dx. A target straight towards -x
    // gives yaw 64; one towards +x gives -64, which SetAngles folds to 192.
    const double yaw = std::atan2(-dx, dy) * kStepsPerRadian;
    const double pitch = std::atan2(dz, std::hypot(dx, dy)) * kStepsPerRadian;
    SetAnglesFixed(0, DoubleToFixed(pitch), DoubleToFixed(yaw));
}

void K_Observer::GetPlacementRaw(FixedVector3* position, FixedVector3* angles) const {
    *position = position_;
    *angles = angles_;
}

void K_Observer::PreviousPlacement(FixedVector3* position, FixedVector3* angles) const {
    *position = previousPosition_;
    *angles = previousAngles_;
}

// ---- viewpoints ------------------------------------------------------------------------------

std::int32_t K_Observer::SetRecordMode(std::int32_t mode, std::int32_t clear) {
    recordMode_ = static_cast<std::int16_t>(mode);
    if (clear == 1) ClearViewpoints();
    return mode;
}

void K_Observer::RecordViewpoint() {
    // One entry more would not fit the chunk's 16-bit count. toldTourFull_ keeps further moves
    // from raising the alert again until ClearViewpoints resets it.
    if (ViewpointCount() >= kMostViewpoints) {
        if (!toldTourFull_) {
            toldTourFull_ = true;
            ShowAlert(
                "The tour holds the most viewpoints a document can keep (65,535): recording "
                "has stopped there.");
        }
        return;
    }
    auto* viewpoint = new (std::nothrow) K_Viewpoint;
    if (!viewpoint) return;
    viewpoint->Init(position_, angles_);
    // The list owns the viewpoint only once the append succeeds; otherwise it is freed here and
    // that placement goes unrecorded.
    if (!viewpoints_ || viewpoints_->AppendPointer(viewpoint) < 0) viewpoint->Free();
}

void K_Observer::ClearViewpoints() {
    for (std::int32_t i = 0; i < ViewpointCount(); ++i)
        ViewpointAt(i)->Free();
    // The emptied array is kept for reuse. currentIndex_ is not reset, so CycleViewpoints and
    // StepTour compare it with the count before using it.
    if (viewpoints_) viewpoints_->SetCount(0);
    toldTourFull_ = false;
}

std::int32_t K_Observer::ViewpointCount() const {
    return viewpoints_ ? viewpoints_->Count() : 0;
}

K_Viewpoint* K_Observer::ViewpointAt(std::int32_t index) const {
    return viewpoints_ ? static_cast<K_Viewpoint*>(viewpoints_->PointerAt(index)) : nullptr;
}

void K_Observer::CopyViewpoints(K_Array* target, std::int32_t first, std::int32_t last) const {
    const std::int32_t count = ViewpointCount();
    if (!target || count == 0) return;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, 0, count - 1);
    const std::int32_t step = last < first ? -1 : 1;
    // The end test follows the copy because last is included in either direction. With 5
    // viewpoints, first 7 and last 2 become 4 and 2, and copies of 4, 3, 2 are appended.
    for (std::int32_t i = first;; i += step) {
        auto* copy = new (std::nothrow) K_Viewpoint;
        if (!copy) return;
        copy->CopyFrom(*ViewpointAt(i));
        if (target->AppendPointer(copy) < 0) {
            copy->Free();
            return;
        }
        if (i == last) return;
    }
}

std::int32_t K_Observer::GoToViewpoint(std::int32_t n) {
    const std::int32_t count = ViewpointCount();
    std::int32_t answer = 1;
    if (count > 0) {
        const std::int32_t index = std::clamp(n, 0, count - 1);
        answer = index == n ? 0 : 1;
        ShowViewpoint(index);
        if (recordMode_) RecordViewpoint();
    }
    if (answer && gObserverServices.alert) gObserverServices.alert(1);
    return answer;
}

std::int32_t K_Observer::CycleViewpoints() {
    if (ViewpointCount() == 0) return 0;
    viewpoints_->Lock();
    if (currentIndex_ >= ViewpointCount()) currentIndex_ = 0;
    bool stopped = false;
    while (!stopped) {
        for (std::int32_t i = currentIndex_; i < ViewpointCount(); ++i) {
            currentIndex_ = i;
            FixedVector3 position;
            FixedVector3 angles;
            ViewpointAt(i)->GetPlacement(&position, &angles);
            MoveTo(position, angles);
            if (gObserverServices.moved) gObserverServices.moved(owner_);
            // Input is polled after each viewpoint is shown. A waiting key release is taken and
            // the tour goes on; any other press ends it, and currentIndex_ stays here for the next
            // call to resume from.
            const bool pressed = gObserverServices.pressWaits && gObserverServices.pressWaits();
            if (pressed &&
                !(gObserverServices.takeKeyRelease && gObserverServices.takeKeyRelease())) {
                stopped = true;
                break;
            }
        }
        if (!stopped) currentIndex_ = 0;
        // Without a way to ask for input the tour could never stop: one pass.
        if (!gObserverServices.pressWaits) stopped = true;
    }
    viewpoints_->Unlock();
    return 1;
}

// Expects an index inside the list, which both callers ensure. The exact angles must follow
// MoveToNoRecord, because that call sets them rounded to whole steps.
void K_Observer::ShowViewpoint(std::int32_t index) {
    currentIndex_ = index;
    FixedVector3 position;
    FixedVector3 angles;
    ViewpointAt(index)->GetPlacement(&position, &angles);
    MoveToNoRecord(position, angles);
    SetAnglesExact(angles.x, angles.y, angles.z);
}

std::int32_t K_Observer::StepTour(std::int32_t steps) {
    const std::int32_t last = ViewpointCount() - 1;
    if (currentIndex_ >= last || steps < 1) return 0;
    // Comparing with the distance left avoids an overflowing sum. From index 2 with last 5, 2
    // steps lead to 4 and 10 steps to 5.
    ShowViewpoint(steps < last - currentIndex_ ? currentIndex_ + steps : last);
    return 1;
}

void K_Observer::OrbitStep(std::int32_t degrees, double distance, const FixedVector3& centre) {
    // The division drops the fraction: 10 degrees are 2560 / 360 = 7 steps, and 1 degree gives
    // none.
    const std::int32_t step = degrees * 256 / 360;
    // The remainder by 255, not 256: the orbit skips one step per turn.
    const std::int32_t yaw = (Angles()[2] + step) % 255;
    const float pi = 3.14159265f;
    // The added three quarters of a turn makes the eye face the centre: at yaw 0 the cosine is 0
    // and the sine -1, so it stands at centre y - distance and looks along +y.
    const float a = static_cast<float>(yaw) * 2 * pi / 256 + 6 * pi / 4;
    const auto x = static_cast<std::int32_t>(std::cos(a) * distance + FixedToDouble(centre.x));
    const auto y = static_cast<std::int32_t>(std::sin(a) * distance + FixedToDouble(centre.y));
    SetPosition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), Position()[2]);
    SetAngles(Angles()[0], Angles()[1], yaw);
    if (recordMode_) RecordViewpoint();
}

void K_Observer::PlayEntrySound() {
    WalkNode* node = CurrentNode();
    // Moves within the last node entered stay silent. Being in no node leaves lastEntered_ alone,
    // so coming back into the same node is silent too.
    if (!node || node == lastEntered_) return;
    if (gSoundList) gSoundList->StopAll();
    lastEntered_ = node;
    PlayWalkNodeSound(node, 1);
}

// ---- the 'KPRF' chunk ------------------------------------------------------------------------

std::int32_t K_Observer::ReadWrite(K_Stream* stream) {
    std::int16_t version = 1;
    std::int32_t result = stream->ReadWriteValue(&version, kValueBig16);
    if (result != 0) return result;
    if (!stream->IsWriting() && version > 1) return 0;

    // Locals take the stream's values, so a read that fails further on has not touched the
    // members.
    FixedVector3 position = position_;
    FixedVector3 angles = angles_;
    result = TransferPlacement(stream, &position, &angles);
    std::int16_t focal = Focal();
    std::int16_t film = Film();
    if (result == 0) result = stream->ReadWriteValue(&focal, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&film, kValueBig16);
    // The count is 16 bits wide: a list past it cannot be written whole.
    if (stream->IsWriting() && ViewpointCount() > kMostViewpoints) return kResultFailed;
    auto count = static_cast<std::uint16_t>(ViewpointCount());
    if (result == 0) result = stream->ReadWriteValue(&count, kValueBig16);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < count && result == 0; ++i)
            result = ViewpointAt(i)->ReadWrite(stream);
        return result;
    }
    // The count is checked against what the chunk holds before anything is made of it: a
    // count that wrapped, or a chunk cut short, does not agree with the chunk's length.
    if (std::int64_t{count} * kViewpointBytes != BytesLeft(stream)) return kResultFailed;
    // The new viewpoints gather in their own list, and the old one survives until all have been
    // read.
    K_Array* read = NewArray(0, kPointerSize, 4);
    if (!read) return kResultNoMemory;
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        auto* viewpoint = new (std::nothrow) K_Viewpoint;
        if (!viewpoint) {
            result = kResultNoMemory;
            break;
        }
        viewpoint->InitDefault();
        result = viewpoint->ReadWrite(stream);
        // Until the append succeeds the viewpoint belongs to this loop and is freed here on
        // failure. FreeViewpoints below then frees only those in the list, so none is freed twice.
        if (result == 0 && read->AppendPointer(viewpoint) < 0) result = kResultNoMemory;
        if (result != 0) viewpoint->Free();
    }
    if (result != 0) {
        FreeViewpoints(read);
        return result;
    }
    // No failure is returned from here on. The setters round the placement and keep the one before
    // the read as the previous.
    SetPositionFixed(position.x, position.y, position.z);
    SetAnglesFixed(angles.x, angles.y, angles.z);
    SetLens(focal, film);
    // The old viewpoints are freed while their array still lists them.
    ClearViewpoints();
    if (viewpoints_) viewpoints_->Destroy();
    viewpoints_ = read;
    currentIndex_ = 0;
    return 0;
}

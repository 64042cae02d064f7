#include "walk/observer.h"

#include <new>

#include "core/array.h"
#include "core/stream.h"

namespace {

Fixed Pi() {
    return DoubleToFixed(3.141592653589793);
}

// Rounded half up to a whole 16.16 value.
std::int16_t WholePart(Fixed value) {
    return static_cast<std::int16_t>((static_cast<std::int64_t>(value) + 0x8000) >> 16);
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
    if (result == 0 && !stream->IsWriting()) {
        for (std::int32_t i = 0; i < 3; ++i)
            (*angles)[i] = ObserverRadiansToAngle(radians[i]);
    }
    return result;
}

}  // namespace

Fixed ObserverAngleToRadians(Fixed angle) {
    return FixedDiv(FixedMul(angle, Pi()), 128 * kFixedOne);
}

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

// ---- K_Observer -----------------------------------------------------------------------------

void K_Observer::Init(K_ModelHolder* holder) {
    K_Camera::Init(holder);
    owner_ = nullptr;
    recordMode_ = 0;
    currentIndex_ = 0;
    position_ = previousPosition_ = angles_ = previousAngles_ = FixedVector3{};
    viewpoints_ = NewArray(0, kPointerSize, 4);
    SetLens(15, 35);
}

void K_Observer::Dispose() {
    ClearViewpoints();
    if (viewpoints_) viewpoints_->Destroy();
    viewpoints_ = nullptr;
    K_Camera::Dispose();
}

void K_Observer::SetPositionFixed(const FixedVector3& position) {
    const std::int16_t x = WholePart(position.x);
    const std::int16_t y = WholePart(position.y);
    const std::int16_t z = WholePart(position.z);
    previousPosition_ = position_;
    position_ = {x * kFixedOne, y * kFixedOne, z * kFixedOne};
    K_Camera::SetPosition(x, y, z);
}

void K_Observer::SetAnglesFixed(const FixedVector3& angles) {
    previousAngles_ = angles_;
    for (std::int32_t i = 0; i < 3; ++i)
        angles_[i] = WholePart(angles[i]) * kFixedOne;
}

void K_Observer::Place(const FixedVector3& position, const FixedVector3& angles, bool record) {
    SetPositionFixed(position);
    SetAnglesFixed(angles);
    if (record && recordMode_) RecordViewpoint();
}

void K_Observer::MoveTo(const FixedVector3& position, const FixedVector3& angles) {
    Place(position, angles, true);
}

void K_Observer::MoveToNoRecord(const FixedVector3& position, const FixedVector3& angles) {
    Place(position, angles, false);
}

void K_Observer::GetPlacement(FixedVector3* position, FixedVector3* radians) const {
    *position = position_;
    for (std::int32_t i = 0; i < 3; ++i)
        (*radians)[i] = FixedMul(angles_[i], 1609);
}

void K_Observer::GetPlacementRaw(FixedVector3* position, FixedVector3* angles) const {
    *position = position_;
    *angles = angles_;
}

void K_Observer::PreviousPlacement(FixedVector3* position, FixedVector3* angles) const {
    *position = previousPosition_;
    *angles = previousAngles_;
}

void K_Observer::SetLens(std::int16_t focal, std::int16_t film) {
    focal_ = focal;
    film_ = film;
}

std::int32_t K_Observer::SetRecordMode(std::int32_t mode, std::int32_t clear) {
    recordMode_ = static_cast<std::int16_t>(mode);
    if (clear == 1) ClearViewpoints();
    return mode;
}

void K_Observer::RecordViewpoint() {
    auto* viewpoint = new (std::nothrow) K_Viewpoint;
    if (!viewpoint) return;
    viewpoint->Init(position_, angles_);
    if (!viewpoints_ || viewpoints_->AppendPointer(viewpoint) < 0) viewpoint->Free();
}

void K_Observer::ClearViewpoints() {
    for (std::int32_t i = 0; i < ViewpointCount(); ++i)
        ViewpointAt(i)->Free();
    if (viewpoints_) viewpoints_->SetCount(0);
}

std::int32_t K_Observer::ViewpointCount() const {
    return viewpoints_ ? viewpoints_->Count() : 0;
}

K_Viewpoint* K_Observer::ViewpointAt(std::int32_t index) const {
    return viewpoints_ ? static_cast<K_Viewpoint*>(viewpoints_->PointerAt(index)) : nullptr;
}

std::int32_t K_Observer::GoToViewpoint(std::int32_t n) {
    const std::int32_t count = ViewpointCount();
    if (count == 0) return 1;
    const std::int32_t index = n < 0 ? 0 : n >= count ? count - 1 : n;
    currentIndex_ = static_cast<std::int16_t>(index);
    FixedVector3 position;
    FixedVector3 angles;
    ViewpointAt(index)->GetPlacement(&position, &angles);
    MoveTo(position, angles);
    return index == n ? 0 : 1;
}

std::int32_t K_Observer::ReadWrite(K_Stream* stream) {
    std::int16_t version = 1;
    std::int32_t result = stream->ReadWriteValue(&version, kValueBig16);
    if (result != 0) return result;
    if (!stream->IsWriting() && version > 1) return 0;

    FixedVector3 position = position_;
    FixedVector3 angles = angles_;
    result = TransferPlacement(stream, &position, &angles);
    std::int16_t focal = focal_;
    std::int16_t film = film_;
    if (result == 0) result = stream->ReadWriteValue(&focal, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&film, kValueBig16);
    std::uint16_t count = static_cast<std::uint16_t>(ViewpointCount());
    if (result == 0) result = stream->ReadWriteValue(&count, kValueBig16);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < count && result == 0; ++i) {
            result = ViewpointAt(i)->ReadWrite(stream);
        }
        return result;
    }
    SetPositionFixed(position);
    SetAnglesFixed(angles);
    SetLens(focal, film);
    ClearViewpoints();
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        auto* viewpoint = new (std::nothrow) K_Viewpoint;
        if (!viewpoint) return -3;
        viewpoint->InitDefault();
        result = viewpoint->ReadWrite(stream);
        if (result == 0 && (!viewpoints_ || viewpoints_->AppendPointer(viewpoint) < 0)) result = -3;
        if (result != 0) viewpoint->Free();
    }
    return result;
}

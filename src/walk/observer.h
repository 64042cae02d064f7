// K_Observer: the camera a scene host keeps for its walk views.  Beside the camera's whole-unit
// eye it keeps the placement as 16.16 values (angles in 1/256 turn) with the previous placement,
// the lens, a list of saved viewpoints and the record mode, and travels in the document's 'KPRF'
// chunk.  So far the part the scene host needs: placement, lens, viewpoints to go to, and the
// transfer; moving with collision, tours, orbiting and entry sounds come with the walk view.
// K_Viewpoint: one saved placement.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "walk/camera.h"

class K_Array;
class K_ModelHolder;
class K_Stream;

class K_Viewpoint : public K_Object {
public:
    void Init(const FixedVector3& position, const FixedVector3& angles);
    void InitDefault() { Init(FixedVector3{}, FixedVector3{}); }
    void GetPlacement(FixedVector3* position, FixedVector3* angles) const;
    void CopyFrom(const K_Viewpoint& other);
    // Position (three 16.16 values) and orientation (roll, pitch, yaw in radians as 16.16).
    std::int32_t ReadWrite(K_Stream* stream) override;
    void Free() { delete this; }

private:
    FixedVector3 position_;
    FixedVector3 angles_;  // 1/256 turn, 16.16
};

class K_Observer : public K_Camera {
public:
    // At the origin, angles 0, no viewpoints, record mode off, lens 15 on film 35.
    void Init(K_ModelHolder* holder);
    // Frees the viewpoints, then the observer.
    void Dispose();
    // The controller told when the observer moves during a tour; not owned.
    void SetOwner(K_Object* owner) { owner_ = owner; }
    K_Object* Owner() const { return owner_; }

    // Each value rounded half up to a whole unit or angle step; recorded in record mode.
    void MoveTo(const FixedVector3& position, const FixedVector3& angles);
    void MoveToNoRecord(const FixedVector3& position, const FixedVector3& angles);
    // The position, and the angles in radians (16.16).
    void GetPlacement(FixedVector3* position, FixedVector3* radians) const;
    // The position, and the angles in 1/256 turn (16.16).
    void GetPlacementRaw(FixedVector3* position, FixedVector3* angles) const;
    void PreviousPlacement(FixedVector3* position, FixedVector3* angles) const;

    // The lens: focal length and film width in millimetres.
    void SetLens(std::int16_t focal, std::int16_t film);
    std::int16_t LensFocal() const { return focal_; }
    std::int16_t LensFilm() const { return film_; }

    // Stores the record mode; clear 1 empties the viewpoints.  The mode.
    std::int32_t SetRecordMode(std::int32_t mode, std::int32_t clear);
    std::int32_t RecordMode() const { return recordMode_; }
    void RecordViewpoint();
    void ClearViewpoints();
    std::int32_t ViewpointCount() const;
    K_Viewpoint* ViewpointAt(std::int32_t index) const;
    // Moves to viewpoint n clamped into the list: 0, or 1 when the list is empty or n had to be
    // clamped.
    std::int32_t GoToViewpoint(std::int32_t n);
    std::int32_t CurrentViewpointIndex() const { return currentIndex_; }

    // The 'KPRF' data: version 1, position, radians, focal, film, the viewpoints.  Reading a
    // newer version changes nothing.  0 or the stream's result.
    std::int32_t ReadWrite(K_Stream* stream) override;

private:
    void SetPositionFixed(const FixedVector3& position);
    void SetAnglesFixed(const FixedVector3& angles);
    void Place(const FixedVector3& position, const FixedVector3& angles, bool record);

    K_Object* owner_ = nullptr;
    K_Array* viewpoints_ = nullptr;  // owned K_Viewpoint pointers
    FixedVector3 position_;
    FixedVector3 previousPosition_;
    FixedVector3 angles_;
    FixedVector3 previousAngles_;
    std::int16_t recordMode_ = 0;
    std::int16_t currentIndex_ = 0;
    std::int16_t focal_ = 0;
    std::int16_t film_ = 0;
};

// Radians (16.16) of an angle in 1/256 turn (16.16), as the 'KPRF' chunk stores them, and back.
Fixed ObserverAngleToRadians(Fixed angle);
Fixed ObserverRadiansToAngle(Fixed radians);

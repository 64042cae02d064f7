// K_Observer: the camera a scene host keeps for its walk views.  Beside the camera's whole-unit
// eye it keeps the placement as 16.16 values (angles in 1/256 turn) with the previous placement,
// a list of saved viewpoints, the index of the current one, and a record mode in which every
// move appends a viewpoint (a recorded path that a tour plays back).  It travels in the
// document's 'KPRF' chunk.  Placements through the observer land on whole units and whole angle
// steps: its 16.16 values are the camera's 16-bit values shifted left by 16.
// K_Viewpoint: one saved placement.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "walk/camera.h"

class K_Array;
class K_ModelHolder;
class K_ModelObject;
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

// What a tour and a viewpoint jump ask of the program around them: telling the owner that the
// observer moved (so the views redraw), whether a key or mouse press waits, taking a waiting
// key release off the queue, and the alert sound.  Null entries do nothing (no input waits).
struct ObserverServices {
    void (*moved)(K_Object* owner) = nullptr;
    std::int32_t (*pressWaits)() = nullptr;
    std::int32_t (*takeKeyRelease)() = nullptr;
    void (*alert)(std::int32_t kind) = nullptr;
};
extern ObserverServices gObserverServices;

// The most viewpoints a recorded tour may hold: the document keeps their count in 16 bits.
inline constexpr std::int32_t kMostViewpoints = 0xFFFF;
// The most bytes of the observer's chunk: its version, placement, lens and count, then the
// viewpoints of 24 bytes each.
inline constexpr std::int64_t kMostObserverChunkBytes = 32 + std::int64_t{kMostViewpoints} * 24;

class K_Observer : public K_Camera {
public:
    // At the origin, angles 0, no viewpoints, record mode off, lens 15 on film 35.
    void Init(K_ModelHolder* holder) override;
    // Frees the viewpoints, then the observer.
    void Dispose() override;
    // The camera's placement operations, each keeping the 16.16 copy and the previous
    // placement; the moves record a viewpoint in record mode and play the entry sound.
    void SetPosition(std::int16_t x, std::int16_t y, std::int16_t z) override;
    void SetPositionFixed(Fixed x, Fixed y, Fixed z) override;
    void SetAngles(std::int32_t roll, std::int32_t pitch, std::int32_t yaw) override;
    std::int32_t LevelView() override;
    void MoveBy(std::int32_t forward, std::int32_t side, std::int32_t up, std::int32_t turn,
                std::int32_t tilt, std::int32_t roll) override;
    void MoveByWithCollision(std::int32_t forward, std::int32_t side, std::int32_t up,
                             std::int32_t turn, std::int32_t tilt, std::int32_t roll) override;

    // The controller told when the observer moves during a tour; not owned.
    void SetOwner(K_Object* owner) { owner_ = owner; }
    K_Object* Owner() const { return owner_; }
    // The model object of the node that holds the eye, or null.
    K_ModelObject* GetCurrentObject() const;

    // Each value rounded half up to a whole unit or angle step; recorded in record mode.
    void MoveTo(const FixedVector3& position, const FixedVector3& angles);
    void MoveToNoRecord(const FixedVector3& position, const FixedVector3& angles);
    // Rounds each angle half up to a whole step, then SetAngles.
    void SetAnglesFixed(Fixed roll, Fixed pitch, Fixed yaw);
    // The walk view's hop: SetPosition through the virtual slot.
    void CallSetPosition(std::int16_t x, std::int16_t y, std::int16_t z) { SetPosition(x, y, z); }
    // The position, and the angles in radians (16.16).
    void GetPlacement(FixedVector3* position, FixedVector3* radians) const;
    // The position, and the angles in 1/256 turn (16.16).
    void GetPlacementRaw(FixedVector3* position, FixedVector3* angles) const;
    void PreviousPlacement(FixedVector3* position, FixedVector3* angles) const;
    // The position and a point the eye looks at, 64 units ahead (held to the 16.16 range).
    void GetPositionAndTarget(FixedVector3* position, FixedVector3* target) const;
    // Places the eye at the position (through the virtual placement) and turns it, level, to
    // look at the target; a target at the position keeps the angles.  Not recorded.
    void SetPositionAndTarget(Fixed x, Fixed y, Fixed z, Fixed targetX, Fixed targetY,
                              Fixed targetZ);

    // The lens: focal length and film width.
    void SetLens(std::int16_t focal, std::int16_t film) { K_Camera::SetLens(focal, film); }
    std::int16_t LensFocal() const { return Focal(); }
    std::int16_t LensFilm() const { return Film(); }

    // Stores the record mode; clear 1 empties the viewpoints.  The mode.
    std::int32_t SetRecordMode(std::int32_t mode, std::int32_t clear);
    std::int32_t RecordMode() const { return recordMode_; }
    // Appends the placement as a viewpoint.  A tour already holding kMostViewpoints takes no
    // more: the first refusal after the viewpoints were cleared says so in an alert.
    void RecordViewpoint();
    void ClearViewpoints();
    std::int32_t ViewpointCount() const;
    K_Viewpoint* ViewpointAt(std::int32_t index) const;
    // Appends to `target` copies of the viewpoints from `first` to `last` (both clamped into the
    // list), in reverse order when last < first.
    void CopyViewpoints(K_Array* target, std::int32_t first, std::int32_t last) const;
    // Moves to viewpoint n clamped into the list, shown with exact sines: 0, or 1 after the
    // alert sound when the list is empty or n had to be clamped.
    std::int32_t GoToViewpoint(std::int32_t n);
    std::int32_t CurrentViewpointIndex() const { return currentIndex_; }
    std::int32_t GetCurrentViewpointIndex() const { return currentIndex_; }
    // The tour: every viewpoint in turn, over and over, telling the owner after each, until a
    // key or mouse press waits (a waiting key release is taken and the tour goes on); one pass
    // when nothing can tell.  0 for an empty list, else 1.
    std::int32_t CycleViewpoints();
    // A tour taken a few steps at a time (the walk window's play, paced by the clock): the
    // viewpoint `steps` after the current one, or the last, shown as GoToViewpoint shows it but
    // never recorded.  1, or 0 with nothing moved when the current viewpoint is the last (or
    // there is none).
    std::int32_t StepTour(std::int32_t steps = 1);
    // One orbit step of `degrees` around the vertical axis through `centre` at `distance`.
    void OrbitStep(std::int32_t degrees, double distance, const FixedVector3& centre);
    // Plays the entry sound of the node that holds the eye, once per node entered.
    void PlayEntrySound();

    // The 'KPRF' data: version 1, position, radians, focal, film, the viewpoints.  Reading a
    // newer version changes nothing (0); a chunk whose length disagrees with its viewpoint
    // count, or a damaged one, fails and leaves the observer as it was.  Writing more than
    // kMostViewpoints fails rather than wrap the count.  0 or the failure.
    std::int32_t ReadWrite(K_Stream* stream) override;

private:
    // Viewpoint `index` (in the list) becomes the current one, shown with exact sines.
    void ShowViewpoint(std::int32_t index);
    // After the camera moved: the 16.16 copy from the camera's values.
    void TakeCameraPlacement();
    void AfterMove();

    K_Object* owner_ = nullptr;
    K_Array* viewpoints_ = nullptr;  // owned K_Viewpoint pointers
    FixedVector3 position_;
    FixedVector3 previousPosition_;
    FixedVector3 angles_;
    FixedVector3 previousAngles_;
    std::int16_t recordMode_ = 0;
    bool toldTourFull_ = false;
    std::int32_t currentIndex_ = 0;
    WalkNode* lastEntered_ = nullptr;
};

// Radians (16.16) of an angle in 1/256 turn (16.16), as the 'KPRF' chunk stores them, and back.
Fixed ObserverAngleToRadians(Fixed angle);
Fixed ObserverRadiansToAngle(Fixed radians);

/*
 * Keeps one zeroed block of camera points and installs WalkHitRecordIsClear as the hit-record
 * check; CameraPointBuffer gives null until AllocWalkWorkArrays succeeds.
 */
#include "walk/camera_buffers.h"

#include "core/memory.h"
#include "core/result.h"
#include "draw/hit_test.h"
#include "walk/camera.h"

namespace {

std::int32_t* gCameraPoints = nullptr;

}  // namespace

std::int32_t AllocWalkWorkArrays() {
    // Set before the early return, so repeated calls install it too.
    gHitRecordIsClear = WalkHitRecordIsClear;
    if (gCameraPoints) return 0;
    gCameraPoints =
        static_cast<std::int32_t*>(AllocateZeroed(kCameraBufferPoints * 2 * sizeof(std::int32_t)));
    return gCameraPoints ? 0 : kResultNoMemory;
}

void FreeWalkWorkArrays() {
    FreeBlock(gCameraPoints);
    gCameraPoints = nullptr;
}

std::int32_t* CameraPointBuffer() {
    return gCameraPoints;
}

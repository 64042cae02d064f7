// The walk camera's work buffers: the projected points of one polygon as the camera clips and
// draws it, made at start-up and freed at shutdown.  Portable.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kCameraBufferPoints = 1024;

// Makes the buffers (nothing when they exist): 0, or -3 without memory.
std::int32_t AllocWalkWorkArrays();
// Frees them; safe to call more than once.
void FreeWalkWorkArrays();
// The point buffer (kCameraBufferPoints pairs of 32-bit values), or null before start-up.
std::int32_t* CameraPointBuffer();

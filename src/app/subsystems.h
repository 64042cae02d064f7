// Start-up and shutdown of the program's subsystems.  So far: the sound list, the rasteriser
// (its procedure sets, dither tables and work buffers) and the undo stack.
#pragma once

#include <cstdint>

// Makes gSoundList, starts the rasteriser and makes the empty undo stack.  0, or -3 when memory
// runs out (nothing is left half made).
std::int32_t StartSubsystems();
// Destroys what StartSubsystems made; safe to call more than once.
void StopSubsystems();

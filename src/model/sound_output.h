// Sound files as the world model sees the operating system: whether a file opens, playing it
// asynchronously and stopping it.  Portable: Windows plays through WINMM; the headless build
// records what it was asked to do.
#pragma once

#include <cstdint>

// 1 when the file at `path` can be opened for reading (it is closed again at once), else 0.
std::int32_t SoundFileOpens(const char* path);

// Starts playing the ".wav" file at `path` without waiting, over and over when `loop` is not 0;
// never falls back to a default sound.  Non-zero when playing started.
std::int32_t PlaySoundFile(const char* path, std::int32_t loop);

// Stops whatever sound is playing.
void StopSoundPlayback();

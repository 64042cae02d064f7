// What the headless sound output recorded, and the files it treats as openable, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HeadlessSoundEvent {
    std::string path;  // empty for a stop
    std::int32_t loop = 0;
};

// Every play and stop since the last reset, in order.
const std::vector<HeadlessSoundEvent>& HeadlessSoundEvents();
// Paths that SoundFileOpens answers 1 for (no others do), and every path it was asked about.
void HeadlessSoundAddOpenableFile(const char* path);
const std::vector<std::string>& HeadlessSoundOpenedPaths();
// Forgets events, asked paths and openable files.
void ResetHeadlessSound();

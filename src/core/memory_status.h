// The machine's memory figures as the information bar's gauge and the about box read them, and
// the program's low-memory level.  The figures are a platform service: memory_status_win32.cpp
// asks the system (GlobalMemoryStatusEx), memory_status_headless.cpp answers fixed figures; a
// test may script the figures in either build.  All figures are 64-bit byte counts, so that
// machines with more than 2 GB neither overflow nor leave the gauge's 0 to 100.
#pragma once

#include <cstdint>

// What the system reports, in bytes.
struct MemoryFigures {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availablePageFile = 0;
};

// The platform's figures (memory_status_win32.cpp, memory_status_headless.cpp); false when the
// system does not answer (the figures are then 0).
bool PlatformMemoryFigures(MemoryFigures* out);

// Available physical memory plus the available paging-file space, and the total physical memory
// plus the paging file's total size; the scripted figures while a test set them.
std::uint64_t AvailableMemory();
std::uint64_t TotalMemory();
// Tests: AvailableMemory and TotalMemory answer these figures until the script is cleared.
void ScriptMemoryFigures(std::uint64_t available, std::uint64_t total);
void ClearScriptedMemoryFigures();

// The free share in percent, available / (total / 100 + 1), held to 0..100.
std::int32_t FreeMemoryPercent(std::uint64_t available, std::uint64_t total);

// The low-memory level: 0 none, 1 low, 2 very low.  0 at start; nothing in the program raises
// it, but long operations and the dialogs test it.
std::int32_t LowMemoryLevel();
void SetLowMemoryLevel(std::int32_t level);

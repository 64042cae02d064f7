// The memory guard of the shell: the low-memory check switch set around large allocations, the
// emergency reserve, the handler the message loop runs while the low-memory level is raised and
// the warnings it gives, and the empty hooks around the program's run.  Nothing in the program
// raises the level (core/memory_status.h), so the handler and its warnings never run in use.
// Portable.
#pragma once

#include <cstdint>

inline constexpr const char* kLowMemoryWarning =
    "You are low on memory! Insufficient memory for some operations.";
inline constexpr const char* kVeryLowMemoryWarning =
    "Low memory condition. Please save and exit NOW!";
inline constexpr const char* kCriticalMemoryWarning =
    "Memory is critically short. This session will now terminate!";
// A warning of one level is given again only after this many sixteenth ticks (288 seconds).
inline constexpr std::uint32_t kLowMemoryWarningInterval = 18000;

// The guard's probe: reports nothing (0).
std::int32_t CheckLowMemory();
// Stores the check switch (0 or 1); only HandleLowMemory reads it.
void SetLowMemoryCheck(std::int32_t on);
std::int32_t LowMemoryCheck();
// Allocates the 8000-byte emergency block and a zero-filled reserve of `size` bytes.
void SetUpMemoryReserve(std::uint32_t size);
// Frees the emergency block and the reserve.
void ReleaseMemoryReserve();
// Renews the reserve when it was spent and memory is back, then checks and warns.
void HandleLowMemory();
// The warning of a level: level 1 and level 2 each at most once per interval, and none when the
// level is that of the last call or above 2; below 0, the progress window closes, the critical
// warning shows and the process ends.
void WarnLowMemory(std::int32_t level);
// Forgets the warnings given (tests).
void ResetLowMemoryWarnings();

// The empty hooks: one for the guard, two around WinMain's run.
void LowMemoryHookNoOp();
void BeforeRunHook();
void AfterRunHook();

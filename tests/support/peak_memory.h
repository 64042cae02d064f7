// The most memory this process has held in RAM so far (its peak working set on Windows, its
// largest resident size elsewhere), for tests that bound what a read may cost.  Gives -1 where
// the system does not say, so that a check never takes a failed read for a small figure.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
// Must follow windows.h.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

inline std::int64_t PeakMemoryBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<std::int64_t>(counters.PeakWorkingSetSize);
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
#endif
}

#include <windows.h>

#include <cstdint>
#include <limits>

#include "app/total_memory.h"

std::int32_t TotalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    // ullTotalPageFile is the commit limit: physical memory plus the paging file.
    const std::uint64_t total = status.ullTotalPageFile;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(total > kMax ? kMax : total);
}

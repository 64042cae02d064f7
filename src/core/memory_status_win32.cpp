/*
 * Copies the system's physical and paging-file figures into the program's record.
 */
#include <windows.h>

#include "core/memory_status.h"

bool PlatformMemoryFigures(MemoryFigures* out) {
    *out = MemoryFigures{};
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is set beforehand.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return false;
    out->totalPhysical = status.ullTotalPhys;
    out->availablePhysical = status.ullAvailPhys;
    out->totalPageFile = status.ullTotalPageFile;
    out->availablePageFile = status.ullAvailPageFile;
    return true;
}

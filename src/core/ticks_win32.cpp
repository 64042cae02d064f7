// The tick count on Windows: the system's milliseconds since start.
#include <windows.h>

#include "core/ticks.h"

std::uint32_t TickCount() {
    return GetTickCount();
}

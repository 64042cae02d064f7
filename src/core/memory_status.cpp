/*
 * Answers memory totals from a test's script while one is active and from the platform otherwise,
 * and holds the low-memory level.
 */
#include "core/memory_status.h"

namespace {

struct Script {
    bool active = false;
    std::uint64_t available = 0;
    std::uint64_t total = 0;
};

Script gScript;
std::int32_t gLowMemoryLevel = 0;

}  // namespace

std::uint64_t AvailableMemory() {
    if (gScript.active) return gScript.available;
    MemoryFigures figures;
    PlatformMemoryFigures(&figures);
    return figures.availablePhysical + figures.availablePageFile;
}

std::uint64_t TotalMemory() {
    if (gScript.active) return gScript.total;
    MemoryFigures figures;
    PlatformMemoryFigures(&figures);
    return figures.totalPhysical + figures.totalPageFile;
}

void ScriptMemoryFigures(std::uint64_t available, std::uint64_t total) {
    gScript = Script{true, available, total};
}

void ClearScriptedMemoryFigures() {
    gScript = Script{};
}

std::int32_t FreeMemoryPercent(std::uint64_t available, std::uint64_t total) {
    // Dividing the total first avoids the overflow that available * 100 could cause, and the + 1
    // keeps the divisor above zero: 500 of 1000 gives 500 / 11 = 45.
    const std::uint64_t percent = available / (total / 100 + 1);
    // Capped before the narrowing cast, which a huge quotient would not survive.
    return static_cast<std::int32_t>(percent > 100 ? 100 : percent);
}

std::int32_t LowMemoryLevel() {
    return gLowMemoryLevel;
}

void SetLowMemoryLevel(std::int32_t level) {
    gLowMemoryLevel = level;
}

/*
 * Holds two memory blocks in one file-wide state and turns the low-memory level into alerts.
 * SetUpMemoryReserve comes first, because HandleLowMemory tries to renew the reserve and lower the
 * level only while the emergency block exists. The handler then passes the current level to
 * WarnLowMemory, which drops repeats of the last level and limits the rest by time. A negative
 * level ends the process.
 */
#include "app/memory_guard.h"

#include <cstdlib>

#include "core/alert.h"
#include "core/memory.h"
#include "core/memory_status.h"
#include "core/progress.h"
#include "core/ticks.h"

namespace {

constexpr std::uint32_t kEmergencySize = 8000;

struct Guard {
    std::int32_t checkSwitch = 0;
    void* emergency = nullptr;
    void* reserve = nullptr;
    std::uint32_t reserveSize = 0;
    std::uint32_t warnedAt[3] = {0, 0, 0};  // per level 1 and 2; 0: never warned
    std::int32_t lastLevel = 0;
    std::int32_t repeat = 0;
};

Guard gGuard;

// Level must be 1 or 2, as it indexes warnedAt. The unsigned difference stays right when the tick
// counter wraps: with last at 0xFFFFFF00 and now at 0x100 it is 512, so no alert shows. After a
// warning at 100, tick 18100 is still silent and 18101 warns again.
void WarnOnce(std::int32_t level, const char* text, std::uint32_t now) {
    std::uint32_t& last = gGuard.warnedAt[level];
    if (last != 0 && now - last <= kLowMemoryWarningInterval) return;
    ShowAlert(text);
    // 0 stands for "never": a warning at time 0 is recorded as 1.
    last = now ? now : 1;
}

}  // namespace

std::int32_t CheckLowMemory() {
    return 0;
}

void SetLowMemoryCheck(std::int32_t on) {
    gGuard.checkSwitch = on ? 1 : 0;
}

std::int32_t LowMemoryCheck() {
    return gGuard.checkSwitch;
}

// Blocks already held are kept, so a repeated call fills in the missing ones. The size is recorded
// whether or not a block was obtained, because HandleLowMemory uses it to try again.
void SetUpMemoryReserve(std::uint32_t size) {
    if (!gGuard.emergency) gGuard.emergency = AllocateZeroed(kEmergencySize);
    if (!gGuard.reserve) gGuard.reserve = AllocateZeroed(size);
    gGuard.reserveSize = size;
}

void ReleaseMemoryReserve() {
    FreeBlock(gGuard.emergency);
    FreeBlock(gGuard.reserve);
    gGuard.emergency = gGuard.reserve = nullptr;
    gGuard.reserveSize = 0;
}

void HandleLowMemory() {
    const std::int32_t saved = gGuard.checkSwitch;
    if (gGuard.emergency) {
        // The factor is 64-bit, so doubling a size of 2 GB or more does not wrap. Asking for more
        // than twice the size leaves at least as much again free after the renewal.
        if (!gGuard.reserve && AvailableMemory() > 2ull * gGuard.reserveSize) {
            // The check switch is off during the allocation and gets its saved value back at the
            // end of the handler.
            gGuard.checkSwitch = 0;
            gGuard.reserve = AllocateZeroed(gGuard.reserveSize);
        }
        if (gGuard.reserve) SetLowMemoryLevel(0);
    }
    CheckLowMemory();
    WarnLowMemory(LowMemoryLevel());
    gGuard.checkSwitch = saved;
}

void WarnLowMemory(std::int32_t level) {
    const std::uint32_t now = SixteenthTicks();
    // The level is recorded even when no alert follows, so going 1, 0, 1 counts as a change each
    // time; the second 1 is then held back by the interval in WarnOnce.
    gGuard.repeat = level == gGuard.lastLevel || level > 2 ? 1 : 0;
    gGuard.lastLevel = level;
    if (gGuard.repeat || level == 0) return;
    if (level == 1) {
        WarnOnce(1, kLowMemoryWarning, now);
    } else if (level == 2) {
        WarnOnce(2, kVeryLowMemoryWarning, now);
    } else {
        CloseProgress();
        ShowAlert(kCriticalMemoryWarning);
        std::exit(0);
    }
}

void ResetLowMemoryWarnings() {
    gGuard.warnedAt[1] = gGuard.warnedAt[2] = 0;
    gGuard.lastLevel = 0;
    gGuard.repeat = 0;
}

void LowMemoryHookNoOp() {}

void BeforeRunHook() {}

void AfterRunHook() {}

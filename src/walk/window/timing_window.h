// TimingWindow: a small top-level window "Timing Info:" that shows the walk view's frame times, a
// diagnostic that nothing in the program opens.  Win32 (timing_window_win32.cpp).
#pragma once

#include <cstdint>

#include "draw/drawable.h"

// What ShowValue shows.
enum TimingValueKind : std::int32_t {
    kTimingFrameTime = 0,        // "Frame E/T: %dms  "
    kTimingFramesPerSecond = 1,  // "FPS: %d  "
    kTimingWalkTime = 2,         // "WalkTime E/T: %dms  "
};

class TimingWindow {
public:
    // Create, then no values shown.  1, or 0 when the window class cannot be registered.
    std::int32_t Init();
    // Registers "TimerWindowClass" and shows a captioned window "Timing Info:" of 200 x 100 at
    // the screen's top left, without a parent.  1, or 0 when the class cannot be registered.
    std::int32_t Create();
    void Destroy();
    // Counts the call; kinds 0 to 2 draw their line (and the count as "Frame: %d") into the
    // window; other kinds draw nothing.
    void ShowValue(std::int32_t value, std::int32_t kind);

    NativeWindow Window() const { return window_; }
    std::int32_t Count() const { return count_; }

private:
    NativeWindow window_ = nullptr;
    std::int32_t count_ = 0;
};

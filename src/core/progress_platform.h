// What the progress window's state (progress.cpp) asks of the platform: the window itself.
// The window layer implements it once for Win32 and once for the headless build
// (ui/progress_win32.cpp, ui/progress_headless.cpp).
#pragma once

#include <cstdint>

// The window opens with the given mode (ProgressMode) and closes.
void PlatformOpenProgress(std::int32_t mode);
void PlatformCloseProgress();
// Shows the texts and the bar at this value of the maximum and processes pending messages;
// non-zero when the user pressed the window's button since the last call.
std::int32_t PlatformStepProgress(const char* title, const char* text1, std::int32_t value,
                                  std::int32_t maximum);

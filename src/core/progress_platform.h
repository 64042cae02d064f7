// What the progress window's state (progress.cpp) asks of the platform: the window itself.
// The window layer implements it once for Win32 and once for the headless build
// (ui/progress_win32.cpp, ui/progress_headless.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

class K_Offscreen;

// Which text a PlatformSetProgressText call sets.
enum ProgressTextLine : std::int32_t {
    kProgressTitle = 0,
    kProgressLine1 = 1,
    kProgressLine2 = 2,
    kProgressLine3 = 3,
};

// The window opens (hidden) with the given mode (ProgressMode) and closes; with credits shown
// and a button, closing waits for "OK".
void PlatformOpenProgress(std::int32_t mode);
void PlatformCloseProgress();
void PlatformSetProgressText(std::int32_t line, const char* text);
void PlatformGetProgressText1(char* buffer, std::size_t capacity);
// Lays the window out for the maximum, shows it and processes pending messages; non-zero when
// the user pressed the window's button.
std::int32_t PlatformPumpProgress(std::int32_t maximum);
// Draws the bar at this value of the maximum and processes pending messages; non-zero when the
// user pressed the window's button.
std::int32_t PlatformStepProgress(std::int32_t value, std::int32_t maximum);
void PlatformShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length);
// The window lets go of the credits picture when it is this one.
void PlatformForgetProgressCreditsPicture(const K_Offscreen* picture);
// The information bar's memory gauge, refreshed at every step, window or not.
void PlatformRefreshInfoBar();

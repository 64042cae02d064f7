// The single progress window through which every long operation reports, as the rest of the
// program sees it.  Declared at the bottom of the house so that every floor may report; this
// side (progress.cpp) keeps the window's state, and the window itself is a platform service
// of the window layer (core/progress_platform.h: ui/progress_win32.cpp on Windows,
// ui/progress_headless.cpp without a screen).
//
// The usual order: OpenProgress (or a variant), SetProgressTitle, SetProgressText1,
// SetProgressMaximum, SetProgressValue (0), PumpProgress, one StepProgress per unit of work
// until it answers non-zero, CloseProgress.  Every call but the openers does nothing (and
// answers 0) while no progress window is open.
#pragma once

#include <cstdint>

// Buttons of the window.
enum ProgressMode : std::int32_t {
    kProgressCancel = 0,
    kProgressStop = 1,
    kProgressNoButton = 2,
};

// Open the window with a "Cancel" button, a "Stop" button or none: 0, or -1 while a progress
// window is open already (that one stays and is stepped through the calls below).
std::int32_t OpenProgress();
std::int32_t OpenProgressWithStop();
std::int32_t OpenProgressNoButton();
// Whether a progress window is open.
std::int32_t ProgressIsOpen();

void SetProgressTitle(const char* text);
void SetProgressText1(const char* text);
void SetProgressMaximum(std::int32_t maximum);
std::int32_t GetProgressMaximum();
// Sets the bar's value; nothing is redrawn.
void SetProgressValue(std::int32_t value);
std::int32_t GetProgressValue();
// Shows the window and processes pending messages.  0.
std::int32_t PumpProgress();
// Advances the value by `count` (0: no advance), redraws, processes pending messages; non-zero
// when the user pressed the button.  Once pressed, every later step answers non-zero at once.
std::int32_t StepProgress(std::int32_t count);
void CloseProgress();

// The single progress window through which every long operation reports, as the rest of the
// program sees it.  Declared at the bottom of the house so that every floor may report; this
// side (progress.cpp) keeps the bar's value, maximum and whether the button was pressed, and
// the window itself is a platform service of the window layer (core/progress_platform.h:
// ui/progress_win32.cpp over K_ProgressWindow on Windows, ui/progress_headless.cpp, which
// records, without a screen).
//
// The usual order: OpenProgress (or a variant), SetProgressTitle, SetProgressText1,
// SetProgressMaximum, SetProgressValue (0), PumpProgress, one StepProgress per unit of work
// until it answers non-zero, CloseProgress.  Every call but the openers does nothing (and
// answers 0) while no progress window is open.
#pragma once

#include <cstddef>
#include <cstdint>

class K_Offscreen;

// Buttons of the window.
enum ProgressMode : std::int32_t {
    kProgressCancel = 0,
    kProgressStop = 1,
    kProgressNoButton = 2,
};

// The maximum of a bar without one: every step fills the whole bar and sets the value.
inline constexpr std::int32_t kProgressNoMaximum = -1;

// Open the window with a "Cancel" button, a "Stop" button or none: 0, or -1 while a progress
// window is open already (that one stays and is stepped through the calls below).
std::int32_t OpenProgress();
std::int32_t OpenProgressWithStop();
std::int32_t OpenProgressNoButton();
// Whether a progress window is open.
std::int32_t ProgressIsOpen();

// The window's title from its first layout on.
void SetProgressTitle(const char* text);
// The first and second text lines, drawn at once; the first layout cuts a line too wide for its
// place with "...", a line set later keeps its whole text.
void SetProgressText1(const char* text);
void SetProgressText2(const char* text);
// The short text at the end of the second line; it shows at the next full redraw.
void SetProgressText3(const char* text);
// Copies line 1 as the window holds it (at most capacity - 1 characters and a NUL); an empty
// text without a window or a line.
void GetProgressText1(char* buffer, std::size_t capacity);
void SetProgressMaximum(std::int32_t maximum);
std::int32_t GetProgressMaximum();
// Sets the bar's value; nothing is redrawn.
void SetProgressValue(std::int32_t value);
std::int32_t GetProgressValue();
// Lays the window out, shows it and processes pending messages.  0.
std::int32_t PumpProgress();
// Refreshes the information bar's memory gauge, then (with a window) advances the value by
// `count` (with the maximum -1 the value becomes `count`), redraws the bar and processes
// pending messages; non-zero when the user pressed the button.  Once pressed, every later step
// answers non-zero at once, without drawing.  A count of 0 only redraws and pumps.
std::int32_t StepProgress(std::int32_t count);
// The least time between two layouts of the window for credits, in milliseconds: a document may
// hold any number of credits, and each layout hides, moves, shows and redraws the window.
inline constexpr std::uint32_t kProgressCreditsInterval = 250;

// Enlarges the window to show a document's credits: its picture (or null; not owned) and its
// text, `length` bytes with no terminator (or null; copied).  The window is laid out for them at
// once, or, within kProgressCreditsInterval of its last layout for credits, at the first step
// after that time or at the close, whichever comes first, with the credits last given.  Closing
// then waits for "OK" when the window has a button.
void ShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length);
// The picture is being freed: the window shows credits without it from now on.
void ForgetProgressCreditsPicture(const K_Offscreen* picture);
void CloseProgress();

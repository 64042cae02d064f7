// The splash screen shown while the program starts, and the still picture window that shows
// the product picture (bitmap 300, or 304 on screens deeper than 8 bits) in a borderless window
// centred on the usable screen.  The start-up showing ends by itself after 360 ticks of 16 ms
// or at the first key or mouse button; the About showing only at a key or button.  The turning
// card is not built yet: the still window serves both.  The program installs the showing
// (SetSplashShower); without one, as in the tests that start the subsystems, ShowSplashScreen
// does nothing.  ShowPictureWindow is Win32 (splash_win32.cpp).
#pragma once

#include <cstdint>

// Sets the splash flag, runs the installed showing with mode 0, clears the flag.
void ShowSplashScreen();
using SplashShower = std::int32_t (*)(std::int32_t mode);
void SetSplashShower(SplashShower shower);
// 1 while the start-up splash runs.
std::int32_t SplashRunning();

// Mode 0: the timed splash; any other mode: until a key or mouse button.  1 when the window
// was shown, 0 when the picture could not be loaded or the window made.
std::int32_t ShowPictureWindow(std::int32_t mode);

// The About command's showing: the still picture until a key or mouse button (Win32).  The
// turning card, and its tumbling variant with Caps Lock on, come with the card.
std::int32_t ShowAbout();

// The clock of the showings, in ticks of 16 ms: SixteenthTicks, unless a test scripts one
// (null puts the system's back).
using SplashTickSource = std::uint32_t (*)();
void SetSplashTickSource(SplashTickSource source);
std::uint32_t SplashTicks();

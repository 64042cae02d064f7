// The splash screen shown while the program starts and the About showing: either the still
// picture window, which shows the product picture (bitmap 300, or 304 on screens deeper than
// 8 bits) in a borderless window centred on the usable screen, or the turning card
// (splash_card.h).  The start-up showing ends by itself after 360 ticks of 16 ms (the card not
// before a whole turn) or at the first key or mouse button pressed after it showed; the About
// showing only at such a key or button.  The program installs the start-up showing
// (SetSplashShower); without one, as in the tests that start the subsystems, ShowSplashScreen does
// nothing.  The showings are Win32 (splash_win32.cpp, splash_card_win32.cpp); the choice between
// them is portable.
#pragma once

#include <cstdint>

// Sets the splash flag, runs the installed showing with mode 0, clears the flag.
void ShowSplashScreen();
using SplashShower = std::int32_t (*)(std::int32_t mode);
void SetSplashShower(SplashShower shower);
// 1 while the start-up splash runs.
std::int32_t SplashRunning();
// The window of the showing on the screen, set by the showing while it stands (null otherwise);
// StartupShowingWindow gives it only during the start-up splash, where a request to end the
// program given to it is kept for the program.
void SetShowingWindow(void* window);
void* StartupShowingWindow();

// A message a showing takes from its queue: its number and parameters (window messages by
// number), when it came (the system's milliseconds) and whether it is for the showing's window.
struct ShowingMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;
    bool toShowingWindow = false;
};
enum class ShowingAnswer : std::int32_t {
    kEnds,    // the showing ends at it
    kTakes,   // the showing takes it and nothing else sees it
    kPasses,  // dispatched, so that the windows behind keep painting
};
// What a showing shown at `shownAt` (the system's milliseconds) does with a message.  It ends at
// the press of a key that came after it showed (not Shift, Ctrl, Alt or a Windows key alone,
// which begin a combination that ends it whole, so that Alt+F4 reaches it as Alt+F4; not a
// key's repeat, held from before), at the press of a mouse button after it showed, and at a
// close asked of its own window (its close, the window menu's Close), which the loop must end
// before the window goes.  Every other key and button message, and the mouse's moves, it takes:
// the release of the key that chose About, or of a lone Shift, leaves it standing.
ShowingAnswer AnswerShowingMessage(const ShowingMessage& message, std::uint32_t shownAt);

// The showings' own loop (Win32, splash_win32.cpp).  BeginShowing, just before the showing's
// window shows: it becomes the showing window (SetShowingWindow), a close sent to it (another
// program's, such as End Task, or the window menu's) comes back through the queue as a posted
// close instead of destroying the window under the showing, and the answer is the moment of
// the showing, in the system's milliseconds.  TakeShowingMessages takes the messages waiting,
// as AnswerShowingMessage says; true when the showing ends (at a quit too, posted again for the
// loop after it).
std::uint32_t BeginShowing(void* window);
bool TakeShowingMessages(void* window, std::uint32_t shownAt);

// Mode 0: the timed splash; any other mode: until a key or mouse button.  1 when the window
// was shown, 0 when the picture could not be loaded or the window made.
std::int32_t ShowPictureWindow(std::int32_t mode);

// Mode 0: the timed splash; 1: About; -1: About with the alternative pictures, tumbling.  1 when
// the card was shown; 0 when it could not be (below 486000 bytes of available memory the alert
// "Not enough memory to perform this action." says so).
std::int32_t ShowAboutCard(std::int32_t mode);

// The About command: with Caps Lock on, the tumbling card first; then the still picture on the
// NT platform, the card elsewhere (Win32: the key's state and the platform read now).
std::int32_t ShowAbout();
// The program's start-up showing: the still picture on the NT platform, the card elsewhere.
std::int32_t ShowStartupShowing(std::int32_t mode);

// The choices themselves, over the two showings.  Each returns the last showing's answer.
std::int32_t ShowAboutWith(std::int32_t capsLock, std::int32_t platform, SplashShower picture,
                           SplashShower card);
std::int32_t ShowStartupWith(std::int32_t platform, SplashShower picture, SplashShower card);

// The clock of the showings, in ticks of 16 ms: SixteenthTicks, unless a test scripts one
// (null puts the system's back).
using SplashTickSource = std::uint32_t (*)();
void SetSplashTickSource(SplashTickSource source);
std::uint32_t SplashTicks();

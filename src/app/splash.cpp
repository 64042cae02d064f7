/*
 * Runs the splash and about showings through replaceable functions and decides what a window
 * message means to a showing. While the startup showing runs, a flag is set, and only then is the
 * registered window handed out as the startup one. Messages are sorted into those that end the
 * showing, those it takes without effect and those it passes on.
 */
#include "app/splash.h"

#include "core/file_system.h"
#include "core/ticks.h"

namespace {

SplashTickSource gSplashTickSource = nullptr;
SplashShower gSplashShower = nullptr;
std::int32_t gSplashRunning = 0;
void* gShowingWindow = nullptr;

// The window messages a showing looks at, by number.
constexpr std::uint32_t kCloseMessage = 0x0010;
constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kSysKeyDown = 0x0104;
constexpr std::uint32_t kLastKeyMessage = 0x0108;
constexpr std::uint32_t kSysCommand = 0x0112;
constexpr std::uint32_t kMouseMove = 0x0200;
constexpr std::uint32_t kFirstButtonMessage = 0x0201;
constexpr std::uint32_t kLastButtonMessage = 0x0209;
constexpr std::uintptr_t kCloseCommand = 0xF060;
// A key-down's previous state: the key was down already (a repeat).
constexpr std::intptr_t kKeyWasDown = std::intptr_t{1} << 30;

bool IsInput(std::uint32_t message) {
    return (message >= kKeyDown && message <= kLastKeyMessage) ||
           (message >= kMouseMove && message <= kLastButtonMessage);
}

// Shift, Ctrl and Alt (either hand's) and the Windows keys.
bool IsModifierKey(std::uintptr_t key) {
    return (key >= 0x10 && key <= 0x12) || (key >= 0xA0 && key <= 0xA5) || key == 0x5B ||
           key == 0x5C;
}

// A key's first press, or a mouse button's press (each button's down and double-click, not
// its up), after the showing showed.
bool IsPressAfter(const ShowingMessage& m, std::uint32_t shownAt) {
    // The signed difference stays right when the 32-bit tick count wraps: shown at 0xFFFFFFF0 and
    // pressed at 0x10 gives 32, not a negative number. Both times must come from the same clock.
    if (static_cast<std::int32_t>(m.time - shownAt) < 0) return false;
    if (m.message == kKeyDown || m.message == kSysKeyDown)
        return !IsModifierKey(m.wParam) && (m.lParam & kKeyWasDown) == 0;
    // The button messages run down, up, double-click for each button: 0x0202 gives 1 and is an up,
    // while 0x0204 gives 0 and is the next button's down.
    return m.message >= kFirstButtonMessage && m.message <= kLastButtonMessage &&
           (m.message - kFirstButtonMessage) % 3 != 1;
}

// Windows uses the low four bits of a system command itself, so they are masked off: 0xF063 still
// counts as 0xF060.
bool AsksToCloseShowing(const ShowingMessage& m) {
    return m.toShowingWindow &&
           (m.message == kCloseMessage ||
            (m.message == kSysCommand && (m.wParam & 0xFFF0) == kCloseCommand));
}

}  // namespace

void ShowSplashScreen() {
    // Without a shower the flag is never raised, so nothing sees a startup showing.
    if (gSplashShower == nullptr) return;
    gSplashRunning = 1;
    gSplashShower(0);
    gSplashRunning = 0;
}

void SetSplashShower(SplashShower shower) {
    gSplashShower = shower;
}

std::int32_t SplashRunning() {
    return gSplashRunning;
}

void SetShowingWindow(void* window) {
    gShowingWindow = window;
}

void* StartupShowingWindow() {
    return gSplashRunning ? gShowingWindow : nullptr;
}

// Input is tested first, so a key or mouse message that is no fresh press, such as a mouse move or
// a repeated key, is taken and goes no further.
ShowingAnswer AnswerShowingMessage(const ShowingMessage& message, std::uint32_t shownAt) {
    if (IsInput(message.message))
        return IsPressAfter(message, shownAt) ? ShowingAnswer::kEnds : ShowingAnswer::kTakes;
    return AsksToCloseShowing(message) ? ShowingAnswer::kEnds : ShowingAnswer::kPasses;
}

void SetSplashTickSource(SplashTickSource source) {
    gSplashTickSource = source;
}

std::uint32_t SplashTicks() {
    return gSplashTickSource != nullptr ? gSplashTickSource() : SixteenthTicks();
}

// With Caps Lock on, the card is shown first as an extra and its result is dropped; the result
// returned is that of the platform's own showing.
std::int32_t ShowAboutWith(std::int32_t capsLock, std::int32_t platform, SplashShower picture,
                           SplashShower card) {
    if (capsLock != 0) card(-1);
    return platform == kPlatformWindowsNT ? picture(-1) : card(1);
}

std::int32_t ShowStartupWith(std::int32_t platform, SplashShower picture, SplashShower card) {
    return platform == kPlatformWindowsNT ? picture(0) : card(0);
}

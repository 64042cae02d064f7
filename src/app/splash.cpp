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
constexpr std::uint32_t kFirstButtonMessage = 0x0201;
constexpr std::uint32_t kLastButtonMessage = 0x0209;
constexpr std::uintptr_t kCloseCommand = 0xF060;
constexpr std::uintptr_t kShiftKey = 0x10;
constexpr std::uintptr_t kAltKey = 0x12;

bool IsModifierPress(std::uint32_t message, std::uintptr_t key) {
    return (message == kKeyDown || message == kSysKeyDown) && key >= kShiftKey && key <= kAltKey;
}

}  // namespace

void ShowSplashScreen() {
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

bool EndsShowing(std::uint32_t message, std::uintptr_t wParam, bool toShowingWindow) {
    if (message >= kKeyDown && message <= kLastKeyMessage) return !IsModifierPress(message, wParam);
    if (message >= kFirstButtonMessage && message <= kLastButtonMessage) return true;
    return toShowingWindow && (message == kCloseMessage ||
                               (message == kSysCommand && (wParam & 0xFFF0) == kCloseCommand));
}

void SetSplashTickSource(SplashTickSource source) {
    gSplashTickSource = source;
}

std::uint32_t SplashTicks() {
    return gSplashTickSource != nullptr ? gSplashTickSource() : SixteenthTicks();
}

std::int32_t ShowAboutWith(std::int32_t capsLock, std::int32_t platform, SplashShower picture,
                           SplashShower card) {
    if (capsLock != 0) card(-1);
    return platform == kPlatformWindowsNT ? picture(-1) : card(1);
}

std::int32_t ShowStartupWith(std::int32_t platform, SplashShower picture, SplashShower card) {
    return platform == kPlatformWindowsNT ? picture(0) : card(0);
}

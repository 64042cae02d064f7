#include "app/splash.h"

#include "core/file_system.h"
#include "core/ticks.h"

namespace {

SplashTickSource gSplashTickSource = nullptr;
SplashShower gSplashShower = nullptr;
std::int32_t gSplashRunning = 0;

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

#include "app/splash.h"

#include "core/ticks.h"

namespace {

SplashTickSource gSplashTickSource = nullptr;

}  // namespace

void ShowSplashScreen() {}

void SetSplashTickSource(SplashTickSource source) {
    gSplashTickSource = source;
}

std::uint32_t SplashTicks() {
    return gSplashTickSource != nullptr ? gSplashTickSource() : SixteenthTicks();
}

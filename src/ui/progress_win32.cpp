// The progress window on Windows: the free functions' state (core/progress.cpp) drives the one
// K_ProgressWindow.
#include <new>

#include "core/progress.h"
#include "core/progress_platform.h"
#include "core/ticks.h"
#include "ui/progress_window.h"
#include "ui/window_host.h"

// The least time between two refreshes of the info bar's memory figure: one tick.
constexpr std::uint32_t kInfoBarRefreshInterval = 16;

void PlatformOpenProgress(std::int32_t mode) {
    if (gProgressWindow) return;
    auto* window = new (std::nothrow) K_ProgressWindow;
    if (window && window->InitProgress(mode) == 0) gProgressWindow = window;
}

void PlatformCloseProgress() {
    K_ProgressWindow* window = gProgressWindow;
    if (!window) return;
    window->Finish();
    gProgressWindow = nullptr;
}

void PlatformSetProgressText(std::int32_t line, const char* text) {
    if (!gProgressWindow) return;
    if (line == kProgressTitle)
        gProgressWindow->SetProgressTitle(text);
    else
        gProgressWindow->SetLine(line, text);
}

void PlatformGetProgressText1(char* buffer, std::size_t capacity) {
    if (gProgressWindow) gProgressWindow->GetLine1(buffer, capacity);
}

std::int32_t PlatformPumpProgress(std::int32_t maximum) {
    if (!gProgressWindow) return 0;
    gProgressWindow->SetMaximum(maximum);
    return gProgressWindow->LayoutAndPump();
}

std::int32_t PlatformStepProgress(std::int32_t value, std::int32_t maximum) {
    if (!gProgressWindow) return 0;
    gProgressWindow->SetMaximum(maximum);
    return gProgressWindow->Step(value);
}

void PlatformShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length) {
    if (gProgressWindow) gProgressWindow->ShowCredits(picture, text, length);
}

void PlatformForgetProgressCreditsPicture(const K_Offscreen* picture) {
    if (gProgressWindow) gProgressWindow->ForgetCreditsPicture(picture);
}

// Every step refreshes the info bar's memory figure, which asks the system for its memory: once
// a tick is enough, as a read steps twice an object.
void PlatformRefreshInfoBar() {
    static bool refreshed = false;
    static std::uint32_t lastRefresh = 0;
    const std::uint32_t now = TickCount();
    if (refreshed && now - lastRefresh < kInfoBarRefreshInterval) return;
    refreshed = true;
    lastRefresh = now;
    ShellRefreshInfoBar();
}

// The progress window without a screen: it only counts the steps, and presses its button when a
// test scripted it.
#include "ui/progress_headless.h"
#include "core/progress_platform.h"

namespace {
std::int32_t gSteps = 0;
std::int32_t gPressAt = 0;
}  // namespace

void PlatformOpenProgress(std::int32_t) {}

void PlatformCloseProgress() {}

std::int32_t PlatformStepProgress(const char*, const char*, std::int32_t, std::int32_t) {
    ++gSteps;
    return gPressAt > 0 && gSteps >= gPressAt ? 1 : 0;
}

std::int32_t HeadlessProgressSteps() {
    return gSteps;
}

void ScriptHeadlessProgressPress(std::int32_t atStep) {
    gSteps = 0;
    gPressAt = atStep;
}

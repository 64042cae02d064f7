// The progress window without a screen: it records its texts and credits, counts the steps, and
// presses its button when a test scripted it.
#include "ui/progress_headless.h"
#include "core/progress_platform.h"

namespace {

HeadlessProgressRecord gRecord;
std::int32_t gSteps = 0;
std::int32_t gPressAt = 0;
const K_Offscreen* gCreditsPicture = nullptr;  // the picture the credits show, when any

// Pumps and steps share this count. Once the scripted step is reached each later call also returns
// 1: with gPressAt 3 the results run 0, 0, 1, 1, until the next script call.
std::int32_t CountStep() {
    ++gSteps;
    return gPressAt > 0 && gSteps >= gPressAt ? 1 : 0;
}

}  // namespace

void PlatformOpenProgress(std::int32_t mode) {
    // Carried over because the assignment below would zero it. The step count and the script
    // survive opening too, so a test can script a press beforehand.
    const std::int32_t refreshes = gRecord.infoBarRefreshes;
    gRecord = HeadlessProgressRecord{};
    gCreditsPicture = nullptr;
    gRecord.mode = mode;
    gRecord.infoBarRefreshes = refreshes;
}

void PlatformCloseProgress() {
    // Texts and credits stay readable after closing.
    gRecord.mode = -1;
}

void PlatformSetProgressText(std::int32_t line, const char* text) {
    std::string* texts[] = {&gRecord.title, &gRecord.text1, &gRecord.text2, &gRecord.text3};
    if (line >= 0 && line < 4) *texts[line] = text;
}

void PlatformGetProgressText1(char* buffer, std::size_t capacity) {
    // Needs a capacity of at least 1. With 8, at most 7 characters are copied, as copy() adds no
    // terminator.
    const std::size_t length =
        gRecord.text1.size() < capacity - 1 ? gRecord.text1.size() : capacity - 1;
    gRecord.text1.copy(buffer, length);
    buffer[length] = '\0';
}

std::int32_t PlatformPumpProgress(std::int32_t) {
    return CountStep();
}

std::int32_t PlatformStepProgress(std::int32_t, std::int32_t) {
    return CountStep();
}

void PlatformShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length) {
    gRecord.creditsShown = true;
    gRecord.creditsPicture = picture != nullptr;
    gCreditsPicture = picture;
    gRecord.credits.assign(text ? text : "", text && length > 0 ? length : 0);
}

void PlatformForgetProgressCreditsPicture(const K_Offscreen* picture) {
    // The pointer is only compared, and forgetting some other picture changes nothing.
    if (picture != gCreditsPicture) return;
    gCreditsPicture = nullptr;
    gRecord.creditsPicture = false;
}

void PlatformRefreshInfoBar() {
    ++gRecord.infoBarRefreshes;
}

const HeadlessProgressRecord& HeadlessProgress() {
    return gRecord;
}

std::int32_t HeadlessProgressSteps() {
    return gSteps;
}

void ScriptHeadlessProgressPress(std::int32_t atStep) {
    gSteps = 0;
    gPressAt = atStep;
    gRecord.infoBarRefreshes = 0;
}

#include "core/progress.h"

#include "core/progress_platform.h"
#include "core/result.h"

namespace {

struct ProgressState {
    bool open = false;
    bool pressed = false;
    std::int32_t mode = kProgressCancel;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
};

ProgressState& State() {
    static ProgressState state;
    return state;
}

std::int32_t Open(std::int32_t mode) {
    ProgressState& state = State();
    if (state.open) return kResultFailed;
    state = ProgressState{};
    state.open = true;
    state.mode = mode;
    PlatformOpenProgress(mode);
    return 0;
}

void SetText(std::int32_t line, const char* text) {
    if (State().open) PlatformSetProgressText(line, text ? text : "");
}

}  // namespace

std::int32_t OpenProgress() {
    return Open(kProgressCancel);
}

std::int32_t OpenProgressWithStop() {
    return Open(kProgressStop);
}

std::int32_t OpenProgressNoButton() {
    return Open(kProgressNoButton);
}

std::int32_t ProgressIsOpen() {
    return State().open ? 1 : 0;
}

void SetProgressTitle(const char* text) {
    SetText(kProgressTitle, text);
}

void SetProgressText1(const char* text) {
    SetText(kProgressLine1, text);
}

void SetProgressText2(const char* text) {
    SetText(kProgressLine2, text);
}

void SetProgressText3(const char* text) {
    SetText(kProgressLine3, text);
}

void GetProgressText1(char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return;
    buffer[0] = '\0';
    if (State().open) PlatformGetProgressText1(buffer, capacity);
}

void SetProgressMaximum(std::int32_t maximum) {
    if (State().open) State().maximum = maximum;
}

std::int32_t GetProgressMaximum() {
    return State().open ? State().maximum : 0;
}

void SetProgressValue(std::int32_t value) {
    if (State().open) State().value = value;
}

std::int32_t GetProgressValue() {
    return State().open ? State().value : 0;
}

std::int32_t PumpProgress() {
    ProgressState& state = State();
    if (state.open && PlatformPumpProgress(state.maximum) != 0) state.pressed = true;
    return 0;
}

std::int32_t StepProgress(std::int32_t count) {
    PlatformRefreshInfoBar();
    ProgressState& state = State();
    if (!state.open) return 0;
    if (state.pressed) return 1;
    state.value = state.maximum == kProgressNoMaximum ? count : state.value + count;
    if (PlatformStepProgress(state.value, state.maximum) != 0) state.pressed = true;
    return state.pressed ? 1 : 0;
}

void ShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length) {
    ProgressState& state = State();
    if (!state.open) return;
    PlatformShowProgressCredits(picture, text, text ? length : 0);
    // The bar is drawn again for the value before the last step: from -1 on by that value.
    const std::int32_t value = state.value;
    state.value = -1;
    StepProgress(value);
}

void CloseProgress() {
    if (!State().open) return;
    PlatformCloseProgress();
    State() = ProgressState{};
}

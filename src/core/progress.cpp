#include "core/progress.h"

#include <cstring>

#include "core/progress_platform.h"
#include "core/result.h"

namespace {

constexpr std::size_t kTextSize = 256;

struct ProgressState {
    bool open = false;
    bool pressed = false;
    std::int32_t mode = kProgressCancel;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    char title[kTextSize] = {};
    char text1[kTextSize] = {};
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

void CopyText(char (&destination)[kTextSize], const char* text) {
    const std::size_t length = text ? strnlen(text, kTextSize - 1) : 0;
    if (length > 0) std::memcpy(destination, text, length);
    destination[length] = 0;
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
    if (State().open) CopyText(State().title, text);
}

void SetProgressText1(const char* text) {
    if (State().open) CopyText(State().text1, text);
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
    if (state.open && !state.pressed &&
        PlatformStepProgress(state.title, state.text1, state.value, state.maximum) != 0 &&
        state.mode != kProgressNoButton)
        state.pressed = true;
    return 0;
}

std::int32_t StepProgress(std::int32_t count) {
    ProgressState& state = State();
    if (!state.open) return 0;
    if (state.pressed) return 1;
    state.value += count;
    if (PlatformStepProgress(state.title, state.text1, state.value, state.maximum) != 0 &&
        state.mode != kProgressNoButton)
        state.pressed = true;
    return state.pressed ? 1 : 0;
}

void CloseProgress() {
    if (!State().open) return;
    State() = ProgressState{};
    PlatformCloseProgress();
}

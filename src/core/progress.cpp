/*
 * Keeps the state of the single progress window and passes what must be seen to the platform's
 * window. One record holds the bar's figures, the button press and the credits; opening starts it
 * afresh and closing clears it. A press seen while pumping or stepping is remembered, and
 * StepProgress answers it from then on. Credits go to the window at once or wait in the record
 * until a later step, or the close, lays them out.
 */
#include "core/progress.h"

#include <string>

#include "core/progress_platform.h"
#include "core/result.h"
#include "core/ticks.h"

namespace {

struct ProgressState {
    bool open = false;
    bool pressed = false;
    std::int32_t mode = kProgressCancel;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    // The credits last given while the window was laid out for earlier ones not long before.
    bool creditsPending = false;
    K_Offscreen* creditsPicture = nullptr;
    // Tells a null text from an empty one, which creditsText alone cannot.
    bool creditsHaveText = false;
    std::string creditsText;
    // Whether, and when, the window was last laid out for credits.
    bool creditsLaidOut = false;
    std::uint32_t creditsLaidOutAt = 0;
};

ProgressState& State() {
    static ProgressState state;
    return state;
}

std::int32_t Open(std::int32_t mode) {
    ProgressState& state = State();
    // Must come before the reset, or a second opener would wipe the running operation's figures.
    if (state.open) return kResultFailed;
    state = ProgressState{};
    state.open = true;
    state.mode = mode;
    PlatformOpenProgress(mode);
    return 0;
}

bool CreditsLayoutDue(const ProgressState& state) {
    // The first credits are due at once; after a layout at tick 1000 the next is due from 1250.
    return !state.creditsLaidOut ||
           TickCount() - state.creditsLaidOutAt >= kProgressCreditsInterval;
}

// Lays the window out for the pending credits.
void LayOutCredits(ProgressState& state) {
    state.creditsPending = false;
    state.creditsLaidOut = true;
    state.creditsLaidOutAt = TickCount();
    PlatformShowProgressCredits(state.creditsPicture,
                                state.creditsHaveText ? state.creditsText.data() : nullptr,
                                static_cast<std::int32_t>(state.creditsText.size()));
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
    // Emptied first, so the caller gets a valid text even without a window.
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
    // The press is only stored here; the next StepProgress reports it.
    if (state.open && PlatformPumpProgress(state.maximum) != 0) state.pressed = true;
    return 0;
}

std::int32_t StepProgress(std::int32_t count) {
    PlatformRefreshInfoBar();
    ProgressState& state = State();
    if (!state.open) return 0;
    if (state.pressed) return 1;
    if (state.creditsPending && CreditsLayoutDue(state)) LayOutCredits(state);
    // With maximum 10, value 3 and count 2 the bar goes to 5; without a maximum it goes to 2.
    state.value = state.maximum == kProgressNoMaximum ? count : state.value + count;
    if (PlatformStepProgress(state.value, state.maximum) != 0) state.pressed = true;
    return state.pressed ? 1 : 0;
}

void ShowProgressCredits(K_Offscreen* picture, const char* text, std::int32_t length) {
    ProgressState& state = State();
    if (!state.open) return;
    state.creditsPending = true;
    state.creditsPicture = picture;
    state.creditsHaveText = text != nullptr;
    // Copied because the layout may come after the caller's text is gone; a length of zero or less
    // gives an empty text.
    state.creditsText.assign(text ? text : "", text && length > 0 ? length : 0);
    if (!CreditsLayoutDue(state)) return;
    LayOutCredits(state);
    // The bar is drawn again for the value before the last step: from -1 on by that value.
    const std::int32_t value = state.value;
    // Until a press, value 5 becomes -1 + 5 = 4, or 5 itself when there is no maximum.
    state.value = -1;
    // The answer is dropped, yet a press during this redraw stays in `pressed` for the next step.
    StepProgress(value);
}

void ForgetProgressCreditsPicture(const K_Offscreen* picture) {
    ProgressState& state = State();
    if (!state.open || !picture) return;
    // Otherwise credits still pending would hand the freed picture to the window at their layout.
    if (state.creditsPicture == picture) state.creditsPicture = nullptr;
    PlatformForgetProgressCreditsPicture(picture);
}

void CloseProgress() {
    ProgressState& state = State();
    if (!state.open) return;
    // The last credits given are the ones the window waits under.
    if (state.creditsPending) LayOutCredits(state);
    PlatformCloseProgress();
    State() = ProgressState{};
}

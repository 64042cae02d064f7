// What the headless progress window recorded, and a scripted press of its button, for tests.
#pragma once

#include <cstdint>
#include <string>

// The window's texts and credits as last set, and how often the information bar was refreshed.
struct HeadlessProgressRecord {
    std::int32_t mode = -1;  // -1 while no window is open
    std::string title;
    std::string text1;
    std::string text2;
    std::string text3;
    bool creditsShown = false;
    bool creditsPicture = false;
    std::string credits;  // the credits text's bytes
    std::int32_t infoBarRefreshes = 0;
};

const HeadlessProgressRecord& HeadlessProgress();
// The number of steps (StepProgress and PumpProgress with a window) since the last reset.
std::int32_t HeadlessProgressSteps();
// The user "presses the button" at the given step from the reset on (1 is the first step); 0
// never.  Resets the step count and the information bar's count.
void ScriptHeadlessProgressPress(std::int32_t atStep);

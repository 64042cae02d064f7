// What the headless progress window counted, and a scripted press of its button, for tests.
#pragma once

#include <cstdint>

// The number of steps (StepProgress and PumpProgress) since the last reset.
std::int32_t HeadlessProgressSteps();
// The user "presses the button" at the given step from the reset on (1 is the first step); 0
// never.  Resets the count.
void ScriptHeadlessProgressPress(std::int32_t atStep);

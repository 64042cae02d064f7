// What the headless alerts recorded, for tests.
#pragma once

#include <string>
#include <vector>

// The texts of the alerts shown since the last reset, in order.
const std::vector<std::string>& HeadlessAlertTexts();
void ResetHeadlessAlerts();

// What the headless alerts recorded, and the answers tests script for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The texts of the alerts and questions shown since the last reset, in order.
const std::vector<std::string>& HeadlessAlertTexts();
// Drops the texts and the queued answers.
void ResetHeadlessAlerts();
// The next alert or question answers this instead of its default button's result.
void QueueHeadlessAlertAnswer(std::int32_t answer);
// Whether each alert's text is also written to stderr (at first yes).  The fuzz entries turn it
// off: a write per input costs more than reading most inputs.
void SetHeadlessAlertEcho(bool echo);

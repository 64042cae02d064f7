// Alerts without a screen: the text goes to stderr and is kept for tests.
#include <cstdio>

#include "core/alert.h"
#include "ui/alert_headless.h"

namespace {
std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
}
}  // namespace

void ShowAlert(const char* text) {
    std::fprintf(stderr, "alert: %s\n", text);
    Texts().emplace_back(text);
}

const std::vector<std::string>& HeadlessAlertTexts() {
    return Texts();
}

void ResetHeadlessAlerts() {
    Texts().clear();
}

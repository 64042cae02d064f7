// Alerts without a screen: the text goes to stderr and is kept for tests; each answers what a
// test queued, else what Return would give (its default button's result).  A withheld alert is
// neither kept nor answered from the queue.
#include <cstdio>
#include <deque>

#include "core/alert.h"
#include "ui/alert_headless.h"

namespace {

std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
}

bool gEcho = true;

std::deque<std::int32_t>& Answers() {
    static std::deque<std::int32_t> answers;
    return answers;
}

std::int32_t Answer(const char* text, std::int32_t byDefault) {
    if (AlertsAreWithheld()) return byDefault;
    if (gEcho) std::fprintf(stderr, "alert: %s\n", text ? text : "");
    Texts().emplace_back(text ? text : "");
    if (Answers().empty()) return byDefault;
    const std::int32_t answer = Answers().front();
    Answers().pop_front();
    return answer;
}

}  // namespace

std::int32_t ShowAlert(const char* text) {
    return Answer(text, 1);
}

std::int32_t ShowQuestionAlert(const char* message, const char*, const char*, std::int32_t flags) {
    if (AlertsAreWithheld()) return WithheldQuestionAnswer(flags);
    const bool secondIsDefault = (flags & 1) != 0;
    const bool swapped = (flags & 2) != 0;
    return Answer(message, secondIsDefault == swapped ? 1 : 0);
}

std::int32_t ShowThreeChoiceAlert(const char* message, const char*, const char*, const char*,
                                  std::int32_t flags) {
    return Answer(message, DefaultChoiceAnswer(3, flags));
}

std::int32_t ShowSixChoiceAlert(const char* message, const char* const[6], std::int32_t flags) {
    return Answer(message, DefaultChoiceAnswer(6, flags));
}

std::int32_t ShowTextureOverwriteDialog(const char* textureName) {
    if (AlertsAreWithheld()) return kWithheldOverwriteAnswer;
    return Answer(textureName, 2);
}

const std::vector<std::string>& HeadlessAlertTexts() {
    return Texts();
}

void ResetHeadlessAlerts() {
    Texts().clear();
    Answers().clear();
}

void QueueHeadlessAlertAnswer(std::int32_t answer) {
    Answers().push_back(answer);
}

void SetHeadlessAlertEcho(bool echo) {
    gEcho = echo;
}

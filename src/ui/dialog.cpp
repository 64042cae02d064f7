/*
 * Keeps scripted answers to the save-changes question in a queue that lives as long as the
 * program, and hands them out oldest first.
 */
#include "ui/dialog.h"

#include <deque>

namespace {

std::deque<std::int32_t>& Answers() {
    static std::deque<std::int32_t> answers;
    return answers;
}

}  // namespace

void QueueSaveChangesAnswer(std::int32_t answer) {
    Answers().push_back(answer);
}

void ClearSaveChangesAnswers() {
    Answers().clear();
}

std::int32_t QueuedSaveChangesAnswer() {
    if (Answers().empty()) return 0;
    const std::int32_t answer = Answers().front();
    Answers().pop_front();
    return answer;
}

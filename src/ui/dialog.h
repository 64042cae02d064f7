// K_Dialog: the program's modal dialogs.  So far the save-changes question, asked with a
// system message box until the dialog is built; tests queue its answers.  Portable
// declarations; the question itself is Win32 (dialog_win32.cpp).
#pragma once

#include <cstdint>

enum SaveChangesAnswer : std::int32_t {
    kSaveChangesSave = 1,
    kSaveChangesDiscard = 2,
    kSaveChangesCancel = 3,
};

class K_Dialog {
public:
    // Asks whether to save the changes to the document `title`: 1 save, 2 discard, 3 cancel.
    // A queued answer is taken first.
    static std::int32_t RunSaveChanges(const char* title);
};

// Queues an answer for the next save-changes question (tests); ClearSaveChangesAnswers drops
// the queue.  QueuedSaveChangesAnswer takes the next one, or 0 when none is queued.
void QueueSaveChangesAnswer(std::int32_t answer);
void ClearSaveChangesAnswers();
std::int32_t QueuedSaveChangesAnswer();

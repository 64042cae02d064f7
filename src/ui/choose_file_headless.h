// The headless open and save dialogs: each dialog takes the next queued answer (cancelled when
// the queue is empty) and keeps what it was asked, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/choose_file.h"

struct FileDialogRecord {
    FileDialogKind kind;
    std::uint32_t flags;
    FileDialogHook hook;
    std::vector<std::string> filters;  // description, pattern, description, pattern ...
    std::string fileName;              // the proposed name
    std::string fileTitle;
    std::string initialFolder;  // "" for the current folder
    std::string title;
    std::string defaultExtension;
};

// The next dialog ends with OK and this full path.
void QueueChosenFile(const char* path);
void QueueDialogCancel();
// The next open dialog ends with its "New" button.
void QueueNewButton();
// Empties the queue and forgets the dialogs shown.
void ResetHeadlessFileDialogs();
std::int32_t HeadlessFileDialogsShown();
// What the last dialog was asked.
const FileDialogRecord& LastFileDialog();

// The open and save dialogs without a screen: answers come from a queue that tests fill.
#include <cstring>
#include <deque>

#include "ui/choose_file_headless.h"

namespace {

enum class Answer { kChosen, kCancel, kNew };
struct QueuedAnswer {
    Answer answer;
    std::string path;
};

// Answers are taken from the front, so dialogs get them in the order they were queued.
std::deque<QueuedAnswer> gQueue;
std::int32_t gShown = 0;
FileDialogRecord gLast{};

std::vector<std::string> FilterTexts(const char* filter) {
    std::vector<std::string> texts;
    // The filter is a run of zero-ended texts closed by an empty one. "Text", "*.txt" and the
    // empty end give two entries; a null filter gives none.
    for (const char* at = filter; at && *at != '\0'; at += std::strlen(at) + 1) {
        texts.emplace_back(at);
    }
    return texts;
}

void Remember(const FileDialogRequest& request) {
    gLast.kind = request.kind;
    gLast.flags = request.flags;
    gLast.hook = request.hook;
    gLast.filters = FilterTexts(request.filter);
    gLast.fileName = request.fileName;
    gLast.fileTitle = request.fileTitle;
    gLast.initialFolder = request.initialFolder ? request.initialFolder : "";
    gLast.title = request.title ? request.title : "";
    gLast.defaultExtension = request.defaultExtension ? request.defaultExtension : "";
}

std::int32_t FileOffsetOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : static_cast<std::int32_t>(separator + 1);
}

}  // namespace

void QueueChosenFile(const char* path) {
    gQueue.push_back({Answer::kChosen, path});
}

void QueueDialogCancel() {
    gQueue.push_back({Answer::kCancel, {}});
}

void QueueNewButton() {
    gQueue.push_back({Answer::kNew, {}});
}

void ResetHeadlessFileDialogs() {
    gQueue.clear();
    gShown = 0;
    gLast = FileDialogRecord{};
}

std::int32_t HeadlessFileDialogsShown() {
    return gShown;
}

const FileDialogRecord& LastFileDialog() {
    return gLast;
}

std::int32_t RunFileDialog(FileDialogRequest& request, FileDialogAnswer& answer) {
    ++gShown;
    // The request is recorded before the answer overwrites its file name and title, so the record
    // keeps what was proposed.
    Remember(request);
    answer = FileDialogAnswer{};
    if (gQueue.empty()) return kFileDialogCancelled;
    const QueuedAnswer next = gQueue.front();
    gQueue.pop_front();
    // The "New" button also returns cancelled; only newPressed tells it apart, and a save dialog
    // leaves that false.
    if (next.answer == Answer::kNew) answer.newPressed = request.kind == FileDialogKind::kOpen;
    // A path needs room for its ending zero, so one as long as the buffer is refused. Its queue
    // entry is used up all the same.
    if (next.answer != Answer::kChosen || next.path.size() >= sizeof(request.fileName)) {
        return kFileDialogCancelled;
    }
    std::memcpy(request.fileName, next.path.c_str(), next.path.size() + 1);
    answer.fileOffset = FileOffsetOf(next.path);
    const std::string title = next.path.substr(answer.fileOffset);
    std::strncpy(request.fileTitle, title.c_str(), sizeof(request.fileTitle) - 1);
    // strncpy adds no zero when it cuts a long title, so the last byte is set by hand.
    request.fileTitle[sizeof(request.fileTitle) - 1] = '\0';
    return kFileDialogChosen;
}

// The system's open and save dialogs as a platform service of K_File::Choose.
//
// K_File::Choose (portable, file_choose.cpp) decides whether a dialog runs and fills the request;
// the window layer implements the dialogs: the Win32 side (ui/choose_file_win32.cpp) runs the
// common dialogs with hooks that centre them on the usable screen, the headless side answers
// from a queue that tests fill (ui/choose_file_headless.h).
#pragma once

#include <cstdint>

#include "core/path.h"

// Dialog flags (the common dialogs' own bit values).
// The save dialog's own overwrite prompt (0x2) is off: K_File::Choose asks before a chosen file
// is replaced, the same question in every dialog style.
inline constexpr std::uint32_t kSaveDialogFlags = 0x9824;  // hook, path must exist, ...
inline constexpr std::uint32_t kOpenDialogFlags = 0x1820;  // path and file must exist, hook
inline constexpr std::uint32_t kExplorerDialogFlag = 0x80000;
inline constexpr std::uint32_t kShortNamesDialogFlag = 0x40000;  // 8.3 names only
// The explorer-style open dialog with the "New Library" template.
inline constexpr std::uint32_t kOpenNewLibraryDialogFlags = 0x50081C64;

// The dialog template with the "New Library" button, a resource of the program.
inline constexpr int kNewLibraryTemplateId = 239;
inline constexpr int kNewLibraryButtonId = 1001;
// The "New" button the classic open dialog gets.
inline constexpr int kNewButtonId = 587;

inline constexpr std::int32_t kFileTitleLength = 256;

enum class FileDialogKind : std::int32_t { kOpen, kSave };
enum class FileDialogHook : std::int32_t {
    kCenter,              // centres the dialog on the usable screen
    kNewButton,           // classic open dialog: adds the "New" button, centres
    kNewLibraryTemplate,  // explorer open dialog with template 239 and its "New Library" button
};

struct FileDialogRequest {
    FileDialogKind kind;
    std::uint32_t flags;
    FileDialogHook hook;
    const char* filter;         // description and pattern texts, each zero-ended; "" ends
    const char* initialFolder;  // null for the current folder
    const char* title;
    const char* defaultExtension;      // appended by the dialog to a name typed without one
    char fileName[kMaxPathLength];     // in: the proposed name; out: the chosen full path
    char fileTitle[kFileTitleLength];  // out: the chosen file name
};

// Result codes of RunFileDialog.
inline constexpr std::int32_t kFileDialogChosen = 0;
inline constexpr std::int32_t kFileDialogCancelled = 1;

struct FileDialogAnswer {
    std::int32_t fileOffset;  // index of the file name in request.fileName
    bool newPressed;          // the open dialog ended with its "New" button
};

// Runs the dialog (modal).  kFileDialogChosen with the path in request.fileName, or
// kFileDialogCancelled (also when the "New" button ended it: see answer.newPressed).
std::int32_t RunFileDialog(FileDialogRequest& request, FileDialogAnswer& answer);

// Where a dialog of the given size sits centred in the usable screen rectangle (the halves
// round toward minus infinity).
struct DialogOrigin {
    std::int32_t x;
    std::int32_t y;
};
constexpr std::int32_t FloorHalf(std::int32_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}
constexpr DialogOrigin CenteredDialogOrigin(std::int32_t left, std::int32_t top, std::int32_t right,
                                            std::int32_t bottom, std::int32_t width,
                                            std::int32_t height) {
    return {left + FloorHalf(right - left - width), top + FloorHalf(bottom - top - height)};
}

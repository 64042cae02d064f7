/*
 * Opens and closes the system help viewer for a frame window, looking up the help file anew on
 * each call and doing nothing when it is absent.
 */
#include <windows.h>

#include "app/frame_window.h"
#include "app/help.h"
#include "core/file_replace.h"

namespace {

// The help file's path when the file exists.
bool ExistingHelpFile(std::string* path) {
    char module[kHelpPathSize] = {};
    const DWORD length =
        GetModuleFileNameA(static_cast<HMODULE>(AppInstance()), module, sizeof module);
    // A path that was cut returns the full buffer size, 256, and is refused, as is a length of
    // 255; a shortened path could lead to the wrong folder.
    if (length == 0 || length >= sizeof module - 1) return false;
    if (!HelpFilePath(module, path)) return false;
    return NamesAFile(path->c_str());
}

}  // namespace

void ShowHelpIndex(NativeWindow frameWindow) {
    std::string path;
    if (frameWindow && ExistingHelpFile(&path))
        WinHelpA(static_cast<HWND>(frameWindow), path.c_str(), HELP_INDEX, 0);
}

void QuitHelp(NativeWindow frameWindow) {
    std::string path;
    if (frameWindow && ExistingHelpFile(&path))
        WinHelpA(static_cast<HWND>(frameWindow), path.c_str(), HELP_QUIT, 0);
}

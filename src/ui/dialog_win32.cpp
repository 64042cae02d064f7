#include <windows.h>

#include <string>

#include "ui/dialog.h"
#include "ui/window_host.h"

std::int32_t K_Dialog::RunSaveChanges(const char* title) {
    if (const std::int32_t queued = QueuedSaveChangesAnswer()) return queued;
    const std::string text = std::string("Save changes to \"") + (title ? title : "") + "\"?";
    switch (MessageBoxA(static_cast<HWND>(ShellMainFrameHwnd()), text.c_str(), "Torvex Mazewright",
                        MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL)) {
        case IDYES:
            return kSaveChangesSave;
        case IDNO:
            return kSaveChangesDiscard;
        default:
            return kSaveChangesCancel;
    }
}

// The progress window on Windows.  Until the window framework builds the real window with its
// bar and button, each step only processes the thread's pending messages, so the program stays
// responsive during long work; nothing can press a button yet.
#include <windows.h>

#include "core/progress_platform.h"

void PlatformOpenProgress(std::int32_t) {}

void PlatformCloseProgress() {}

std::int32_t PlatformStepProgress(const char*, const char*, std::int32_t, std::int32_t) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

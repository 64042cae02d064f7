/*
 * Forwards the window layer's requests to the shell in gWindowShell, looked up anew on each call,
 * and answers null or false, or does nothing, while none is installed.
 */
#include "ui/window_host.h"

K_WindowShell* gWindowShell = nullptr;

K_WindowHost* ShellActiveFrame() {
    return gWindowShell ? gWindowShell->ActiveFrame() : nullptr;
}

K_WindowHost* ShellFrontFrame() {
    return gWindowShell ? gWindowShell->FrontFrame() : nullptr;
}

NativeWindow ShellMainFrameHwnd() {
    return gWindowShell ? gWindowShell->MainFrameHwnd() : nullptr;
}

void PostShellCommand(std::int32_t code) {
    if (gWindowShell) gWindowShell->PostCommand(code);
}

void ShellSetInfoBarText(const char* text) {
    if (gWindowShell) gWindowShell->SetInfoBarText(text);
}

void ShellRefreshInfoBar() {
    if (gWindowShell) gWindowShell->RefreshInfoBar();
}

bool ShellKeepEndRequest() {
    return gWindowShell && gWindowShell->KeepEndRequest();
}

void ShellAppTitle(char* buffer) {
    // Ends the text first, since without a shell or an active frame nothing else writes to the
    // buffer.
    buffer[0] = '\0';
    if (K_WindowHost* frame = ShellActiveFrame()) frame->GetAppTitle(buffer);
}

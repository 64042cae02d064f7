/*
 * Carries the mail calls out through the Windows API and turns its results into 0 and -1.
 */
#include <windows.h>

#include "app/document_mail.h"
#include "app/frame_window.h"
#include "app/mail.h"
#include "core/path.h"

std::int32_t MakeMailTempFile(char* path) {
    char folder[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    // With too small a buffer the call returns the size it needs, hence the upper test.
    if (length == 0 || length >= sizeof folder) return -1;
    char made[MAX_PATH] = {};
    // The zero makes Windows choose a free name and create the file.
    if (GetTempFileNameA(folder, kMailTempPrefix, 0, made) == 0) return -1;
    const std::size_t size = lstrlenA(made);
    if (static_cast<std::int32_t>(size) >= kMaxPathLength) {
        // The file exists by now and would be left behind.
        DeleteFileA(made);
        return -1;
    }
    CopyMemory(path, made, size + 1);
    return 0;
}

std::int32_t DeleteMailTempFile(const char* path) {
    return DeleteFileA(path) ? 0 : -1;
}

void ShowMailFailureBox(const char* text) {
    MessageBoxA(static_cast<HWND>(MainFrameHwnd()), text, nullptr, MB_OK);
}

std::int32_t MailDocumentFile(const char* path, const char* name) {
    return SendDocumentByMail(path, name);
}

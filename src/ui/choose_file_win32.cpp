// The open and save dialogs on Windows: the common dialogs with hooks that centre them on the
// usable screen and that add the "New" and "New Library" buttons of the open dialog.
#include <windows.h>

#include <commdlg.h>

#include <cstring>

#include "core/choose_file.h"
#include "draw/port_win32.h"

namespace {

// Set by the "New" and "New Library" buttons, cleared when such a dialog starts.
bool gNewButtonPressed = false;

// The usable screen: the drawing layer's screen rectangle, without the task bar unless it hides.
RECT UsableScreenRect() {
    IntRect screen;
    GetScreenRect(&screen);
    return RECT{screen.left, screen.top, screen.right, screen.bottom};
}

void CenterOnUsableScreen(HWND dialog) {
    const RECT area = UsableScreenRect();
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const DialogOrigin origin =
        CenteredDialogOrigin(area.left, area.top, area.right, area.bottom, frame.right - frame.left,
                             frame.bottom - frame.top);
    // In the topmost band with the program's palettes and bars, above them (ui/window.h).
    SetWindowPos(dialog, HWND_TOPMOST, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Explorer-style dialogs hand the hook a child window of the dialog, and are laid out only
// when they report CDN_INITDONE; classic dialogs hand it the dialog itself.
UINT_PTR CALLBACK CenterDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        if (!(record->Flags & OFN_EXPLORER)) CenterOnUsableScreen(hook);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
        if (notice->hdr.code == CDN_INITDONE) CenterOnUsableScreen(GetParent(hook));
    }
    return 0;
}

// Classic open dialog: a "New" button one button spacing below Cancel, like Cancel in every
// other respect.
void AddNewButton(HWND dialog) {
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (!ok || !cancel) return;
    RECT okRect{};
    RECT cancelRect{};
    GetWindowRect(ok, &okRect);
    GetWindowRect(cancel, &cancelRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&okRect), 2);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&cancelRect), 2);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(cancel, GWL_STYLE));
    const DWORD extendedStyle = static_cast<DWORD>(GetWindowLongA(cancel, GWL_EXSTYLE));
    HWND button = CreateWindowExA(
        extendedStyle, "BUTTON", "New", style, okRect.left, 2 * cancelRect.top - okRect.top,
        cancelRect.right - cancelRect.left, cancelRect.bottom - cancelRect.top, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNewButtonId)),
        gDrawingInstance ? gDrawingInstance : GetModuleHandleA(nullptr), nullptr);
    if (!button) return;
    SendMessageA(button, WM_SETFONT, SendMessageA(cancel, WM_GETFONT, 0, 0), TRUE);
    SetWindowPos(button, cancel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK NewButtonHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        AddNewButton(dialog);
        gNewButtonPressed = false;
        CenterOnUsableScreen(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kNewButtonId) {
        char text[8] = {};
        GetWindowTextA(reinterpret_cast<HWND>(lParam), text, sizeof(text));
        if (std::strcmp(text, "New") != 0) return 0;
        gNewButtonPressed = true;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    return 0;
}

// Explorer open dialog with template 239: its "New Library" button ends the dialog.
UINT_PTR CALLBACK NewLibraryTemplateHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(child, DWLP_USER, lParam);
        gNewButtonPressed = false;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kNewLibraryButtonId &&
        HIWORD(wParam) == BN_CLICKED) {
        gNewButtonPressed = true;
        PostMessageA(GetParent(child), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    return 0;
}

}  // namespace

std::int32_t RunFileDialog(FileDialogRequest& request, FileDialogAnswer& answer) {
    OPENFILENAMEA record{};
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = DialogOwnerWindow();
    // The program's module, which holds the template.
    record.hInstance = gDrawingInstance ? gDrawingInstance : GetModuleHandleA(nullptr);
    record.lpstrFilter = request.filter && request.filter[0] != '\0' ? request.filter : nullptr;
    record.nFilterIndex = 1;
    record.lpstrFile = request.fileName;
    record.nMaxFile = sizeof(request.fileName);
    record.lpstrFileTitle = request.fileTitle;
    record.nMaxFileTitle = sizeof(request.fileTitle);
    record.lpstrInitialDir = request.initialFolder;
    record.lpstrTitle = request.title;
    record.Flags = request.flags;
    record.lpstrDefExt = request.defaultExtension && request.defaultExtension[0] != '\0'
                             ? request.defaultExtension
                             : nullptr;
    switch (request.hook) {
        case FileDialogHook::kCenter:
            record.lpfnHook = CenterDialogHook;
            break;
        case FileDialogHook::kNewButton:
            record.lpfnHook = NewButtonHook;
            break;
        case FileDialogHook::kNewLibraryTemplate:
            record.lpfnHook = NewLibraryTemplateHook;
            record.lpTemplateName = MAKEINTRESOURCEA(kNewLibraryTemplateId);
            break;
    }
    gNewButtonPressed = false;
    const BOOL chosen = request.kind == FileDialogKind::kOpen ? GetOpenFileNameA(&record)
                                                              : GetSaveFileNameA(&record);
    answer = FileDialogAnswer{};
    answer.fileOffset = record.nFileOffset;
    answer.newPressed = gNewButtonPressed;
    return chosen ? kFileDialogChosen : kFileDialogCancelled;
}

/*
 * Recognises the messages that ask the program to end. IsEndRequest judges one message by its kind
 * and parameters, and hands a menu command to IsExitChoice, which searches the registered menus.
 * EndRequestWaiting applies that test to the thread's queue and leaves the messages in it.
 * CloseWindowOfComboBoxOnAltF4 turns a key into a posted close command, which IsEndRequest
 * recognises in turn.
 */
#include "app/frame_end_requests_win32.h"

#include <cstdint>
#include <cstring>

#include "app/frame_menu_choice.h"
#include "app/frame_window.h"
#include "app/frame_window_menus.h"
#include "ui/menu.h"

namespace {

constexpr std::int32_t kClassNameLength = 32;

// Whether the menu id names File > Exit.
bool IsExitChoice(std::int32_t id) {
    std::int32_t number = 0, position = 0;
    DecodeMenuCommandId(id, &number, &position);
    if (number == 0 || position == 0 || !gMenuRegistry) return false;
    bool exit = false;
    // Answers 1 whether or not the item is Exit: the first menu with this number settles the
    // choice and stops both the submenu walk and the loop below.
    const auto check = [&](K_Menu* menu) {
        const MenuChoiceTarget target = ResolveMenuChoice(menu, position, false);
        exit = target.kind == MenuChoiceTarget::Kind::kMenu &&
               dynamic_cast<K_FileMenu*>(target.menu) && target.position == kFileItemExit;
        return std::int32_t{1};
    };
    for (std::int32_t i = 0; i < gMenuRegistry->Count(); ++i)
        if (OfferMenusNumbered(static_cast<K_Menu*>(gMenuRegistry->PointerAt(i)), number, check))
            break;
    return exit;
}

constexpr char kComboBoxClassName[] = "ComboBox";

}  // namespace

bool HasWindowClass(HWND window, const char* name) {
    // GetClassNameA cuts a class name to the buffer, here 32 characters and the terminator, so a
    // longer `name` could not match.
    char found[kClassNameLength + 1] = {};
    return window && GetClassNameA(window, found, sizeof found) && std::strcmp(found, name) == 0;
}

bool IsCommandMessage(UINT message) {
    return message == WM_COMMAND || message == WM_CLOSE || message == WM_QUERYENDSESSION ||
           message == WM_DROPFILES || message == kCommandMessage;
}

bool IsSystemRequest(UINT message) {
    return message == WM_SYSCOMMAND || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           message == WM_SYSCHAR;
}

bool IsAltF4(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_SYSKEYDOWN also comes without Alt when no window has the focus, so the Alt bit is tested
    // too.
    return message == WM_SYSKEYDOWN && wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN) != 0;
}

bool CloseWindowOfComboBoxOnAltF4(const MSG& message) {
    if (!message.hwnd || !IsAltF4(message.message, message.wParam, message.lParam)) return false;
    // The keys of a combo box that can be typed in are its edit's.
    if (!HasWindowClass(message.hwnd, kComboBoxClassName) &&
        !HasWindowClass(GetParent(message.hwnd), kComboBoxClassName))
        return false;
    HWND window = GetAncestor(message.hwnd, GA_ROOT);
    if (!window || window == message.hwnd) return false;
    // Posted, so the close runs from the message loop and not inside the handling of this key.
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

bool IsEndRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
        case WM_QUERYENDSESSION:
            return true;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of this parameter itself: 0xF063 must still count
            // as SC_CLOSE, 0xF060.
            return (wParam & 0xFFF0) == SC_CLOSE;
        case WM_SYSKEYDOWN:
            return IsAltF4(message, wParam, lParam);
        case WM_COMMAND:
            return HIWORD(wParam) == 0 && IsExitChoice(LOWORD(wParam));
        case kCommandMessage:
            return lParam == kCommandClose;
        default:
            return false;
    }
}

bool EndRequestWaiting() {
    static constexpr UINT kKinds[] = {WM_QUIT,       WM_CLOSE,   WM_QUERYENDSESSION, WM_SYSCOMMAND,
                                      WM_SYSKEYDOWN, WM_COMMAND, kCommandMessage};
    for (const UINT kind : kKinds) {
        MSG message{};
        if (!PeekMessageA(&message, nullptr, kind, kind, PM_NOREMOVE | PM_NOYIELD)) continue;
        // A quit belongs to no window and would fail the class test below, so it is answered
        // first.
        if (kind == WM_QUIT) return true;
        if (HasWindowClass(message.hwnd, kFrameClassName) &&
            IsEndRequest(message.message, message.wParam, message.lParam))
            return true;
    }
    return false;
}

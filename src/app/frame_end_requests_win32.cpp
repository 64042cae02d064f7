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

bool IsFrameWindow(HWND window) {
    char name[kClassNameLength + 1] = {};
    return window && GetClassNameA(window, name, sizeof name) &&
           std::strcmp(name, kFrameClassName) == 0;
}

}  // namespace

bool IsCommandMessage(UINT message) {
    return message == WM_COMMAND || message == WM_CLOSE || message == WM_QUERYENDSESSION ||
           message == WM_DROPFILES || message == kCommandMessage;
}

bool IsSystemRequest(UINT message) {
    return message == WM_SYSCOMMAND || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           message == WM_SYSCHAR;
}

bool IsEndRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
        case WM_QUERYENDSESSION:
            return true;
        case WM_SYSCOMMAND:
            return (wParam & 0xFFF0) == SC_CLOSE;
        case WM_SYSKEYDOWN:
            return wParam == VK_F4 && (lParam & (1 << 29)) != 0;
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
        if (kind == WM_QUIT) return true;
        if (IsFrameWindow(message.hwnd) &&
            IsEndRequest(message.message, message.wParam, message.lParam))
            return true;
    }
    return false;
}

/*
 * Answers the settings' questions from the Windows registry and the live windows. Both registry
 * functions open the existing key for one call and close it again before they look at the outcome.
 * The desktop query first fills in values that need no frame window, then overwrites them with
 * those of the front and active frames where there are any.
 */
#include <windows.h>

#include <cstring>

#include "app/frame_window.h"
#include "app/settings_platform.h"
#include "draw/port_win32.h"

namespace {

constexpr const char* kFlashKey = "Software\\Torvex\\SiteCstr";
constexpr const char* kFlashValue = "Flash";

}  // namespace

std::int32_t ReadFlashRegistryValue(char* text, std::int32_t capacity) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kFlashKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return 0;
    }
    // One more byte than the caller's room, so that a value that does not fit is refused.
    char buffer[64] = {};
    DWORD type = 0;
    // One byte is held back for the terminator, since a REG_SZ may be stored without one: 63 bytes
    // read put the zero at buffer[63]. A longer value makes the query fail, and the function
    // returns 0.
    DWORD size = sizeof(buffer) - 1;
    const LONG status =
        RegQueryValueExA(key, kFlashValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return 0;
    buffer[size < sizeof(buffer) ? size : sizeof(buffer) - 1] = '\0';
    const std::size_t length = std::strlen(buffer);
    if (static_cast<std::int32_t>(length) + 1 > capacity) return 0;
    std::memcpy(text, buffer, length + 1);
    return 1;
}

std::int32_t WriteFlashRegistryValue(const char* text) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kFlashKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return -1;
    }
    // The size given for a REG_SZ includes its terminator, hence the + 1.
    const LONG status =
        RegSetValueExA(key, kFlashValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 0 : -1;
}

void GetSettingsDesktop(SettingsDesktop* desktop) {
    GetScreenRectCapped(&desktop->usableScreen);
    desktop->metrics.frameWidth = GetSystemMetrics(SM_CXFRAME);
    desktop->metrics.frameHeight = GetSystemMetrics(SM_CYFRAME);
    desktop->metrics.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    desktop->layoutMode = 0;
    desktop->frameClient = desktop->usableScreen;
    // Without a frame, where a new frame's window goes.
    IntRect screen;
    GetScreenRect(&screen);
    desktop->frameWindow = FrameRectForScreen(screen);
    if (K_FrameWindow* front = FrontFrameWindow()) desktop->layoutMode = front->LayoutMode();
    if (K_FrameWindow* active = ActiveFrameWindow()) {
        const IntRect client = active->ClientRect();
        // An empty rectangle, as a minimised window's client area gives, does not replace the
        // fallback set above.
        if (client.right > client.left && client.bottom > client.top) desktop->frameClient = client;
        const IntRect window = active->WindowRect();
        if (window.right > window.left && window.bottom > window.top) desktop->frameWindow = window;
    }
}

// Alerts on Windows.  Until the window framework builds its own alert dialogs, a message box
// owned by the active window.
#include <windows.h>

#include "core/alert.h"

void ShowAlert(const char* text) {
    MessageBoxA(GetActiveWindow(), text, "Mazewright", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

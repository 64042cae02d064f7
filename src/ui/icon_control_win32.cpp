/*
 * Loads a system icon by number and draws it while the owner's window is visible.
 */
#include <windows.h>

#include "draw/port_win32.h"
#include "ui/icon_control.h"
#include "ui/pane.h"
#include "ui/window.h"

void K_IconControl::Init() {
    K_Control::Init();
    icon_ = nullptr;
    iconId_ = 0;
}

void K_IconControl::Draw() {
    if (!icon_ || !owner_ || !owner_->OwnerWindow() || !owner_->OwnerWindow()->IsVisible()) return;
    if (HDC port = GetCurrentPort())
        DrawIcon(port, bounds_.left, bounds_.top, static_cast<HICON>(icon_));
}

void K_IconControl::LoadSystemIcon(std::int32_t id) {
    iconId_ = id;
    // A null module selects the system's own icons, which are shared and must not be destroyed.
    icon_ = LoadIconA(nullptr, MAKEINTRESOURCEA(id));
}

// K_IconControl: a system icon (information, warning) drawn at the top-left corner of its
// bounds, as the alerts show it.  Win32 (icon_control_win32.cpp); the header keeps <windows.h>
// out.
#pragma once

#include <cstdint>

#include "ui/control.h"

class K_IconControl : public K_Control {
public:
    // The control's defaults; no icon.
    void Init() override;
    // Draws the icon into the current port while the owner's window is visible.
    void Draw() override;
    // Records the id and loads the shared system icon (IDI_ASTERISK 32516, IDI_EXCLAMATION
    // 32515, ...).
    void LoadSystemIcon(std::int32_t id);
    std::int32_t IconId() const { return iconId_; }

private:
    NativeObject icon_ = nullptr;
    std::int32_t iconId_ = 0;
};

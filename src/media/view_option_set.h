// The option sets of the 2-D drawing exports: K_ViewOptionSet (the view pop-up and its label),
// K_Export2DOptions (with the fill pop-up and "Black Frame"; 217 x 146, "Export Options") and
// its leaves K_MacDrawExportOptions (code 7) and K_ClarisCadExportOptions (code 6), which only
// write their heading.  No writer reads these choices; the dialogs keep them in the export
// settings.  Win32 bodies (view_option_set_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include "media/option_set_base.h"

class K_CheckBox;
class K_FillPopup;
class K_ViewPopup;

class K_ViewOptionSet : public K_OptionSet {
public:
    // The common part, the view pop-up and "View:".
    void BuildDialog(K_Dialog* dialog) override;
    // The view of `viewDirection`.
    void LoadControls(const K_ExportSettings& settings) override;
    // The chosen view's axis into `viewDirection`.
    void StoreControls(K_ExportSettings* settings) override;

protected:
    K_ViewPopup* view_ = nullptr;
};

class K_Export2DOptions : public K_ViewOptionSet {
public:
    // The view part, the fill pop-up with "Fill Color:", "Black Frame".
    void BuildDialog(K_Dialog* dialog) override;
    // The view part, the fill of `fillColour`, "Black Frame" from `blackFrame`.
    void LoadControls(const K_ExportSettings& settings) override;
    // The view part, `blackFrame` 1 or 0, `fillColour` the fill item (0 when none is chosen).
    void StoreControls(K_ExportSettings* settings) override;

protected:
    K_FillPopup* fill_ = nullptr;
    K_CheckBox* blackFrame_ = nullptr;
};

class K_MacDrawExportOptions : public K_Export2DOptions {
public:
    // The 2-D part, then the heading "Export Options: MacDraw II".
    void BuildDialog(K_Dialog* dialog) override;
};

class K_ClarisCadExportOptions : public K_Export2DOptions {
public:
    // The 2-D part, then the heading "Export Options: Claris CAD".
    void BuildDialog(K_Dialog* dialog) override;
};

// K_PreferencesTabs: the Preferences dialog's tab row, "Editor", "Rendering" and "Navigation"
// (ids 1 to 3) at (0, 5, 306, 24).  Choosing a tab makes its page (index + 1) the dialog's
// current page and redraws the dialog, which switches the page.  Win32
// (preferences_tabs_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/tab_control.h"

class K_PreferencesDialog;

class K_PreferencesTabs : public K_TabControl {
public:
    // The tab of that index becomes current and its page the dialog's; 0 for an index without a
    // tab, else 1.
    std::int32_t SelectIndex(std::int32_t index) override;
    // Makes the tab of that index current without redrawing; an index without a tab (the pages
    // past the tabs) leaves none current.
    void ShowIndex(std::int32_t index);
    void SetDialog(K_PreferencesDialog* dialog) { dialog_ = dialog; }

private:
    K_PreferencesDialog* dialog_ = nullptr;
};

// The dialog's tab row with its three tabs, not yet added to it; null without memory.
K_PreferencesTabs* NewPreferencesTabs(K_PreferencesDialog* dialog);

// The Preferences dialog's tab row: "Editor", "Rendering" and "Navigation" (ids 1 to 3) at (0, 5,
// 306, 24); choosing a tab makes its page current and redraws the dialog, which switches the page.
// Win32 (preferences_tabs_win32.cpp).
#pragma once

#include <cstdint>

class K_Control;
class K_PreferencesDialog;

// The tab row of the dialog, not added to it; null without memory.
K_Control* NewPreferencesTabs(K_PreferencesDialog* dialog);
// Makes the tab of that index current without redrawing; an index without a tab leaves none
// current.
void ShowPreferencesTab(K_Control* tabs, std::int32_t index);

// The Preferences dialog's tab row: none until the folder-tab control exists.
#include "app/preferences_tabs.h"

K_Control* NewPreferencesTabs(K_PreferencesDialog*) {
    return nullptr;
}

void ShowPreferencesTab(K_Control*, std::int32_t) {}

// The Preferences dialog's tab row.
#include "app/preferences_tabs.h"

#include <new>

#include "app/preferences_dialog.h"

std::int32_t K_PreferencesTabs::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    current_ = index;
    if (dialog_) {
        // The press is passed on while the dialog walks its controls: the page switches when
        // the dialog is painted next.
        dialog_->SetPage(index + 1);
        dialog_->Invalidate();
    }
    return 1;
}

void K_PreferencesTabs::ShowIndex(std::int32_t index) {
    current_ = index >= 0 && index < tabCount_ ? index : -1;
}

K_PreferencesTabs* NewPreferencesTabs(K_PreferencesDialog* dialog) {
    auto* tabs = new (std::nothrow) K_PreferencesTabs;
    if (!tabs) return nullptr;
    tabs->Init();
    tabs->SetDialog(dialog);
    tabs->SetBounds(IntRect{0, 5, kPreferencesWidth, 24});
    tabs->AddTab("Editor", kPreferencesEditorPage);
    tabs->AddTab("Rendering", kPreferencesRenderingPage);
    tabs->AddTab("Navigation", kPreferencesNavigationPage);
    return tabs;
}

// K_PreferencesDialog: the Preferences dialog, which edits the settings of one scene host on a
// working copy, one page at a time behind folder tabs.  OK applies the copy to the host, Cancel
// drops it, "&Revert" reloads it from the preferences file and "&Default" makes it the host's
// settings and the preferences file.  The pages and their controls are in preferences_pages.h.
// Win32 (preferences_dialog_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

class K_Control;
class K_DialogButton;
class K_PreferencesPage;
class K_PreferencesTabs;
class K_SceneHost;
class K_Settings;

// The codes that end one modal run of the dialog; HandleResult carries them out.
enum PreferencesResult : std::int32_t {
    kPreferencesCancel = 0,
    kPreferencesOk = 1,
    kPreferencesRevert = 2,
    kPreferencesDefault = 3,
    kPreferencesReload = 4,  // a field applied or a unit chosen: store the page, load it back
};

enum PreferencesPageNumber : std::int32_t {
    kPreferencesEditorPage = 1,
    kPreferencesRenderingPage = 2,
    kPreferencesNavigationPage = 3,
    kPreferencesDefaultsPage = 4,  // no tab
    kPreferencesUnitsPage = 5,     // no tab, and nothing opens the dialog on it
};

// The dialog's client size and the shared controls' places.
inline constexpr std::int32_t kPreferencesWidth = 306;
inline constexpr std::int32_t kPreferencesHeight = 265;
inline constexpr std::int32_t kRevertButtonId = 5012;
inline constexpr std::int32_t kDefaultButtonId = 5013;

class K_PreferencesDialog : public K_Dialog {
public:
    using K_Dialog::Init;
    // The working copy of the host's settings (after reading the registry flag into them), the
    // window centred on the usable screen, the tabs and the four buttons; the page (1 to 5; 0 for
    // the host settings' last page) made current.  0, or -1 when the window cannot be made (the
    // dialog is then destroyed).
    std::int32_t Open(K_SceneHost* host, std::int32_t page);
    // Runs the dialog until a result code ends it; that code.  The dialog is closed afterwards.
    std::int32_t Run();
    // Frees the working settings and the page, then the dialog.
    void Destroy() override;
    // Switches to the current page when it is not the one drawn last, then draws.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;

    // Carries out a result code: 1 to end the dialog, 0 to go on.
    std::int32_t HandleResult(std::int32_t code);
    // The current page becomes the page drawn last and `page` the current one.
    void SetPage(std::int32_t page);
    // Stores the page object into the working settings and replaces it with the current page's,
    // built and loaded.
    void SwitchPage();
    // Carries out result code 4 at once, unless the page is being replaced or the dialog closes.
    void ReloadPage();

    K_SceneHost* Host() const { return host_; }
    K_Settings* WorkingSettings() const { return working_; }
    K_PreferencesPage* Page() const { return page_; }
    std::int32_t PageNumber() const { return current_; }
    K_PreferencesTabs* Tabs() const { return tabs_; }
    K_DialogButton* Button(std::int32_t index) const { return buttons_[index]; }

private:
    // Stores the page into the working settings and loads it back.
    void StoreAndReload();
    void RecordPage();

    K_SceneHost* host_ = nullptr;
    K_Settings* working_ = nullptr;  // owned
    K_DialogButton* buttons_[4] = {};
    K_PreferencesTabs* tabs_ = nullptr;
    K_PreferencesPage* page_ = nullptr;  // owned
    std::int32_t current_ = 0;
    std::int32_t drawnLast_ = 0;
    std::int32_t busy_ = 0;  // while the page is replaced or the dialog closes
};

// Runs the Preferences dialog on the host's settings, opening on `page` (1 to 5; 0 for the host
// settings' last page); the result code that ended it (0 Cancel, 1 OK; -1 when it could not be
// shown).
std::int32_t ShowPreferencesDialog(K_SceneHost* host, std::int32_t page);

// The Preferences dialog shown now, or null (tests reach its pages through it).
K_PreferencesDialog* ActivePreferencesDialog();

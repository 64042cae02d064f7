// The Quake dialogs: File > Quake Export's "Export Options" page (15), File > World Info's page
// (16), the credits page (19) and the "Compile Info" page (20), each run in a program-built
// modal dialog with OK and Cancel.  The pages' rules are in quake_dialog_pages.h.  Also the button
// that chooses a Quake texture file for an edit field, which no page makes yet.  Win32
// (quake_dialog_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/button.h"
#include "ui/dialog.h"

class K_EditField;
class K_ExportSettings;
class K_QuakeDialogPage;
class K_SceneHost;

enum QuakeDialogPageNumber : std::int32_t {
    kQuakeExportOptionsPage = 15,
    kQuakeWorldInfoPage = 16,
    kQuakeCreditsPage = 19,
    kQuakeCompileInfoPage = 20,
};

// The label of the Export Options page's field that holds the game folder (QuakePath).
inline constexpr char kQuakeFolderLabel[] = "Quake Folder";

// Runs the page on the host's world and export settings: 1 after OK (the page has stored its
// values), 0 after Cancel or for a number without a page.  The mode is not used.
std::int32_t RunQuakeDialog(K_SceneHost* host, std::int32_t page, std::int32_t mode);

// The dialog a page runs in: it keeps the page and the export section while it is open.
class K_QuakeDialog : public K_Dialog {
public:
    // The open page (not owned) and the export section it stores into (none: the page's
    // switches reach only the world's record).
    void SetPage(K_QuakeDialogPage* page, K_ExportSettings* settings);
    // Stores the open page into the export section and the world, loads it again from them, and
    // redraws the dialog; nothing without a page or with values the page refuses.  No part of
    // the program calls it: the pages store on OK.
    void ApplyQuakePage();

private:
    K_QuakeDialogPage* page_ = nullptr;
    K_ExportSettings* settings_ = nullptr;
};

// A push button that asks for a Quake texture file with the system's open dialog ("Choose Quake
// Texture File", *.WAD, the file must exist) and puts the chosen file's full path into its
// linked edit field.  A cancelled dialog changes nothing.
class K_WadChooserButton : public K_PushButton {
public:
    // The push button, linked to no field.
    void Init() override;
    // The field that receives the path (not owned).
    void SetTarget(K_EditField* field) { target_ = field; }
    K_EditField* Target() const { return target_; }
    void Click() override;

private:
    K_EditField* target_ = nullptr;
};

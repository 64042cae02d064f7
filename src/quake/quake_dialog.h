// The Quake dialogs: File > Quake Export's "Export Options" page (15), File > World Info's page
// (16), the credits page (19) and the "Compile Info" page (20), each run in a program-built
// modal dialog with OK and Cancel.  The pages' rules are in quake_dialog_pages.h.  Win32
// (quake_dialog_win32.cpp).
#pragma once

#include <cstdint>

class K_SceneHost;

enum QuakeDialogPageNumber : std::int32_t {
    kQuakeExportOptionsPage = 15,
    kQuakeWorldInfoPage = 16,
    kQuakeCreditsPage = 19,
    kQuakeCompileInfoPage = 20,
};

// Runs the page on the host's world and export settings: 1 after OK (the page has stored its
// values), 0 after Cancel or for a number without a page.  The mode is not used.
std::int32_t RunQuakeDialog(K_SceneHost* host, std::int32_t page, std::int32_t mode);

// K_SelectTexturesDialog: the "Select textures" dialog of the texture import, in which the user
// picks any number of a WAD2 file's textures.  A program-built modal dialog (ui/dialog.h); Win32
// (select_textures_dialog_win32.cpp).  The header keeps <windows.h> out.
#pragma once

#include "ui/dialog.h"

class K_Array;

class K_SelectTexturesDialog : public K_Dialog {
public:
    // Shows the names of `entries` (Wad2NameEntry elements, only read) in their order under the
    // active frame's title; after OK a new list (growth step 1; the caller destroys it) of copies
    // of the selected entries in the list's order, empty when none was selected; null after
    // Cancel or when the dialog cannot be made.
    static K_Array* Run(const K_Array& entries);
};

// Makes the dialog the texture import's (textures/texture_import.h); the program does this when
// it starts.
void InstallSelectTexturesDialog();

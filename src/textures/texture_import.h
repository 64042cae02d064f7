// Texture import: the Add Textures command, and the "Select textures" dialog as the import sees
// it.  The adding itself is K_TextureList's (texture_list.h); the question state of a name
// conflict is gTextureImportChoice (texture_manager.h).  Portable.
//
// The dialog is a platform service: the Win32 side (select_textures_win32.cpp) hands the request
// to the handler that the Quake level support installs when the program starts (the dialog is
// a window above this floor); the headless side (select_textures_headless.cpp) answers as a test
// queued.
#pragma once

#include <cstdint>

class K_Array;

// Appends the files to import to `paths` (K_Path elements): the default texture file,
// "textures\torvex.wad" beside the program (DefaultTextureFilePath), without asking for a file.  0
// when files were chosen; -3 without memory.
std::int32_t AddTexturesCommand(K_Array* paths);

// Splits what the open dialog returns for a selection into one K_Path per file, appended to
// `paths`: with long names (`longNames` 1) a folder and the names each ended by a zero byte and
// the whole by a second one; in the old form the folder and the names separated by blanks (the
// dialog gives them upper-cased).  A selection of one file is its full path alone.  `text` holds
// at most `length` bytes.  0; -1 when a path would be too long (the paths before it stay
// appended); -3 without memory.
std::int32_t SplitChosenFiles(const char* text, std::int32_t length, std::int32_t longNames,
                              K_Array* paths);

// Runs the "Select textures" dialog on `entries` (Wad2NameEntry elements, only read): a new
// list (growth step 1, the caller destroys it) of copies of the picked entries in the list's
// order, empty when none was picked; null when the user cancelled (or no dialog could be made).
K_Array* RunSelectTexturesDialog(const K_Array& entries);

// The dialog behind the Win32 side; none until the program installs it (the dialog then
// answers as cancelled).
using SelectTexturesHandler = K_Array* (*)(const K_Array& entries);
void InstallSelectTexturesHandler(SelectTexturesHandler handler);
SelectTexturesHandler InstalledSelectTexturesHandler();

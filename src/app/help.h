// The program's help file, "KR.HLP" beside the program, shown through the system's help viewer
// only when the file exists (the program ships none yet).
#pragma once

#include <string>

#include "draw/drawable.h"

inline constexpr std::size_t kHelpPathSize = 256;

// The help file's path beside the program at `modulePath`: every character after the last
// backslash replaced by "KR.HLP".  False when the path would not fit the 256-character buffer
// (a cut path names another file).
bool HelpFilePath(const std::string& modulePath, std::string* out);
// Opens the help file's index for the frame window; nothing without the file.
void ShowHelpIndex(NativeWindow frameWindow);
// Closes the help viewer the frame window opened.
void QuitHelp(NativeWindow frameWindow);

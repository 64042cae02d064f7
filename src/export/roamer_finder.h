// The finder of the maker's VRML browser program: a file object set up to look for it, and the
// search through the browser's known names.  It only finds the program; nothing is started.
// Portable (the open dialog comes through K_File::Choose).
#pragma once

#include <cstdint>

class K_File;

// The browser's names, in the order they are tried.
inline constexpr int kRoamerNameCount = 5;
inline constexpr const char* kRoamerNames[kRoamerNameCount] = {
    "Torvex Roamer", "Torvex Roamer 1.0f1", "Torvex Roamer 1.0f2", "Torvex Roamer 1.0f3",
    "Torvex Roamer 1.0f4"};

// Sets `file` (allocated, not yet set up) up to find the browser: kind 5 (the open dialog only
// while the file was never used), type 'exe\0', creator 'MZW ', no filter, title "Torvex
// Roamer".  Its folder stays empty (the current folder) until the caller sets one.
void SetUpRoamerChooser(K_File* file);

// Names `file` after each of kRoamerNames in turn (in the file's folder, with its extension),
// lets it be chosen and checks that it opens, until one answers other than "missing".
// 0: found, the file names it; 1: the choice was cancelled or the file cannot be chosen (it is
// open); -1: none of the names exists.
std::int32_t FindRoamerApplication(K_File* file);

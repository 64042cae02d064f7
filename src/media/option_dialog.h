// K_OptionDialog: the modal dialog of a snapshot or movie option set, built from the set's row
// (media/option_set.h): the heading label, the control groups of its flag word, "OK" and
// "Cancel".  Its applying edit fields store and reload every control when they are left, so the
// values are clamped and the running time and compressor list follow at once.  Win32
// (option_dialog_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

class K_SceneHost;

// Runs the option set of an export kind on the host's export settings: 1 after "OK" (the values
// stored), 0 after "Cancel" and for a kind without option set (no dialog).
std::int32_t RunOptionSet(K_SceneHost* host, std::int32_t kind, std::int32_t mode);

// The option dialog that is running, or null (tests reach its controls through its window).
class K_Dialog;
K_Dialog* RunningOptionDialog();

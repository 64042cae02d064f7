// What the settings ask of the system: the registry value "Flash" under
// HKEY_CURRENT_USER\Software\Torvex\SiteCstr (opened, never created) and the facts the default
// window placements are cut from.  A Win32 implementation and a headless one that tests script
// (app/settings_platform_headless.h).
#pragma once

#include <cstdint>

#include "app/frame_geometry.h"
#include "math/int_types.h"

// Reads "Flash" into `text` (capacity bytes, terminated): 1 when the key opened and the value
// is a REG_SZ that fits, else 0 (text untouched).
std::int32_t ReadFlashRegistryValue(char* text, std::int32_t capacity);
// Sets "Flash" to `text` as a REG_SZ when the key exists: 0, or -1 when the key is missing or
// the value cannot be set.  The key is never created.
std::int32_t WriteFlashRegistryValue(const char* text);

// The screen and frame facts of the default window placements.
struct SettingsDesktop {
    IntRect usableScreen;         // the screen less the task bar, capped at 800 x 600
    IntRect frameClient;          // the active frame's client rectangle
    IntRect frameWindow;          // and its window rectangle
    std::int32_t layoutMode = 0;  // the front frame's layout mode
    FrameMetrics metrics;
};
void GetSettingsDesktop(SettingsDesktop* desktop);

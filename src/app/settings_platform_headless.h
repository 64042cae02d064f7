// The headless registry and desktop of the settings: what tests script.
#pragma once

#include <string>

#include "app/settings_platform.h"

// The key HKCU\Software\Torvex\SiteCstr and its value "Flash" (a REG_SZ unless `isString` is
// false).  At first there is no key.
struct HeadlessFlashRegistry {
    bool keyExists = false;
    bool valueExists = false;
    bool isString = true;
    std::string value;
    std::int32_t writes = 0;  // successful writes
};
HeadlessFlashRegistry& GetHeadlessFlashRegistry();

// The desktop GetSettingsDesktop reports (at first an 800 x 600 screen with a frame whose client
// is (0, 0, 792, 550), layout mode 0, metrics 4, 4, 19, 19, 1, 1).
void SetHeadlessSettingsDesktop(const SettingsDesktop& desktop);

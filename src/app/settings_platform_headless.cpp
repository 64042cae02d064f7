/*
 * Answers the settings' questions about the registry and the desktop from memory instead of from
 * the system. Tests change the shared registry record through its reference and replace the
 * desktop as a whole; the read and write functions then work on that same state.
 */
#include "app/settings_platform_headless.h"

#include <cstring>

namespace {

SettingsDesktop DefaultDesktop() {
    SettingsDesktop desktop;
    desktop.usableScreen = {0, 0, 800, 600};
    desktop.frameClient = {0, 0, 792, 550};
    // 4 beyond the client at the left, right and bottom, and 4 + 19 + 19 = 42 above it.
    desktop.frameWindow = {-4, -42, 796, 554};  // around the client, as the metrics give it
    desktop.layoutMode = 0;
    desktop.metrics = {4, 4, 19, 19, 1, 1};
    return desktop;
}

SettingsDesktop gDesktop = DefaultDesktop();

}  // namespace

HeadlessFlashRegistry& GetHeadlessFlashRegistry() {
    static HeadlessFlashRegistry registry;
    return registry;
}

std::int32_t ReadFlashRegistryValue(char* text, std::int32_t capacity) {
    const HeadlessFlashRegistry& registry = GetHeadlessFlashRegistry();
    if (!registry.keyExists || !registry.valueExists || !registry.isString) return 0;
    // The terminator needs room too: a capacity of 8 takes seven characters and refuses eight.
    if (static_cast<std::int32_t>(registry.value.size()) + 1 > capacity) return 0;
    std::memcpy(text, registry.value.c_str(), registry.value.size() + 1);
    return 1;
}

std::int32_t WriteFlashRegistryValue(const char* text) {
    HeadlessFlashRegistry& registry = GetHeadlessFlashRegistry();
    if (!registry.keyExists) return -1;
    registry.valueExists = true;
    registry.isString = true;
    registry.value = text;
    ++registry.writes;
    return 0;
}

void SetHeadlessSettingsDesktop(const SettingsDesktop& desktop) {
    gDesktop = desktop;
}

void GetSettingsDesktop(SettingsDesktop* desktop) {
    *desktop = gDesktop;
}

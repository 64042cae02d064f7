// The names Windows keeps for devices (core/device_name.h).
#include "core/device_name.h"

#include <cctype>
#include <string>

namespace {

// The part of a file or folder name that Windows matches against its device names: up to the
// first dot or colon, without the spaces before it (a trailing run of dots and spaces is dropped
// too).
std::string DeviceStem(const char* name) {
    std::string stem = name;
    stem = stem.substr(0, stem.find_first_of(".:"));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return stem;
}

}  // namespace

bool IsReservedDeviceName(const char* name) {
    const std::string stem = DeviceStem(name);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"})
        if (stem == device) return true;
    const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
    return numbered && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
}

bool PathNamesReservedDevice(const char* path) {
    std::string name;
    for (const char* at = path;; ++at) {
        if (*at != '\\' && *at != '/' && *at != '\0') {
            name += *at;
            continue;
        }
        if (!name.empty() && IsReservedDeviceName(name.c_str())) return true;
        name.clear();
        if (*at == '\0') return false;
    }
}

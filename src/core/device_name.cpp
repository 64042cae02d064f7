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

// The number after COM or LPT that makes a device: a digit 1 to 9, or a superscript one, two or
// three, as one byte of the Windows-1252 code page or as its two UTF-8 bytes.
bool IsPortNumber(const std::string& digit) {
    if (digit.size() == 1) {
        const auto c = static_cast<unsigned char>(digit[0]);
        return (c >= '1' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3;
    }
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool IsReservedDeviceName(const char* name) {
    const std::string stem = DeviceStem(name);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"})
        if (stem == device) return true;
    const bool port = stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0;
    return port && IsPortNumber(stem.substr(3));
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

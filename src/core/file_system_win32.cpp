// The file-system services on Windows: the volume, the system version and the program's path.
#include <windows.h>

#include "core/file_system.h"

// Either system call can fail without the other; the fields are zeroed first so that each failure
// leaves 0 in its own part.
void QueryFileSystemFacts(FileSystemFacts* facts) {
    *facts = FileSystemFacts{};
    DWORD longest = 0;
    DWORD flags = 0;
    if (GetVolumeInformationA(nullptr, nullptr, 0, nullptr, &longest, &flags, nullptr, 0)) {
        facts->maxComponentLength = static_cast<std::int32_t>(longest);
    }
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure's size is filled in beforehand.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (GetVersionExA(&version)) {
#pragma GCC diagnostic pop
        facts->platformId = static_cast<std::int32_t>(version.dwPlatformId);
        facts->majorVersion = static_cast<std::int32_t>(version.dwMajorVersion);
    }
}

std::int32_t GetModulePath(char* destination, std::int32_t capacity) {
    if (capacity <= 0) return 0;
    const DWORD length =
        GetModuleFileNameA(GetModuleHandleA(nullptr), destination, static_cast<DWORD>(capacity));
    // A path that does not fit is cut and the returned length equals the capacity, so that value
    // counts as failure and the cut text is dropped.
    if (length == 0 || length >= static_cast<DWORD>(capacity)) {
        destination[0] = '\0';
        return 0;
    }
    return static_cast<std::int32_t>(length);
}

std::int32_t GetWindowsFolder(char* destination, std::int32_t capacity) {
    if (capacity <= 0) return 0;
    const UINT length = GetWindowsDirectoryA(destination, static_cast<UINT>(capacity));
    // Here a buffer that is too small returns the size needed with the zero: a folder of 10
    // characters and a capacity of 10 give 11.
    if (length == 0 || length >= static_cast<UINT>(capacity)) {
        destination[0] = '\0';
        return 0;
    }
    return static_cast<std::int32_t>(length);
}

// The file-system services without Windows: the facts and folders that tests set.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/file_system_headless.h"

namespace {

FileSystemFacts gFacts = {255, kPlatformWindowsNT, 10};
std::string gModulePath;
// The flag tells an unset path from one set to empty: unset falls back to the default, empty is
// reported as unknown.
bool gModulePathSet = false;
std::string gWindowsFolder;
bool gWindowsFolderSet = false;

// Returns the length without the terminating zero. The text must fit with its zero: "MZW.exe" has
// 7 characters and needs a capacity of 8; with 7 the result is empty text and 0.
std::int32_t CopyOut(const std::string& text, char* destination, std::int32_t capacity) {
    const auto length = static_cast<std::int32_t>(text.size());
    if (capacity <= 0) return 0;
    if (length >= capacity) {
        destination[0] = '\0';
        return 0;
    }
    std::memcpy(destination, text.c_str(), length + 1);
    return length;
}

// Worked out at each call that needs it, so it follows a change of the current folder.
std::string DefaultModulePath() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("MZW.exe") : (folder / "MZW.exe").string();
}

std::string DefaultWindowsFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // The empty text on failure makes GetWindowsFolder return 0, its sign for no folder.
    return error ? std::string() : folder.string();
}

}  // namespace

void SetHeadlessFileSystemFacts(const FileSystemFacts& facts) {
    gFacts = facts;
}

void SetHeadlessModulePath(const char* path) {
    gModulePath = path;
    gModulePathSet = true;
}

void SetHeadlessWindowsFolder(const char* folder) {
    gWindowsFolder = folder;
    gWindowsFolderSet = true;
}

void QueryFileSystemFacts(FileSystemFacts* facts) {
    *facts = gFacts;
}

std::int32_t GetModulePath(char* destination, std::int32_t capacity) {
    return CopyOut(gModulePathSet ? gModulePath : DefaultModulePath(), destination, capacity);
}

std::int32_t GetWindowsFolder(char* destination, std::int32_t capacity) {
    return CopyOut(gWindowsFolderSet ? gWindowsFolder : DefaultWindowsFolder(), destination,
                   capacity);
}

/*
 * Keeps the name limits and platform facts in globals and runs one file search at a time for the
 * whole process. A first search reads the matching names of a folder into gSearch and sorts them,
 * and later calls only step through that list. The K_Path passed in serves as pattern and as
 * result: each match overwrites the text after folderLength, so the pattern is read once and the
 * folder part must stay unchanged between calls.
 */
#include "core/file_system.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/path.h"
#include "core/result.h"

std::int16_t gMaxNameLength = kLongestNameLength;
std::int16_t gMaxSuffixLength = kLongestNameLength;
std::int32_t gPlatformId = 0;
std::int16_t gExplorerDialogs = 0;

void ReadFileSystemInfo() {
    FileSystemFacts facts{};
    QueryFileSystemFacts(&facts);
    if (facts.maxComponentLength > 0) {
        // The limit is applied in 32 bits before narrowing: a reported 40000 becomes 255, where a
        // direct cast to 16 bits would turn negative.
        const std::int32_t longest =
            std::min<std::int32_t>(facts.maxComponentLength, kLongestNameLength);
        gMaxNameLength = static_cast<std::int16_t>(longest);
        gMaxSuffixLength = static_cast<std::int16_t>(longest);
    }
    gPlatformId = facts.platformId;
    const bool explorer = facts.platformId == kPlatformWindows95 ||
                          (facts.platformId == kPlatformWindowsNT && facts.majorVersion > 3);
    gExplorerDialogs = explorer ? 1 : 0;
}

std::int32_t ProgramFolderPath(char* destination) {
    char module[kMaxPathLength] = {};
    destination[0] = '\0';
    const std::int32_t length = GetModulePath(module, kMaxPathLength);
    if (length <= 0 || length >= kMaxPathLength) return kResultFailed;
    const std::int32_t folder = FolderLengthBefore(module, length);
    std::memcpy(destination, module, folder);
    destination[folder] = '\0';
    return 0;
}

// ---- file search -----------------------------------------------------------------------------

namespace {

// open stays true after the last name is handed out, so further calls report 1, no more files,
// until EndFileSearch makes them report -1.
struct FileSearch {
    bool open = false;
    std::vector<std::string> names;
    std::size_t next = 0;
};
FileSearch gSearch;

char Folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Matches '*' (any run) and '?' (any one character), letters without regard to case.
bool MatchesPattern(const char* name, const char* pattern) {
    // star is the last '*' met and resume the place in the name where its run ends for now. On a
    // mismatch the run takes one more character and matching restarts behind the star: for "AAB"
    // against "*AB", the second A fails against B, resume moves to 1, and "AB" then matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || Folded(*pattern) == Folded(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// Writes the match after the folder part; false when the path would not fit.
bool WriteMatch(K_Path* path, const std::string& name) {
    const std::int32_t folder = path->folderLength;
    const auto length = static_cast<std::int32_t>(name.size());
    if (folder + length > kMaxPathLength - 1) return false;
    std::memcpy(path->text + folder, name.data(), length);
    path->text[folder + length] = '\0';
    const std::size_t lastDot = name.rfind('.');
    // "SHIP.MZW" gives name length 4 and extension length 4, the dot included; ".MZW" is all name.
    // Without an extension dotPosition falls on the terminating zero.
    if (lastDot == std::string::npos || lastDot == 0) {
        path->nameLength = static_cast<std::int16_t>(length);
        path->extensionLength = 0;
    } else {
        path->nameLength = static_cast<std::int16_t>(lastDot);
        path->extensionLength = static_cast<std::int16_t>(length - lastDot);
    }
    path->dotPosition = static_cast<std::int16_t>(folder + path->nameLength);
    path->fileNameLength = static_cast<std::int16_t>(length);
    return true;
}

// The next match that fits the record: 0, or 1 when there are no more.
std::int32_t WriteNextMatch(K_Path* path) {
    while (gSearch.next < gSearch.names.size()) {
        if (WriteMatch(path, gSearch.names[gSearch.next++])) return 0;
    }
    return 1;
}

std::vector<std::string> MatchingFiles(const std::string& folder, const char* pattern) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : fs::path(folder), error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::error_code statusError;
        if (!entries->is_regular_file(statusError)) continue;
        try {
            std::string name = entries->path().filename().string();
            if (MatchesPattern(name.c_str(), pattern)) names.push_back(std::move(name));
        } catch (const std::exception&) {
            // A name the narrow character set cannot hold cannot be opened by name either.
        }
    }
    // Directory order is unspecified. The sort compares bytes, so "Z.MZW" comes before "a.MZW"
    // although matching ignores case.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::int32_t FindFirstFileInPath(K_Path* path) {
    // Ending the old search first means a failed call leaves no search open.
    EndFileSearch();
    const std::int32_t length = path->Length();
    const std::int32_t folder = path->folderLength;
    if (folder < 0 || folder > length) return kResultFailed;
    gSearch.names = MatchingFiles(std::string(path->text, folder), path->text + folder);
    gSearch.next = 0;
    gSearch.open = true;
    if (WriteNextMatch(path) != 0) {
        EndFileSearch();
        return kResultFailed;
    }
    return 0;
}

std::int32_t FindNextFileInPath(K_Path* path) {
    if (!gSearch.open) return kResultFailed;
    return WriteNextMatch(path);
}

std::int32_t EndFileSearch() {
    gSearch = FileSearch{};
    return 0;
}

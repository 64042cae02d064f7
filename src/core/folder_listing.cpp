/*
 * Turns a folder and an extension code into an array of file objects through the process-wide file
 * search, which ends a search opened before. One K_Path carries the whole loop: it starts as the
 * pattern, and each search step writes the next match into it. A match becomes a K_File placed by
 * a halving search, except the front file, which takes index 0 and moves the start of the sorted
 * part to 1.
 */
#include "core/folder_listing.h"

#include <cctype>
#include <cstring>

#include "core/array.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"

namespace {

// Negative, zero or positive as in strcmp; the ending zero counts as the lowest character, so "AB"
// comes before "abc".
std::int32_t CompareIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y || x == 0) return x - y;
    }
}

K_File* FileAt(const K_Array* files, std::int32_t index) {
    return static_cast<K_File*>(files->PointerAt(index));
}

// The search pattern "<folder><separator>*.<extension>" with its folder length; false when it
// does not fit.
bool MakePattern(const K_Path& folder, std::uint32_t extensionCode, K_Path* pattern) {
    char extension[5];
    ExtensionTextOf(extensionCode, extension);
    pattern->CopyFrom(folder);
    std::int32_t length = pattern->Length();
    const bool endsWithSeparator = length > 0 && IsPathSeparator(pattern->text[length - 1]);
    if (length > 0 && !endsWithSeparator) {
        if (length + 1 >= kMaxPathLength) return false;
        pattern->text[length++] = SeparatorFor(pattern->text);
    }
    const std::int32_t extensionLength = static_cast<std::int32_t>(std::strlen(extension));
    if (length + 2 + extensionLength >= kMaxPathLength) return false;
    std::memcpy(pattern->text + length, "*.", 2);
    std::memcpy(pattern->text + length + 2, extension, extensionLength + 1);
    // For "C:\SHIPS" and SLB the text is "C:\SHIPS\*.SLB": folder length 9, name length 1, dot at
    // 10, extension length 4 with its dot, file name length 5.
    pattern->folderLength = static_cast<std::int16_t>(length);
    pattern->nameLength = 1;
    pattern->dotPosition = static_cast<std::int16_t>(length + 1);
    pattern->extensionLength = static_cast<std::int16_t>(extensionLength + 1);
    pattern->fileNameLength = static_cast<std::int16_t>(extensionLength + 2);
    return true;
}

// Only the match is upper-cased, so a frontName with lower-case letters finds nothing.
bool IsFrontFile(const K_Path& match, const char* frontName) {
    if (!frontName) return false;
    char name[kMaxPathLength];
    std::int32_t k = 0;
    for (; k < match.nameLength; ++k) {
        name[k] = static_cast<char>(
            std::toupper(static_cast<unsigned char>(match.text[match.folderLength + k])));
    }
    name[k] = '\0';
    return std::strcmp(name, frontName) == 0;
}

}  // namespace

std::int32_t InsertFileSortedByName(K_Array* files, K_File* const* file, std::int32_t lowerBound) {
    if (!files || !file || !*file) return -1;
    const std::int32_t count = files->Count();
    std::int32_t index = count;
    if (lowerBound >= 0 && lowerBound < count) {
        // The first name after the new one: a halving search, with the storage locked.
        files->Lock();
        const char* name = (*file)->NameText();
        // Equal names send the search right: C into a, c, c, e tests index 2, then 3, and lands at
        // 3, after both equals.
        std::int32_t low = lowerBound;
        std::int32_t high = count;
        while (low < high) {
            const std::int32_t middle = low + (high - low) / 2;
            if (CompareIgnoringCase(name, FileAt(files, middle)->NameText()) < 0) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        files->Unlock();
        index = low;
    }
    const std::int32_t result = files->Insert(index, file);
    return result == 0 ? index : -1;
}

std::int32_t ListFilesOfType(const K_Path& folder, const char* frontName,
                             std::uint32_t extensionCode, K_Array* files) {
    if (!files) return -1;
    K_Path pattern;
    if (!MakePattern(folder, extensionCode, &pattern)) return files->Count();
    bool frontTaken = false;
    std::int32_t search = FindFirstFileInPath(&pattern);
    while (search == 0) {
        K_File* file = NewFile(kFileDirect, 0, 0, "", "");
        if (!file) break;
        file->SetPath(pattern);
        // The result of Choose steers the loop: anything but 0 ends it once this file is placed.
        search = file->Choose();
        std::int32_t placed = -1;
        if (!frontTaken && IsFrontFile(pattern, frontName)) {
            placed = files->Insert(0, &file);
            frontTaken = placed == 0;
        } else {
            placed = InsertFileSortedByName(files, &file, frontTaken ? 1 : 0);
        }
        if (placed < 0) {
            // A file the array did not take has no other owner, so it is destroyed here.
            file->Destroy();
            break;
        }
        if (search == 0) search = FindNextFileInPath(&pattern);
    }
    // Needed because the loop can break off with the search still open.
    EndFileSearch();
    return files->Count();
}

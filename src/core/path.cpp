/*
 * Splits path texts into folder, name and extension, and takes folders apart into component lists
 * that can be joined again. SetText, AppendFileName and JoinPathComponents write the text first
 * and then derive the lengths from it through one helper, so lengths and text agree as long as
 * changes go through them. Components travel as length-prefixed elements, deepest folder first,
 * and joining therefore walks the list backwards. A path that does not fit makes these three
 * operations fail instead of being cut.
 */
#include "core/path.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/array.h"
#include "core/four_char_code.h"
#include "core/result.h"

namespace {

constexpr std::int32_t kComponentGrowthStep = 4;

std::int32_t TextLength(const char* text, std::int32_t limit) {
    std::int32_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    return length;
}

// Appends one component (characters [first, end) of `text`) as a length-prefixed text.
std::int32_t AppendComponent(K_Array* list, const char* text, std::int32_t first,
                             std::int32_t end) {
    std::uint8_t element[kMaxPathLength] = {};
    std::int32_t length = end - first;
    if (length <= 0) return 0;
    // The length must fit its one-byte prefix; 1 + 255 bytes also stay inside the 260-byte
    // element.
    if (length > 255) length = 255;
    element[0] = static_cast<std::uint8_t>(length);
    std::memcpy(element + 1, text + first, length);
    return list->Append(element) < 0 ? kResultFailed : 0;
}

// Appends the length-prefixed component to `path` (a zero-terminated text of `*used`
// characters); false when it would not fit.
bool AppendText(char* path, std::int32_t* used, const char* text, std::int32_t length) {
    // The >= keeps a byte for the zero: with 250 used, 9 more characters fit and 10 do not.
    if (*used + length >= kMaxPathLength) return false;
    std::memcpy(path + *used, text, length);
    *used += length;
    path[*used] = '\0';
    return true;
}

bool AppendComponentText(char* path, std::int32_t* used, const std::uint8_t* component) {
    return AppendText(path, used, reinterpret_cast<const char*>(component + 1), component[0]);
}

}  // namespace

std::int32_t CopyText(char* destination, std::int32_t capacity, const char* text,
                      std::int32_t count) {
    if (capacity <= 0) return 0;
    std::int32_t length = 0;
    // One byte is held back for the zero: capacity 5 cuts ABCDEFG to ABCD and returns 4.
    const std::int32_t limit = count < 0 || count > capacity - 1 ? capacity - 1 : count;
    while (length < limit && text[length] != '\0') {
        destination[length] = text[length];
        ++length;
    }
    destination[length] = '\0';
    return length;
}

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

char SeparatorFor(const char* text) {
    const bool slash = std::strchr(text, '/') != nullptr;
    const bool backslash = std::strchr(text, '\\') != nullptr;
    return slash && !backslash ? '/' : '\\';
}

std::int16_t ExtensionStart(const char* text) {
    const std::int32_t length = TextLength(text, kMaxPathLength - 1);
    for (std::int32_t k = length - 1; k >= 0; --k) {
        // A dot before the last separator belongs to a folder, so the search ends here.
        if (IsPathSeparator(text[k])) break;
        if (text[k] != '.') continue;
        // In A.TXT the dot is at 1 and the length is 5, so 3 characters follow and the result is
        // 2.
        const std::int32_t after = length - k - 1;
        if (after == 0) return 0;
        if (after <= 3) return static_cast<std::int16_t>(k + 1);
        break;
    }
    return static_cast<std::int16_t>(length);
}

std::int32_t FolderLengthBefore(const char* text, std::int32_t position) {
    for (std::int32_t k = position - 1; k >= 0; --k) {
        if (IsPathSeparator(text[k])) return k + 1;
    }
    return 0;
}

const char* FileNamePart(const char* text) {
    return text + FolderLengthBefore(text, static_cast<std::int32_t>(std::strlen(text)));
}

std::uint32_t ExtensionCodeOf(const char* extension) {
    char letters[5] = {};
    for (std::int32_t k = 0; k < 4 && extension[k] != '\0'; ++k) {
        // toupper is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        letters[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[k])));
    }
    return FourCC(letters);
}

void ExtensionTextOf(std::uint32_t code, char* destination) {
    std::int32_t k = 0;
    for (; k < 4; ++k) {
        const char c = static_cast<char>((code >> (24 - 8 * k)) & 0xFF);
        if (c == '\0') break;
        destination[k] = c;
    }
    destination[k] = '\0';
}

std::int32_t IsDocumentExtensionCode(std::uint32_t code) {
    return code == FourCC("QRV\0") || code == FourCC("SWY\0") || code == FourCC("SYB\0") ||
                   code == FourCC("SXP\0")
               ? 1
               : 0;
}

std::int32_t IsDocumentOrLibraryExtensionCode(std::uint32_t code) {
    if (IsDocumentExtensionCode(code)) return 1;
    return code == FourCC("RLB\0") || code == FourCC("SLB\0") ? 1 : 0;
}

std::int32_t IsDocumentPath(const K_Path& path) {
    // Starts at 0 because ExtensionCode leaves it untouched when the path has no extension.
    std::uint32_t code = 0;
    path.ExtensionCode(&code);
    return IsDocumentExtensionCode(code);
}

std::int32_t PathTextsEqual(const char* a, const char* b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

// ---- K_Path ----------------------------------------------------------------------------------

void K_Path::Clear() {
    std::memset(this, 0, sizeof(*this));
}

void K_Path::CopyFrom(const K_Path& other) {
    std::memcpy(this, &other, sizeof(*this));
}

std::int32_t K_Path::Length() const {
    return TextLength(text, kMaxPathLength - 1);
}

namespace {
// Sets the lengths of a text whose folder part is `folder` characters long.
void SetLengthsAfterFolder(K_Path* path, std::int32_t folder) {
    // For C:\A.TXT with folder 3: length 8, start 5 and dot 4, so the name has 1 character, the
    // extension 4 and the file name 5.
    const std::int32_t length = path->Length();
    const std::int32_t start = ExtensionStart(path->text);
    std::int32_t dot = length;
    // ExtensionStart also answers 0 for an empty text; the length test keeps that from giving a
    // dot at -1.
    if (start == 0 && length > folder) {
        dot = length - 1;  // a file name that ends with its dot: the dot alone is the extension
    } else if (start < length) {
        dot = start - 1;
    }
    path->folderLength = static_cast<std::int16_t>(folder);
    path->dotPosition = static_cast<std::int16_t>(dot);
    path->nameLength = static_cast<std::int16_t>(dot - folder);
    path->extensionLength = static_cast<std::int16_t>(length - dot);
    path->fileNameLength = static_cast<std::int16_t>(length - folder);
}
}  // namespace

std::int32_t K_Path::SetText(const char* path) {
    Clear();
    // Looks one character past the longest path allowed, so that 260 characters are told from a
    // valid 259.
    const std::int32_t length = TextLength(path, kMaxPathLength);
    if (length >= kMaxPathLength) return kResultFailed;
    // No terminator is copied, as Clear has already zeroed the rest. For the same reason `path`
    // must not point into this record.
    std::memcpy(text, path, length);
    SetLengthsAfterFolder(this, FolderLengthBefore(text, length));
    return 0;
}

std::int32_t K_Path::ExtensionCode(std::uint32_t* code) const {
    if (extensionLength <= 1 || text[dotPosition] == '\0') return 0;
    *code = ExtensionCodeOf(text + dotPosition + 1);
    return 0;
}

void K_Path::GetFileName(char* destination) const {
    const std::int32_t count = fileNameLength;
    std::memcpy(destination, text + folderLength, count);
    destination[count] = '\0';
}

void K_Path::GetFolder(char* destination) const {
    std::memcpy(destination, text, folderLength);
    destination[folderLength] = '\0';
}

std::int32_t K_Path::AppendFileName(const char* name) {
    const std::int32_t length = TextLength(name, kMaxPathLength);
    // Tested before anything is written, so a failure leaves the record as it was.
    if (folderLength + length > kMaxPathLength - 1) return kResultFailed;
    std::memcpy(text + folderLength, name, length);
    text[folderLength + length] = '\0';
    // The folder length is kept, not searched for again: a separator inside `name` counts as part
    // of the file name.
    SetLengthsAfterFolder(this, folderLength);
    return 0;
}

// ---- components ------------------------------------------------------------------------------

K_Array* SplitPathComponents(const char* folder) {
    K_Array* list = NewArray(0, kMaxPathLength, kComponentGrowthStep);
    if (!list) return nullptr;
    const std::int32_t length = TextLength(folder, kMaxPathLength - 1);
    // The boundary starts after the folder: at its final separator, or at its end without one.
    std::int32_t boundary = length > 0 && IsPathSeparator(folder[length - 1]) ? length - 1 : length;
    std::int32_t result = 0;
    for (std::int32_t k = boundary - 1; k >= 0 && result == 0; --k) {
        if (IsPathSeparator(folder[k])) {
            result = AppendComponent(list, folder, k + 1, boundary);
            boundary = k;
        } else if (folder[k] == ':') {
            // Moves the end in front of the colon, so that only the drive letter remains for the
            // append after the loop.
            boundary = k;
        }
    }
    // Adds what precedes the last boundary, such as the drive letter; for a folder that starts
    // with a separator this is empty and AppendComponent skips it.
    if (result == 0 && length > 1) result = AppendComponent(list, folder, 0, boundary);
    if (result != 0) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

std::int32_t JoinPathComponents(const K_Array* components, const char* fileName, K_Path* path) {
    path->Clear();
    const std::int32_t count = components->Count();
    std::int32_t used = 0;
    bool fits = true;
    if (count > 0) {
        // The drive is last in the list, so QUAKE, GAMES, C builds C:\, then GAMES\, then QUAKE\.
        const auto* drive = static_cast<const std::uint8_t*>(components->ElementAt(count - 1));
        fits = AppendComponentText(path->text, &used, drive) &&
               AppendText(path->text, &used, ":\\", 2);
    }
    for (std::int32_t k = count - 2; k >= 0 && fits; --k) {
        const auto* component = static_cast<const std::uint8_t*>(components->ElementAt(k));
        fits = AppendComponentText(path->text, &used, component) &&
               AppendText(path->text, &used, "\\", 1);
    }
    // Taken before the file name is added, which makes everything so far the folder part.
    const std::int32_t folder = used;
    if (fits) fits = AppendText(path->text, &used, fileName, TextLength(fileName, kMaxPathLength));
    if (!fits) {
        path->Clear();
        return kResultFailed;
    }
    SetLengthsAfterFolder(path, folder);
    std::FILE* file = std::fopen(path->text, "rb");
    // Unlike the overflow above, a file that can't be opened leaves the joined text and its
    // lengths in `path`.
    if (!file) return kResultFailed;
    std::fclose(file);
    return 0;
}

std::int32_t CollectPathComponents(const K_Array* from, std::int32_t first, K_Array* to,
                                   const char* fileName, K_Path* path) {
    for (std::int32_t k = first < 0 ? 0 : first; k < from->Count(); ++k) {
        // Entries appended before a failure stay in `to`.
        if (to->Append(from->ElementAt(k)) < 0) return kResultFailed;
    }
    return JoinPathComponents(to, fileName, path);
}

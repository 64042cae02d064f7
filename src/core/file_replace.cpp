// The temporary file beside an output file, the system's error texts and the tests' write and
// flush faults.
#include "core/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Builds the names of temporary files, creates those files without touching one that exists, and
// holds the faults that tests switch on. Opening tries numbered names beside the link-resolved
// target until one is free, and only the caller later moves the result into place. The write fault
// is shared state under a lock: setting it replaces the whole record, and each matching query may
// use up one spared file.
struct WriteFault {
    std::string ending;
    std::int32_t bytesAllowed = 0;
    std::int32_t filesSpared = 0;
};
WriteFault gWriteFault;
// A file may be opened on a work thread while the caller's thread opens another.
std::mutex gWriteFaultLock;
std::string gFlushFault;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    // Without this check the unsigned subtraction below would wrap for a text shorter than the
    // ending.
    if (ending.size() > text.size()) return false;
    // For "Out.MAP" and ".map" this is 7 - 4 = 3, so the comparison starts at the dot.
    const std::size_t start = text.size() - ending.size();
    for (std::size_t k = 0; k < ending.size(); ++k)
        if (Lower(text[start + k]) != Lower(ending[k])) return false;
    return true;
}

// The last component of a path.
std::string FileNameOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string TemporaryPathFor(const char* path) {
    return TemporaryPathFor(path, 0);
}

std::string TemporaryPathFor(const char* path, std::int32_t tried) {
    const std::string base = path ? path : "";
    return tried == 0 ? base + ".tmp" : base + "." + std::to_string(tried) + ".tmp";
}

// With 100 tries and the path "a/x" the text names "x.tmp" and "x.1.tmp" to "x.99.tmp".
std::string AllTemporaryNamesHeldText(const char* path) {
    const std::string first = FileNameOf(TemporaryPathFor(path, 0));
    const std::string second = FileNameOf(TemporaryPathFor(path, 1));
    const std::string last = FileNameOf(TemporaryPathFor(path, kTemporaryNameTries - 1));
    return "all " + std::to_string(kTemporaryNameTries) + " temporary names beside it are held, " +
           first + " and " + second + " to " + last +
           " (a stopped run may have left them: remove them to go on)";
}

bool NamesOtherThanAFile(const char* path) {
    return WhatHoldsName(path) == NameHolder::kOther;
}

bool PathIsTaken(const char* path) {
    return WhatHoldsName(path) != NameHolder::kNothing;
}

bool NamesAFile(const char* path) {
    return WhatHoldsName(path) == NameHolder::kFile;
}

std::int32_t CreateNewFile(const char* path, std::string* why) {
    int error = 0;
    std::FILE* file = OpenNewFileForWriting(path, &error);
    // Some systems refuse a folder's name as denied rather than taken.
    if (!file && (error == EEXIST || PathIsTaken(path))) return 1;
    if (file && std::fclose(file) == 0) return 0;
    if (file) {
        error = errno != 0 ? errno : EIO;
        // The file was created just above, so removing it cannot lose anything that held the name
        // before.
        std::remove(path);
    }
    if (why) *why = SystemErrorText(error);
    return -1;
}

std::FILE* OpenTemporaryFor(const char* path, std::string* temporary, std::string* why) {
    // A link is resolved first, so that the temporary file lies in the folder of the file that
    // ReplaceFileWith will replace.
    const std::string place = PlaceOfFile(path);
    int error = EEXIST;
    for (std::int32_t tried = 0; tried < kTemporaryNameTries; ++tried) {
        const std::string candidate = TemporaryPathFor(place.c_str(), tried);
        std::FILE* file = OpenNewFileForWriting(candidate.c_str(), &error);
        if (file) {
            *temporary = candidate;
            return file;
        }
        // Some systems refuse a folder's name as denied rather than taken: it is passed by too.
        if (error != EEXIST && !PathIsTaken(candidate.c_str())) {
            // Any other error, such as a missing folder, would meet the next names too, so the
            // search ends here.
            if (why) *why = SystemErrorText(error);
            return nullptr;
        }
    }
    if (why) *why = AllTemporaryNamesHeldText(place.c_str());
    return nullptr;
}

std::int32_t CreateTemporaryFor(const char* path, std::string* temporary, std::string* why) {
    std::FILE* file = OpenTemporaryFor(path, temporary, why);
    if (!file) return -1;
    // Cleared so that a failed close does not report an error number left by an earlier call; if
    // none is set, EIO stands in.
    errno = 0;
    if (std::fclose(file) == 0) return 0;
    if (why) *why = SystemErrorText(errno != 0 ? errno : EIO);
    std::remove(temporary->c_str());
    return -1;
}

std::string SystemErrorText(int error) {
    // The returned string is a copy, since a later strerror call may overwrite the runtime's own
    // text.
    return std::strerror(error);
}

void SetWriteFault(const char* ending, std::int32_t bytesAllowed, std::int32_t filesSpared) {
    const std::lock_guard<std::mutex> hold(gWriteFaultLock);
    gWriteFault.ending = ending ? ending : "";
    // A negative limit becomes 0, because -1 from WriteFaultLimitFor means that no fault applies.
    gWriteFault.bytesAllowed = bytesAllowed < 0 ? 0 : bytesAllowed;
    gWriteFault.filesSpared = filesSpared;
}

std::int32_t WriteFaultLimitFor(const char* path) {
    const std::lock_guard<std::mutex> hold(gWriteFaultLock);
    // The empty ending must be ruled out first, as EndsWithNoCase matches it with every path.
    if (gWriteFault.ending.empty() || !path || !EndsWithNoCase(path, gWriteFault.ending)) return -1;
    // With two files spared, the first two matching calls return -1 and the third and later ones
    // return the byte limit.
    if (gWriteFault.filesSpared > 0) {
        --gWriteFault.filesSpared;
        return -1;
    }
    return gWriteFault.bytesAllowed;
}

int WriteFaultError() {
    return ENOSPC;
}

void SetFlushFault(const char* ending) {
    gFlushFault = ending ? ending : "";
}

bool FlushFaultStrikes(const char* path) {
    return !gFlushFault.empty() && path && EndsWithNoCase(path, gFlushFault);
}

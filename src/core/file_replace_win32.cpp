// The one-step replace on Windows: FlushFileBuffers, then MoveFileEx over the existing file,
// written through.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <windows.h>
#include <cerrno>
#include <cstdio>

#include "core/file_replace.h"

namespace {

// The system's text of an error code, without its final line break.
std::string WindowsErrorText(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string result(text, length);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    if (result.empty()) result = "error " + std::to_string(error);
    return result;
}

}  // namespace

std::int32_t FlushFileToDisk(const char* path, std::string* why) {
    if (FlushFaultStrikes(path)) {
        if (why) *why = SystemErrorText(EIO);
        return -1;
    }
    // FlushFileBuffers needs a handle that may write.
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (why) *why = WindowsErrorText(GetLastError());
        return -1;
    }
    const bool flushed = FlushFileBuffers(file) != 0;
    const DWORD error = flushed ? 0 : GetLastError();
    CloseHandle(file);
    if (flushed) return 0;
    if (why) *why = WindowsErrorText(error);
    return -1;
}

std::string PlaceOfFile(const char* path) {
    if (!path) return "";
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Opening follows the links; the handle's own name is the file they lead to.
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;  // a link that leads nowhere
    char place[MAX_PATH * 4] = {};
    const DWORD length = GetFinalPathNameByHandleA(file, place, sizeof place,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= sizeof place) return path;
    std::string result(place, length);
    if (result.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + result.substr(8);
    if (result.rfind("\\\\?\\", 0) == 0) return result.substr(4);
    return result;
}

std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why) {
    if (FlushFileToDisk(source, why) != 0) return -1;
    const std::string place = PlaceOfFile(target);
    if (MoveFileExA(source, place.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    if (why) *why = WindowsErrorText(GetLastError());
    return -1;
}

std::int32_t SetOpenFileLength(std::FILE* file, std::int64_t length) {
    if (!file || length < 0) return -1;
    return _chsize_s(_fileno(file), length) == 0 ? 0 : -1;
}

NameHolder WhatHoldsName(const char* path) {
    if (!path || path[0] == '\0') return NameHolder::kNothing;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                            error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
        return absent ? NameHolder::kNothing : NameHolder::kOther;
    }
    const DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    return (attributes & notAFile) != 0 ? NameHolder::kOther : NameHolder::kFile;
}

// A link that leads nowhere has the link's own attributes here (WhatHoldsName takes it for a
// file), and its open fails with the system's reason.
bool NamesLinkToNothing(const char*) {
    return false;
}

std::FILE* OpenNewFileForWriting(const char* path, int* error) {
    // _O_EXCL (CREATE_NEW): never a file that is there.
    const int descriptor = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                 _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        *error = errno;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file) return file;
    *error = errno;
    _close(descriptor);
    std::remove(path);
    return nullptr;
}

// The one-step replace where rename() replaces an existing file itself, after fsync() has put the
// new file's bytes on the disk.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"

namespace {

// fsync() of the file or folder at `path`: 0 or the error number.  A file system that cannot
// sync it (EINVAL) has nothing to put on the disk.
int SyncPath(const char* path, int flags) {
    const int descriptor = open(path, flags | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const int error = fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    close(descriptor);
    return error;
}

// The folder that holds `path`.
std::string FolderOf(const char* path) {
    const std::string text = path;
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : text.substr(0, slash);
}

}  // namespace

std::int32_t FlushFileToDisk(const char* path, std::string* why) {
    const int error = FlushFaultStrikes(path) ? EIO : SyncPath(path, O_RDONLY);
    if (error == 0) return 0;
    if (why) *why = SystemErrorText(error);
    return -1;
}

std::string PlaceOfFile(const char* path) {
    struct stat status;
    if (!path || lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) return path ? path : "";
    char* place = realpath(path, nullptr);
    if (!place) return path;  // a link that leads nowhere is replaced itself
    std::string result = place;
    std::free(place);
    return result;
}

std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why) {
    if (FlushFileToDisk(source, why) != 0) return -1;
    const std::string place = PlaceOfFile(target);
    if (std::rename(source, place.c_str()) != 0) {
        if (why) *why = SystemErrorText(errno);
        return -1;
    }
    // The new name in the folder: done already, so a folder that cannot be synced fails nothing.
    SyncPath(FolderOf(place.c_str()).c_str(), O_RDONLY | O_DIRECTORY);
    return 0;
}

std::int32_t SetOpenFileLength(std::FILE* file, std::int64_t length) {
    if (!file || length < 0) return -1;
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

NameHolder WhatHoldsName(const char* path) {
    if (!path || path[0] == '\0') return NameHolder::kNothing;
    struct stat status;
    // lstat: a link is a name taken, wherever it leads.
    if (lstat(path, &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NameHolder::kNothing : NameHolder::kOther;
    if (S_ISLNK(status.st_mode) && stat(path, &status) != 0) return NameHolder::kOther;
    return S_ISREG(status.st_mode) ? NameHolder::kFile : NameHolder::kOther;
}

bool NamesLinkToNothing(const char* path) {
    if (!path || path[0] == '\0') return false;
    struct stat status;
    if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    return stat(path, &status) != 0;
}

std::FILE* OpenNewFileForWriting(const char* path, int* error) {
    // O_EXCL: never a file that is there, nor through a link of that name.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        *error = errno;
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file) return file;
    *error = errno;
    close(descriptor);
    std::remove(path);
    return nullptr;
}

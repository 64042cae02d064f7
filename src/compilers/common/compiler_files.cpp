// The map compilers' file and path routines.
#include "compilers/common/compiler_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/output_file.h"

// Reads, writes and copies whole files, and edits path text for the compilers. Reading opens
// through OpenFileForReading, sizes the buffer with FileLength and fills it with ReadFileExactly;
// writing is handed to WriteOutputFile. The routines that cut or extend a path work on its text
// alone and never look at the disk. SetToolFoldersFromPath has to run before ExpandPath, which
// puts gToolFolder in front of relative paths; ExpandPathAndCopy builds on that and consults the
// archive switch and folder.
std::string gToolFolder;
std::string gGameFolder;
std::string gArchiveFolder;
bool gArchiveSwitch = false;

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A colon in second place marks a drive, so "c:maps" counts as absolute too. Testing path[0] first
// keeps path[1] from being read past the end of an empty string.
bool IsAbsolutePath(const char* path) {
    return IsSeparator(path[0]) || (path[0] != 0 && path[1] == ':');
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

}  // namespace

std::FILE* OpenFileForReading(const char* path, bool report) {
    if (!path || !path[0]) {
        errno = ENOENT;
        return nullptr;
    }
    std::FILE* stream = std::fopen(path, "rb");
    struct stat status;
    if (stream && fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        stream = nullptr;
        // Set after fclose, which may itself change errno.
        errno = EISDIR;
    }
    if (!stream && report) {
        // Reporting runs stdio and perhaps a hook, either of which may change errno, so the reason
        // is saved here and put back for the caller.
        const int error = errno;
        CompilerErrorF("Error opening %s: %s", path, std::strerror(error));
        errno = error;
    }
    return stream;
}

// A count of 0 succeeds, since fread then returns 0 as well. A negative count fails without a
// report.
bool ReadFileExactly(std::FILE* stream, void* buffer, std::int32_t count) {
    if (!stream || count < 0) return false;
    if (std::fread(buffer, 1, static_cast<std::size_t>(count), stream) !=
        static_cast<std::size_t>(count)) {
        CompilerError("File read failure");
        return false;
    }
    return true;
}

std::int32_t FileLength(std::FILE* stream) {
    if (!stream) return -1;
    long position = std::ftell(stream);
    if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream);
    std::fseek(stream, position, SEEK_SET);
    // The largest length returned is INT32_MAX - 1, so length + 1 still fits in 32 bits.
    if (end < 0 || end >= INT32_MAX) return -1;
    return static_cast<std::int32_t>(end);
}

std::int32_t ReadWholeFile(const char* path, std::vector<char>* buffer) {
    buffer->clear();
    std::FILE* stream = OpenFileForReading(path);
    if (!stream) return -1;
    std::int32_t length = FileLength(stream);
    if (length < 0) {
        CompilerError("File read failure");
        std::fclose(stream);
        return -1;
    }
    // The extra zero byte ends the contents as a C string and gives even an empty file a non-empty
    // buffer.
    buffer->assign(static_cast<std::size_t>(length) + 1, 0);
    bool complete = ReadFileExactly(stream, buffer->data(), length);
    std::fclose(stream);
    if (!complete) {
        buffer->clear();
        return -1;
    }
    return length;
}

bool WriteWholeFile(const char* path, const void* buffer, std::int32_t count) {
    return WriteOutputFile(path, buffer, count);
}

void MakeFolder(const char* path) {
    // With an error_code, create_directory reports a failure here instead of throwing.
    std::error_code error;
    std::filesystem::create_directory(path, error);
    if (error && error != std::errc::file_exists)
        CompilerErrorF("mkdir %s: %s", path, error.message().c_str());
}

void CreateFoldersOfPath(const char* path) {
    std::string text(path);
    // Starting at 1 avoids asking for a folder with an empty name when the path begins with a
    // separator. "a/b/c.txt" makes "a", then "a/b": parents come first because MakeFolder creates
    // one level, and the last part is left alone as the file's name.
    for (std::size_t k = 1; k < text.size(); ++k) {
        if (IsSeparator(text[k])) MakeFolder(text.substr(0, k).c_str());
    }
}

void CopyFileMakingFolders(const char* from, const char* to) {
    std::vector<char> buffer;
    std::int32_t length = ReadWholeFile(from, &buffer);
    if (length < 0) return;
    // Done only after the source was read, so a source that cannot be read leaves no new folders
    // behind.
    CreateFoldersOfPath(to);
    WriteWholeFile(to, buffer.data(), length);
}

std::int64_t FileModifiedTime(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_mtime);
}

void SetToolFoldersFromPath(const char* path) {
    std::string full(path);
    if (!IsAbsolutePath(path)) full = GetWorkingFolder() + full;
    for (std::size_t k = 0; k + 5 <= full.size(); ++k) {
        if (CompareNoCaseN(full.c_str() + k, "quake", 5) != 0) continue;
        // Five letters plus the character after them; min covers a path that ends in "quake". For
        // "/games/quake/id1/maps/a.map" k is 7 and toolEnd 13, giving the tool folder
        // "/games/quake/" and the game folder "/games/quake/id1/".
        std::size_t toolEnd = std::min(full.size(), k + 6);
        gToolFolder = full.substr(0, toolEnd);
        ConsolePrint("qdir: %s\n", gToolFolder.c_str());
        std::size_t next = full.find_first_of("/\\", toolEnd);
        // Without a further separator the game folder keeps its former value.
        if (next != std::string::npos) {
            gGameFolder = full.substr(0, next + 1);
            ConsolePrint("gamedir: %s\n", gGameFolder.c_str());
        }
        return;
    }
}

std::string GetWorkingFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (folder.size() > 256) folder.resize(256);
    return folder + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string ExpandPath(const char* path) {
    // The report does not end the call: with an empty tool folder, a relative path comes back
    // unchanged.
    if (gToolFolder.empty()) CompilerError("ExpandPath called without qdir set");
    if (IsAbsolutePath(path)) return path;
    return gToolFolder + path;
}

std::string ExpandPathAndCopy(const char* path) {
    std::string expanded = ExpandPath(path);
    if (gArchiveSwitch) {
        std::string destination = gArchiveFolder + "/" + path;
        CopyFileMakingFolders(expanded.c_str(), destination.c_str());
    }
    return expanded;
}

void AddDefaultExtension(std::string& path, const char* extension) {
    std::size_t separator = LastSeparator(path);
    std::size_t componentStart = separator == std::string::npos ? 0 : separator + 1;
    // The search starts after the last separator, so a dot in a folder name does not count:
    // "maps.old/e1m1" still gets the extension.
    if (path.find('.', componentStart) != std::string::npos) return;
    path += extension;
}

void AddDefaultFolder(std::string& path, const char* folder) {
    if (!path.empty() && IsSeparator(path[0])) return;
    path.insert(0, folder);
}

// The separator goes too: "maps/e1m1.bsp" becomes "maps" and 4 is returned.
std::int32_t CutLastPathPart(std::string& path) {
    std::size_t separator = LastSeparator(path);
    path.resize(separator == std::string::npos ? 0 : separator);
    return static_cast<std::int32_t>(path.size());
}

void RemoveExtension(std::string& path) {
    std::size_t dot = path.rfind('.');
    std::size_t separator = LastSeparator(path);
    if (dot == std::string::npos) return;
    // The last dot belongs to a folder name, as in "maps.old/e1m1", so there is nothing to cut.
    if (separator != std::string::npos && dot < separator) return;
    path.resize(dot);
}

std::string ExtractFolder(const char* path) {
    std::string text(path);
    std::size_t separator = LastSeparator(text);
    return separator == std::string::npos ? std::string() : text.substr(0, separator + 1);
}

std::string ExtractBaseName(const char* path) {
    std::string text(path);
    std::size_t separator = LastSeparator(text);
    std::string component = separator == std::string::npos ? text : text.substr(separator + 1);
    // Cuts at the first dot where RemoveExtension cuts at the last: "maps/e1m1.old.bsp" gives
    // "e1m1". Without a dot, find returns npos and substr keeps the whole component.
    return component.substr(0, component.find('.'));
}

std::string ExtractExtensionOf(const char* path) {
    std::string text(path);
    std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

#include "quake/bsp_copy.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/device_name.h"
#include "core/file_replace.h"
#include "quake/compile_log.h"
#include "quake/game_folder.h"
#include "quake/map_paths.h"

namespace {

namespace fs = std::filesystem;

// Copies the bytes of the open `from` into the open `to`, honouring the tests' write fault
// (`limit` bytes, -1 for none): 0, or the error number of the failed read or write.
int CopyBytes(std::FILE* from, std::FILE* to, std::int32_t limit) {
    char buffer[64 * 1024];
    std::int64_t written = 0;
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, from);
        if (got == 0) return std::ferror(from) ? (errno != 0 ? errno : EIO) : 0;
        std::size_t allowed = got;
        if (limit >= 0 && written + static_cast<std::int64_t>(got) > limit)
            allowed = static_cast<std::size_t>(limit - written);
        errno = 0;
        const std::size_t put = allowed == 0 ? 0 : std::fwrite(buffer, 1, allowed, to);
        written += static_cast<std::int64_t>(put);
        if (put < allowed) return errno != 0 ? errno : EIO;
        if (put < got) return WriteFaultError();
    }
}

// Copies the file at `source` to `destination` through a temporary file beside the destination,
// which takes its place only once it is whole: a failed copy leaves an older file there as it
// was, byte for byte.  False with `why` receiving the system's reason.
bool CopyInOneStep(const std::string& source, const std::string& destination, std::string* why) {
    std::FILE* from = std::fopen(source.c_str(), "rb");
    if (!from) {
        *why = SystemErrorText(errno != 0 ? errno : ENOENT);
        return false;
    }
    std::string temporary;
    std::FILE* to = OpenTemporaryFor(destination.c_str(), &temporary, why);
    if (!to) {
        std::fclose(from);
        return false;
    }
    int error = CopyBytes(from, to, WriteFaultLimitFor(temporary.c_str()));
    std::fclose(from);
    errno = 0;
    if (std::fclose(to) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0 && ReplaceFileWith(destination.c_str(), temporary.c_str(), why) == 0)
        return true;
    if (error != 0) *why = SystemErrorText(error);
    RemoveFile(temporary);
    return false;
}

}  // namespace

std::int32_t CopyBspToQuakeMaps(const std::string& mapPath, std::string* name, std::string* why) {
    const std::string source = ReplaceExtension(mapPath, ".bsp");
    *name = MapBaseName(mapPath);
    if (name->empty() || *name == "." || *name == ".." || name->find(':') != std::string::npos ||
        HasControlCharacter(*name) || IsReservedDeviceName(name->c_str())) {
        *why = "The map name \"" + *name + "\" cannot be copied into the game.";
        return -1;
    }
    std::string maps;
    if (!GetQuakeMapsFolder(&maps)) {
        if (maps.empty()) {
            LogLine("No QuakePath: the map was not copied.");
            return GameFolderQuestionCancelled() ? kMapCopyCancelled : kMapNotCopied;
        }
        *why = "The folder \"" + maps + "\" cannot be made.";
        return -1;
    }
    const std::string destination = maps + *name + ".bsp";
    std::error_code folderError, targetError;
    const fs::path folder =
        fs::weakly_canonical(fs::path(maps.substr(0, maps.size() - 1)), folderError);
    const fs::path target = fs::weakly_canonical(fs::path(destination), targetError);
    if (folderError || targetError || target.parent_path() != folder) {
        *why = "The map \"" + destination + "\" would lie outside \"" + maps + "\".";
        return -1;
    }
    std::string reason;
    if (!CopyInOneStep(source, destination, &reason)) {
        *why = "The map \"" + source + "\" could not be copied to \"" + destination +
               "\": " + reason + ".";
        return -1;
    }
    LogLine("Copied " + source + " to " + destination);
    *why = destination;
    return 0;
}

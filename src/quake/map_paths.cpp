/*
 * Takes paths apart as plain text and removes the files left beside a map. ReplaceExtension
 * carries most of the work: MapBaseName calls it with an empty extension, and
 * DeleteCompilerTempFiles derives every file name from the map's path through it.
 */
#include "quake/map_paths.h"

#include <filesystem>
#include <system_error>

#include "core/path.h"

std::string LastComponent(const std::string& path) {
    return FileNamePart(path.c_str());
}

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string ReplaceExtension(const std::string& path, const char* extension) {
    const std::size_t start = path.size() - LastComponent(path).size();
    // The last dot may belong to a folder: in "maps.v1/e1" it is at 4 while the component starts
    // at 8, so the extension is appended.
    const std::size_t dot = path.find_last_of('.');
    const std::string base = dot != std::string::npos && dot >= start ? path.substr(0, dot) : path;
    return base + extension;
}

std::string MapBaseName(const std::string& mapPath) {
    return LastComponent(ReplaceExtension(mapPath, ""));
}

char SeparatorOf(const std::string& folder) {
    return SeparatorFor(folder.c_str());
}

std::string WithFinalSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += SeparatorOf(folder);
    return folder;
}

bool HasControlCharacter(const std::string& text) {
    // Without the cast, bytes from 0x80 up would count as control characters where char is signed.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

void RemoveFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(path), error);
}

void DeleteCompilerTempFiles(const std::string& mapPath, bool keepLeakFile) {
    for (const char* extension : {".prt", ".h1", ".h2"})
        RemoveFile(ReplaceExtension(mapPath, extension));
    if (!keepLeakFile) RemoveFile(ReplaceExtension(mapPath, ".pts"));
}

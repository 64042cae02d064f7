/*
 * Lists the texture files a level's compile needs and drops those that are not WAD2.
 * LevelTextureFiles gathers the paths and, for used WAD2 textures, homes that point at their file
 * by its index among the paths. WithoutForeignFiles takes such a list, leaves out the foreign
 * files and renumbers the homes to match. LacksTextureFiles reads only the texture list, to tell
 * whether a used texture is embedded or has no item.
 */
#include "quake/compile_texture_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "compilers/common/wad2_file.h"
#include "core/file_replace.h"
#include "core/path.h"
#include "quake/compile_log.h"
#include "quake/compile_report.h"
#include "quake/map_writer.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"

namespace {

namespace fs = std::filesystem;

// Whether the file begins as a WAD2 file (only the header is read: a listed file may be large
// and of any kind).  One too large to read, or whose directory does not fit it, is a WAD2 file
// all the same: the compiler refuses it and says why, and the compile fails.
bool IsWad2File(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::path(path), error);
    // A file whose size cannot be told counts as not WAD2.
    if (error) return false;
    std::ifstream file(fs::path(path), std::ios::binary);
    std::uint8_t header[sizeof(Wad2Header)] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    Wad2Directory directory;
    const Wad2Status status = ReadWad2Header(header, static_cast<std::int32_t>(file.gcount()),
                                             static_cast<std::int64_t>(size), &directory);
    return status != Wad2Status::kNotWad2;
}

}  // namespace

TextureWadFiles WithoutForeignFiles(const TextureWadFiles& files, bool showWarnings) {
    std::vector<bool> foreign(files.paths.size(), false);
    bool anyKept = false;
    for (std::size_t k = 0; k < files.paths.size(); ++k) {
        const std::string& path = files.paths[k];
        const NameHolder holder = WhatHoldsName(path.c_str());
        // Only a name held by a file is opened; one that is neither kOther nor kFile stays in the
        // list.
        foreign[k] =
            holder == NameHolder::kOther || (holder == NameHolder::kFile && !IsWad2File(path));
        anyKept = anyKept || !foreign[k];
    }
    // With nothing left to keep, the list goes back whole, and no line is logged or reported.
    if (!anyKept) return files;
    TextureWadFiles kept;
    // Old index to new: of A, B and C with B foreign, C moves from 2 to 1, and a home pointing at
    // 2 must follow.
    std::vector<std::size_t> keptIndex(files.paths.size(), 0);
    for (std::size_t k = 0; k < files.paths.size(); ++k) {
        if (!foreign[k]) {
            keptIndex[k] = kept.paths.size();
            kept.paths.push_back(files.paths[k]);
            continue;
        }
        const std::string line = kForeignWadLead + files.paths[k] + kForeignWadEnd;
        LogLine(line);
        if (showWarnings) Report(line);
    }
    // Homes in a dropped file go with it; the range is tested first because it guards the lookup
    // in foreign.
    for (const TextureHome& home : files.homes)
        if (home.file < foreign.size() && !foreign[home.file])
            kept.homes.push_back({home.name, keptIndex[home.file]});
    return kept;
}

TextureWadFiles LevelTextureFiles(const K_TextureList* list,
                                  const std::vector<std::string>& levelWads,
                                  const std::string& programWad) {
    TextureWadFiles files;
    // Gives the index of a path, adding it when new. Texts are compared exactly, so two spellings
    // of one file make two entries.
    const auto fileIndex = [&files](const std::string& path) {
        const auto at = std::find(files.paths.begin(), files.paths.end(), path);
        if (at != files.paths.end()) return static_cast<std::size_t>(at - files.paths.begin());
        files.paths.push_back(path);
        return files.paths.size() - 1;
    };
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        const TextureRecord* record = list->RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (!item || item->Kind() != kTextureWad2 || record->UserCount() == 0) continue;
        K_Path path;
        record->GetFilePath(&path);
        if (!path.text[0] || !NamesAFile(path.text)) continue;
        files.homes.push_back({SafeTextureName(record->Name()), fileIndex(path.text)});
    }
    // The order is the textures' own files, the level's, then the program's; a path already listed
    // keeps its earlier place.
    for (const std::string& path : levelWads)
        fileIndex(path);
    fileIndex(programWad);
    return files;
}

// A texture without users does not count, and a null list gives false.
bool LacksTextureFiles(const K_TextureList* list) {
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        const TextureRecord* record = list->RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (record->UserCount() > 0 &&
            (!item || item->Kind() == kTextureEmbedded || item->Kind() == kTextureEmbeddedFile))
            return true;
    }
    return false;
}

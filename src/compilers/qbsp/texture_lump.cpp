// The textures lump from a WAD2 file.
#include "compilers/qbsp/texture_lump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/wad2_file.h"
#include "compilers/qbsp/map_parser.h"
#include "core/device_name.h"
#include "core/file_replace.h"
#include "core/read_meter.h"

namespace {

// One WAD2 file of the compile: its whole image and its directory (empty when it could not be
// read), with the first lump of each name by index.
struct LoadedWad {
    std::vector<char> image;
    std::vector<Wad2Lump> lumps;
    Wad2NameIndex names;
};
std::vector<LoadedWad> gWads;
std::vector<TextureHome> gHomes;

// The textures the lump left out, and why, for the summary of the run.
struct LeftOutTextures {
    std::string wad;                   // the WAD2 file's path, or "the N WAD2 files"
    std::string problemWad;            // the first file nothing could be read from
    const char* wadProblem = nullptr;  // why nothing could be read from it
    std::int32_t missing = 0;          // in no file (or nothing could be read)
    std::int32_t damaged = 0;          // not whole mip textures
    std::int32_t entriesOutside = 0;   // directory entries whose lumps lie outside their file
};
LeftOutTextures gLeftOut;

const Wad2Lump* FindLumpIn(const LoadedWad& wad, const char* normalised) {
    Wad2NameIndex::Key key;
    std::memcpy(key.data(), normalised, kWad2NameLength);
    const std::int32_t place = wad.names.Find(key);
    return place < 0 ? nullptr : &wad.lumps[static_cast<std::size_t>(place)];
}

// Two frames of one animated texture ("+0lava", "+alava"), letter case ignored.
bool SameAnimation(const char* a, const char* b) {
    return a[0] == '+' && b[0] == '+' && a[1] && b[1] && CompareNoCase(a + 2, b + 2) == 0;
}

// The index of the texture's home file: its own, else that of another frame of its animation;
// the number of files when it has none.
std::size_t HomeOf(const char* name) {
    for (const TextureHome& home : gHomes) {
        if (CompareNoCase(home.name.c_str(), name) == 0) return home.file;
    }
    for (const TextureHome& home : gHomes) {
        if (SameAnimation(home.name.c_str(), name)) return home.file;
    }
    return gWads.size();
}

struct FoundLump {
    const LoadedWad* wad = nullptr;
    const Wad2Lump* lump = nullptr;
};

// The texture's lump: in its home file when that holds it, else in the first file that does.
FoundLump FindWadLump(const char* name) {
    char normalised[kWad2NameLength];
    NormaliseWad2Name(name, normalised);
    const std::size_t home = HomeOf(name);
    if (home < gWads.size()) {
        if (const Wad2Lump* lump = FindLumpIn(gWads[home], normalised)) return {&gWads[home], lump};
    }
    for (const LoadedWad& wad : gWads) {
        if (const Wad2Lump* lump = FindLumpIn(wad, normalised)) return {&wad, lump};
    }
    return {};
}

bool HasTextureName(const char* name) {
    for (std::int32_t k = 0; k < gNumMipTex; ++k) {
        if (CompareNoCase(gMipTexNames[k], name) == 0) return true;
    }
    return false;
}

const char* WorldWadKey() {
    if (gNumMapEntities == 0) return "";
    const char* wad = GetKeyValue(&gMapEntities[0], "_wad");
    return wad[0] ? wad : GetKeyValue(&gMapEntities[0], "wad");
}

// The lump's count and offsets are kept in host order; writing the file converts them.
void WriteLong(std::int32_t offset, std::int32_t value) {
    std::memcpy(gBsp.texData + offset, &value, 4);
}

void NoteWadProblem(const char* path, const char* why) {
    if (gLeftOut.wadProblem) return;
    gLeftOut.problemWad = path;
    gLeftOut.wadProblem = why;
}

// A file of the list that is not a WAD2 file: an error as a missing file is, since the level
// would be written without its textures.
void RefuseWadFile(const char* path) {
    NoteWadProblem(path, "is not a WAD2 file");
    CompilerErrorF("Error opening %s: not a WAD2 file", path);
    CompilerErrorF("TEX_InitFromWad: %s isn't a wadfile", path);
}

// A WAD2 file the compile cannot take, by the header's `status`: an error as a file that is not
// WAD2 is, naming the file and why.
void RefuseWad2File(const char* path, Wad2Status status) {
    if (status == Wad2Status::kTooLarge) {
        NoteWadProblem(path, "was not read: it is larger than one read may take");
        CompilerErrorF("Error reading %s: it is larger than one read may take", path);
        CompilerErrorF("TEX_InitFromWad: %s is larger than one read may take", path);
    } else if (status == Wad2Status::kDamaged) {
        NoteWadProblem(path, "is damaged: its directory does not fit the file");
        CompilerErrorF("Error reading %s: its WAD2 directory does not fit the file", path);
    } else {
        RefuseWadFile(path);
    }
}

// What a WAD2 file's header says before any more of it is read, kTooLarge also when its whole
// image and directory would take more than one read may.  The size is measured in 64 bits, so
// that a file of 2 GiB or more is refused for its size.  kOk when the file cannot be measured or
// opened: the whole read reports why.
Wad2Status WadHeaderStatus(const char* path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    if (error) return Wad2Status::kOk;
    std::FILE* stream = OpenFileForReading(path, false);
    if (!stream) return Wad2Status::kOk;
    std::uint8_t header[sizeof(Wad2Header)] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, stream);
    std::fclose(stream);
    const std::int64_t length =
        static_cast<std::int64_t>(std::min<std::uintmax_t>(size, INT64_MAX));
    Wad2Directory directory;
    const Wad2Status status =
        ReadWad2Header(header, static_cast<std::int32_t>(got), length, &directory);
    if (status == Wad2Status::kOk &&
        length > ReadMeter::RoomForOneRead() - directory.count * kWad2EntryReadCost)
        return Wad2Status::kTooLarge;
    return status;
}

// Reads one more file's directory; a file that cannot be used keeps an empty one.  A path with
// a name Windows keeps for a device is never opened (the device would be, in any folder): it is
// a file that cannot be read.  Nor is a name that something other than a file holds (a folder,
// a pipe, whose open would wait for ever for a writer): it is no WAD2 file.  A link that leads
// nowhere is opened, which says so.
void AddWadFile(const char* path) {
    LoadedWad& wad = gWads.emplace_back();
    if (PathNamesReservedDevice(path)) {
        NoteWadProblem(path, "was not opened: Windows keeps that name for a device");
        CompilerErrorF("Error opening %s: Windows keeps that name for a device", path);
        return;
    }
    if (NamesOtherThanAFile(path) && !NamesLinkToNothing(path)) {
        RefuseWadFile(path);
        return;
    }
    if (const Wad2Status status = WadHeaderStatus(path); status != Wad2Status::kOk) {
        RefuseWad2File(path, status);
        return;
    }
    const std::int32_t length = ReadWholeFile(path, &wad.image);
    if (length < 0) {
        NoteWadProblem(path, "could not be read");
        CompilerErrorF("TEX_InitFromWad: error opening %s ", path);
        wad = {};
        return;
    }
    std::int32_t skipped = 0;
    const Wad2Status status = ReadWad2Directory(
        reinterpret_cast<const std::uint8_t*>(wad.image.data()), length, &wad.lumps, &skipped);
    if (status != Wad2Status::kOk) {
        RefuseWad2File(path, status);
        wad = {};
        return;
    }
    wad.names.Reserve(wad.lumps.size());
    for (std::size_t k = 0; k < wad.lumps.size(); ++k) {
        Wad2NameIndex::Key key;
        std::memcpy(key.data(), wad.lumps[k].name, kWad2NameLength);
        wad.names.Add(key, static_cast<std::int32_t>(k));
    }
    gLeftOut.entriesOutside += skipped;
    if (skipped) CompilerErrorF("TEX_InitFromWad: %s: %i entries outside the file", path, skipped);
}

}  // namespace

void ResetTextureLump() {
    gWads.clear();
    gWads.shrink_to_fit();
    gHomes.clear();
}

void TEX_InitFromWads(const TextureWadFiles& files) {
    ResetTextureLump();
    gHomes = files.homes;
    const std::vector<std::string> paths =
        files.paths.empty() ? std::vector<std::string>{""} : files.paths;
    gLeftOut.wad =
        paths.size() == 1 ? paths[0] : "the " + std::to_string(paths.size()) + " WAD2 files";
    for (const std::string& path : paths)
        AddWadFile(path.c_str());
}

void TEX_InitFromWad(const char* path) {
    TEX_InitFromWads({{path ? path : ""}, {}});
}

std::int32_t ReadWadTexture(const char* name, std::uint8_t* destination, std::int32_t room) {
    const FoundLump found = FindWadLump(name);
    if (!found.lump) {
        CompilerWarning("WARNING: texture %s not found\n", name);
        ++gLeftOut.missing;
        return 0;
    }
    const std::uint8_t* data =
        reinterpret_cast<const std::uint8_t*>(found.wad->image.data()) + found.lump->filepos;
    if (!IsWholeMipTexture(data, found.lump->disksize)) {
        CompilerWarning("WARNING: texture %s is damaged\n", name);
        ++gLeftOut.damaged;
        return 0;
    }
    if (found.lump->disksize > room) return -1;
    std::memcpy(destination, data, static_cast<std::size_t>(found.lump->disksize));
    return found.lump->disksize;
}

void AddTextureFrames() {
    static const char kFrames[] = "0123456789ABCDEFGHIJ";
    const std::int32_t named = gNumMipTex;
    std::int32_t added = 0;
    for (std::int32_t k = 0; k < named && !CompilerStopped(); ++k) {
        if (gMipTexNames[k][0] != '+' || !gMipTexNames[k][1]) continue;
        for (const char* frame = kFrames; *frame; ++frame) {
            char candidate[kMaxTextureName + 1];
            std::strcpy(candidate, gMipTexNames[k]);
            candidate[1] = *frame;
            if (!FindWadLump(candidate).lump || HasTextureName(candidate)) continue;
            if (FindTextureIndex(candidate) < 0) return;
            ++added;
        }
    }
    CompilerPrint("added %i texture frames\n", added);
}

void WriteTextureLump(const TextureWadFiles& files) {
    gBsp.texDataSize = 0;
    gLeftOut = {};
    if (!WorldWadKey()[0]) {
        CompilerWarning("WARNING: no wadfile specified\n");
        return;
    }
    TEX_InitFromWads(files);
    AddTextureFrames();
    if (CompilerStopped()) return;

    std::int32_t position = 4 + 4 * gNumMipTex;
    WriteLong(0, gNumMipTex);
    for (std::int32_t k = 0; k < gNumMipTex; ++k) {
        std::int32_t room = kMaxMapMipTex - 1 - position;
        std::int32_t length = ReadWadTexture(gMipTexNames[k], gBsp.texData + position, room);
        if (length < 0) {
            CompilerStop("Textures exceeded MAX_MAP_MIPTEX");
            return;
        }
        WriteLong(4 + 4 * k, length ? position : -1);
        position += length;
    }
    gBsp.texDataSize = position;
    ResetTextureLump();
}

void WriteTextureLump(const char* wadPath) {
    WriteTextureLump({{wadPath ? wadPath : ""}, {}});
}

std::string TexturesLeftOutNote() {
    const std::int32_t leftOut = gLeftOut.missing + gLeftOut.damaged;
    if (leftOut == 0) return "";
    const auto named = [](const std::string& wad) { return wad.empty() ? "the WAD2 file" : wad; };
    const std::string wad = named(gLeftOut.wad);
    std::string note = " (" + std::to_string(leftOut) + " left out: ";
    if (gLeftOut.wadProblem)
        return note + named(gLeftOut.problemWad) + " " + gLeftOut.wadProblem + ")";
    if (gLeftOut.missing) {
        note += std::to_string(gLeftOut.missing) + " not in " + wad;
        if (gLeftOut.entriesOutside)
            note += ", " + std::to_string(gLeftOut.entriesOutside) +
                    " of whose entries lie outside the file";
        if (gLeftOut.damaged) note += "; ";
    }
    if (gLeftOut.damaged) note += std::to_string(gLeftOut.damaged) + " damaged";
    return note + ")";
}

// The textures lump from a WAD2 file.
#include "compilers/qbsp/texture_lump.h"

#include <cstring>
#include <string>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/wad2_file.h"
#include "compilers/qbsp/map_parser.h"

namespace {

std::vector<char> gWadImage;
std::vector<Wad2Lump> gWadLumps;

// The textures the lump left out, and why, for the summary of the run.
struct LeftOutTextures {
    std::string wad;                   // the WAD2 file's path
    const char* wadProblem = nullptr;  // why nothing could be read from it
    std::int32_t missing = 0;          // not in the file (or nothing could be read)
    std::int32_t damaged = 0;          // not whole mip textures
    std::int32_t entriesOutside = 0;   // directory entries whose lumps lie outside the file
};
LeftOutTextures gLeftOut;

const Wad2Lump* FindWadLump(const char* name) {
    char normalised[kWad2NameLength];
    NormaliseWad2Name(name, normalised);
    for (const Wad2Lump& lump : gWadLumps) {
        if (std::memcmp(lump.name, normalised, kWad2NameLength) == 0) return &lump;
    }
    return nullptr;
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

}  // namespace

void ResetTextureLump() {
    gWadImage.clear();
    gWadImage.shrink_to_fit();
    gWadLumps.clear();
}

void TEX_InitFromWad(const char* path) {
    ResetTextureLump();
    std::int32_t length = ReadWholeFile(path, &gWadImage);
    gLeftOut.wad = path;
    if (length < 0) {
        gLeftOut.wadProblem = "could not be read";
        CompilerErrorF("TEX_InitFromWad: error opening %s ", path);
        ResetTextureLump();
        return;
    }
    std::int32_t skipped = 0;
    Wad2Status status = ReadWad2Directory(reinterpret_cast<const std::uint8_t*>(gWadImage.data()),
                                          length, &gWadLumps, &skipped);
    if (status != Wad2Status::kOk) {
        gLeftOut.wadProblem = "is not a WAD2 file";
        // An error as a missing file is: the level would be written without its textures.
        CompilerErrorF("Error opening %s: not a WAD2 file", path);
        CompilerErrorF("TEX_InitFromWad: %s isn't a wadfile", path);
        ResetTextureLump();
        return;
    }
    gLeftOut.entriesOutside = skipped;
    if (skipped) CompilerErrorF("TEX_InitFromWad: %s: %i entries outside the file", path, skipped);
}

std::int32_t ReadWadTexture(const char* name, std::uint8_t* destination, std::int32_t room) {
    const Wad2Lump* lump = FindWadLump(name);
    if (!lump) {
        CompilerWarning("WARNING: texture %s not found\n", name);
        ++gLeftOut.missing;
        return 0;
    }
    const std::uint8_t* data =
        reinterpret_cast<const std::uint8_t*>(gWadImage.data()) + lump->filepos;
    if (!IsWholeMipTexture(data, lump->disksize)) {
        CompilerWarning("WARNING: texture %s is damaged\n", name);
        ++gLeftOut.damaged;
        return 0;
    }
    if (lump->disksize > room) return -1;
    std::memcpy(destination, data, static_cast<std::size_t>(lump->disksize));
    return lump->disksize;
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
            if (!FindWadLump(candidate) || HasTextureName(candidate)) continue;
            if (FindTextureIndex(candidate) < 0) return;
            ++added;
        }
    }
    CompilerPrint("added %i texture frames\n", added);
}

void WriteTextureLump(const char* wadPath) {
    gBsp.texDataSize = 0;
    gLeftOut = {};
    if (!WorldWadKey()[0]) {
        CompilerWarning("WARNING: no wadfile specified\n");
        return;
    }
    TEX_InitFromWad(wadPath);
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

std::string TexturesLeftOutNote() {
    const std::int32_t leftOut = gLeftOut.missing + gLeftOut.damaged;
    if (leftOut == 0) return "";
    const std::string wad = gLeftOut.wad.empty() ? "the WAD2 file" : gLeftOut.wad;
    std::string note = " (" + std::to_string(leftOut) + " left out: ";
    if (gLeftOut.wadProblem) return note + wad + " " + gLeftOut.wadProblem + ")";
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

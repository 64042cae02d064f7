// WAD2 texture files: their little-endian records, reading a file's lump directory with every
// entry checked against the file's size, checking a mip-texture lump, and building mip-texture
// lumps and whole files (the test maps' textures are made this way).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compilers/common/wad2_name_index.h"

constexpr std::uint8_t kWad2TypeMipTex = 'D';
constexpr std::int32_t kMipLevels = 4;

struct Wad2Header {
    char identification[4];  // "WAD2"
    std::int32_t numlumps;
    std::int32_t infotableofs;  // file offset of the lump directory
};
static_assert(sizeof(Wad2Header) == 12);

struct Wad2Entry {
    std::int32_t filepos;
    std::int32_t disksize;
    std::int32_t size;
    std::uint8_t type;
    std::uint8_t compression;
    std::uint8_t pad[2];
    char name[kWad2NameLength];  // NUL-padded; 16 characters fill it without a terminator
};
static_assert(sizeof(Wad2Entry) == 32);

struct MipTexHeader {
    char name[kWad2NameLength];
    std::int32_t width;
    std::int32_t height;
    std::int32_t offsets[kMipLevels];  // from the lump's start: full size, half, quarter, eighth
};
static_assert(sizeof(MipTexHeader) == 40);

// One entry of a read directory: where its lump lies in the file and its normalised name.
struct Wad2Lump {
    std::int32_t filepos;
    std::int32_t disksize;
    std::uint8_t type;
    char name[kWad2NameLength];      // upper case, zero-filled (not terminated when 16 long)
    char fileName[kWad2NameLength];  // as the file spells it, not terminated when 16 long
};

// What reading a directory found.
enum class Wad2Status {
    kOk,        // the directory was read (entries that lie outside the file are left out)
    kNotWad2,   // the file does not begin with "WAD2"
    kDamaged,   // the header or the directory does not fit the file
    kTooLarge,  // the directory would take more than one read may (ReadMeter::RoomForOneRead)
};

// What one directory entry may cost a reader at its most, charged for the whole directory
// before any of it is read: the entry, its lump and its place in a name index.
constexpr std::int64_t kWad2EntryReadCost = 160;

// Where a WAD2 file's directory lies and how many entries it holds.
struct Wad2Directory {
    std::int32_t count = 0;
    std::int32_t offset = 0;
};

// Reads a WAD2 file's header (its first `headerLength` bytes, 12 when the file has them) and
// checks that the directory lies within the file's `fileLength` bytes and that its entries fit
// what one read may take (kTooLarge), so that a file can be refused, and its directory found,
// before anything else of it is read.
Wad2Status ReadWad2Header(const std::uint8_t* header, std::int32_t headerLength,
                          std::int64_t fileLength, Wad2Directory* directory);
// Reads `count` directory entries (count times 32 bytes); an entry whose lump does not lie
// within the file's `fileLength` bytes is left out and counted in `*skipped`.
void ReadWad2Entries(const std::uint8_t* entries, std::int32_t count, std::int64_t fileLength,
                     std::vector<Wad2Lump>* lumps, std::int32_t* skipped);

// Reads the directory of the WAD2 file held in `image`.  Every entry whose lump does not lie
// within the file is left out and counted in `*skipped`.  On kNotWad2 and kDamaged `lumps` is
// empty.
Wad2Status ReadWad2Directory(const std::uint8_t* image, std::int32_t length,
                             std::vector<Wad2Lump>* lumps, std::int32_t* skipped);

// A name as directory names are compared: at most 16 characters, each upper-cased, the rest of
// the 16 bytes zero.
void NormaliseWad2Name(const char* name, char out[kWad2NameLength]);

// True when the bytes hold a whole mip texture: a header, sides above 0 that are multiples of
// 16, and four levels of the right sizes inside the bytes.
bool IsWholeMipTexture(const std::uint8_t* data, std::int32_t length);

// ---- Building ---------------------------------------------------------------------------------

// A texture to store: its name and its full-size palette indices, row by row.
struct MipTextureImage {
    std::string name;
    std::int32_t width = 0;  // multiples of 16
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height
};

// The mip-texture lump of an image: header, then the four levels, each made from the one above
// by averaging 2 x 2 colours and taking the nearest palette colour (full-bright colours only
// where the source held them).
std::vector<std::uint8_t> MakeMipTextureLump(const MipTextureImage& image);

// A whole WAD2 file holding the textures as mip-texture lumps ('D'), in the given order.
std::vector<std::uint8_t> BuildWad2File(const std::vector<MipTextureImage>& textures);

// The textures lump: every texture the map names, copied byte for byte from the WAD2 files that
// the caller of the compiler gives, with the missing frames of animated ("+N") textures added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A texture's own file among the WAD2 files of a compile: the name as the map spells it
// (letter case ignored) and an index into the files.
struct TextureHome {
    std::string name;
    std::size_t file = 0;
};

// The WAD2 files a compile takes its textures from.  Each texture comes from its home file when
// that holds it, else from the first file of the list that does (as the game's tools read a
// "a.wad;b.wad" list); the frames of an animated texture come from the file of the frame that
// has the home.  No file at all reads as one unnamed file, which cannot be read.
struct TextureWadFiles {
    std::vector<std::string> paths;
    std::vector<TextureHome> homes;
};

// Forgets the WAD directories (each run starts so).
void ResetTextureLump();

// Builds the textures lump from the WAD2 files, when the world names a WAD ("_wad" or "wad");
// otherwise prints "WARNING: no wadfile specified" and leaves the lump empty.  A texture missing
// from every file gets the offset -1 and a warning.  A lump that would reach 0x200000 bytes
// reports "Textures exceeded MAX_MAP_MIPTEX" and stops the run.
void WriteTextureLump(const TextureWadFiles& files);
// The same from the one file at `wadPath`.
void WriteTextureLump(const char* wadPath);

// What the last lump left out of the textures the map names, for the end of the textures'
// summary line: "" when nothing, else " (N left out: ...)" with the counts not in the WAD2 file
// (or "the N WAD2 files") and damaged, or why a file gave none ("<wad> could not be read",
// "<wad> is not a WAD2 file").
std::string TexturesLeftOutNote();

// Reads the directory of the WAD2 file (an empty one after "TEX_InitFromWad: error opening %s "
// or "Error opening %s: not a WAD2 file" and "TEX_InitFromWad: %s isn't a wadfile", both errors
// that keep the level from being written).  A path with a name Windows keeps for a device
// (NUL.wad, COM1.wad ...) is never opened: "Error opening %s: Windows keeps that name for a
// device", an error as well.  Entries whose lumps lie outside the file are
// left out with a report.
void TEX_InitFromWad(const char* path);
// The same for every file of the list, in its order.
void TEX_InitFromWads(const TextureWadFiles& files);

// Copies the WAD lump of the texture `name` (letter case ignored; from the file TextureWadFiles
// says) into `destination` and returns its size; 0 when no file holds it or its lump is not a
// whole mip texture (a warning either way); -1 when it is larger than `room`.
std::int32_t ReadWadTexture(const char* name, std::uint8_t* destination, std::int32_t room);

// Adds to the texture names the other frames (0-9, A-J) found in the WAD files of every name
// that begins with "+" (letter case ignored), and prints "added %i texture frames".
void AddTextureFrames();

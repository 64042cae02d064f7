// The textures lump: every texture the map names, copied byte for byte from the WAD2 file that
// the caller of the compiler gives, with the missing frames of animated ("+N") textures added.
#pragma once

#include <cstdint>
#include <string>

// Forgets the WAD directory (each run starts so).
void ResetTextureLump();

// Builds the textures lump from the WAD2 file at `wadPath`, when the world names a WAD ("_wad"
// or "wad"); otherwise prints "WARNING: no wadfile specified" and leaves the lump empty.  A
// texture missing from the WAD gets the offset -1 and a warning.  A lump that would reach
// 0x200000 bytes reports "Textures exceeded MAX_MAP_MIPTEX" and stops the run.
void WriteTextureLump(const char* wadPath);

// What the last lump left out of the textures the map names, for the end of the textures'
// summary line: "" when nothing, else " (N left out: ...)" with the counts not in the WAD2 file
// and damaged, or why the file gave none ("<wad> could not be read", "<wad> is not a WAD2
// file").
std::string TexturesLeftOutNote();

// Reads the directory of the WAD2 file (an empty one after "TEX_InitFromWad: error opening %s "
// or "Error opening %s: not a WAD2 file" and "TEX_InitFromWad: %s isn't a wadfile", both errors
// that keep the level from being written).  Entries whose lumps lie outside the file are
// left out with a report.
void TEX_InitFromWad(const char* path);

// Copies the WAD lump of the texture `name` (letter case ignored) into `destination` and returns
// its size; 0 when the WAD lacks it or its lump is not a whole mip texture (a warning either
// way); -1 when it is larger than `room`.
std::int32_t ReadWadTexture(const char* name, std::uint8_t* destination, std::int32_t room);

// Adds to the texture names the other frames (0-9, A-J) found in the WAD of every name that
// begins with "+" (letter case ignored), and prints "added %i texture frames".
void AddTextureFrames();

// The file reference: how a document refers to an outside file (above all the WAD file of its
// textures) in an 'FPTH' chunk.  K_File::ReadWrite transfers a file as its reference.
//
// 'FPTH' data: the file name as a value text (name "." extension); a 16-bit count N and the N
// folder components as value texts, deepest first and the drive letter last; then a 16-bit 0,
// or, relative to the reference base, the levels U to climb from the base's folder, the count D
// of this file's components below the shared part and those D components, deepest first.
//
// Reading does not follow what was recorded: the reference always points at the default
// texture file beside the program, and the chunk is left for the caller's EndChunk to skip.
#pragma once

#include <cstdint>

#include "core/four_char_code.h"

class K_File;
struct K_Path;
class K_Stream;

inline constexpr std::uint32_t kFileReferenceTag = FourCC("FPTH");

// The default texture file that every file reference read points at: "torvex.wad" in the
// folder "textures" beside the program.
inline constexpr char kDefaultTextureFolder[] = "textures";
inline constexpr char kDefaultTextureFileName[] = "torvex.wad";

// Writes the 'FPTH' chunk that refers to `file`, with the relative part when `base` (the file
// the reference is written from) is given.  0; -1 when the file's path does not fit; -4 without
// memory; or the stream's first failure.
std::int32_t WriteFileReference(K_Stream* stream, const K_File& file, const K_File* base);

// The default texture file's path, "torvex.wad" in the "textures" folder beside the program,
// whether the file exists or not.  0, or -1 (record cleared) when the path does not fit.
std::int32_t DefaultTextureFilePath(K_Path* path);
// Points `file` at the default texture file, "torvex.wad" in the "textures" folder beside the
// program.  0; -1 when that file does not exist (the file then names only "torvex.wad").
std::int32_t PointAtDefaultTextureFile(K_File* file);

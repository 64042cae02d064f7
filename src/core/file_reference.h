// The file reference: how a document refers to an outside file (above all the WAD file of its
// textures) in an 'FPTH' chunk.  K_File::ReadWrite transfers a file as its reference.
//
// 'FPTH' data: the file name as a value text (name "." extension); a 16-bit count N and the N
// folder components as value texts, deepest first and the drive letter last; then a 16-bit 0,
// or, relative to the reference base, the levels U to climb from the base's folder, the count D
// of this file's components below the shared part and those D components, deepest first.
//
// Reading follows what was recorded: the file is looked for relative to the base (the document
// being read), then where it was when written; when it is in neither place (or the reference is
// damaged) the default texture file beside the program stands in for it.  What is left of the
// chunk is for the caller's EndChunk to skip.
#pragma once

#include <cstdint>

#include "core/device_name.h"
#include "core/four_char_code.h"
#include "core/stream.h"

class K_File;
struct K_Path;
class K_Stream;

inline constexpr std::uint32_t kFileReferenceTag = FourCC("FPTH");

// The default texture file that a file reference read points at when its own file is gone:
// "torvex.wad" in the folder "textures" beside the program.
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

// Why a reference read was not followed.
inline constexpr std::int32_t kReferenceNotRefused = 0;
inline constexpr std::int32_t kReferenceDamaged = 1;     // cut short, empty or too long
inline constexpr std::int32_t kReferenceDevicePath = 2;  // a separator or a drive colon
inline constexpr std::int32_t kReferenceDeviceName = 3;  // a name Windows keeps for a device
inline constexpr std::int32_t kReferenceNotAFile = 4;    // the name holds no file (a pipe)

// A refused reference: why, and the file name it recorded ("" when that could not be read).
struct ReferenceRefusal {
    std::int32_t reason = kReferenceNotRefused;
    char fileName[kMaxValueTextLength + 1] = {};
};

// The reason in words, as it ends "The texture file "X" was not followed: ...".
const char* ReferenceRefusalText(std::int32_t reason);

// Reads a reference (the stream inside its 'FPTH' chunk) into the place it names.  Written
// relative to a base and read with one (`base`, the document read), it names two places: the
// folder reached from the base's folder and the folder recorded whole; the first of them that
// holds the file is taken, else the relative one.  Otherwise the folder recorded whole: a
// one-letter last component is a drive ("C" gives "C:\"), any other starts at the root ("/").
// 0, or -1 (record cleared) for a damaged reference, one with a text the writer never makes (an
// empty one, or one holding a separator or a drive colon: no network or device path is ever
// named), a component that names a device (IsReservedDeviceName) or a path longer than a path
// may be; `refusal` (or null) then says why.  The path only names a file to look for.
std::int32_t ReadFileReference(K_Stream* stream, const K_File* base, K_Path* path,
                               ReferenceRefusal* refusal = nullptr);

// PointAtReferencedFile's answers besides -1.
inline constexpr std::int32_t kReferenceFound = 0;
inline constexpr std::int32_t kReferenceDefault = 1;  // the default texture file stands in

// Reads a reference (as ReadFileReference) and points `file` at the file it names when that
// exists, else at the default texture file (PointAtDefaultTextureFile).  The name is looked up,
// never opened; one that holds something other than a file is refused (kReferenceNotAFile).
// kReferenceFound; kReferenceDefault when the default file stands in for a file that is gone or
// refused or a reference that cannot be read; -1 when the default file is missing too.  `named` (or
// null) receives the place the reference named, empty when it could not be read; `refusal` (or
// null) why it was refused.
std::int32_t PointAtReferencedFile(K_Stream* stream, const K_File* base, K_File* file,
                                   K_Path* named, ReferenceRefusal* refusal = nullptr);

// The Alias object-separated triangle reader: the corners of every triangle of a file, in file
// order.  Nothing in the program calls it yet.  Portable.
//
// The file (all numbers big-endian, 32-bit): the magic number 123322, then parts, each opened
// by a marker word read as a float.  99999.0 opens an object (a zero-ended name, a triangle
// count and, for a count other than 0, a second zero-ended text), -99999.0 closes one (a
// zero-ended text), any other marker stands for itself; after an opening and after any other
// marker come as many triangle records as the last opened object counts.  A record is 33 words
// (132 bytes); the corners are the floats at byte offsets 12, 56 and 100.
//
// The reader never ends the process and never reads past the file: every failure is a result
// code with one message through the compilers' error report (compilers/common).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One triangle as the reader hands it out: corner 1 x, y, z, corner 2 x, y, z, corner 3 x, y, z.
struct AliasTriangle {
    float values[9];
};

inline constexpr std::int32_t kAliasMagic = 123322;
// The most triangles one read keeps.
inline constexpr std::int32_t kMaxAliasTriangles = 2048;
inline constexpr std::int32_t kAliasRecordWords = 33;
inline constexpr std::int32_t kAliasRecordBytes = kAliasRecordWords * 4;
// The longest name or text of an object, its ending zero not counted.
inline constexpr std::int32_t kMaxAliasTextLength = 255;

enum AliasReadResult : std::int32_t {
    kAliasRead = 0,
    kAliasCannotOpen = -1,
    kAliasWrongMagic = -2,
    // The file ends inside a part, a text has no ending zero within 255 characters, a count is
    // negative, or triangles come before any object was opened.
    kAliasDamaged = -3,
    // More triangles than kMaxAliasTriangles: the first ones are kept.
    kAliasTooManyTriangles = -4,
    kAliasCloseFailed = -5,
};

// Reads the file at `path` into `triangles` (emptied first; the caller owns it).  kAliasRead,
// or the failure: after kAliasDamaged and kAliasTooManyTriangles `triangles` holds those read
// before it.  Each failure is reported once through CompilerError.
std::int32_t LoadTriangleFile(const char* path, std::vector<AliasTriangle>* triangles);
// The same read over bytes in memory (`name` only names them in the messages).
std::int32_t ReadTriangleBytes(const std::uint8_t* data, std::size_t size, const char* name,
                               std::vector<AliasTriangle>* triangles);

// Turns the 33 words of one triangle record from big-endian to memory order in place.
void SwapTriangleWords(std::int32_t words[kAliasRecordWords]);

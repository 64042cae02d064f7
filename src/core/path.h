// Path records and the rules that split a path text into folder, name and extension.
//
// A path is at most kMaxPathLength - 1 characters.  Both '\' and '/' separate folders, so the
// same code serves Windows paths and the native paths of the tests; ':' ends a drive letter.
// An extension is 1 to 3 characters after the last dot of the file name: "FILE.JPEG" has none.
#pragma once

#include <cstdint>

class K_Array;

// Characters of a path text, the terminating zero included.
inline constexpr std::int32_t kMaxPathLength = 260;

// A path text with the lengths of its parts.  Every operation that fills a record keeps
// folderLength + nameLength == dotPosition and fileNameLength == nameLength + extensionLength.
struct K_Path {
    char text[kMaxPathLength];
    std::int16_t folderLength;     // the folder part, its final separator included
    std::int16_t dotPosition;      // index of the extension's dot; the text's length without one
    std::int16_t nameLength;       // the name without its extension
    std::int16_t extensionLength;  // the extension with its dot; 0 without an extension
    std::int16_t fileNameLength;   // nameLength + extensionLength

    // Empty text, all lengths 0.
    void Clear();
    void CopyFrom(const K_Path& other);
    // Sets the text and every length from a path: the folder ends at the last separator, the
    // extension is what ExtensionStart finds.  0, or -1 (record cleared) when it is too long.
    std::int32_t SetText(const char* path);
    // The extension code (see ExtensionCodeOf) into `code`; leaves it unchanged without an
    // extension.  Returns 0.
    std::int32_t ExtensionCode(std::uint32_t* code) const;
    // The file name (name and extension) and the folder, each into a buffer of kMaxPathLength.
    void GetFileName(char* destination) const;
    void GetFolder(char* destination) const;
    // Puts `name` after the folder part and sets the lengths from it; -1 without change when
    // the path would not fit.
    std::int32_t AppendFileName(const char* name);
    std::int32_t Length() const;
};

// Copies at most `count` characters of `text` (all of it for a negative count) and a zero into
// `destination`, which holds `capacity` bytes; the copy is cut to fit.  Returns its length.
std::int32_t CopyText(char* destination, std::int32_t capacity, const char* text,
                      std::int32_t count = -1);

bool IsPathSeparator(char c);
// The separator to add to `text`: '/' when it already uses '/' and never '\', else '\'.
char SeparatorFor(const char* text);

// Where the extension of `text` starts: the index after its dot when 1 to 3 characters follow
// the last dot of the file name; 0 when that dot ends the text; the text's length when there
// is no extension (no dot in the file name, or more than 3 characters after it).
std::int16_t ExtensionStart(const char* text);

// The index after the last separator before `position`; 0 when there is none.
std::int32_t FolderLengthBefore(const char* text, std::int32_t position);
// The file name of a path text: what follows its last separator (the whole text without one).
const char* FileNamePart(const char* text);

// The four-character code of an extension text: its first four characters, lower-case letters
// upper-cased, first character in the most significant byte ("mzw" gives 'MZW\0').
std::uint32_t ExtensionCodeOf(const char* extension);
// The letters of a code, first first, up to its first zero byte, into a buffer of 5.
void ExtensionTextOf(std::uint32_t code, char* destination);

// 1 for the document files of the maker's other products ('QRV\0', 'SWY\0', 'SYB\0', 'SXP\0').
std::int32_t IsDocumentExtensionCode(std::uint32_t code);
// 1 for those and for the library files 'RLB\0' and 'SLB\0'.
std::int32_t IsDocumentOrLibraryExtensionCode(std::uint32_t code);
std::int32_t IsDocumentPath(const K_Path& path);
// 1 when the texts are equal (case-sensitive), else 0.
std::int32_t PathTextsEqual(const char* a, const char* b);

// The components of a folder as a new K_Array of kMaxPathLength-byte elements, each a
// length-prefixed text (length byte, characters): deepest first, the drive letter (without its
// colon) last.  "C:\GAMES\QUAKE\" gives QUAKE, GAMES, C.  Empty components are left out.  The
// caller owns the array; null when memory runs out.
K_Array* SplitPathComponents(const char* folder);

// Rebuilds a path from components (as SplitPathComponents makes them): the last component is
// the drive ("C" gives "C:\"), then the others from the next-to-last down to the first, each
// followed by '\', then `fileName`.  0 when a file at that path can be opened for reading, -1
// otherwise (also when the path does not fit).
std::int32_t JoinPathComponents(const K_Array* components, const char* fileName, K_Path* path);
// Appends the entries of `from` from index `first` on to `to`, then joins `to` with the file
// name.  -1 when the entries cannot be appended.
std::int32_t CollectPathComponents(const K_Array* from, std::int32_t first, K_Array* to,
                                   const char* fileName, K_Path* path);

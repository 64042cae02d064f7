// The map compilers' file and path routines over the C runtime's streams.
//
// Failures are reported through CompilerError and answered with an empty result; no routine
// ever uses a stream that failed to open.  Files are written through OutputFile.  Path routines
// take both "/" and "\" as separators, since the program hands them Windows paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a file for binary reading; an empty path fails at once, and a folder fails as the system
// would fail to read it (errno EISDIR: some systems open a folder as a file of no bytes).  A
// failure gives null with errno set and, when `report` is set, reports "Error opening %s: %s"
// with the system's reason.
std::FILE* OpenFileForReading(const char* path, bool report = true);

// Reads exactly `count` bytes; fewer reports "File read failure".  True when all bytes moved; a
// null stream moves nothing (and reports nothing more).
bool ReadFileExactly(std::FILE* stream, void* buffer, std::int32_t count);

// The stream's length in bytes (its position is kept), or -1 when it cannot be measured.
std::int32_t FileLength(std::FILE* stream);

// Reads the whole file into `buffer` (length + 1 bytes, the last one 0).  Returns the length,
// or -1 after reporting a failure (then `buffer` is empty).
std::int32_t ReadWholeFile(const char* path, std::vector<char>* buffer);
// Writes `count` bytes as the whole file, as an output file (compilers/common/output_file.h):
// false after a reported failure, an older file then as it was.
bool WriteWholeFile(const char* path, const void* buffer, std::int32_t count);

// Creates one folder; a failure other than "already exists" reports "mkdir %s: %s".
void MakeFolder(const char* path);
// Makes the folder named by the text before every "/" or "\" after the first character.
void CreateFoldersOfPath(const char* path);
// Copies a file, creating the folders of the destination.
void CopyFileMakingFolders(const char* from, const char* to);
// The file's modification time in seconds since 1970, or -1 when it cannot be examined.
std::int64_t FileModifiedTime(const char* path);

// The tool folder and game folder, set only by SetToolFoldersFromPath; the archive folder and
// archive switch, used by ExpandPathAndCopy.
extern std::string gToolFolder;
extern std::string gGameFolder;
extern std::string gArchiveFolder;
extern bool gArchiveSwitch;

// Sets the tool folder (the path up to the character after the first "quake", any letter case)
// and the game folder (up to the next separator after it); prints both on standard output.
void SetToolFoldersFromPath(const char* path);
// The current folder followed by a separator.
std::string GetWorkingFolder();
// An absolute path unchanged, any other path prefixed with the tool folder.
std::string ExpandPath(const char* path);
// ExpandPath, and with the archive switch on a copy of the file into the archive folder.
std::string ExpandPathAndCopy(const char* path);

// Appends `extension` unless the last component already holds a ".".
void AddDefaultExtension(std::string& path, const char* extension);
// Puts `folder` in front of a path that does not begin with a separator.
void AddDefaultFolder(std::string& path, const char* folder);
// Cuts the path at its last separator (at 0 when there is none); returns the new length.
std::int32_t CutLastPathPart(std::string& path);
// Cuts the path at its last "." when that comes after the last separator.
void RemoveExtension(std::string& path);
// The text up to and including the last separator (empty when there is none).
std::string ExtractFolder(const char* path);
// The last component up to its first ".".
std::string ExtractBaseName(const char* path);
// The text after the last "." (empty when there is none).
std::string ExtractExtensionOf(const char* path);

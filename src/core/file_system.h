// File-system facts, the program's own folder and the single file search over one folder.
//
// The facts and the module path come from the operating system through the platform services
// at the end of this header (Win32 in the program, headless in native builds and tests).
#pragma once

#include <cstdint>

struct K_Path;

// The longest file-name component the current volume allows.  Until ReadFileSystemInfo asks the
// volume it is kLongestNameLength: a name is cut only where a volume says it must be, never by a
// program that did not ask.
extern std::int16_t gMaxNameLength;
// The longest suffix K_File::AppendToName accepts: gMaxNameLength's value, before and after
// the volume is asked.
extern std::int16_t gMaxSuffixLength;
// The Windows platform: 0 until read, kPlatformWindows95 or kPlatformWindowsNT.
extern std::int32_t gPlatformId;
// 1 when the explorer-style file dialogs can be used (Windows 95, or NT above version 3).
extern std::int16_t gExplorerDialogs;

inline constexpr std::int32_t kPlatformWindows95 = 1;
inline constexpr std::int32_t kPlatformWindowsNT = 2;
// File names never pass this, whatever the volume reports (K_File keeps 256 characters).
inline constexpr std::int16_t kLongestNameLength = 255;

// Reads the facts above once at start-up: MZW.exe and every tool that names files call it
// before they do.  When the volume cannot be asked, the name lengths keep their values.
void ReadFileSystemInfo();

// The program's folder with its final separator (the module path cut after its last
// separator) into a buffer of kMaxPathLength; 0, or -1 (empty text) when it is unknown.
std::int32_t ProgramFolderPath(char* destination);

// The file search: one process-wide search at a time (a new first search ends the old one).
// `path` holds a pattern, a folder followed by a file pattern such as "*.MZW" ('*' and '?',
// letters compared without regard to case), with its folderLength set.  Only files are
// found, in name order.  A match is written after the folder part and the record's lengths are
// set from its last dot (a dot at index 0 does not count); a match whose path would pass
// kMaxPathLength - 1 characters is skipped.
// FindFirstFileInPath: 0, or -1 when nothing matches.
std::int32_t FindFirstFileInPath(K_Path* path);
// FindNextFileInPath: 0 found, 1 no more files, -1 without an open search.
std::int32_t FindNextFileInPath(K_Path* path);
// Ends the open search; 0.
std::int32_t EndFileSearch();

// ---- Platform services -----------------------------------------------------------------------

struct FileSystemFacts {
    std::int32_t maxComponentLength;  // 0 when the volume could not be asked
    std::int32_t platformId;
    std::int32_t majorVersion;
};

// The facts of the current volume and of the system.
void QueryFileSystemFacts(FileSystemFacts* facts);
// The running program's own path into `destination`; its length, or 0 when unknown or too long.
std::int32_t GetModulePath(char* destination, std::int32_t capacity);
// The Windows folder (without a final separator); its length, or 0 when the system gives none.
std::int32_t GetWindowsFolder(char* destination, std::int32_t capacity);

// The game's folders and what the program keeps of them in its profile "MZW.INI" beside it:
// QuakePath (the game folder, asked for when it is not there) with its ID1\MAPS folder that the
// compiled map is copied into, and the export switches last chosen.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kNoQuakePathText[] = "Failed to find QuakePath";
inline constexpr char kNoQuakePathCaption[] = "Bad, Bad, Bad";
inline constexpr char kDefaultQuakePath[] = "C:\\Quake";

// The program's folder with its final separator ("" when unknown).
std::string GetProgramFolder();
// QuakePath from "MZW.INI" in the program's folder ("C:\Quake" when the file or key is
// missing), as stored.
std::string StoredQuakePath();
// Keeps `path` as QuakePath in "MZW.INI"; false for an empty path or one the file cannot hold.
bool StoreQuakePath(const std::string& path);
// The export switches last chosen (QuakeWorldFlags bits of Create BSP File, lighting, vis and
// the launch), kept as "ExportSwitches" beside QuakePath; -1 when none were kept.
std::int32_t StoredExportSwitches();
void StoreExportSwitches(std::int32_t flags);
// StoredQuakePath; an empty value shows "Failed to find QuakePath" and gives false.
bool GetQuakePath(std::string* path);
// QuakePath with a final separator.
bool GetQuakeFolder(std::string* folder);
// QuakePath with a final separator when that folder exists; otherwise the user is asked for the
// game folder (AskForGameFolder) until an existing one is given, which is then stored, or the
// question is cancelled: false, with `folder` empty (GameFolderQuestionCancelled).  False as
// GetQuakePath too.
bool FindGameFolder(std::string* folder);
// Whether the last FindGameFolder asked for the game folder and the question was cancelled.
bool GameFolderQuestionCancelled();
// The game folder (FindGameFolder) + "ID1\MAPS\", with ID1 and MAPS made when missing; false
// as FindGameFolder (`folder` empty), or when the folders cannot be made.
bool GetQuakeMapsFolder(std::string* folder);

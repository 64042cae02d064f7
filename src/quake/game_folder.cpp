/*
 * Keeps the game's path and the last export switches in a profile beside the program, and turns
 * the path into folders on disk. The getters stack: GetQuakePath rejects an empty path,
 * GetQuakeFolder adds the separator, FindGameFolder checks the disk and asks the user if need be,
 * and GetQuakeMapsFolder creates what is missing below. Each call reads the profile afresh; the
 * only state held here is whether the last question was cancelled.
 */
#include "quake/game_folder.h"

#include <filesystem>
#include <system_error>

#include "core/file_system.h"
#include "core/path.h"
#include "quake/compile_log.h"
#include "quake/compile_services.h"
#include "quake/map_paths.h"

namespace {

constexpr char kProfileName[] = "MZW.INI";
constexpr char kProfileSection[] = "QuakeInfo";
constexpr char kProfileKey[] = "QuakePath";
constexpr char kSwitchesKey[] = "ExportSwitches";

namespace fs = std::filesystem;

bool gGameFolderQuestionCancelled = false;

// The error_code overload does not throw for a path that cannot be examined; it simply counts as
// no folder.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

}  // namespace

std::string GetProgramFolder() {
    char folder[kMaxPathLength] = {};
    if (ProgramFolderPath(folder) != 0) return std::string();
    return folder;
}

std::string StoredQuakePath() {
    return ReadProfileText(GetProgramFolder() + kProfileName, kProfileSection, kProfileKey,
                           kDefaultQuakePath);
}

std::int32_t StoredExportSwitches() {
    const std::string text =
        ReadProfileText(GetProgramFolder() + kProfileName, kProfileSection, kSwitchesKey, "");
    // Only one to nine digits pass: 999999999 fits 32 bits, so neither stol nor the cast can
    // overflow. A sign, a blank or a tenth digit gives -1.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return -1;
    return static_cast<std::int32_t>(std::stol(text));
}

void StoreExportSwitches(std::int32_t flags) {
    if (flags < 0 || flags == StoredExportSwitches()) return;
    WriteProfileText(GetProgramFolder() + kProfileName, kProfileSection, kSwitchesKey,
                     std::to_string(flags));
}

bool StoreQuakePath(const std::string& path) {
    if (path.empty() || HasControlCharacter(path)) return false;
    return WriteProfileText(GetProgramFolder() + kProfileName, kProfileSection, kProfileKey, path);
}

bool GetQuakePath(std::string* path) {
    *path = StoredQuakePath();
    if (path->empty()) {
        ShowSystemMessageBox(kNoQuakePathText, kNoQuakePathCaption,
                             kSystemBoxOk | kSystemBoxStopIcon);
        return false;
    }
    return true;
}

bool GetQuakeFolder(std::string* folder) {
    if (!GetQuakePath(folder)) return false;
    *folder = WithFinalSeparator(*folder);
    return true;
}

bool FindGameFolder(std::string* folder) {
    // Cleared before the early returns, so an empty stored path does not report an earlier call's
    // cancel.
    gGameFolderQuestionCancelled = false;
    if (!GetQuakeFolder(folder)) return false;
    if (IsFolder(*folder)) return true;
    // A game folder that is not there is asked for; the answer is kept in the profile.
    std::string answer = folder->substr(0, folder->size() - 1);
    while (AskForGameFolder(&answer)) {
        // A rejected answer goes back into the next question as its starting text.
        if (!answer.empty() && IsFolder(answer) && !HasControlCharacter(answer)) {
            StoreQuakePath(answer);
            *folder = WithFinalSeparator(answer);
            LogLine("The Quake folder is now " + answer);
            return true;
        }
    }
    LogLine("No Quake folder: the map was not copied.");
    gGameFolderQuestionCancelled = true;
    folder->clear();
    return false;
}

bool GameFolderQuestionCancelled() {
    return gGameFolderQuestionCancelled;
}

bool GetQuakeMapsFolder(std::string* folder) {
    if (!FindGameFolder(folder)) return false;
    const char separator = SeparatorOf(*folder);
    const std::string game = *folder + "ID1";
    *folder = game + separator + "MAPS" + separator;
    // The game's own folder ID1 is made with the maps folder when the game folder lacks it.
    std::error_code error;
    const std::string maps = folder->substr(0, folder->size() - 1);
    // create_directory makes one level only, so ID1 has to come before MAPS.
    if (!IsFolder(game)) fs::create_directory(fs::path(game), error);
    if (!IsFolder(maps)) fs::create_directory(fs::path(maps), error);
    // This check decides, not the creation errors. On false `folder` still holds the maps path.
    return IsFolder(maps);
}

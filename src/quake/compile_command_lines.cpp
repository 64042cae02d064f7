/*
 * Builds command lines as text and starts nothing itself. An argument for a directly started
 * program is rewritten so that its quotes and backslashes survive, whereas the pieces of the
 * cmd.exe line are only tested, and one bad piece refuses the whole line with a reason.
 */
#include "quake/compile_command_lines.h"

#include "quake/map_paths.h"

std::string QuoteProgramArgument(const std::string& argument) {
    // Backslashes count only before a quote: doubled there (and before the closing quote), a
    // quote itself escaped.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // A run of n backslashes before a quote becomes 2n + 1: one backslash and a quote turn
            // into three backslashes and the quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

bool IsLaunchableMapName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

bool LauncherCommandLine(const std::string& programFolder, const std::string& gameFolder,
                         const std::string& mapName, std::string* line, std::string* why) {
    // Emptied first, so a refusal leaves no old line behind.
    line->clear();
    if (!IsLaunchableMapName(mapName)) {
        *why = "the map name \"" + mapName +
               "\" is not a plain name of at most 32 letters, "
               "digits, '_' or '-'.";
        return false;
    }
    // cmd splits its arguments at blanks, ',', ';' and '=', and ends the command at a line break.
    if (gameFolder.empty() || gameFolder.find_first_of(" \t,;=%!^&|<>()\"") != std::string::npos ||
        HasControlCharacter(gameFolder)) {
        *why = "the game folder \"" + gameFolder + "\" holds a blank or a special character.";
        return false;
    }
    // Blanks and & may stay here because this path gets quotes of its own, while the game folder
    // stands bare; cmd expands % even within quotes.
    if (programFolder.empty() || programFolder.find_first_of("%!\"") != std::string::npos) {
        *why = "the program folder \"" + programFolder + "\" holds a special character.";
        return false;
    }
    *line = "cmd.exe /d /s /c \"\"" + WithFinalSeparator(programFolder) + kLauncherName + "\" " +
            gameFolder + " +map " + mapName + "\"";
    return true;
}

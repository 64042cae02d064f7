// The command lines of the programs a compile starts: vismzw with its one argument quoted, and
// the game's batch file "mzq.bat", which only the system's cmd.exe runs, with every piece of its
// line checked, so that nothing from file names or "MZW.INI" reaches a command interpreter
// unchecked.
#pragma once

#include <string>

// `argument` quoted for the C runtime's command-line rules, so that the started program's
// argv entry equals it.
std::string QuoteProgramArgument(const std::string& argument);
// Whether a map name may be handed to the batch file: [A-Za-z0-9_-]{1,32}.
bool IsLaunchableMapName(const std::string& name);
// The command interpreter's line that runs "mzq.bat" from `programFolder` with the game folder
// (short form), "+map" and the name: cmd.exe /d /s /c ""<folder>mzq.bat" <game> +map <name>".
// False (and `why`) when a piece could change what the line does: a name outside
// IsLaunchableMapName, a game folder with a blank, a control character (a line break) or one
// of , ; = % ! ^ & | < > ( ) ", a program folder with % ! or ".
bool LauncherCommandLine(const std::string& programFolder, const std::string& gameFolder,
                         const std::string& mapName, std::string* line, std::string* why);

// The batch file that starts the game, beside the program.
inline constexpr char kLauncherName[] = "mzq.bat";

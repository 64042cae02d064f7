// The compile driver: after the .MAP export it runs the BSP and light compilers in the program,
// the vis program "vismzw.exe" beside the program, copies the .bsp into the game's maps folder
// (QuakePath of "MZW.INI" followed by "\ID1\MAPS") and starts the game through "mzq.bat".
//
// Every message of the compilers passes through CompileLogPrint into the log "err.out" beside
// the map and through the monitor, which classifies it: errors stop the later steps, a leak
// blocks vis, and so does a .bsp the BSP compiler wrote no portal file for (the report then
// says why in the compiler's words instead of starting vis).  "Display Compiler Warnings" decides
// only what is shown (the alerts and the vis question); a failed compile is never taken for a good
// one.  The vis program runs without a window of its own; its output is appended to the same log.
//
// Nothing from file names or "MZW.INI" reaches a command interpreter unchecked: vismzw is
// started directly with its one argument quoted, and the batch file only through the system's
// cmd.exe with every piece of its line checked (see LauncherCommandLine).
//
// Its pieces, each in a file of its own: the monitor (compile_monitor.h), the log
// (compile_log.h), the report (compile_report.h), the game's folders and the profile
// (game_folder.h), the copy into the maps folder (bsp_copy.h), the texture files
// (compile_texture_files.h), the map's paths and temporary files (map_paths.h) and the command
// lines (compile_command_lines.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "compilers/qbsp/texture_lump.h"
#include "quake/compile_report.h"

// The threads the BSP, light and vis compilers use: 0 one per core (the program's choice), 1 the
// caller's thread alone, as before they had threads; vismzw is handed "-threads N" unless 0.
// The files are the same bytes for every count.
extern std::int32_t gCompileThreadCount;

// The lines of the report the driver shows once at the end of a compile.
inline constexpr char kQbspCompletedAlert[] = "QBSP Completed";
inline constexpr char kCompileErrorAlert[] = "Compile Error Occured .bsp not written";
inline constexpr char kLightCompletedAlert[] = "Light Completed";
inline constexpr char kLightErrorAlert[] = "Compile Error Occured .bsp not lit";
inline constexpr char kLeakAlert[] = "Leak found.  Leaks must be fixed before VIS can be run.";
inline constexpr char kVisCompletedAlert[] = "VIS Completed";
// Leads the line that says why vis was not run on a .bsp without a portal file: the BSP
// compiler's reason follows ("VIS was not run: no entity stands in open space (...), ...").
inline constexpr char kVisNotRunLead[] = "VIS was not run: ";
// A cancelled compile says so last, never left out, naming the step it was cancelled in and
// what that leaves: "<lead><step>: <what is left>".
inline constexpr char kCompileCancelledLead[] = "The compile was cancelled during ";
inline constexpr char kVisCancelledLog[] =
    "The compile was cancelled during vis: the .bsp has no visibility information, and the map "
    "was not copied into the game.";
inline constexpr char kCopiedAlert[] = "Copied to ";
inline constexpr char kNotCopiedAlert[] = "The map was not copied into the game: no Quake folder.";
// The question for the game folder was cancelled.
inline constexpr char kCopyCancelledAlert[] =
    "The compile was cancelled during the copy: no Quake folder was given, so the map was not "
    "copied into the game.";
inline constexpr char kLaunchQuestion[] =
    "Would you like to exit Mazewright before launching Quake ?";
inline constexpr char kLaunchCaption[] = "Quake Launcher";
inline constexpr char kLaunchFailedAlert[] = "Quake Launcher Failed.";
// Said instead of the launch question when the batch file that starts the game is missing.
inline constexpr char kNoLauncherText[] =
    "Quake Launcher Failed.  The game was not started: its launcher was not found: ";
inline constexpr char kBuildingBspText[] = "Building BSP File - Please Wait";
inline constexpr char kBuildingLightText[] = "Building Light File - Please Wait";
inline constexpr char kRunningVisText[] = "Running VIS - Please Wait";

inline constexpr char kLightCancelledLog[] =
    "The compile was cancelled during light: the .bsp beside the map is not lit, and the map was "
    "not copied into the game.";

// Leads the report's last line after a failed compiler step: the first error the compiler
// reported, with the brush it is about ("The first error: <text> (brush on line N)").
inline constexpr char kFirstErrorLead[] = "The first error: ";

// A launch that waits for the program's own quit: "Yes" in the launch question.  The caller
// runs the normal quit (with its save questions) once nothing of the export is left, and
// starts the batch file only when the quit goes ahead.
struct PendingLaunch {
    std::int32_t pending = 0;
    std::string program;      // the command interpreter
    std::string commandLine;  // its whole line
};

// The whole compile of the map at `mapPath` (a full path) with the Quake options of
// `settings`, which are copied first.  Without `quitLaunch` a "Yes" launches as "No" does.  The
// BSP compiler takes the textures from `wads` (copied too), without them from the options' WAD
// path alone; a file of them that is not WAD2 is left out with one warning while another file
// is WAD2.  0.
std::int32_t RunMapCompilers(const K_ExportSettings* settings, const char* mapPath,
                             PendingLaunch* quitLaunch = nullptr,
                             const TextureWadFiles* wads = nullptr);

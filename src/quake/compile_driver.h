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
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/settings.h"
#include "compilers/qbsp/texture_lump.h"

class K_TextureList;

// What a compiler's text is to the report.
enum class CompileTextKind { kError, kWarning, kOther };

// The classifier of one compile's messages.
struct CompileMonitor {
    std::int32_t state = 0;
    std::int32_t bspRunning = 0;
    std::int32_t lightRunning = 0;
    std::int32_t visRunning = 0;
    std::int32_t showWarnings = 1;
    char warningPrefix[10] = {};
    char lightErrorPrefix1[30] = {};
    char lightErrorPrefix2[30] = {};

    void Init();
    // What the running compiler's text is (kOther outside a stage); changes nothing.
    CompileTextKind KindOf(const char* text) const;
    // Classifies a text of the running compiler and reports it: an error alerts (with
    // warnings shown) and sets gCompileError; a warning alerts (with warnings shown) unless
    // warnings are suppressed after a leak; a "leak" text sets gLeakFound.  Texts outside a
    // stage are not classified.  0.
    std::int32_t Classify(const char* text);
};

// The threads the BSP, light and vis compilers use: 0 one per core (the program's choice), 1 the
// caller's thread alone, as before they had threads; vismzw is handed "-threads N" unless 0.
// The files are the same bytes for every count.
extern std::int32_t gCompileThreadCount;

extern std::FILE* gCompileLogFile;
extern CompileMonitor* gCompileMonitor;
extern std::int32_t gCompileError;
extern std::int32_t gLeakFound;
extern std::int32_t gWarningsSuppressed;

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
inline constexpr char kNoQuakePathText[] = "Failed to find QuakePath";
inline constexpr char kNoQuakePathCaption[] = "Bad, Bad, Bad";
inline constexpr char kDefaultQuakePath[] = "C:\\Quake";
inline constexpr char kBuildingBspText[] = "Building BSP File - Please Wait";
inline constexpr char kBuildingLightText[] = "Building Light File - Please Wait";
inline constexpr char kRunningVisText[] = "Running VIS - Please Wait";

// A texture file of the compile's list that is there but is not a WAD2 file, left out when
// another file of the list is one: "<lead><path><end>", logged and reported once.
inline constexpr char kForeignWadLead[] = "WARNING: the texture file ";
inline constexpr char kForeignWadEnd[] = " is not a WAD2 file: it was left out of the compile.";

inline constexpr char kLightCancelledLog[] =
    "The compile was cancelled during light: the .bsp beside the map is not lit, and the map was "
    "not copied into the game.";

// Leads the report's last line after a failed compiler step: the first error the compiler
// reported, with the brush it is about ("The first error: <text> (brush on line N)").
inline constexpr char kFirstErrorLead[] = "The first error: ";

// The report shows at most this many lines; the rest are counted and left to the log.  The
// lines that say why the compile stopped (a failed step's alert and its first error, an error of
// the driver's own) come after them all and are never left out.
inline constexpr std::size_t kReportLineLimit = 24;
// The lines gathered for the report of the running compile, the closing ones last, and their
// reset.  RunMapCompilers shows them in one alert after the copy and again after the launch
// step, when there are any.
std::vector<std::string> PendingCompileReport();
void ClearCompileReport();

// The print hook of a compile: classifies the text (while a monitor runs) and appends it to the
// log; an error or a warning about a map brush ends with " (brush on line N)" there unless it
// names the line itself.
void CompileLogPrint(const char* text);
// The hook of the reports the compilers' cap keeps from the print hook (gCompilerLeftOutHook)
// while a step runs: the log keeps every line, and each error or warning the report would have
// shown is counted among the lines it leaves to the log ("N more lines: see <log>").
void CompileLogKeep(const char* text);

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

// The WAD2 files a level's compile takes its textures from, so that the .bsp holds what the
// editor shows: the files the images of the list's used textures come from (in the list's
// order; a file no longer there is left out), each such texture at home in its own; then the
// level's own files `levelWads` (the world's "wad" list as found); then the program's texture
// file `programWad` for the others.  Each file once.
TextureWadFiles LevelTextureFiles(const K_TextureList* list,
                                  const std::vector<std::string>& levelWads,
                                  const std::string& programWad);
// Whether a used texture of the list has no image from a file of its own (none at all, or a
// picture kept in the document): its image, if any file has it, can come only from the level's
// "wad" list.
bool LacksTextureFiles(const K_TextureList* list);

// ---- the pieces, for the driver and its tests ----

// `path` with the extension of its last component replaced by `extension` (which brings its
// dot); appended when the component has none.
std::string ReplaceExtension(const std::string& path, const char* extension);
// The last component of a path (after its last '\' or '/').
std::string LastComponent(const std::string& path);
// The folder of a path with its final separator ("" without one).
std::string FolderOf(const std::string& path);
// The map's base name: its last component without the extension.
std::string MapBaseName(const std::string& mapPath);
// Deletes the map's ".prt", ".h1", ".h2" and ".pts"; missing files are ignored.  With
// `keepLeakFile` (the drawing hull leaked, and the report names the leak file that holds its
// trail) the ".pts" stays.
void DeleteCompilerTempFiles(const std::string& mapPath, bool keepLeakFile = false);
// The compile log beside the map ("err.out").
std::string CompileLogPath(const std::string& mapPath);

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
// question is cancelled: false, with `folder` empty.  False as GetQuakePath too.
bool FindGameFolder(std::string* folder);
// The game folder (FindGameFolder) + "ID1\MAPS\", with ID1 and MAPS made when missing; false
// as FindGameFolder (`folder` empty), or when the folders cannot be made.
bool GetQuakeMapsFolder(std::string* folder);

// Copies the map's .bsp into the maps folder, replacing an older copy only once the new one is
// whole there (under a temporary name beside it, see core/file_replace.h), so that a failed copy
// leaves the older one as it was; `name` receives the map's base name.  The name must be a plain
// file name (not "." or "..", no ':' or control character, no device name such as "CON", "CON " or
// "CONOUT$"), and the destination must lie directly in the maps folder.  0 (`why` then names the
// copy); -1 when refused or the copy failed
// (`why` then says so); kMapNotCopied when there is no game folder (already shown), and
// kMapCopyCancelled when the question for it was cancelled.
inline constexpr std::int32_t kMapNotCopied = -2;
inline constexpr std::int32_t kMapCopyCancelled = -3;
std::int32_t CopyBspToQuakeMaps(const std::string& mapPath, std::string* name, std::string* why);

// ---- command lines ----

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

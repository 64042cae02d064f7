#include "quake/compile_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "compilers/common/compiler_report.h"
#include "compilers/common/wad2_file.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_main.h"
#include "compilers/light/light_messages.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "core/alert.h"
#include "core/device_name.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/progress.h"
#include "core/result.h"
#include "quake/compile_services.h"
#include "quake/map_writer.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"

std::int32_t gCompileThreadCount = 0;
std::FILE* gCompileLogFile = nullptr;
std::string gCompileLogPath;  // the open log's path; the vis program's output goes there too
CompileMonitor* gCompileMonitor = nullptr;
std::int32_t gCompileError = 0;
std::int32_t gLeakFound = 0;
std::int32_t gWarningsSuppressed = 0;

namespace {

constexpr char kProgramTitle[] = "Torvex Mazewright";
constexpr char kVisProgramName[] = "vismzw.exe";
constexpr char kLauncherName[] = "mzq.bat";
constexpr char kProfileName[] = "MZW.INI";
constexpr char kProfileSection[] = "QuakeInfo";
constexpr char kProfileKey[] = "QuakePath";
constexpr char kSwitchesKey[] = "ExportSwitches";
constexpr char kLogName[] = "err.out";

namespace fs = std::filesystem;

// The report of a compile, shown once at its end: the compilers' errors and warnings and the
// outcome of each step, instead of an alert for each; then, never left out, the lines that say
// why the compile stopped.
std::vector<std::string> gReportLines;
std::size_t gReportLinesLeftOut = 0;
std::vector<std::string> gReportClosingLines;
// The first error a compiler reported in this compile, with the brush it is about.
std::string gFirstCompilerError;
// The BSP compiler's warning that no entity stands in open space, so that it wrote no portal
// file (empty when it gave none): the driver reports it once, as the reason vis was not run.
std::string gNoPortalFileWarning;
// Whether the BSP compiler's report named its leak file: its drawing hull leaked and wrote the
// trail there (a leak found in a clipping hull alone writes none).
bool gLeakFileNamed = false;
// Whether the question for the game folder was asked and cancelled.
bool gGameFolderQuestionCancelled = false;

void Report(const std::string& line) {
    if (gReportLines.size() < kReportLineLimit)
        gReportLines.push_back(line);
    else
        ++gReportLinesLeftOut;
}

// A line that ends the report, after everything reported before or after it.
void ReportClosing(const std::string& line) {
    gReportClosingLines.push_back(line);
}

// A failed compiler step's closing lines: its alert, then the first error it reported.
void ReportFailedStep(const char* alert) {
    ReportClosing(alert);
    if (!gFirstCompilerError.empty()) ReportClosing(kFirstErrorLead + gFirstCompilerError);
}

void ShowReport(const std::string& logPath) {
    if (gReportLines.empty() && gReportClosingLines.empty()) return;
    std::string text;
    for (const std::string& line : gReportLines)
        text += line + "\n";
    if (gReportLinesLeftOut)
        text += std::to_string(gReportLinesLeftOut) + " more lines: see " + logPath + "\n";
    for (const std::string& line : gReportClosingLines)
        text += line + "\n";
    text.pop_back();
    ClearCompileReport();
    ShowAlert(text.c_str());
}

// The compile log, emptied and opened for appending: every line lands at its end, after what
// the vis program (which appends to the same file) wrote meanwhile.  Null when it cannot be made.
std::FILE* OpenCompileLog(const std::string& path) {
    std::FILE* emptied = std::fopen(path.c_str(), "w");
    if (!emptied) return nullptr;
    std::fclose(emptied);
    return std::fopen(path.c_str(), "a");
}

// A driver line of the log (the compilers' own lines pass unchanged).
void LogLine(const std::string& text) {
    if (!gCompileLogFile) return;
    std::fprintf(gCompileLogFile, "*** %s\n", text.c_str());
    std::fflush(gCompileLogFile);
}

// An error of the driver's own: reported always, last, logged, and the later steps stop.
void DriverError(const std::string& text) {
    gCompileError = 1;
    LogLine(text);
    ReportClosing(text);
}

// A compiler's line without its line end.
std::string ReportedText(const char* text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

void ReportError(const char* text) {
    gCompileError = 1;
    if (gFirstCompilerError.empty())
        gFirstCompilerError = DescribeReport(text, CompilerMessageBrushLine());
    if (gCompileMonitor && gCompileMonitor->showWarnings)
        Report("ERROR: " + ReportedText(text) +
               " See the documentation to get help fixing this error.");
}

void ReportWarning(const char* text) {
    if (gCompileMonitor && gCompileMonitor->bspRunning && IsBspNoOpenEntityMessage(text)) {
        if (gNoPortalFileWarning.empty()) gNoPortalFileWarning = ReportedText(text);
        return;
    }
    if (gLeakFound) {
        // The line that names the leak file comes even after a clipping hull's leak: the user
        // is to load the trail from it.
        if (gWarningsSuppressed && !IsBspLeakFileMessage(text)) return;
        gWarningsSuppressed = 1;
    }
    if (gCompileMonitor && gCompileMonitor->showWarnings) Report(ReportedText(text));
}

void StepCompileProgress(std::int32_t) {
    StepProgress(1);
}

// The light compiler's steps come from the caller's thread while its threads light the faces;
// a press of Cancel asks them to stop at their next face.
void StepLightProgress(std::int32_t) {
    if (StepProgress(1) != 0) RequestCompilerCancel();
}

void OpenStageProgress(const char* text, std::int32_t mode) {
    if (mode == kProgressNoButton)
        OpenProgressNoButton();
    else
        OpenProgress();
    SetProgressTitle(kProgramTitle);
    SetProgressText1(text);
    SetProgressMaximum(10);
    SetProgressValue(0);
    PumpProgress();
    StepProgress(1);
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The separator the paths of this folder use.
char SeparatorOf(const std::string& folder) {
    return SeparatorFor(folder.c_str());
}

std::string WithFinalSeparator(std::string folder) {
    if (!folder.empty() && !IsSeparator(folder.back())) folder += SeparatorOf(folder);
    return folder;
}

// A path as the file system reads it ('\' separates only on Windows).
fs::path PathOf(const std::string& text) {
    return fs::path(text);
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(PathOf(path), error);
}

void RemoveFile(const std::string& path) {
    std::error_code error;
    fs::remove(PathOf(path), error);
}

// Copies the bytes of the open `from` into the open `to`, honouring the tests' write fault
// (`limit` bytes, -1 for none): 0, or the error number of the failed read or write.
int CopyBytes(std::FILE* from, std::FILE* to, std::int32_t limit) {
    char buffer[64 * 1024];
    std::int64_t written = 0;
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, from);
        if (got == 0) return std::ferror(from) ? (errno != 0 ? errno : EIO) : 0;
        std::size_t allowed = got;
        if (limit >= 0 && written + static_cast<std::int64_t>(got) > limit)
            allowed = static_cast<std::size_t>(limit - written);
        errno = 0;
        const std::size_t put = allowed == 0 ? 0 : std::fwrite(buffer, 1, allowed, to);
        written += static_cast<std::int64_t>(put);
        if (put < allowed) return errno != 0 ? errno : EIO;
        if (put < got) return WriteFaultError();
    }
}

// Copies the file at `source` to `destination` through a temporary file beside the destination,
// which takes its place only once it is whole: a failed copy leaves an older file there as it
// was, byte for byte.  False with `why` receiving the system's reason.
bool CopyInOneStep(const std::string& source, const std::string& destination, std::string* why) {
    std::FILE* from = std::fopen(source.c_str(), "rb");
    if (!from) {
        *why = SystemErrorText(errno != 0 ? errno : ENOENT);
        return false;
    }
    std::string temporary;
    std::FILE* to = OpenTemporaryFor(destination.c_str(), &temporary, why);
    if (!to) {
        std::fclose(from);
        return false;
    }
    int error = CopyBytes(from, to, WriteFaultLimitFor(temporary.c_str()));
    std::fclose(from);
    errno = 0;
    if (std::fclose(to) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0 && ReplaceFileWith(destination.c_str(), temporary.c_str(), why) == 0)
        return true;
    if (error != 0) *why = SystemErrorText(error);
    RemoveFile(temporary);
    return false;
}

// Whether the file begins as a WAD2 file whose directory lies within it, as the BSP compiler
// takes it (only the header is read: a listed file may be large and of any kind).
bool IsReadableWad2(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(PathOf(path), error);
    if (error) return false;
    std::ifstream file(PathOf(path), std::ios::binary);
    std::uint8_t header[sizeof(Wad2Header)] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    Wad2Directory directory;
    return ReadWad2Header(header, static_cast<std::int32_t>(file.gcount()),
                          static_cast<std::int64_t>(size), &directory) == Wad2Status::kOk;
}

// The compile's texture files without those that are there but are not WAD2 files (a level's
// "wad" list may name one, or a folder or a pipe, which is never opened), when another file of the
// list is one: the BSP compiler would stop at such a file although the others may hold every
// texture.  Each file left out is logged and reported once.  A list of none but such files stays
// whole, so that the compiler names them.
TextureWadFiles WithoutForeignFiles(const TextureWadFiles& files, bool showWarnings) {
    std::vector<bool> foreign(files.paths.size(), false);
    bool anyKept = false;
    for (std::size_t k = 0; k < files.paths.size(); ++k) {
        const std::string& path = files.paths[k];
        foreign[k] =
            NamesOtherThanAFile(path.c_str()) || (FileExists(path) && !IsReadableWad2(path));
        anyKept = anyKept || !foreign[k];
    }
    if (!anyKept) return files;
    TextureWadFiles kept;
    std::vector<std::size_t> keptIndex(files.paths.size(), 0);
    for (std::size_t k = 0; k < files.paths.size(); ++k) {
        if (!foreign[k]) {
            keptIndex[k] = kept.paths.size();
            kept.paths.push_back(files.paths[k]);
            continue;
        }
        const std::string line = kForeignWadLead + files.paths[k] + kForeignWadEnd;
        LogLine(line);
        if (showWarnings) Report(line);
    }
    for (const TextureHome& home : files.homes)
        if (home.file < foreign.size() && !foreign[home.file])
            kept.homes.push_back({home.name, keptIndex[home.file]});
    return kept;
}

// While a compiler runs: the reports its cap keeps from the print hook still reach the log.
struct KeepWholeLog {
    KeepWholeLog() { gCompilerLeftOutHook = CompileLogKeep; }
    ~KeepWholeLog() { gCompilerLeftOutHook = nullptr; }
    KeepWholeLog(const KeepWholeLog&) = delete;
    KeepWholeLog& operator=(const KeepWholeLog&) = delete;
};

// The BSP step: a stopped compiler or a missing .bsp is an error too, and a failed compile
// always ends with its alert.  The compiler puts a new .bsp in place only after a good compile,
// so an older one stays as it was after a failed one.
void RunBspStep(const TextureWadFiles& wads, const std::string& mapPath, const std::string& bspPath,
                CompileMonitor* monitor) {
    OpenStageProgress(kBuildingBspText, kProgressNoButton);
    monitor->bspRunning = 1;
    SetWorkThreadCount(gCompileThreadCount);
    {
        const KeepWholeLog whole;
        QbspMain(mapPath.c_str(), wads, CompileLogPrint, StepCompileProgress);
    }
    monitor->bspRunning = 0;
    CloseProgress();
    if (CompilerStopped() && !gCompileError) {
        gCompileError = 1;
        LogLine("The BSP compiler stopped.");
    }
    if (!gCompileError && !FileExists(bspPath)) {
        gCompileError = 1;
        LogLine("The BSP compiler wrote no .bsp file.");
    }
    if (gCompileError)
        ReportFailedStep(kCompileErrorAlert);
    else if (monitor->showWarnings)
        Report(kQbspCompletedAlert);
}

// The light step: 0 when the compile goes on (or failed), 1 when the user cancelled it; the
// .bsp then stays as the BSP compiler wrote it, and the report says so last.
std::int32_t RunLightStep(const std::string& bspPath, CompileMonitor* monitor) {
    OpenStageProgress(kBuildingLightText, kProgressCancel);
    monitor->lightRunning = 1;
    SetWorkThreadCount(gCompileThreadCount);
    {
        const KeepWholeLog whole;
        LightMain(bspPath.c_str(), CompileLogPrint, StepLightProgress);
    }
    monitor->lightRunning = 0;
    CloseProgress();
    if (CompilerCancelled()) {
        LogLine(kLightCancelledLog);
        ReportClosing(kLightCancelledLog);
        return 1;
    }
    if (CompilerStopped() && !gCompileError) {
        gCompileError = 1;
        LogLine("The light compiler stopped.");
    }
    if (gCompileError)
        ReportFailedStep(kLightErrorAlert);
    else if (monitor->showWarnings)
        Report(kLightCompletedAlert);
    return 0;
}

// Runs vismzw on the .bsp, without a window of its own and its output appended to the compile
// log up to its bound, and waits for it behind a progress window whose Cancel (or its closing)
// stops it.  It never outlives the program (compile_services.h).
// 1 when it ended well, 0 when the user cancelled (the program is stopped), -1 on an error
// (already reported).
std::int32_t RunVisProgram(const std::string& bspPath) {
    const std::string folder = GetProgramFolder();
    const std::string program = folder + kVisProgramName;
    std::string line = QuoteProgramArgument(program) + " ";
    if (gCompileThreadCount != 0) line += "-threads " + std::to_string(gCompileThreadCount) + " ";
    line += QuoteProgramArgument(bspPath);
    LogLine("Starting " + line);
    // No console window: vis's output goes into the compile log, and nothing of it stands over
    // the program's windows while they are drawn.
    const ProgramHandle handle =
        folder.empty() ? 0 : StartHiddenProgram(program, line, gCompileLogPath);
    if (!handle) {
        DriverError("The VIS compiler \"" + program + "\" could not be started.");
        return -1;
    }
    OpenStageProgress(kRunningVisText, kProgressCancel);
    std::uint32_t status = 0;
    std::int32_t ended = 0;
    std::int32_t cancelled = 0;
    while (!(ended = WaitForProgram(handle, 100, &status))) {
        if (StepProgress(0) != 0) {
            cancelled = 1;
            break;
        }
    }
    CloseProgress();
    if (cancelled) {
        StopProgram(handle);
        ReleaseProgram(handle);
        LogLine(kVisCancelledLog);
        return 0;
    }
    ReleaseProgram(handle);
    if (status != 0) {
        DriverError("The VIS compiler failed (exit status " + std::to_string(status) +
                    "); the map was not copied.");
        return -1;
    }
    LogLine("VIS ended.");
    return 1;
}

// Why vis is not run on a .bsp the BSP compiler wrote no portal file for: in the compiler's own
// words when it gave them.  Always reported: the user asked for vis.
void ReportNoPortalFile(const std::string& portalPath) {
    std::string why = gNoPortalFileWarning;
    const std::string warning = "WARNING: ";
    if (why.starts_with(warning)) why.erase(0, warning.size());
    if (why.empty()) why = "the BSP compiler wrote no portal file " + portalPath;
    const std::string line = kVisNotRunLead + why + ".";
    LogLine(line);
    Report(line);
}

// The BSP compiler's warning that it wrote no portal file, when vis was not asked for.
void ReportNoPortalFileWarning(const CompileMonitor& monitor) {
    if (!gNoPortalFileWarning.empty() && monitor.showWarnings) Report(gNoPortalFileWarning);
}

// The vis step: 0 when the compile goes on, 1 when the user stopped it.  It runs behind its
// progress window, whose Cancel stops it: no question first.
std::int32_t RunVisStep(const std::string& bspPath, CompileMonitor* monitor) {
    monitor->visRunning = 1;
    const std::int32_t ran = RunVisProgram(bspPath);
    if (ran == 0) ReportClosing(kVisCancelledLog);
    if (ran == 1 && monitor->showWarnings) Report(kVisCompletedAlert);
    monitor->visRunning = 0;
    return ran == 0;
}

// Whether the batch file that starts the game lies beside the program.  Without it nothing
// would start, and nothing would say so: the report says it, and no question is asked.
bool LauncherFound() {
    const std::string launcher = GetProgramFolder() + kLauncherName;
    if (FileExists(launcher)) return true;
    LogLine("The game was not started: no " + launcher);
    Report(kNoLauncherText + launcher);
    return false;
}

// The launch question and the start of the batch file.
void LaunchStep(const std::string& mapName, PendingLaunch* quitLaunch) {
    const std::int32_t answer = ShowSystemMessageBox(
        kLaunchQuestion, kLaunchCaption, kSystemBoxYesNoCancel | kSystemBoxQuestionIcon);
    if (answer != kSystemBoxAnswerYes && answer != kSystemBoxAnswerNo) return;
    std::string gameFolder;
    if (!GetQuakeFolder(&gameFolder)) {
        LogLine("No QuakePath: the game was not started.");
        return;
    }
    std::string line, why;
    if (!LauncherCommandLine(GetProgramFolder(), ShortPathOf(gameFolder), mapName, &line, &why)) {
        LogLine("The game was not started: " + why);
        Report(kLaunchFailedAlert);
        return;
    }
    const std::string interpreter = SystemCommandInterpreter();
    LogLine("Launching " + line);
    if (answer == kSystemBoxAnswerYes && quitLaunch) {
        quitLaunch->pending = 1;
        quitLaunch->program = interpreter;
        quitLaunch->commandLine = line;
        return;
    }
    const ProgramHandle handle = StartProgram(interpreter, line);
    if (!handle) {
        LogLine("The batch file could not be started.");
        Report(kLaunchFailedAlert);
        return;
    }
    ReleaseProgram(handle);
}

}  // namespace

// ---- the report ----

std::vector<std::string> PendingCompileReport() {
    std::vector<std::string> lines = gReportLines;
    lines.insert(lines.end(), gReportClosingLines.begin(), gReportClosingLines.end());
    return lines;
}

void ClearCompileReport() {
    gReportLines.clear();
    gReportLinesLeftOut = 0;
    gReportClosingLines.clear();
}

// ---- the monitor -------------------------------------------------------------------------------

void CompileMonitor::Init() {
    state = bspRunning = lightRunning = visRunning = 0;
    showWarnings = 1;
    CopyText(warningPrefix, sizeof warningPrefix, "WARNING");
    CopyText(lightErrorPrefix1, sizeof lightErrorPrefix1, "LoadEntities: found");
    CopyText(lightErrorPrefix2, sizeof lightErrorPrefix2, "Bad light style");
}

CompileTextKind CompileMonitor::KindOf(const char* text) const {
    if (bspRunning) {
        switch (ClassifyBspMessage(text)) {
            case BspMessageKind::kError:
                return CompileTextKind::kError;
            case BspMessageKind::kWarning:
                return CompileTextKind::kWarning;
            case BspMessageKind::kQuiet:
            case BspMessageKind::kNone:
                return CompileTextKind::kOther;
        }
    } else if (lightRunning) {
        switch (ClassifyLightMessage(text)) {
            case LightMessageKind::kError:
                return CompileTextKind::kError;
            case LightMessageKind::kWarning:
                return CompileTextKind::kWarning;
            case LightMessageKind::kNone:
                return CompileTextKind::kOther;
        }
    }
    return CompileTextKind::kOther;
}

std::int32_t CompileMonitor::Classify(const char* text) {
    switch (KindOf(text)) {
        case CompileTextKind::kError:
            ReportError(text);
            break;
        case CompileTextKind::kWarning:
            if (bspRunning && IsBspLeakMessage(text)) gLeakFound = 1;
            if (bspRunning && IsBspLeakFileMessage(text)) gLeakFileNamed = true;
            ReportWarning(text);
            break;
        case CompileTextKind::kOther:
            break;
    }
    return 0;
}

namespace {

// A compiler's text as the log keeps it: an error or a warning about a map brush names the
// brush's line before its line end, as the report's first error does.
void LogCompilerText(const char* text) {
    if (!gCompileLogFile) return;
    const std::int32_t brushLine = CompilerMessageBrushLine();
    const bool fault = brushLine > 0 && gCompileMonitor &&
                       gCompileMonitor->KindOf(text) != CompileTextKind::kOther;
    const std::string whole = text;
    const std::size_t end = whole.find_last_not_of("\r\n");
    if (!fault || end == std::string::npos) {
        std::fputs(text, gCompileLogFile);
        return;
    }
    const std::string named = DescribeReport(text, brushLine) + whole.substr(end + 1);
    std::fputs(named.c_str(), gCompileLogFile);
}

}  // namespace

void CompileLogPrint(const char* text) {
    if (!text) return;
    if (gCompileMonitor) gCompileMonitor->Classify(text);
    LogCompilerText(text);
}

void CompileLogKeep(const char* text) {
    if (!text) return;
    // Each such error or warning would have been a line of the report: counted among the lines
    // the report leaves to the log.
    const CompileTextKind kind =
        gCompileMonitor ? gCompileMonitor->KindOf(text) : CompileTextKind::kOther;
    const bool shown = gCompileMonitor && gCompileMonitor->showWarnings;
    if (shown && (kind == CompileTextKind::kError ||
                  (kind == CompileTextKind::kWarning && !gWarningsSuppressed)))
        ++gReportLinesLeftOut;
    LogCompilerText(text);
}

// ---- the compile -------------------------------------------------------------------------------

std::int32_t RunMapCompilers(const K_ExportSettings* settings, const char* mapPath,
                             PendingLaunch* quitLaunch, const TextureWadFiles* wads) {
    // The options, the path and the files are copied: nothing of the document is touched
    // afterwards.
    const QuakeExportOptions options = settings ? settings->quake : QuakeExportOptions{};
    const TextureWadFiles givenFiles = wads ? *wads : TextureWadFiles{{options.wadPath}, {}};
    const std::string map = mapPath ? mapPath : "";
    const std::string bspPath = ReplaceExtension(map, ".bsp");
    gCompileError = gLeakFound = gWarningsSuppressed = 0;
    gFirstCompilerError.clear();
    gNoPortalFileWarning.clear();
    gLeakFileNamed = false;
    gGameFolderQuestionCancelled = false;
    CompileMonitor monitor;
    monitor.Init();
    monitor.showWarnings = options.showWarnings != 0;
    gCompileMonitor = &monitor;
    const std::string logPath = CompileLogPath(map);
    gCompileLogFile = OpenCompileLog(logPath);
    gCompileLogPath = gCompileLogFile ? logPath : std::string();
    ClearCompileReport();
    const TextureWadFiles textureFiles =
        options.createBsp ? WithoutForeignFiles(givenFiles, monitor.showWarnings) : givenFiles;

    std::string mapName = MapBaseName(map);
    std::int32_t stopped = 0;
    if (options.createBsp) {
        RunBspStep(textureFiles, map, bspPath, &monitor);
        if (options.compileLight && !gCompileError) stopped = RunLightStep(bspPath, &monitor);
        if (options.compileVis && gLeakFound && monitor.showWarnings && !gCompileError && !stopped)
            Report(kLeakAlert);
        const std::string portalPath = ReplaceExtension(map, ".prt");
        if (options.compileVis && !gCompileError && !gLeakFound && !stopped) {
            if (FileExists(portalPath))
                stopped = RunVisStep(bspPath, &monitor);
            else
                ReportNoPortalFile(portalPath);
        } else {
            ReportNoPortalFileWarning(monitor);
        }
        if (!gCompileError && !stopped) {
            std::string why;
            const std::int32_t copied = CopyBspToQuakeMaps(map, &mapName, &why);
            if (copied == kResultFailed) DriverError(why);
            if (copied == kMapNotCopied || copied == kMapCopyCancelled) stopped = 1;
            if (copied == kMapNotCopied) Report(kNotCopiedAlert);
            if (copied == kMapCopyCancelled) ReportClosing(kCopyCancelledAlert);
            if (copied == 0 && monitor.showWarnings) Report(kCopiedAlert + why);
        }
    }
    // The report comes before the launch question: the game may take the program's place.  The
    // log is kept when the report sends the user to it, or when the compile failed or leaked.
    const bool launch = !gCompileError && !stopped && options.launchGame && LauncherFound();
    bool keepLog = gReportLinesLeftOut != 0;
    ShowReport(logPath);
    // The leak file the report named stays for the user to load.
    const bool keepLeakFile = gLeakFileNamed;
    if (launch) {
        if (options.removeTemporaryFiles) DeleteCompilerTempFiles(map, keepLeakFile);
        LaunchStep(mapName, quitLaunch);
        keepLog = keepLog || gReportLinesLeftOut != 0;
        ShowReport(logPath);
    }
    keepLog = keepLog || gCompileError || gLeakFound || stopped;

    if (gCompileLogFile) std::fclose(gCompileLogFile);
    gCompileLogFile = nullptr;
    gCompileLogPath.clear();
    gCompileMonitor = nullptr;
    // After the whole compile: vis has read the portal file by now (it is waited for).
    if (options.removeTemporaryFiles) {
        DeleteCompilerTempFiles(map, keepLeakFile);
        if (!keepLog) RemoveFile(logPath);
    }
    return 0;
}

// ---- the textures of a compile -----------------------------------------------------------------

TextureWadFiles LevelTextureFiles(const K_TextureList* list,
                                  const std::vector<std::string>& levelWads,
                                  const std::string& programWad) {
    TextureWadFiles files;
    const auto fileIndex = [&files](const std::string& path) {
        const auto at = std::find(files.paths.begin(), files.paths.end(), path);
        if (at != files.paths.end()) return static_cast<std::size_t>(at - files.paths.begin());
        files.paths.push_back(path);
        return files.paths.size() - 1;
    };
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        const TextureRecord* record = list->RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (!item || item->Kind() != kTextureWad2 || record->UserCount() == 0) continue;
        K_Path path;
        record->GetFilePath(&path);
        if (!path.text[0] || !FileExists(path.text)) continue;
        files.homes.push_back({SafeTextureName(record->Name()), fileIndex(path.text)});
    }
    for (const std::string& path : levelWads)
        fileIndex(path);
    fileIndex(programWad);
    return files;
}

bool LacksTextureFiles(const K_TextureList* list) {
    for (std::int32_t i = 0; list && i < list->Count(); ++i) {
        const TextureRecord* record = list->RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (record->UserCount() > 0 &&
            (!item || item->Kind() == kTextureEmbedded || item->Kind() == kTextureEmbeddedFile))
            return true;
    }
    return false;
}

// ---- paths -------------------------------------------------------------------------------------

std::string LastComponent(const std::string& path) {
    return FileNamePart(path.c_str());
}

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string ReplaceExtension(const std::string& path, const char* extension) {
    const std::size_t start = path.size() - LastComponent(path).size();
    const std::size_t dot = path.find_last_of('.');
    const std::string base = dot != std::string::npos && dot >= start ? path.substr(0, dot) : path;
    return base + extension;
}

std::string MapBaseName(const std::string& mapPath) {
    return LastComponent(ReplaceExtension(mapPath, ""));
}

void DeleteCompilerTempFiles(const std::string& mapPath, bool keepLeakFile) {
    for (const char* extension : {".prt", ".h1", ".h2"})
        RemoveFile(ReplaceExtension(mapPath, extension));
    if (!keepLeakFile) RemoveFile(ReplaceExtension(mapPath, ".pts"));
}

std::string CompileLogPath(const std::string& mapPath) {
    return FolderOf(mapPath) + kLogName;
}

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
    if (!GetQuakeFolder(folder)) return false;
    std::error_code error;
    if (fs::is_directory(PathOf(*folder), error)) return true;
    // A game folder that is not there is asked for; the answer is kept in the profile.
    std::string answer = folder->substr(0, folder->size() - 1);
    while (AskForGameFolder(&answer)) {
        if (!answer.empty() && fs::is_directory(PathOf(answer), error) &&
            !HasControlCharacter(answer)) {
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

bool GetQuakeMapsFolder(std::string* folder) {
    if (!FindGameFolder(folder)) return false;
    const char separator = SeparatorOf(*folder);
    const std::string game = *folder + "ID1";
    *folder = game + separator + "MAPS" + separator;
    // The game's own folder ID1 is made with the maps folder when the game folder lacks it.
    std::error_code error;
    const fs::path maps = PathOf(folder->substr(0, folder->size() - 1));
    if (!fs::is_directory(PathOf(game), error)) fs::create_directory(PathOf(game), error);
    if (!fs::is_directory(maps, error)) fs::create_directory(maps, error);
    return fs::is_directory(maps, error);
}

std::int32_t CopyBspToQuakeMaps(const std::string& mapPath, std::string* name, std::string* why) {
    const std::string source = ReplaceExtension(mapPath, ".bsp");
    *name = MapBaseName(mapPath);
    if (name->empty() || *name == "." || *name == ".." || name->find(':') != std::string::npos ||
        HasControlCharacter(*name) || IsReservedDeviceName(name->c_str())) {
        *why = "The map name \"" + *name + "\" cannot be copied into the game.";
        return -1;
    }
    std::string maps;
    if (!GetQuakeMapsFolder(&maps)) {
        if (maps.empty()) {
            LogLine("No QuakePath: the map was not copied.");
            return gGameFolderQuestionCancelled ? kMapCopyCancelled : kMapNotCopied;
        }
        *why = "The folder \"" + maps + "\" cannot be made.";
        return -1;
    }
    const std::string destination = maps + *name + ".bsp";
    std::error_code folderError, targetError;
    const fs::path folder =
        fs::weakly_canonical(PathOf(maps.substr(0, maps.size() - 1)), folderError);
    const fs::path target = fs::weakly_canonical(PathOf(destination), targetError);
    if (folderError || targetError || target.parent_path() != folder) {
        *why = "The map \"" + destination + "\" would lie outside \"" + maps + "\".";
        return -1;
    }
    std::string reason;
    if (!CopyInOneStep(source, destination, &reason)) {
        *why = "The map \"" + source + "\" could not be copied to \"" + destination +
               "\": " + reason + ".";
        return -1;
    }
    LogLine("Copied " + source + " to " + destination);
    *why = destination;
    return 0;
}

// ---- command lines -----------------------------------------------------------------------------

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
    if (programFolder.empty() || programFolder.find_first_of("%!\"") != std::string::npos) {
        *why = "the program folder \"" + programFolder + "\" holds a special character.";
        return false;
    }
    *line = "cmd.exe /d /s /c \"\"" + WithFinalSeparator(programFolder) + kLauncherName + "\" " +
            gameFolder + " +map " + mapName + "\"";
    return true;
}

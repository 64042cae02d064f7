#include "quake/compile_driver.h"

#include <string>

#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/light/light_main.h"
#include "compilers/qbsp/qbsp_main.h"
#include "core/file_replace.h"
#include "core/progress.h"
#include "core/result.h"
#include "quake/bsp_copy.h"
#include "quake/compile_command_lines.h"
#include "quake/compile_log.h"
#include "quake/compile_monitor.h"
#include "quake/compile_services.h"
#include "quake/compile_texture_files.h"
#include "quake/game_folder.h"
#include "quake/map_paths.h"

std::int32_t gCompileThreadCount = 0;

namespace {

constexpr char kProgramTitle[] = "Torvex Mazewright";
constexpr char kVisProgramName[] = "vismzw.exe";

// An error of the driver's own: reported always, last, logged, and the later steps stop.
void DriverError(const std::string& text) {
    gCompileError = 1;
    LogLine(text);
    ReportClosing(text);
}

// A failed compiler step's closing lines: its alert, then the first error it reported.
void ReportFailedStep(const char* alert) {
    ReportClosing(alert);
    if (!FirstCompilerError().empty()) ReportClosing(kFirstErrorLead + FirstCompilerError());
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
    if (!gCompileError && !NamesAFile(bspPath.c_str())) {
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
        folder.empty() ? 0 : StartHiddenProgram(program, line, OpenCompileLogPath());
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
    std::string why = NoPortalFileWarning();
    const std::string warning = "WARNING: ";
    if (why.starts_with(warning)) why.erase(0, warning.size());
    if (why.empty()) why = "the BSP compiler wrote no portal file " + portalPath;
    const std::string line = kVisNotRunLead + why + ".";
    LogLine(line);
    Report(line);
}

// The BSP compiler's warning that it wrote no portal file, when vis was not asked for.
void ReportNoPortalFileWarning(const CompileMonitor& monitor) {
    if (!NoPortalFileWarning().empty() && monitor.showWarnings) Report(NoPortalFileWarning());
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
    if (NamesAFile(launcher.c_str())) return true;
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

std::int32_t RunMapCompilers(const K_ExportSettings* settings, const char* mapPath,
                             PendingLaunch* quitLaunch, const TextureWadFiles* wads) {
    // The options, the path and the files are copied: nothing of the document is touched
    // afterwards.
    const QuakeExportOptions options = settings ? settings->quake : QuakeExportOptions{};
    const TextureWadFiles givenFiles = wads ? *wads : TextureWadFiles{{options.wadPath}, {}};
    const std::string map = mapPath ? mapPath : "";
    const std::string bspPath = ReplaceExtension(map, ".bsp");
    gCompileError = gLeakFound = gWarningsSuppressed = 0;
    ClearCompileFindings();
    CompileMonitor monitor;
    monitor.Init();
    monitor.showWarnings = options.showWarnings != 0;
    gCompileMonitor = &monitor;
    const std::string logPath = CompileLogPath(map);
    OpenCompileLog(logPath);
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
            if (NamesAFile(portalPath.c_str()))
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
    // The temporary files go once the steps are over, cancelled or not, before anything is
    // shown: none is left beside the map while the report stands, whatever ends the program
    // then.  The leak file the report names stays for the user to load.
    const bool keepLeakFile = LeakFileNamed();
    if (options.removeTemporaryFiles) DeleteCompilerTempFiles(map, keepLeakFile);
    // The report comes before the launch question: the game may take the program's place.  The
    // log is kept when the report sends the user to it, or when the compile failed, leaked or
    // was cancelled.
    const bool launch = !gCompileError && !stopped && options.launchGame && LauncherFound();
    bool keepLog = ReportLinesLeftOut() != 0;
    ShowReport(logPath);
    if (launch) {
        LaunchStep(mapName, quitLaunch);
        keepLog = keepLog || ReportLinesLeftOut() != 0;
        ShowReport(logPath);
    }
    keepLog = keepLog || gCompileError || gLeakFound || stopped;

    CloseCompileLog();
    gCompileMonitor = nullptr;
    // Again after the whole compile (finding nothing, unless something made them meanwhile).
    if (options.removeTemporaryFiles) {
        DeleteCompilerTempFiles(map, keepLeakFile);
        if (!keepLog) RemoveFile(logPath);
    }
    return 0;
}

#include "quake/compile_log.h"

#include "compilers/common/compiler_report.h"
#include "quake/compile_monitor.h"
#include "quake/compile_report.h"
#include "quake/map_paths.h"

std::FILE* gCompileLogFile = nullptr;

namespace {

constexpr char kLogName[] = "err.out";

std::string gCompileLogPath;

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

// Whether the log is empty or its last byte ends a line.  The file is read, not what this program
// wrote: the vis program appends to it through a handle of its own, and a step that was stopped
// (a cancelled vis, a compiler stopped in the middle of a report) may have cut its last line short.
bool LogEndsALine() {
    std::fflush(gCompileLogFile);
    std::FILE* log = std::fopen(gCompileLogPath.c_str(), "rb");
    if (!log) return true;
    const bool ends = std::fseek(log, -1, SEEK_END) != 0 || std::fgetc(log) == '\n';
    std::fclose(log);
    return ends;
}

}  // namespace

std::string CompileLogPath(const std::string& mapPath) {
    return FolderOf(mapPath) + kLogName;
}

void OpenCompileLog(const std::string& path) {
    CloseCompileLog();
    std::FILE* emptied = std::fopen(path.c_str(), "w");
    if (!emptied) return;
    std::fclose(emptied);
    gCompileLogFile = std::fopen(path.c_str(), "a");
    if (gCompileLogFile) gCompileLogPath = path;
}

void CloseCompileLog() {
    if (gCompileLogFile) std::fclose(gCompileLogFile);
    gCompileLogFile = nullptr;
    gCompileLogPath.clear();
}

const std::string& OpenCompileLogPath() {
    return gCompileLogPath;
}

void LogLine(const std::string& text) {
    if (!gCompileLogFile) return;
    std::fprintf(gCompileLogFile, "%s*** %s\n", LogEndsALine() ? "" : "\n", text.c_str());
    std::fflush(gCompileLogFile);
}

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
        CountReportLineLeftToLog();
    LogCompilerText(text);
}

KeepWholeLog::KeepWholeLog() {
    gCompilerLeftOutHook = CompileLogKeep;
}

KeepWholeLog::~KeepWholeLog() {
    gCompilerLeftOutHook = nullptr;
}

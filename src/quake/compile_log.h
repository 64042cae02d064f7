// The compile log "err.out" beside the map, created afresh for every compile: every text of the
// in-process compilers (classified on its way by the compile's monitor), the driver's own lines
// ("*** <text>"), and the vis program's output, which is appended to the same file.
#pragma once

#include <cstdio>
#include <string>

// The open log (null between compiles, or when it could not be made: nothing is logged then).
extern std::FILE* gCompileLogFile;

// The compile log beside the map ("err.out").
std::string CompileLogPath(const std::string& mapPath);
// Makes the log at `path` empty and opens it for appending as gCompileLogFile: every line lands
// at its end, after what the vis program wrote meanwhile.
void OpenCompileLog(const std::string& path);
void CloseCompileLog();
// The open log's path, where the vis program's output goes too ("" without a log).
const std::string& OpenCompileLogPath();

// A driver line of the log: "*** <text>" and a line end, on a line of its own (a line end comes
// first when the log's last line was cut short).
void LogLine(const std::string& text);

// The print hook of a compile: classifies the text (while a monitor runs) and appends it to the
// log; an error or a warning about a map brush ends with " (brush on line N)" there unless it
// names the line itself.
void CompileLogPrint(const char* text);
// The hook of the reports the compilers' cap keeps from the print hook (gCompilerLeftOutHook)
// while a step runs: the log keeps every line, and each error or warning the report would have
// shown is counted among the lines it leaves to the log ("N more lines: see <log>").
void CompileLogKeep(const char* text);

// While a compiler runs: the reports its cap keeps from the print hook still reach the log.
struct KeepWholeLog {
    KeepWholeLog();
    ~KeepWholeLog();
    KeepWholeLog(const KeepWholeLog&) = delete;
    KeepWholeLog& operator=(const KeepWholeLog&) = delete;
};

// The map compilers' print hook, error report and stop mark.
#include "compilers/common/compiler_report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Carries the compilers' messages from the print calls to their destination and keeps the stop
// state. Texts pass through EmitText, which stores them in the calling thread's capture if one is
// set, and otherwise sends them to a hook or standard output. ReplayCapturedMessages later feeds a
// capture through the same path, so repeated reports are counted at replay. A stop raised during a
// capture likewise stays in it until the replay; without a capture it sets a process-wide flag at
// once.
CompilerPrintHook gCompilerPrintHook = nullptr;
CompilerProgressHook gCompilerProgressHook = nullptr;
CompilerPrintHook gCompilerLeftOutHook = nullptr;
thread_local char gCompilerMessageBuffer[kCompilerMessageBufferSize];

namespace {

// Read by every work thread; set by the caller's thread (and a cancel from any thread).
std::atomic<bool> gStopped{false};
// Separate from gStopped so that CompilerCancelled can tell a cancel from a failure;
// CompilerStopped is true for either.
std::atomic<bool> gCancelled{false};
// Borrowed from whoever began the capture, so that object must stay alive until EndMessageCapture.
// Null sends this thread's texts straight out.
thread_local CapturedMessages* tCapture = nullptr;
thread_local std::int32_t tMessageBrushLine = 0;

// The brush of the text the print hook is being handed (texts reach it on the caller's thread).
std::int32_t gHookTextBrushLine = 0;

// The counts of the reports of the run that holds the outermost RepeatedReportLimit.
struct ReportCounts {
    struct Kind {
        std::string first;  // the first text of the kind, without its line end
        std::int32_t count = 0;
    };
    // The number of RepeatedReportLimit objects alive; at 0 nothing is counted and every text
    // passes.
    std::int32_t holders = 0;
    std::vector<Kind> kinds;  // in the order first seen
    // Holds indexes into `kinds` rather than pointers, since push_back may move the elements.
    std::unordered_map<std::string, std::size_t> byKind;
    bool lastLeftOut = false;

    // Whether a text of `channel` reaches the hook, counting it.
    bool Passes(TextChannel channel, const char* text, const char* kind) {
        if (holders == 0) return true;
        // The line end follows its report's verdict, so the two are shown or left out together.
        if (channel == TextChannel::kReportEnd) return !lastLeftOut;
        if (channel != TextChannel::kReport) return true;
        // The kind is the format string, or the text itself for CompilerError, so reports that
        // differ only in their arguments share one count.
        auto known = byKind.find(kind);
        if (known == byKind.end()) {
            std::string first = text;
            while (!first.empty() && first.back() == '\n')
                first.pop_back();
            known = byKind.emplace(kind, kinds.size()).first;
            kinds.push_back({std::move(first), 0});
        }
        // The count is raised before the comparison: report number kRepeatedReportsShown still
        // passes and the next is the first left out. Counting goes on after that, for the closing
        // summary.
        lastLeftOut = ++kinds[known->second].count > kRepeatedReportsShown;
        return !lastLeftOut;
    }

    void Clear() {
        kinds.clear();
        byKind.clear();
        lastLeftOut = false;
    }
};
ReportCounts gReportCounts;

// Relaxed order is enough because the flag publishes no other data. A captured stop does not halt
// other threads until it is replayed.
void SetStopMark() {
    if (tCapture)
        tCapture->stopped = true;
    else
        gStopped.store(true, std::memory_order_relaxed);
}

// Hands one text on: kept by this thread's capture, or printed.
void EmitText(const char* text, TextChannel channel, const char* kind, std::int32_t brushLine) {
    if (tCapture) {
        // The text is copied, as the next message overwrites the shared buffer. The brush line is
        // kept with it because the replay may come under another one.
        tCapture->texts.push_back({text, channel, kind ? kind : "", brushLine});
        return;
    }
    // Console text bypasses the hooks and the counts, and is flushed at once.
    if (channel == TextChannel::kConsole) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    const bool passes = gReportCounts.Passes(channel, text, kind);
    // A hook may itself print, which enters this function again, so the outer text's line is put
    // back afterwards.
    const std::int32_t outer = gHookTextBrushLine;
    gHookTextBrushLine = brushLine;
    if (!passes) {
        if (gCompilerLeftOutHook) gCompilerLeftOutHook(text);
    } else if (gCompilerPrintHook) {
        gCompilerPrintHook(text);
    } else {
        std::fputs(text, stdout);
    }
    gHookTextBrushLine = outer;
}

// Formats into the shared buffer through a scratch copy, so that an argument may itself be the
// shared buffer's text.
void FormatIntoMessageBuffer(const char* format, std::va_list args) {
    char scratch[kCompilerMessageBufferSize];
    // A longer text is cut to fit, with its terminating zero kept.
    std::vsnprintf(scratch, sizeof scratch, format, args);
    std::memcpy(gCompilerMessageBuffer, scratch, sizeof scratch);
}

// An error of the kind `kind`: its text, then its line end.
void PrintError(const char* text, const char* kind) {
    const std::int32_t brushLine = tMessageBrushLine;
    EmitText(text, TextChannel::kReport, kind, brushLine);
    EmitText("\n", TextChannel::kReportEnd, kind, brushLine);
}

// Whether `text` says "line <line>" itself.
bool NamesLine(const std::string& text, std::int32_t line) {
    const std::string named = "line " + std::to_string(line);
    for (std::size_t at = text.find(named); at != std::string::npos;
         at = text.find(named, at + 1)) {
        const std::size_t after = at + named.size();
        if (after == text.size() || text[after] < '0' || text[after] > '9') return true;
    }
    return false;
}

}  // namespace

void CompilerPrintText(const char* text) {
    EmitText(text, TextChannel::kHook, nullptr, tMessageBrushLine);
}

void CompilerPrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    CompilerPrintText(gCompilerMessageBuffer);
}

void CompilerError(const char* text) {
    PrintError(text, text);
}

void CompilerErrorF(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    PrintError(gCompilerMessageBuffer, format);
}

void CompilerWarning(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    EmitText(gCompilerMessageBuffer, TextChannel::kReport, format, tMessageBrushLine);
}

void CompilerStop(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    // Marked before printing, so a hook that asks CompilerStopped already gets true. The call
    // returns normally; callers have to leave their work themselves.
    SetStopMark();
    PrintError(gCompilerMessageBuffer, format);
}

void MarkCompilerStopped() {
    SetStopMark();
}

// The capture's own mark is included so that the thread that failed sees its stop before the
// replay.
bool CompilerStopped() {
    return gStopped.load(std::memory_order_relaxed) || gCancelled.load(std::memory_order_relaxed) ||
           (tCapture && tCapture->stopped);
}

void ClearCompilerStop() {
    gStopped.store(false);
    gCancelled.store(false);
}

void RequestCompilerCancel() {
    gCancelled.store(true);
}

bool CompilerCancelled() {
    return gCancelled.load(std::memory_order_relaxed);
}

RepeatedReportLimit::RepeatedReportLimit() {
    // Only the outermost limit starts new counts; nested ones share them.
    if (gReportCounts.holders++ == 0) gReportCounts.Clear();
}

RepeatedReportLimit::~RepeatedReportLimit() {
    if (--gReportCounts.holders != 0) return;
    // With holders back at 0 the summary lines are not counted themselves. They are printed only
    // without a left-out hook, which would already have received each text left out.
    for (const ReportCounts::Kind& kind : gReportCounts.kinds) {
        if (kind.count > kRepeatedReportsShown && !gCompilerLeftOutHook)
            CompilerPrint("(%i more like \"%s\" left out)\n", kind.count - kRepeatedReportsShown,
                          kind.first.c_str());
    }
    gReportCounts.Clear();
}

CompilerMessageBrush::CompilerMessageBrush(std::int32_t line) : previous_(tMessageBrushLine) {
    tMessageBrushLine = line;
}

CompilerMessageBrush::~CompilerMessageBrush() {
    tMessageBrushLine = previous_;
}

// Meaningful only while a hook runs; outside one EmitText has restored the value to 0.
std::int32_t CompilerMessageBrushLine() {
    return gHookTextBrushLine;
}

std::string DescribeReport(const char* text, std::int32_t brushLine) {
    std::string described = text ? text : "";
    while (!described.empty() && (described.back() == '\n' || described.back() == '\r'))
        described.pop_back();
    if (brushLine > 0 && !NamesLine(described, brushLine))
        described += " (brush on line " + std::to_string(brushLine) + ")";
    return described;
}

void BeginMessageCapture(CapturedMessages* capture) {
    tCapture = capture;
}

void EndMessageCapture() {
    tCapture = nullptr;
}

CapturedMessages* CurrentMessageCapture() {
    return tCapture;
}

// Has to run after the thread's own capture has ended, or the texts go into that capture instead
// of being printed.
void ReplayCapturedMessages(const CapturedMessages& capture) {
    for (const CapturedText& text : capture.texts)
        EmitText(text.text.c_str(), text.channel, text.kind.c_str(), text.brushLine);
    if (capture.stopped) MarkCompilerStopped();
}

void CompilerProgress(std::int32_t step) {
    if (gCompilerProgressHook) gCompilerProgressHook(step);
}

void ConsolePrint(const char* format, ...) {
    // A local buffer, so text waiting in gCompilerMessageBuffer survives the call.
    char text[kCompilerMessageBufferSize];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    EmitText(text, TextChannel::kConsole, nullptr, tMessageBrushLine);
}

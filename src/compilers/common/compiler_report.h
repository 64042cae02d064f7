// How the map compilers report: the print hook, the progress hook, the shared message buffer,
// the error report, and the stop mark that tells the caller a stage gave up.
//
// The compilers run inside the program and never end the process.  Every message goes to the
// print hook as finished text; an error is the text followed by a line break.  Where going on
// would store past a fixed table or read past the input, the stage reports with CompilerStop,
// which also sets the stop mark: the stage then returns early, later stages check the mark,
// and the caller learns that the run failed both from the printed text and from
// CompilerStopped().
//
// Errors and warnings are reports: while a run holds a RepeatedReportLimit, each kind of report
// (the format it was printed with) reaches the hook only the first kRepeatedReportsShown times;
// how many more were left out follows when the run ends.  A caller that keeps a whole log
// installs gCompilerLeftOutHook, which receives the reports left out, in their place.  A report may
// name the map brush it is about (CompilerMessageBrush), which the hook reads with
// CompilerMessageBrushLine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#if defined(__MINGW32__)
#define MW_PRINTF_LIKE(format_index, first_arg) \
    __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define MW_PRINTF_LIKE(format_index, first_arg) \
    __attribute__((format(printf, format_index, first_arg)))
#endif

using CompilerPrintHook = void (*)(const char* text);
using CompilerProgressHook = void (*)(std::int32_t step);

// The caller's hooks.  Each compiler entry stores them before its first message; they keep
// their values between runs.  With no print hook installed, text goes to standard output;
// with no progress hook, steps are dropped.
extern CompilerPrintHook gCompilerPrintHook;
extern CompilerProgressHook gCompilerProgressHook;
// The texts a RepeatedReportLimit keeps from the print hook (a report past the first few of its
// kind, with its line end) go here instead, in the order they came, for a log that keeps every
// line; while it is set, the limit prints no "(N more like ...)" line, since nothing was lost.
// Null (the compilers' own default): they are dropped.  The caller sets it around a run and
// clears it after; the compiler entries leave it as it is.
extern CompilerPrintHook gCompilerLeftOutHook;

constexpr int kCompilerMessageBufferSize = 2048;
// The text of the last message this thread formatted (always zero-terminated); each thread
// has its own, so that work threads format without disturbing one another.
extern thread_local char gCompilerMessageBuffer[kCompilerMessageBufferSize];

// Hands `text` to the print hook unchanged.
void CompilerPrintText(const char* text);

// Formats into gCompilerMessageBuffer (cut at its size) and prints it.
void CompilerPrint(const char* format, ...) MW_PRINTF_LIKE(1, 2);

// Prints `text`, then "\n", in two calls of the hook, and returns.  A report of the kind `text`.
void CompilerError(const char* text);

// Formats into gCompilerMessageBuffer, then prints it as CompilerError does.  A report of the
// kind `format`.
void CompilerErrorF(const char* format, ...) MW_PRINTF_LIKE(1, 2);

// Formats into gCompilerMessageBuffer and prints it (the text brings its own line end).  A report
// of the kind `format`.
void CompilerWarning(const char* format, ...) MW_PRINTF_LIKE(1, 2);

// Reports like CompilerErrorF and sets the stop mark.  For conditions after which the stage
// cannot go on without storing past a table or reading past its input.
void CompilerStop(const char* format, ...) MW_PRINTF_LIKE(1, 2);

// Sets the stop mark for a failure that was reported already.
void MarkCompilerStopped();

// True once CompilerStop was called (or a cancel requested) since the last ClearCompilerStop;
// on a thread that captures its messages, also when that thread's own item stopped.
bool CompilerStopped();
// Clears the stop mark and a cancel request; each compiler entry does so when its run starts.
void ClearCompilerStop();

// Asks the running compiler to stop at its next face or portal, from any thread (the caller's
// progress hook, a test).  The run then ends as a stopped one: CompilerStopped() is true and
// no file is written.  Printing nothing itself, it keeps the log free of a half-written line.
void RequestCompilerCancel();
// True once RequestCompilerCancel was called since the last ClearCompilerStop.
bool CompilerCancelled();

// ---- Repeated reports and the brush a report is about ------------------------------------------

// How many reports of one kind a run shows.
constexpr std::int32_t kRepeatedReportsShown = 5;

// Held by each compiler entry (and the .MAP parse) for its run; only the outermost one counts.
// While it is held, each kind of report reaches the print hook only the first
// kRepeatedReportsShown times (an error's line end goes with its text); the rest go to
// gCompilerLeftOutHook when it is set.  When the outermost one ends without that hook, each kind
// shown fewer times than it came prints "(N more like "<first text>" left out)\n", in the order
// the kinds first came.  Texts reach the hook on the caller's thread only,
// so it is held there.
class RepeatedReportLimit {
public:
    RepeatedReportLimit();
    ~RepeatedReportLimit();
    RepeatedReportLimit(const RepeatedReportLimit&) = delete;
    RepeatedReportLimit& operator=(const RepeatedReportLimit&) = delete;
};

// The texts this thread prints while it is held are about the map brush whose text begins on
// `line` (0: no brush); the previous brush comes back when it ends.
class CompilerMessageBrush {
public:
    explicit CompilerMessageBrush(std::int32_t line);
    ~CompilerMessageBrush();
    CompilerMessageBrush(const CompilerMessageBrush&) = delete;
    CompilerMessageBrush& operator=(const CompilerMessageBrush&) = delete;

private:
    std::int32_t previous_;
};

// During a call of the print hook: the line of the map brush its text is about (0: none).
std::int32_t CompilerMessageBrushLine();

// A report's text for the closing line of a run: without its line ends, followed by " (brush on
// line N)" when it is about a brush and does not name that line itself.
std::string DescribeReport(const char* text, std::int32_t brushLine);

// ---- Messages computed away from the caller's thread --------------------------------------------

// What a text was handed to.
enum class TextChannel : std::uint8_t {
    kHook,       // the print hook
    kConsole,    // the process's standard output
    kReport,     // the print hook, as an error or a warning (RepeatedReportLimit)
    kReportEnd,  // the print hook: the line end of the error before it
};

struct CapturedText {
    std::string text;
    TextChannel channel;
    std::string kind;        // of a report
    std::int32_t brushLine;  // the brush it is about (0: none)
};

// The messages of one work item computed away from the caller's thread: each text the thread
// handed to the print hook or wrote to standard output (one entry per call, so that they later
// come out as the same calls), and whether the item stopped (CompilerStop,
// MarkCompilerStopped).
struct CapturedMessages {
    std::vector<CapturedText> texts;
    bool stopped = false;
};
// From now on this thread's texts and stops go into `capture` (owned by the caller, alive
// until EndMessageCapture); the stop mark of the run stays untouched.
void BeginMessageCapture(CapturedMessages* capture);
// Ends this thread's capture; its texts go to the print hook again.
void EndMessageCapture();
// This thread's capture (null when its texts go to the print hook), so that a capture begun
// inside another can give it back: BeginMessageCapture(previous) after EndMessageCapture.
CapturedMessages* CurrentMessageCapture();
// Hands the captured texts on as they came (into this thread's capture when it has one, else to
// the print hook or standard output), then sets the stop mark when the item stopped.  On the
// caller's thread, when the item's turn has come.
void ReplayCapturedMessages(const CapturedMessages& capture);

// Reports one progress step to the progress hook.
void CompilerProgress(std::int32_t step);

// Writes formatted text to the process's standard output instead of the print hook (the few
// messages that never reach the caller's log).
// A thread that captures its messages keeps these with them, for their turn.
void ConsolePrint(const char* format, ...) MW_PRINTF_LIKE(1, 2);

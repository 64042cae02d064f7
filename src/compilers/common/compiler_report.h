// How the map compilers report: the print hook, the progress hook, the shared message buffer,
// the error report, and the stop mark that tells the caller a stage gave up.
//
// The compilers run inside the program and never end the process.  Every message goes to the
// print hook as finished text; an error is the text followed by a line break.  Where going on
// would store past a fixed table or read past the input, the stage reports with CompilerStop,
// which also sets the stop mark: the stage then returns early, later stages check the mark,
// and the caller learns that the run failed both from the printed text and from
// CompilerStopped().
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

constexpr int kCompilerMessageBufferSize = 2048;
// The text of the last message this thread formatted (always zero-terminated); each thread
// has its own, so that work threads format without disturbing one another.
extern thread_local char gCompilerMessageBuffer[kCompilerMessageBufferSize];

// Hands `text` to the print hook unchanged.
void CompilerPrintText(const char* text);

// Formats into gCompilerMessageBuffer (cut at its size) and prints it.
void CompilerPrint(const char* format, ...) MW_PRINTF_LIKE(1, 2);

// Prints `text`, then "\n", in two calls of the hook, and returns.
void CompilerError(const char* text);

// Formats into gCompilerMessageBuffer, then CompilerError with it.
void CompilerErrorF(const char* format, ...) MW_PRINTF_LIKE(1, 2);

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

// The messages of one work item computed away from the caller's thread: each text the thread
// handed to the print hook or wrote to standard output (one entry per call, so that they later
// come out as the same calls, with `toConsole` telling which went where), and whether the item
// stopped (CompilerStop, MarkCompilerStopped).
struct CapturedMessages {
    std::vector<std::string> texts;
    std::vector<bool> toConsole;
    bool stopped = false;
};
// From now on this thread's texts and stops go into `capture` (owned by the caller, alive
// until EndMessageCapture); the stop mark of the run stays untouched.
void BeginMessageCapture(CapturedMessages* capture);
// Ends this thread's capture; its texts go to the print hook again.
void EndMessageCapture();
// The capture this thread's texts go into, or null (so that a stage capturing for a while can
// put back the one it found).
CapturedMessages* ActiveMessageCapture();
// Hands the captured texts to the print hook (or standard output) in their order, then sets the
// stop mark when the item stopped.  On the caller's thread, when the item's turn has come.
void ReplayCapturedMessages(const CapturedMessages& capture);

// Reports one progress step to the progress hook.
void CompilerProgress(std::int32_t step);

// Writes formatted text to the process's standard output instead of the print hook (the few
// messages that never reach the caller's log).
// A thread that captures its messages keeps these with them, for their turn.
void ConsolePrint(const char* format, ...) MW_PRINTF_LIKE(1, 2);

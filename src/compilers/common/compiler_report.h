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
// The text of the last formatted message (always zero-terminated).
extern char gCompilerMessageBuffer[kCompilerMessageBufferSize];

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

// True once CompilerStop was called since the last ClearCompilerStop.
bool CompilerStopped();
// Clears the stop mark; each compiler entry does so when its run starts.
void ClearCompilerStop();

// Reports one progress step to the progress hook.
void CompilerProgress(std::int32_t step);

// Writes formatted text to the process's standard output instead of the print hook (the few
// messages that never reach the caller's log).
void ConsolePrint(const char* format, ...) MW_PRINTF_LIKE(1, 2);

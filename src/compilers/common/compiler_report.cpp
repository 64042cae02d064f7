// The map compilers' print hook, error report and stop mark.
#include "compilers/common/compiler_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CompilerPrintHook gCompilerPrintHook = nullptr;
CompilerProgressHook gCompilerProgressHook = nullptr;
char gCompilerMessageBuffer[kCompilerMessageBufferSize];

namespace {

bool gStopped = false;

// Formats into the shared buffer through a scratch copy, so that an argument may itself be the
// shared buffer's text.
void FormatIntoMessageBuffer(const char* format, std::va_list args) {
    char scratch[kCompilerMessageBufferSize];
    std::vsnprintf(scratch, sizeof scratch, format, args);
    std::memcpy(gCompilerMessageBuffer, scratch, sizeof scratch);
}

}  // namespace

void CompilerPrintText(const char* text) {
    if (gCompilerPrintHook) {
        gCompilerPrintHook(text);
    } else {
        std::fputs(text, stdout);
    }
}

void CompilerPrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    CompilerPrintText(gCompilerMessageBuffer);
}

void CompilerError(const char* text) {
    CompilerPrintText(text);
    CompilerPrintText("\n");
}

void CompilerErrorF(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    CompilerError(gCompilerMessageBuffer);
}

void CompilerStop(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatIntoMessageBuffer(format, args);
    va_end(args);
    gStopped = true;
    CompilerError(gCompilerMessageBuffer);
}

void MarkCompilerStopped() {
    gStopped = true;
}

bool CompilerStopped() {
    return gStopped;
}

void ClearCompilerStop() {
    gStopped = false;
}

void CompilerProgress(std::int32_t step) {
    if (gCompilerProgressHook) gCompilerProgressHook(step);
}

void ConsolePrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

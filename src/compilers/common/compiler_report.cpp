// The map compilers' print hook, error report and stop mark.
#include "compilers/common/compiler_report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

CompilerPrintHook gCompilerPrintHook = nullptr;
CompilerProgressHook gCompilerProgressHook = nullptr;
thread_local char gCompilerMessageBuffer[kCompilerMessageBufferSize];

namespace {

// Read by every work thread; set by the caller's thread (and a cancel from any thread).
std::atomic<bool> gStopped{false};
std::atomic<bool> gCancelled{false};
thread_local CapturedMessages* tCapture = nullptr;

void SetStopMark() {
    if (tCapture)
        tCapture->stopped = true;
    else
        gStopped.store(true, std::memory_order_relaxed);
}

// Formats into the shared buffer through a scratch copy, so that an argument may itself be the
// shared buffer's text.
void FormatIntoMessageBuffer(const char* format, std::va_list args) {
    char scratch[kCompilerMessageBufferSize];
    std::vsnprintf(scratch, sizeof scratch, format, args);
    std::memcpy(gCompilerMessageBuffer, scratch, sizeof scratch);
}

}  // namespace

void CompilerPrintText(const char* text) {
    if (tCapture) {
        tCapture->texts.emplace_back(text);
        tCapture->toConsole.push_back(false);
    } else if (gCompilerPrintHook) {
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
    SetStopMark();
    CompilerError(gCompilerMessageBuffer);
}

void MarkCompilerStopped() {
    SetStopMark();
}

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

void BeginMessageCapture(CapturedMessages* capture) {
    tCapture = capture;
}

void EndMessageCapture() {
    tCapture = nullptr;
}

CapturedMessages* ActiveMessageCapture() {
    return tCapture;
}

void ReplayCapturedMessages(const CapturedMessages& capture) {
    for (std::size_t k = 0; k < capture.texts.size(); ++k) {
        if (k < capture.toConsole.size() && capture.toConsole[k]) {
            std::fputs(capture.texts[k].c_str(), stdout);
            std::fflush(stdout);
        } else {
            CompilerPrintText(capture.texts[k].c_str());
        }
    }
    if (capture.stopped) MarkCompilerStopped();
}

void CompilerProgress(std::int32_t step) {
    if (gCompilerProgressHook) gCompilerProgressHook(step);
}

void ConsolePrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    if (tCapture) {
        char text[kCompilerMessageBufferSize];
        std::vsnprintf(text, sizeof text, format, args);
        tCapture->texts.emplace_back(text);
        tCapture->toConsole.push_back(true);
    } else {
        std::vprintf(format, args);
        std::fflush(stdout);
    }
    va_end(args);
}

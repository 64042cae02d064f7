// The monitor of a compile: every text the in-process compilers print passes through it (see
// CompileLogPrint), and it classifies the text of the running compiler.  Errors and warnings
// become lines of the compile's report (with "Display Compiler Warnings"; an error stops the
// later steps whatever that switch says), a leak blocks vis, and what the report needs later
// (the first error, the warning that no portal file was written, the leak file named) is noted.
#pragma once

#include <cstdint>
#include <string>

// What a compiler's text is to the report.
enum class CompileTextKind { kError, kWarning, kOther };

// The classifier of one compile's messages.
struct CompileMonitor {
    std::int32_t state = 0;
    std::int32_t bspRunning = 0;
    std::int32_t lightRunning = 0;
    std::int32_t visRunning = 0;
    std::int32_t showWarnings = 1;
    char warningPrefix[10] = {};
    char lightErrorPrefix1[30] = {};
    char lightErrorPrefix2[30] = {};

    void Init();
    // What the running compiler's text is (kOther outside a stage); changes nothing.
    CompileTextKind KindOf(const char* text) const;
    // Classifies a text of the running compiler and reports it: an error alerts (with
    // warnings shown) and sets gCompileError; a warning alerts (with warnings shown) unless
    // warnings are suppressed after a leak; a "leak" text sets gLeakFound.  Texts outside a
    // stage are not classified.  0.
    std::int32_t Classify(const char* text);
};

extern CompileMonitor* gCompileMonitor;
extern std::int32_t gCompileError;
extern std::int32_t gLeakFound;
extern std::int32_t gWarningsSuppressed;

// What the monitor noted of the running compile: the first error a compiler reported, with the
// brush it is about ("" when none); the BSP compiler's warning that no entity stands in open
// space, so that it wrote no portal file ("" when it gave none); whether the BSP compiler's
// report named its leak file (its drawing hull leaked and wrote the trail there: a leak found in
// a clipping hull alone writes none).  Cleared at the start of each compile.
const std::string& FirstCompilerError();
const std::string& NoPortalFileWarning();
bool LeakFileNamed();
void ClearCompileFindings();

/*
 * Sorts the text of the running compiler stage into errors, warnings and the rest, and turns the
 * first two into report lines and flags that steer the later steps. Classify asks KindOf, which
 * depends on the running flags, and notes a leak before it hands the text on. The findings are
 * kept outside the monitor, so they outlast it until they are cleared.
 */
#include "quake/compile_monitor.h"

#include "compilers/common/compiler_report.h"
#include "compilers/light/light_messages.h"
#include "compilers/qbsp/qbsp_messages.h"
#include "core/path.h"
#include "quake/compile_report.h"

CompileMonitor* gCompileMonitor = nullptr;
std::int32_t gCompileError = 0;
std::int32_t gLeakFound = 0;
std::int32_t gWarningsSuppressed = 0;

namespace {

std::string gFirstCompilerError;
std::string gNoPortalFileWarning;
bool gLeakFileNamed = false;

// A compiler's line without its line end.
std::string ReportedText(const char* text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

void ReportError(const char* text) {
    gCompileError = 1;
    // Only the first error is kept, and its brush line is asked for now, while the compiler's
    // current message is still this one.
    if (gFirstCompilerError.empty())
        gFirstCompilerError = DescribeReport(text, CompilerMessageBrushLine());
    if (gCompileMonitor && gCompileMonitor->showWarnings)
        Report("ERROR: " + ReportedText(text) +
               " See the documentation to get help fixing this error.");
}

void ReportWarning(const char* text) {
    if (gCompileMonitor && gCompileMonitor->bspRunning && IsBspNoOpenEntityMessage(text)) {
        // Held back instead of reported, whatever showWarnings says: the driver fetches it after
        // the BSP step and words it by whether vis was asked for.
        if (gNoPortalFileWarning.empty()) gNoPortalFileWarning = ReportedText(text);
        return;
    }
    // The first warning after gLeakFound is set, normally the leak's own, still finds
    // gWarningsSuppressed at 0 and is reported; it sets the flag, and later ones stop here.
    if (gLeakFound) {
        // The line that names the leak file comes even after a clipping hull's leak: the user
        // is to load the trail from it.
        if (gWarningsSuppressed && !IsBspLeakFileMessage(text)) return;
        gWarningsSuppressed = 1;
    }
    if (gCompileMonitor && gCompileMonitor->showWarnings) Report(ReportedText(text));
}

}  // namespace

const std::string& FirstCompilerError() {
    return gFirstCompilerError;
}

const std::string& NoPortalFileWarning() {
    return gNoPortalFileWarning;
}

bool LeakFileNamed() {
    return gLeakFileNamed;
}

// The error, leak and suppression flags are not touched here; the driver zeroes them itself.
void ClearCompileFindings() {
    gFirstCompilerError.clear();
    gNoPortalFileWarning.clear();
    gLeakFileNamed = false;
}

void CompileMonitor::Init() {
    state = bspRunning = lightRunning = visRunning = 0;
    // Overwrites any earlier choice, so the caller sets showWarnings after Init.
    showWarnings = 1;
    CopyText(warningPrefix, sizeof warningPrefix, "WARNING");
    CopyText(lightErrorPrefix1, sizeof lightErrorPrefix1, "LoadEntities: found");
    CopyText(lightErrorPrefix2, sizeof lightErrorPrefix2, "Bad light style");
}

CompileTextKind CompileMonitor::KindOf(const char* text) const {
    // The same text can be an error in one stage and nothing in another, so the running flags must
    // be set before a compiler prints.
    if (bspRunning) {
        switch (ClassifyBspMessage(text)) {
            case BspMessageKind::kError:
                return CompileTextKind::kError;
            case BspMessageKind::kWarning:
                return CompileTextKind::kWarning;
            case BspMessageKind::kQuiet:
            case BspMessageKind::kNone:
                return CompileTextKind::kOther;
        }
    } else if (lightRunning) {
        switch (ClassifyLightMessage(text)) {
            case LightMessageKind::kError:
                return CompileTextKind::kError;
            case LightMessageKind::kWarning:
                return CompileTextKind::kWarning;
            case LightMessageKind::kNone:
                return CompileTextKind::kOther;
        }
    }
    return CompileTextKind::kOther;
}

std::int32_t CompileMonitor::Classify(const char* text) {
    switch (KindOf(text)) {
        case CompileTextKind::kError:
            ReportError(text);
            break;
        case CompileTextKind::kWarning:
            // Must come before ReportWarning, which reads gLeakFound to start the suppression with
            // this very message.
            if (bspRunning && IsBspLeakMessage(text)) gLeakFound = 1;
            if (bspRunning && IsBspLeakFileMessage(text)) gLeakFileNamed = true;
            ReportWarning(text);
            break;
        case CompileTextKind::kOther:
            break;
    }
    return 0;
}

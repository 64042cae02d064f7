// The light compiler's entry.
#include "compilers/light/light_main.h"

#include <new>

#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_text.h"
#include "compilers/light/light_entities.h"
#include "compilers/light/light_face.h"
#include "compilers/light/light_trace.h"

namespace {

// Lights one BSP file in place. LightMain stores the hooks and clears earlier state, then
// LightFile loads, lights and writes in turn, returning at the first stage that fails. The trace
// tree is freed on both the normal and the out-of-memory path.
void ResetLightRun() {
    ClearCompilerStop();
    ClearBSPTables();
    ResetLightEntities();
}

void EndLightRun() {
    FreeTraceTree();
    ResetLightEntities();
}

void LightFile(const char* path) {
    if (!LoadCheckedBspFile(path)) return;
    CompilerProgress(1);
    LoadEntities();
    if (CompilerStopped()) return;
    CompilerProgress(2);
    // Built before the faces are lit, since LineIsClear reports every line clear while the tree is
    // empty.
    if (!MakeTraceTree()) {
        CompilerStop("LoadBSPFile: %s is damaged: its nodes do not form a tree", path);
        return;
    }
    LightAllFaces();
    if (CompilerStopped()) return;
    CompilerProgress(3);
    StoreLightEntities();
    if (CompilerStopped()) return;
    CompilerProgress(4);
    WriteBSPFile(path);
}

}  // namespace

int LightMain(const char* bspPath, CompilerPrintHook printHook, CompilerProgressHook progressHook) {
    gCompilerPrintHook = printHook;
    gCompilerProgressHook = progressHook;
    // The path may be formatted with %s below, which must not receive a null pointer.
    if (!bspPath) bspPath = "";
    const RepeatedReportLimit limit;
    try {
        CompilerPrint("----- LightFaces ----\n");
        ResetLightRun();
        const double start = SecondsNow();
        LightFile(bspPath);
        CompilerPrint("%5.1f seconds elapsed\n", SecondsNow() - start);
    } catch (const std::bad_alloc&) {
        // Frees the tree before the message is formatted; the call after the handler then finds it
        // already empty.
        EndLightRun();
        CompilerStop("LightMain: not enough memory to light %s", bspPath);
    }
    EndLightRun();
    return 0;
}

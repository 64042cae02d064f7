// The vis compiler's entry.
#include "compilers/vis/vis_main.h"

#include <new>
#include <string>

#include "compilers/common/bsp_check.h"
#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"
#include "compilers/common/compiler_text.h"
#include "compilers/common/output_file.h"
#include "compilers/vis/vis_ambient.h"
#include "compilers/vis/vis_flow.h"
#include "compilers/vis/vis_portals.h"

namespace {

// True when the .bsp was written.
bool VisFile(const char* bspPath) {
    // The BSP tables come first: LoadPortals compares the portal file's leaf count with the world
    // model's in gBsp.
    if (!LoadCheckedBspFile(bspPath)) return false;
    std::string portalPath = bspPath;
    RemoveExtension(portalPath);
    portalPath += ".prt";
    if (IsMixedSet(bspPath)) {
        CompilerStop(
            "%s may come from another compile than %s (a compile was stopped while it "
            "put its files in place): compile the map again",
            portalPath.c_str(), bspPath);
        return false;
    }
    if (!LoadPortals(portalPath.c_str())) return false;
    ComputeVisibility();
    // ComputeVisibility returns nothing, so a stop inside it shows only here; without this test
    // the unfinished result would be written over the .bsp.
    if (CompilerStopped()) return false;
    VisNote("c_chains: %i\n", gVisCounters.chains);
    // The uncompressed size counts rows of whole bytes, not the 64-bit padded rows in memory: 100
    // leafs give 100 x 13 = 1300 bytes.
    ConsolePrint("visdatasize:%i  compressed from %i\n", gBsp.visDataSize,
                 gVis.numLeafs * ((gVis.numLeafs + 7) / 8));
    ComputeAmbientLevels();
    return WriteBSPFile(bspPath) == 0;
}

}  // namespace

int VisMain(const char* bspPath) {
    // The path is formatted with %s and made into a std::string below, and neither takes null.
    if (!bspPath) bspPath = "";
    ClearCompilerStop();
    bool written = false;
    const RepeatedReportLimit limit;
    try {
        VisNote("---- vis ----\n");
        const double start = SecondsNow();
        written = VisFile(bspPath);
        if (written) VisNote("%5.1f seconds elapsed\n", SecondsNow() - start);
    } catch (const std::bad_alloc&) {
        FreeVisTables();
        CompilerStop("VisMain: not enough memory for %s", bspPath);
    }
    // Reached after success, failure and a caught bad_alloc alike; freeing twice does no harm, as
    // it only puts empty tables in place again.
    FreeVisTables();
    if (!written) {
        CompilerError("No vising performed.\n");
        return 1;
    }
    // The .bsp may have been written and the status still be 1, when an error was reported on the
    // way.
    return VisErrorReported() ? 1 : 0;
}

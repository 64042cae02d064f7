// vismzw: works out the visibility and ambient sound levels of a compiled BSP file from the
// portal file beside it (the same name with ".prt") and writes the file back, printing its
// log on standard output.
//   vismzw [-threads N] BSPFILE
// N threads flow the portals (0 or no option: one per core; the file's bytes are the same for
// every N).  Exit status 0 when the file was written without an error, 1 otherwise, 2 for a
// wrong command line.  Its output is a log (the program appends it to the compile log): every
// fault is printed, none left out after the first few of its kind.
#include <cstdio>
#include <cstring>

#include "compilers/common/compiler_report.h"
#include "compilers/common/work_threads.h"
#include "compilers/vis/vis_main.h"

namespace {

void PrintWholeLog(const char* text) {
    std::fputs(text, stdout);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    std::int32_t threads = 0;
    int next = 1;
    if (argumentCount == 4 && std::strcmp(arguments[1], "-threads") == 0) {
        if (!ParseWorkThreadCount(arguments[2], &threads)) argumentCount = 0;
        next = 3;
    }
    if (argumentCount != next + 1) {
        std::fprintf(stderr, "usage: vismzw [-threads N] BSPFILE\n");
        return 2;
    }
    SetWorkThreadCount(threads);
    gCompilerPrintHook = nullptr;
    gCompilerLeftOutHook = PrintWholeLog;
    int status = VisMain(arguments[next]);
    std::fflush(stdout);
    return status;
}

// vismzw: works out the visibility and ambient sound levels of a compiled BSP file from the
// portal file beside it (the same name with ".prt") and writes the file back, printing its
// log on standard output.
//   vismzw BSPFILE
// Exit status 0 when the file was written without an error, 1 otherwise, 2 for a wrong command
// line.
#include <cstdio>

#include "compilers/common/compiler_report.h"
#include "compilers/vis/vis_main.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: vismzw BSPFILE\n");
        return 2;
    }
    gCompilerPrintHook = nullptr;
    int status = VisMain(arguments[1]);
    std::fflush(stdout);
    return status;
}

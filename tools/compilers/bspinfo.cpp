// bspinfo: loads BSP files and reports their table sizes.  Exit status 1 when a file could
// not be loaded.
#include "compilers/common/bsp_info.h"
#include "compilers/common/compiler_report.h"

int main(int argumentCount, char** arguments) {
    BspInfoMain(argumentCount, arguments);
    return argumentCount < 2 || CompilerStopped() ? 1 : 0;
}

// The BSP statistics tool.
#include "compilers/common/bsp_info.h"

#include <string>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_files.h"
#include "compilers/common/compiler_report.h"

// Handles the path arguments one by one: the name printed is the one opened, with any default
// extension already added, and the size table follows only when the load returned 0; a failed load
// does not end the loop.
int BspInfoMain(int argumentCount, char** arguments) {
    if (argumentCount < 2) {
        CompilerError("usage: bspinfo bspfile [bspfiles]");
        return argumentCount;
    }
    for (int k = 1; k < argumentCount; ++k) {
        CompilerPrint("---------------------\n");
        std::string path(arguments[k]);
        AddDefaultExtension(path, ".bsp");
        CompilerPrint("%s\n", path.c_str());
        if (LoadBSPFile(path.c_str()) == 0) ReportBSPTableSizes();
        CompilerPrint("---------------------\n");
    }
    return argumentCount;
}

// bspcheck: the structural check of BSP files (what an engine relies on when it loads one).
//   bspcheck FILE.bsp ...
// Prints "FILE: ok" or each problem found; exit status 1 when a file has a problem.
#include <cstdio>
#include <string>
#include <vector>

#include "compilers/common/bsp_check.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount < 2) {
        std::fprintf(stderr, "usage: bspcheck FILE.bsp ...\n");
        return 2;
    }
    int status = 0;
    for (int k = 1; k < argumentCount; ++k) {
        std::vector<std::string> problems = CheckBspFile(arguments[k]);
        if (problems.empty()) {
            std::printf("%s: ok\n", arguments[k]);
            continue;
        }
        status = 1;
        for (const std::string& problem : problems)
            std::printf("%s: %s\n", arguments[k], problem.c_str());
    }
    return status;
}

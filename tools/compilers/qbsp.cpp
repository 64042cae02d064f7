// qbsp: compiles a .MAP file into a version 29 BSP file beside it, with the portal, leak and
// clip-hull files, printing the compiler's log on standard output.
//   qbsp [-threads N] MAPFILE WADFILE
// N threads build the hulls (0 or no option: one per core; the files are the same bytes for
// any number).  Exit status 1 when the log reports an error, 2 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "compilers/common/work_threads.h"
#include "compilers/qbsp/qbsp_main.h"
#include "compilers/qbsp/qbsp_messages.h"

namespace {

bool gErrorReported = false;

void PrintLog(const char* text) {
    if (ClassifyBspMessage(text) == BspMessageKind::kError) gErrorReported = true;
    std::fputs(text, stdout);
}

}  // namespace

int main(int argumentCount, char** arguments) {
    std::int32_t threads = 0;
    int next = 1;
    if (argumentCount == 5 && std::strcmp(arguments[1], "-threads") == 0) {
        if (!ParseWorkThreadCount(arguments[2], &threads)) argumentCount = 0;
        next = 3;
    }
    if (argumentCount != next + 2) {
        std::fprintf(stderr, "usage: qbsp [-threads N] MAPFILE WADFILE\n");
        return 2;
    }
    SetWorkThreadCount(threads);
    QbspMain(arguments[next], arguments[next + 1], PrintLog, nullptr);
    std::fflush(stdout);
    return gErrorReported ? 1 : 0;
}

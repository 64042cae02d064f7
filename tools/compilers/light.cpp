// light: lights a compiled BSP file in place, printing the compiler's log on standard output.
//   light [-threads N] BSPFILE
// N threads light the faces (0 or no option: one per core; the file's bytes are the same for
// every N).  Exit status 1 when the log reports an error, 2 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "compilers/common/work_threads.h"
#include "compilers/light/light_main.h"
#include "compilers/light/light_messages.h"

namespace {

bool gErrorReported = false;

void PrintLog(const char* text) {
    if (ClassifyLightMessage(text) == LightMessageKind::kError) gErrorReported = true;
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
        std::fprintf(stderr, "usage: light [-threads N] BSPFILE\n");
        return 2;
    }
    SetWorkThreadCount(threads);
    LightMain(arguments[next], PrintLog, nullptr);
    std::fflush(stdout);
    return gErrorReported ? 1 : 0;
}

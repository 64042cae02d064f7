// light: lights a compiled BSP file in place, printing the compiler's log on standard output.
//   light BSPFILE
// Exit status 1 when the log reports an error, 2 for a wrong command line.
#include <cstdio>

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
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: light BSPFILE\n");
        return 2;
    }
    LightMain(arguments[1], PrintLog, nullptr);
    std::fflush(stdout);
    return gErrorReported ? 1 : 0;
}

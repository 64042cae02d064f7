// qbsp: compiles a .MAP file into a version 29 BSP file beside it, with the portal, leak and
// clip-hull files, printing the compiler's log on standard output.
//   qbsp MAPFILE WADFILE
// Exit status 1 when the log reports an error, 2 for a wrong command line.
#include <cstdio>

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
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: qbsp MAPFILE WADFILE\n");
        return 2;
    }
    QbspMain(arguments[1], arguments[2], PrintLog, nullptr);
    std::fflush(stdout);
    return gErrorReported ? 1 : 0;
}

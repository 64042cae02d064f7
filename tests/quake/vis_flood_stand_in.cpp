// A stand-in for vismzw.exe that never ends and writes without pause: the compile driver's
// progress window, its Cancel and the log's bound are tried on it.  Each line names its number, so
// that the log shows how far it got.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::printf("vis stand-in for %s\n", argc > 1 ? argv[1] : "(no .bsp)");
    std::fflush(stdout);
    const std::string filler(100, 'x');
    for (unsigned long long line = 0;; ++line)
        std::printf("line %llu %s\n", line, filler.c_str());
}

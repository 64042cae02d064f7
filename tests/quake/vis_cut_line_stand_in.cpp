// A stand-in for vismzw.exe that stops in the middle of a progress line and waits there for ever,
// as a vis does that is cancelled while it writes: the log's last line is cut short when it is
// stopped.
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    std::printf("vis stand-in for %s\n", argc > 1 ? argv[1] : "(no .bsp)");
    std::printf("portal 12 of 40 (3");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Answers whether this machine can run a program of this build: scripts/test starts it under
// Wine before running a Windows flavour's tests, because some kernels refuse 32-bit programs.
#include <cstdio>

int main() {
    std::puts("this build runs here");
    return 0;
}

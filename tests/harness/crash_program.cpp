// Ends in an unhandled access violation on its main thread: wine_crash_fails runs it to show
// that a crashing Windows program ends with a failing status, so a crashing test never passes.
#include <windows.h>

int main() {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}

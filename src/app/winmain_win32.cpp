// The program's entry point.
#include <windows.h>

#include "app/app_main.h"

// Hands the process's start arguments unchanged to AppMain and returns its result as the exit
// code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand) {
    return AppMain(instance, previousInstance, commandLine, showCommand);
}

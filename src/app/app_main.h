// The program's spine: start-up in order, the main loop and shutdown.  AppMain is the body of
// WinMain; AppInit and AppShutdown are its two halves around the loop.  Win32
// (app_main_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

// Set to 1 as WinMain's very first action, never cleared.
extern std::int32_t gAppStartFlag;
// The thread timer's id, 0 when none was granted.
extern std::uintptr_t gTimerId;
// The machine's total memory in bytes (core/memory_status.h), measured once at start-up.
extern std::uint64_t gTotalMemory;

// Exit statuses of a failed start.
inline constexpr int kExitClassesRefused = 2;
inline constexpr int kExitNoMemory = 3;
inline constexpr int kExitFontMissing = 4;

inline constexpr const char* kFontMissingAlert =
    "Sorry, the font file, KRX.FON, was not found.\n"
    "It should be in the same directory as the executable.";

// Shows why the program cannot start when no window of its own can: a system message box.
// Tests replace it.
extern void (*gShowStartupFailure)(const char* text);

// Runs the program: 0 after a normal end, a start-up failure's status otherwise.
int AppMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);
// Start-up up to the first document frame: 0, or the failure's exit status (what was made is
// released again, and no frame window is left).
int AppInit(void* instance, void* previousInstance, const char* commandLine, int showCommand);
// Releases what AppInit made and the timer.
void AppShutdown();

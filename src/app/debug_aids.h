// Debugging aids that no code of the program calls: a window that shows an off-screen buffer
// until a mouse button is pressed (in strips for a buffer taller than the screen), and a log
// line appended to "error.log" in the current folder and passed to the debugger.  Win32
// (debug_aids_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

class K_Drawable;

inline constexpr const char* kDebugLogFile = "error.log";
inline constexpr std::int32_t kDebugLogSize = 256;

void ShowOffscreen(K_Drawable* drawable);
void ShowOffscreenStrips(K_Drawable* drawable);
// Formats at most 255 characters (a longer text is cut), appends them and a line end to
// "error.log" (nothing when it cannot be opened) and passes them to OutputDebugStringA.
void DebugLog(const char* format, ...);

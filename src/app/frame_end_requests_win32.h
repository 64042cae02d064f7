// The messages a frame takes as commands, as the system's requests and as requests to end the
// program (the close, the window menu's Close, Alt+F4, File > Exit, the command 13, the end of
// the session), and whether such a request waits in the thread's queue.  Win32
// (frame_end_requests_win32.cpp).
#pragma once

#include <windows.h>

// The messages that run menu and file commands.
bool IsCommandMessage(UINT message);
// The system's requests (the window menu's commands, Alt+F4): a frame disabled under a progress
// window would ignore them.
bool IsSystemRequest(UINT message);
// Whether a message to a frame asks the program to end.
bool IsEndRequest(UINT message, WPARAM wParam, LPARAM lParam);
// Whether the quit, or a request to end the program, waits in the queue (the first message of
// each kind is looked at).
bool EndRequestWaiting();

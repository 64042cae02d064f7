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
// Whether the key-down is Alt+F4.
bool IsAltF4(UINT message, WPARAM wParam, LPARAM lParam);
// Alt+F4 given to a combo box asks the window it stands in to close, as the system does for a
// control that leaves the key to it: the combo box keeps the key (the keys stay with it after a
// choice from its list).  True when the message was such a key, and is used.
bool CloseWindowOfComboBoxOnAltF4(const MSG& message);
// Whether a message to a frame asks the program to end.
bool IsEndRequest(UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window is of the named window class.
bool HasWindowClass(HWND window, const char* name);
// Whether the quit, or a request to end the program, waits in the queue (the first message of
// each kind is looked at).
bool EndRequestWaiting();

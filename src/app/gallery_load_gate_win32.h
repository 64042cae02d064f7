// The gate the frame window's messages pass while a gallery loads (its library read behind a
// progress window that empties the queue): the commands and the system's requests that reach a
// frame wait until the last load ends, and a request to end the program that reached no frame's
// queue is kept for the main frame.  The frame's side of BeginGalleryLoad and its companions
// (frame_window.h).  The requests to end given while the program starts are the start-up
// hook's (startup_end_requests_win32.h).  Win32 (gallery_load_gate_win32.cpp).
#pragma once

#include <windows.h>

// Whether the message to the frame window waits for the end of the gallery loads (taken: the
// window procedure returns 0 for it; for WM_QUERYENDSESSION it is asked again after the load).
bool HoldDuringGalleryLoad(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// Disabled under a gallery load's progress window, the frame hears of a press only from
// WM_SETCURSOR: one on its close box asks the program to end once the load is done.
void KeepCloseBoxPressDuringGalleryLoad(HWND frame, HWND client, LPARAM setCursorParam);
// A request to end that reached no frame's queue while a gallery loads: the main frame's close
// waits with the held commands (true); nothing to keep it for otherwise.
bool KeepEndRequestForMainFrame();

// Whether a gallery load holds the frames' commands now.
bool GalleryLoadsHolding();

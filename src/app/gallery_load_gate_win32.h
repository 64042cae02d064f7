// The gate the frame window's messages pass while a gallery loads (its library read behind a
// progress window that empties the queue): the commands and the system's requests that reach a
// frame wait until the last load ends, and a request to end the program that reached no frame's
// queue is kept for the main frame.  The frame's side of BeginGalleryLoad and its companions
// (frame_window.h).
//
// It also holds the program's start-up hook: from the start-up card's first showing until the
// galleries of the first frame are loaded, a message hook of the thread (WH_GETMESSAGE, which
// sees the messages every loop takes, the card's and the progress window's too) takes each
// Alt+F4 and window-menu Close given to the card, a palette or bar, a view of the frame, the
// progress window or no window, and each close of the card, as a request to end the program,
// which most of those windows would drop: it waits with the held commands while a load holds
// them, goes to the main frame as its close between loads, and is kept until the first frame
// exists when none does yet.  Win32 (gallery_load_gate_win32.cpp).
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

// Installs the start-up hook, at the start-up card's first showing (or, where no card shows,
// at the first gallery load); once in the program's run.  StartUpGalleriesLoaded removes it.
void KeepEndRequestsWhileStarting();
// Whether a request to end came while the program had no frame window yet (on the card, on the
// progress window of a document read from the command line, or given to no window): the
// start-up then opens no frame, or the first frame closes as soon as it stands.
bool EndAskedBeforeFrame();
// The request kept from before the first frame becomes the main frame's close, as one given to
// the frame would (waiting with the held commands while a load holds them, posted otherwise);
// nothing when none is kept or no frame window exists.
void HandEndRequestToMainFrame();
// Removes the start-up hook where the start-up ends before any gallery is loaded.
void StopKeepingEndRequests();

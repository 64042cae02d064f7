// The start-up hook: from the start-up card's first showing until the galleries of the first
// frame are loaded, a message hook of the thread (WH_GETMESSAGE, which sees the messages every
// loop takes, the card's and the progress window's too) takes each Alt+F4 and window-menu Close
// given to the card, a palette or bar, a view of the frame, the progress window or no window,
// and each close of the card, as a request to end the program, which most of those windows
// would drop: it waits with the held commands while a load holds them
// (gallery_load_gate_win32.h), goes to the main frame as its close between loads, and is kept
// until the first frame exists when none does yet.  Win32 (startup_end_requests_win32.cpp).
#pragma once

// Installs the start-up hook, at the start-up card's first showing (or, where no card shows,
// at the first gallery load); once in the program's run.  StartUpGalleriesLoaded
// (frame_window.h) removes it.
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

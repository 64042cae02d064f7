// Real input for a program under test: the X server's own pointer and keys, given through
// xdotool as a person gives them, so that the window under the pointer (not the test) decides
// who takes a click.  Wine's virtual desktop lies at the X screen's origin: a Windows screen
// point is an X point.  Each call runs xdotool to its end.  The test reads the program's state
// itself (windows, pixels); these only give input.
#pragma once

#include <windows.h>

#include <string>

namespace gui {

// Whether xdotool is installed (the tests that need it skip with a reason otherwise).
bool XInputAvailable();
// Runs `xdotool ARGUMENTS` (no double quotes in them); true when it ended with status 0.  The
// test's messages are handled while it runs, unless `pump` is false: then nothing is, as in a
// program busy elsewhere (a key held down keeps the queue from ever running dry).
bool RunXdotool(const std::string& arguments, bool pump = true);
// The pointer moved to the screen point, then a click (or a double click) of the left button.
bool XClick(POINT screen, bool twice = false);
// The pointer moved to the screen point through X, and messages pumped until Wine's cursor
// stands there too.  SetCursorPos alone is not enough: Wine may refuse to warp the X pointer,
// and its cursor then jumps back to wherever the X pointer is at the next X event.
bool XMoveTo(POINT screen);
// A press at one screen point, moves along the way, the release at the other.
bool XDrag(POINT from, POINT to);
// Keys by their X names, as xdotool takes them ("Delete", "ctrl+z", "Return").
bool XKeys(const std::string& keys);
// A client point of a window on the screen.
POINT ScreenPoint(HWND window, int x, int y);

}  // namespace gui

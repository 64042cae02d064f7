// The order of the windows that stand above their frame (palettes, bars, dialogs): after every
// focus change and activation of the thread the shown ones are put back on top, dialogs over
// floating palettes over the frame's bars, with the menus and dropped-down lists shown then over
// them all.  For the window layer's own files (window_win32.cpp); Win32
// (window_stacking_win32.cpp), the header keeps <windows.h> out.  RestackBarsSoon (window.h) is
// the layer's call from outside.
#pragma once

#include "draw/drawable.h"

// Whether the system window is of the palettes' and bars' class (kWindoidClassName).
bool IsWindoidWindow(NativeWindow window);
// From the first window that stands above its frame on: every focus change and activation of the
// thread asks for a restack, and a press the screen gives to the frame where a bar stands (the
// frame raised over it until the restack) goes to the bar's window there, its double click made
// as the system makes it.  Once; later calls do nothing.
void WatchFocusChanges();
// A shown bar took the restack it was asked for (kRestackBarsMessage): the bars are put in order
// now, and a later focus change may ask again.
void RestackBarsAsked();

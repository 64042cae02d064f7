// The frame's menu bar left with a title selected and no menu open (Escape closed the bar's
// menu): the menu ends there, since the title would take the keys that follow (Ctrl+Z) and the
// next click on a title.  Win32 (frame_bare_menu_bar_win32.cpp).
#pragma once

#include <windows.h>

// On WM_UNINITMENUPOPUP: when the closed menu hangs from the frame's bar, the frame is asked
// (kEndBareMenuBarMessage) once the tracking has handled what closed it (another title's menu
// may open in its place).
void NoteMenuBarPopUpClosed(HWND frame, HMENU closedPopUp);
// On kEndBareMenuBarMessage: ends the menu when the bar is tracked with no menu open.
void EndBareMenuBar(HWND frame);

// The shell's start for the display tests of one process: the drawing layer, the window classes,
// the undo stack and the button colours, once whichever suite comes first.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "app/frame_window.h"
#include "draw/port_win32.h"
#include "model/undo.h"
#include "ui/button_colours.h"

inline void StartShellOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(RegisterWindowClasses(GetModuleHandleA(nullptr)), 1);
    ASSERT_EQ(StartUndoStack(), 0);
    InitButtonColours();
}

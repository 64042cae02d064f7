// A test suite over the real drawing layer: the layer and the screen's device list are made once
// for the suite and torn down after it.  Windows builds only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "draw/palette_win32.h"
#include "draw/port_win32.h"

class DrawingLayerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
        ASSERT_EQ(BuildScreenDeviceList(), 0);
    }
    static void TearDownTestSuite() {
        DisposeScreenDeviceList();
        ShutdownDrawingLayer();
    }
};

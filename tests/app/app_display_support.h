// The shell's start for the display tests of one process: the drawing layer, the window classes,
// the undo stack and the button colours, once whichever suite comes first; and the frames'
// closing between tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/subsystems.h"
#include "core/array.h"
#include "core/file_system.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "model/undo.h"
#include "ui/button_colours.h"
#include "walk/observer.h"

inline void StartShellOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(RegisterWindowClasses(GetModuleHandleA(nullptr)), 1);
    ASSERT_EQ(StartUndoStack(), 0);
    InitButtonColours();
}

// A start-up frame as the program makes it (every untitled frame then is "Untitled"), shown
// when asked, so that new document frames take its window over.
inline K_SceneFrame* MakeStartupFrame(bool show) {
    gUntitledCounter = -1;
    auto* startup = new K_SceneFrame;
    EXPECT_EQ(startup->Init(kOpenNewAtStart, nullptr, 1), 1);
    SetStartupFrame(startup);
    if (show) {
        EXPECT_EQ(startup->Show(0), 0);
    }
    return startup;
}

// File > New as at start-up; the new frame is the last listed one (gallery frames are listed
// too).
inline K_DocumentFrame* OpenNewDocumentFrame() {
    const std::int32_t count = gFrameList->Count();
    OpenDocumentFile(nullptr, kOpenNewAtStart);
    gui::PumpPending();
    EXPECT_EQ(gFrameList->Count(), count + 1);
    return static_cast<K_DocumentFrame*>(gFrameList->PointerAt(gFrameList->Count() - 1));
}

// A new document frame over a shown start-up frame, its editor windows closed again: the frame
// the tests of the frame's file commands work in.
inline K_DocumentFrame* OpenBareDocumentFrame() {
    MakeStartupFrame(true);
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    if (frame) {
        frame->Document()->WindowEvent(7);
        gui::PumpPending();
    }
    return frame;
}

// The caption of a frame's window.
inline std::string ShownCaption(K_FrameWindow* frame) {
    char caption[256] = {};
    GetWindowTextA(static_cast<HWND>(frame->Hwnd()), caption, sizeof caption);
    return caption;
}

// Destroys every frame and the start-up frame, lets the last messages run and drops the quit
// request that closing the last frame posts, so that the next test starts with none.
inline void CloseEveryFrame() {
    while (gFrameList && gFrameList->Count() > 0) {
        auto* frame = static_cast<K_FrameWindow*>(gFrameList->PointerAt(0));
        frame->Destroy();
        delete frame;
    }
    if (gStartupFrame) {
        gStartupFrame->Destroy();
        delete gStartupFrame;
        gStartupFrame = nullptr;
    }
    gui::PumpPending();
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// A test in a bare document frame (OpenBareDocumentFrame) of the shell started once, with long
// file names, as the program's start-up reads them.
class BareDocumentFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartShellOnce();
        ReadFileSystemInfo();
    }
    void SetUp() override {
        frame_ = OpenBareDocumentFrame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override { CloseEveryFrame(); }

    K_DocumentFrame* frame_ = nullptr;
};

// A grey room 200 units about the document's observer, who stands at its middle; the document
// hears of the edit as of a selection's change.
inline K_ModelObject* AddGreyRoom(K_Document* document) {
    K_ModelHolder* holder = document->Holder();
    K_ModelObject* room = holder->NewModelObject();
    room->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    constexpr Fixed kHalf = 200 * 0x10000;
    for (const FixedPoint2 point : {FixedPoint2{-kHalf, -kHalf}, FixedPoint2{-kHalf, kHalf},
                                    FixedPoint2{kHalf, kHalf}, FixedPoint2{kHalf, -kHalf}})
        outline->Append(&point);
    room->InitPrism(3, 1, outline, kHalf, -kHalf);
    outline->Destroy();
    room->SetColour(RgbColor{0x8000, 0x8000, 0x8000}, 0xFFFF, 1);
    document->World()->AddChild(room);
    document->Observer()->SetPosition(0, 0, 0);
    document->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    return room;
}

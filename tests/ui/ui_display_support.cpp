#include "ui_display_support.h"

#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "gui_harness.h"

RecordingPane* NewRecordingPane(std::int32_t flags, const IntRect& frame) {
    auto* pane = new RecordingPane;
    pane->Init(flags);
    pane->fixedFrame = frame;
    return pane;
}

void UiDisplay::SetUpTestSuite() {
    static bool started = false;
    if (started) return;
    started = true;
    ASSERT_EQ(InitDrawingLayer(GetModuleHandleA(nullptr)), 0);
    ASSERT_EQ(RegisterWindowClasses(GetModuleHandleA(nullptr)), 1);
}

void UiDisplay::SetUp() {
    frame_ = new K_FrameWindow;
    ASSERT_EQ(frame_->Init(0, nullptr, 1), 1);
    ASSERT_EQ(frame_->Show(0), 0);
    // Out of its parking place, at a size that leaves the right of the screen free.
    frame_->ApplyPlacement();
    SetWindowPos(static_cast<HWND>(frame_->Hwnd()), nullptr, 40, 40, 640, 480,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    gui::PumpPending();
}

void UiDisplay::TearDown() {
    if (frame_) {
        frame_->Destroy();
        delete frame_;
    }
    frame_ = nullptr;
    gui::PumpPending();
}

K_Window* UiDisplay::MakeWindow(std::int32_t flags, std::int32_t closeBehaviour,
                                const IntRect& rect, bool show) {
    auto* window = new K_Window;
    EXPECT_EQ(window->Create(rect, "Test", 50, 40, 2000, 2000, 0, 0, flags, closeBehaviour), 0);
    frame_->AddWindow(window);
    if (show) window->Show();
    gui::PumpPending();
    return window;
}

// Shared pieces of the window layer's display tests: the drawing layer and the window classes
// started once, a shown frame per test, and a pane that writes down what reaches it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_window.h"
#include "draw/port_win32.h"
#include "ui/pane.h"
#include "ui/window.h"

// A pane that records its draws, presses, moves, commands and drops.
class RecordingPane : public K_Pane {
public:
    struct Press {
        std::int32_t h, v, modifiers;
    };
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override {
        reasons.push_back(reason);
        K_Pane::DrawContents(reason, h, v);
    }
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override {
        presses.push_back(Press{h, v, modifiers});
    }
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override {
        ++moves;
        lastMove = Press{h, v, modifiers};
        K_Pane::MouseMove(h, v, modifiers, inside);
    }
    std::int32_t HandleCommand(std::int32_t code, std::int32_t) override {
        commands.push_back(code);
        return answer;
    }
    std::int32_t AcceptsDrop(K_Pane*) override { return acceptsDrops; }
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument) override {
        drops.push_back(Press{h, v, argument});
        dropSource = source;
    }
    void MouseUp(std::int32_t, std::int32_t, std::int32_t) override { ++ups; }
    void AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t small) override {
        lastLayoutMode = mode;
        lastSmall = small;
        if (fixedFrame.right > fixedFrame.left) *rect = fixedFrame;
    }
    void GetContentBounds(IntRect* out) override { *out = contentExtent; }
    void SetVerticalSteps() override { SetVerticalPageStep(pageStep); }

    std::vector<std::int32_t> reasons;
    std::vector<Press> presses;
    std::vector<std::int32_t> commands;
    std::vector<Press> drops;
    K_Pane* dropSource = nullptr;
    Press lastMove{};
    int moves = 0;
    int ups = 0;
    std::int32_t lastLayoutMode = 0;
    std::int32_t lastSmall = 0;
    std::int32_t answer = 0;
    std::int32_t acceptsDrops = 0;
    std::int32_t pageStep = 1;
    IntRect fixedFrame;
    IntRect contentExtent;
};

RecordingPane* NewRecordingPane(std::int32_t flags = 0, const IntRect& frame = IntRect{});

// Every test starts with one shown frame; whatever a test leaves is destroyed with it.
class UiDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A window of the frame: created, added to the frame and shown unless asked otherwise.
    K_Window* MakeWindow(std::int32_t flags, std::int32_t closeBehaviour,
                         const IntRect& rect = IntRect{120, 120, 360, 300}, bool show = true);

    K_FrameWindow* frame_ = nullptr;
};

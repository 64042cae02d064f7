// The frame window's texts and counts: untitled titles, captions, the cascade of new frames,
// menu-bar titles with their mnemonic, and the gate that holds commands during gallery loads.
#include "app/frame_window_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameWindowRules, UntitledTitlesCountFromTheSecondFrame) {
    EXPECT_EQ(UntitledFrameTitle(-1), "Untitled");  // the counter off
    EXPECT_EQ(UntitledFrameTitle(1), "Untitled");
    EXPECT_EQ(UntitledFrameTitle(2), "Untitled 2");
    EXPECT_EQ(UntitledFrameTitle(0), "Untitled 0");
    EXPECT_EQ(UntitledFrameTitle(12), "Untitled 12");
}

TEST(FrameWindowRules, TheCaptionLeadsWithTheProgramTitleWhenThereIsOne) {
    EXPECT_EQ(FrameCaption("Torvex Mazewright", "house"), "Torvex Mazewright - house");
    EXPECT_EQ(FrameCaption("Torvex Mazewright", nullptr), "Torvex Mazewright - ");
    EXPECT_EQ(FrameCaption("", "house"), "house");
    EXPECT_EQ(FrameCaption(nullptr, nullptr), "");
}

TEST(FrameWindowRules, NewFramesStepDownFromTheThirdAndWrapAfterEight) {
    const struct {
        std::int32_t counter, steps;
    } cases[] = {{-1, 0}, {0, 0}, {2, 0}, {3, 1}, {9, 7}, {10, 0}, {11, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameCascadeSteps(c.counter), c.steps) << c.counter;
}

TEST(FrameWindowRules, AMenuTitleMarksItsMnemonicOnlyWhenShownAndInside) {
    EXPECT_EQ(MenuBarTitle("File", 0, true), "&File");
    EXPECT_EQ(MenuBarTitle("Edit", 2, true), "Ed&it");
    EXPECT_EQ(MenuBarTitle("Edit", 4, true), "Edit&");  // at the end: still marked
    EXPECT_EQ(MenuBarTitle("Edit", 5, true), "Edit");   // past it
    EXPECT_EQ(MenuBarTitle("Edit", -1, true), "Edit");
    EXPECT_EQ(MenuBarTitle("Edit", 0, false), "Edit");
}

TEST(FrameWindowRules, CommandsWaitUntilTheLastNestedGalleryLoadEnds) {
    GalleryLoadGate gate;
    EXPECT_FALSE(gate.Holding());
    EXPECT_FALSE(gate.End());  // an end without a begin
    EXPECT_FALSE(gate.Holding());
    gate.Begin();
    gate.Begin();
    EXPECT_TRUE(gate.Holding());
    EXPECT_FALSE(gate.End());
    EXPECT_TRUE(gate.Holding());
    EXPECT_TRUE(gate.End());
    EXPECT_FALSE(gate.Holding());
}

TEST(FrameWindowRules, AHeldEndRequestIsNotedUntilTheWaitingCommandsGo) {
    GalleryLoadGate gate;
    gate.Begin();
    gate.Begin();
    EXPECT_FALSE(gate.EndRequestHeld());
    gate.NoteEndRequestHeld();
    EXPECT_FALSE(gate.End());
    EXPECT_TRUE(gate.EndRequestHeld());  // the outer load still holds it
    EXPECT_TRUE(gate.End());
    EXPECT_FALSE(gate.EndRequestHeld());  // posted again: the next load starts afresh
}

TEST(FrameWindowRules, AnEndRequestBesideTheQueueIsKeptOnlyWhileALoadHolds) {
    GalleryLoadGate gate;
    EXPECT_FALSE(gate.KeepEndRequest());
    EXPECT_FALSE(gate.EndRequestHeld());
    gate.Begin();
    EXPECT_TRUE(gate.KeepEndRequest());
    EXPECT_TRUE(gate.EndRequestHeld());
    EXPECT_TRUE(gate.End());
    EXPECT_FALSE(gate.EndRequestHeld());
    EXPECT_FALSE(gate.KeepEndRequest());
}

}  // namespace

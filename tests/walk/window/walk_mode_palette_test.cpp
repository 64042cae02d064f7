// The walk window's record palette: its buttons, the state each asks for and the state it shows.
#include "walk/window/walk_mode_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects the states in button order, so one comparison also catches a button that should have
// gone up.
std::vector<std::int32_t> States(const K_WalkModePalette& palette) {
    std::vector<std::int32_t> states;
    for (std::int32_t i = 0; i < palette.ButtonCount(); ++i)
        states.push_back(palette.GetButtonState(i));
    return states;
}

struct Target : WalkRecordPlayTarget {
    void SetRecordPlayState(std::int32_t state) override { asked.push_back(state); }
    std::vector<std::int32_t> asked;
};

TEST(WalkModePalette, ButtonsAskForRecordStopAndPlayAndShowTheWindowsState) {
    Target window;
    auto* palette = new K_WalkModePalette;
    palette->Build(0);
    palette->SetReceiver(&window);
    ASSERT_EQ(palette->ButtonCount(), 3);
    EXPECT_EQ(palette->GetButtonKind(1) & 0xFF, 122);

    // Mode 3 belongs to no button, so all stay up. Mode 4 puts the middle button down and mode 2
    // the last, the same numbers those buttons ask for below.
    palette->ShowMode(3);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 0, 0}));
    palette->ShowMode(4);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 1, 0}));
    palette->ShowMode(2);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 0, 1}));

    for (std::int32_t i = 0; i < 3; ++i)
        palette->ButtonPressed(i, 0);
    // The requests follow button order, not number order: Record asks for 1, Stop for 4 and Play
    // for 2.
    EXPECT_EQ(window.asked, (std::vector<std::int32_t>{1, 4, 2}));
    palette->Dispose();
}

}  // namespace

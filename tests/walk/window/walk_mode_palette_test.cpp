// The walk mode palette: its buttons, the mode each asks for and the mode it shows.
#include "walk/window/walk_mode_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> States(const K_WalkModePalette& palette) {
    std::vector<std::int32_t> states;
    for (std::int32_t i = 0; i < palette.ButtonCount(); ++i)
        states.push_back(palette.GetButtonState(i));
    return states;
}

TEST(WalkModePalette, ButtonsAskForTheirModesAndShowTheWindowsMode) {
    K_WalkWindow window;
    auto* palette = new K_WalkModePalette;
    palette->Build(0);
    palette->SetReceiver(&window);
    window.SetModePalette(palette);
    ASSERT_EQ(palette->ButtonCount(), 3);
    EXPECT_EQ(palette->GetButtonKind(1) & 0xFF, 122);

    palette->ShowMode(3);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 0, 0}));
    palette->ShowMode(4);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 1, 0}));

    palette->ButtonPressed(0, 0);
    EXPECT_EQ(window.WalkMode(), kWalkModeWalk);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{1, 0, 0}));
    palette->ButtonPressed(2, 0);  // acts once, then looks
    EXPECT_EQ(window.WalkMode(), kWalkModeLook);
    EXPECT_EQ(States(*palette), (std::vector<std::int32_t>{0, 1, 0}));
    palette->Dispose();
}

}  // namespace

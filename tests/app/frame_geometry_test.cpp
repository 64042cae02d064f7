#include "app/frame_geometry.h"

#include <gtest/gtest.h>

#include "rect_expect.h"

namespace {

TEST(FrameGeometryTest, FramePlacedByScreenWidth) {
    IntRect screen;
    ExpectRect(FrameRectForScreen(screen.Set(0, 0, 640, 480)), 64, 3, 637, 477);
    ExpectRect(FrameRectForScreen(screen.Set(0, 0, 800, 600)), 64, 20, 780, 580);
    ExpectRect(FrameRectForScreen(screen.Set(0, 0, 1024, 768)), 112, 20, 912, 620);
    // A usable area that starts below a bar keeps its offset.
    ExpectRect(FrameRectForScreen(screen.Set(0, 30, 1024, 768)), 112, 50, 912, 650);
}

TEST(FrameGeometryTest, AFrameRecordedMaximizedCoversTheUsableScreen) {
    const IntRect screen{0, 30, 1024, 768};
    const struct {
        IntRect window;
        bool covers;
    } cases[] = {
        {{-4, 26, 1028, 772}, true},   // maximized: the borders outside
        {{0, 30, 1024, 768}, true},    // exactly the screen
        {{112, 20, 912, 620}, false},  // the frame's first place
        {{-4, 31, 1028, 772}, false},  // one row short at the top
        {{-4, 26, 1023, 772}, false},  // one column short at the right
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoversScreen(c.window, screen), c.covers)
            << c.window.left << "," << c.window.top << "," << c.window.right << ","
            << c.window.bottom;
    EXPECT_FALSE(CoversScreen({0, 0, 10, 10}, IntRect{}));  // no screen
}

TEST(FrameGeometryTest, ShowCommandsThatShowNothingOrMinimise) {
    for (std::int32_t command = 0; command <= 11; ++command) {
        const bool hidden = command == 0 || command == 2 || (command >= 6 && command <= 9);
        EXPECT_EQ(IsShowCommandVisible(command), hidden ? 0 : 1) << command;
    }
}

TEST(FrameGeometryTest, ClientAndBarRectangles) {
    FrameMetrics metrics;
    metrics.frameWidth = 4;
    metrics.frameHeight = 4;
    metrics.menuHeight = 19;
    metrics.captionHeight = 18;
    metrics.borderWidth = 1;
    metrics.borderHeight = 1;
    IntRect window;
    window.Set(112, 20, 912, 620);
    const IntRect client = ClientRectOfWindow(window, metrics);
    ExpectRect(client, 116, 61, 908, 616);
    ExpectRect(WindowRectOfClient(client, metrics), 112, 20, 912, 620);

    ExpectRect(InfoBarRect(client), 116, 596, 908, 616);
    IntRect low;
    ExpectRect(InfoBarRect(low.Set(0, 0, 100, 12)), 0, 0, 100, 12);

    // Mode 3: a box left of the client area, 54 x 171 from (left - 69, top + 15), inset.
    ExpectRect(PaletteAreaRect(client, 3, metrics), 116 - 69 + 1, 61 + 15 + 1, 116 - 15 - 1,
               61 + 15 + 171 - 1);
    ExpectRect(SideBarRect(client, 3, metrics), 117, 62, 116 + 204 - 1, 596 - 1);
    ExpectRect(PaletteAreaRect(client, 0, metrics), 0, 0, 0, 0);
    // A client narrower than the columns keeps them inside it.
    IntRect narrow;
    narrow.Set(0, 0, 40, 100);
    EXPECT_EQ(PaletteAreaRect(narrow, 1, metrics).right, 39);
    EXPECT_EQ(SideBarRect(narrow, 3, metrics).right, 39);
}

}  // namespace

TEST(FrameGeometryTest, TheSceneClientStandsRightOfTheColumnsAboveTheInformationBar) {
    const IntRect area{0, 0, 800, 520};
    const struct {
        bool besideGallery;
        std::int32_t layoutMode;
        IntRect client;
    } cases[] = {
        {false, 0, {54, 0, 800, 500}},
        {true, 0, {258, 0, 800, 500}},
        {true, 3, {204, 0, 800, 500}},
        {false, 3, {0, 0, 800, 500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            SceneClientRect(area, kSideBarWidth, c.besideGallery, kPaletteAreaWidth, c.layoutMode),
            c.client)
            << c.besideGallery << " mode " << c.layoutMode;
    // A frame narrower than the columns or lower than the bar gives an empty client.
    EXPECT_EQ(SceneClientRect(IntRect{0, 0, 100, 10}, kSideBarWidth, true, kPaletteAreaWidth, 0),
              (IntRect{258, 0, 258, 0}));
}

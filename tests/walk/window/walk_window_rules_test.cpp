// The walk window's rules: the view options and render flags from the settings, and the places
// of its panes.
#include "walk/window/walk_window_rules.h"

#include <gtest/gtest.h>

#include "app/settings.h"

namespace {

TEST(WalkWindowRules, NavigationAidsBecomeViewOptionsWithCollisionAt0x800) {
    EXPECT_EQ(WalkViewOptionsOf(0), 0);
    EXPECT_EQ(WalkViewOptionsOf(0x7), 0x7);
    EXPECT_EQ(WalkViewOptionsOf(0x8), 0x800);
    EXPECT_EQ(WalkViewOptionsOf(0xA), 0x802);
    EXPECT_EQ(WalkViewOptionsOf(0xF0), 0);
}

TEST(WalkWindowRules, RenderFlagsComeFromTheRenderingSection) {
    struct Case {
        std::uint32_t shading, drawing, openings;
        std::uint8_t print, blended, dithering;
        std::int32_t flags;
    } cases[] = {
        // Fill & Frame, shaded, textures and vertex shades on.
        {3, 4, 0, 0, 0, 0, 0x18 | 0x20 | 0x1000 | 0x2000},
        {1, 1, 0, 0, 0, 0, 0x10 | 0x40 | 0x1000 | 0x2000},
        {2, 2, 0, 0, 0, 0, 0x8 | 0x80 | 0x1000 | 0x2000},
        // Each of the drawing word's bits 0x8 and 0x10 turns its own flag off.
        {3, 1 | 0x8, 0, 0, 0, 0, 0x10 | 0x20 | 0x2000},
        {3, 1 | 0x10, 0, 0, 0, 0, 0x10 | 0x20 | 0x1000},
        // The bits that share the shading word are not a shading.
        {3 | 0x1C, 1 | 0x18, 7, 1, 1, 1, 0x10 | 0x20 | 0x7 | 0x100 | 0x200 | 0x400},
    };
    for (const Case& c : cases) {
        K_RenderSettings render;
        render.shadingMode = c.shading;
        render.drawingMode = c.drawing;
        render.openings = c.openings;
        render.blackAndWhitePrint = c.print;
        render.blendedTranslucency = c.blended;
        render.dithering = c.dithering;
        EXPECT_EQ(WalkRenderFlagsOf(render), c.flags) << c.shading << " " << c.drawing;
    }
}

TEST(WalkWindowRules, PanesFindTheirPlaces) {
    WalkPaneFrames frames;
    frames.toolPalette = IntRect{10, 200, 90, 230};
    frames.stripHeight = 17;
    const IntRect client{0, 0, 400, 300};
    IntRect view = client;
    PlaceWalkPane(38, 0, frames, &view);
    IntRect strip = client;
    PlaceWalkPane(39, 0, frames, &strip);
    EXPECT_EQ(view, (IntRect{0, 0, 400, 284}));
    EXPECT_EQ(strip, (IntRect{0, 284, 400, 300}));
    IntRect other = client;
    PlaceWalkPane(52, 0, frames, &other);
    EXPECT_EQ(other, strip);

    IntRect bar{5, 40, 100, 90};
    PlaceWalkPane(8, 0, frames, &bar);
    EXPECT_EQ(bar, (IntRect{5, 40, 100, 55}));
    IntRect preview{0, 0, 0, 0};
    PlaceWalkPane(27, 0, frames, &preview);
    EXPECT_EQ(preview, (IntRect{10, 117, 90, 200}));
    PlaceWalkPane(27, 1, frames, &preview);
    EXPECT_EQ(preview, (IntRect{10, 150, 90, 200}));
    IntRect kept = client;
    PlaceWalkPane(5, 0, frames, &kept);
    EXPECT_EQ(kept, client);
}

}  // namespace

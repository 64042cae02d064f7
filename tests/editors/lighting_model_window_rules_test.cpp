// The lighting-model window's column stacking and the actions of its window events.
#include "editors/lighting_model_window_rules.h"

#include <gtest/gtest.h>

TEST(LightingModelWindowRules, TheColumnStacksEachPaneBelowAnother) {
    struct Case {
        std::int32_t kind;
        std::int32_t anchor;
        std::int32_t height;
    };
    for (const Case& c : {Case{kSubjectPaneKind, kPalettePaneKind, 20},
                          Case{kColourBarPaneKind, kSubjectPaneKind, 15},
                          Case{kLightListPaneKind, kColourBarPaneKind, 0},
                          Case{kLayerListPaneKind, kColourBarPaneKind, 0},
                          Case{kPalettePaneKind, 0, 0}, Case{kToolPaletteKind, 0, 0}}) {
        const LightingPaneStack stack = LightingPaneStackOf(c.kind);
        EXPECT_EQ(stack.anchorKind, c.anchor) << c.kind;
        EXPECT_EQ(stack.height, c.height) << c.kind;
    }
    const IntRect above{4, 10, 120, 90};
    EXPECT_EQ(StackedBelow(above, IntRect{0, 0, 50, 300}, 20), (IntRect{4, 90, 120, 110}));
    // Without a height the pane keeps its bottom.
    EXPECT_EQ(StackedBelow(above, IntRect{0, 0, 50, 300}, 0), (IntRect{4, 90, 120, 300}));
}

TEST(LightingModelWindowRules, WindowEventActions) {
    for (std::int32_t code : {0, 1, 2, 3, 7, 12, 13}) {
        const LightingEventActions actions = LightingWindowEventActions(code);
        EXPECT_EQ(actions.bindPanes, code != 2 && code != 12) << code;
        EXPECT_EQ(actions.openAndLoad, code == 3) << code;
        EXPECT_EQ(actions.placeColumn, code == 7) << code;
    }
}

// The palette panes' rules that need no window: the group's layout for a frame, what the
// placement table is handed, and where a button's help points.
#include "ui/palette_pane_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/object.h"
#include "ui/button_group.h"
#include "ui/pane.h"

namespace {

struct GroupDeleter {
    void operator()(K_ButtonGroup* group) const { group->Dispose(); }
};
using GroupPtr = std::unique_ptr<K_ButtonGroup, GroupDeleter>;

GroupPtr Group(std::int32_t layout, std::int32_t buttons) {
    GroupPtr group(NewButtonGroup(layout));
    for (std::int32_t k = 0; k < buttons; ++k)
        group->AddButton(static_cast<std::uint8_t>(10 + k));
    return group;
}

IntRect RectOf(const K_ButtonGroup* group, std::int32_t index) {
    IntRect rect;
    group->GetButtonRect(index, &rect);
    return rect;
}

TEST(PalettePaneRulesTest, PopUpsAndPanesThatCloseOnReleaseAreFramed) {
    EXPECT_FALSE(PalettePaneFramed(0));
    EXPECT_TRUE(PalettePaneFramed(kPanePopUpMode));
    EXPECT_TRUE(PalettePaneFramed(kPaneReleasePostsClose));
    EXPECT_FALSE(PalettePaneFramed(0x20 | 0x80));
}

TEST(PalettePaneRulesTest, AGridIsLaidOutInLargeButtonsInsetByTheFrame) {
    const GroupPtr group = Group(3, 7);
    group->SetLargeButtons(0);
    const IntRect given{5, 6, 500, 600};
    const IntRect frame{0, 0, 10, 10};
    // The grid sets its own bounds, whatever the pane was given.
    EXPECT_EQ(LayOutPaletteGroup(group.get(), given, frame, 0), (IntRect{0, 0, 81, 75}));
    EXPECT_EQ(RectOf(group.get(), 0), (IntRect{0, 0, 27, 25}));
    EXPECT_EQ(LayOutPaletteGroup(group.get(), given, frame, kPanePopUpMode),
              (IntRect{0, 0, 81, 75}));
    EXPECT_EQ(RectOf(group.get(), 0), (IntRect{3, 3, 30, 28}));
}

TEST(PalettePaneRulesTest, AStripFillsThePanesCurrentFrameNotTheRectangleGiven) {
    K_Object owner;
    const GroupPtr group = Group(-2, 2);
    group->SetOwner(&owner);
    const IntRect bounds =
        LayOutPaletteGroup(group.get(), IntRect{0, 0, 400, 300}, IntRect{10, 20, 110, 40}, 0);
    // Its width; the bottom is the rows' (the buttons stand from the strip's own top).
    EXPECT_EQ(bounds, (IntRect{10, 20, 110, 25}));
    EXPECT_EQ(RectOf(group.get(), 1), (IntRect{50, 0, 100, 25}));
}

TEST(PalettePaneRulesTest, ThePlacementTakesThePanesSettingsAndItsGroupsGrid) {
    const IntRect anchor{1, 2, 3, 4};
    const PalettePlacement bare = PalettePlacementOf(nullptr, &anchor, 8, IntPoint{5, 6}, 7, 4);
    EXPECT_EQ(bare.anchor, &anchor);
    EXPECT_EQ(bare.placement, 8);
    EXPECT_EQ(bare.offset, (IntPoint{5, 6}));
    EXPECT_EQ(bare.extraHeight, 7);
    EXPECT_EQ(bare.layoutMode, 4);
    EXPECT_EQ(bare.columns, 0);
    EXPECT_EQ(bare.rows, 0);

    const GroupPtr grid = Group(3, 7);
    IntRect laid;
    grid->Layout(&laid, nullptr);
    const PalettePlacement place = PalettePlacementOf(grid.get(), nullptr, 0, IntPoint{}, 0, 0);
    EXPECT_EQ(place.anchor, nullptr);
    EXPECT_EQ(place.columns, 3);
    EXPECT_EQ(place.rows, 3);
    EXPECT_EQ(place.buttonWidth, 27);
    EXPECT_EQ(place.buttonHeight, 25);
    // A strip has no columns to place by.
    EXPECT_EQ(PalettePlacementOf(Group(-3, 3).get(), nullptr, 0, IntPoint{}, 0, 0).columns, 0);
}

TEST(PalettePaneRulesTest, HelpPointsJustInsideTheButtonsTopRightCorner) {
    EXPECT_EQ(PaletteHelpPoint(IntRect{10, 20, 37, 45}), (IntPoint{34, 23}));
}

}  // namespace

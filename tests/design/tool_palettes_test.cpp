// The tool palettes: their set-ups, clicks, presses by program and pop-out groups.
#include "design/tool_palettes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/controller.h"
#include "tool_choice_recorder.h"

namespace {

using Codes = std::vector<std::int32_t>;

// These are places in the design palette, not tool codes: place 2 holds code 56 and place 8 holds
// code 50. Presses name a place, while the recorder notes the code found there, so a press on 2
// shows up as 56. The palettes are made with new and ended with Dispose, without a delete, and are
// not touched after that.
constexpr std::int32_t kSelect = 2;
constexpr std::int32_t kRectangle = 8;

// A mouse click as the palette pane hands it on: the group's press tracking toggles the button
// and calls the palette's click.
template <typename Palette>
void ClickOn(Palette* palette, std::int32_t index, std::int32_t modifiers = 1) {
    // The four-argument press stands for the mouse; the two-argument form used elsewhere is the
    // press by program and takes a mode instead. The modifiers travel on to the target unchanged,
    // as the opacity case below shows with 0x10001.
    palette->PressButton(index, index, modifiers, 8);
}

TEST(ToolPalettesTest, TheDesignPaletteIsSetUpWithItsHomeButtonDown) {
    auto* palette = new K_DesignToolPalette;
    palette->Build(0);
    // The zeros at places 3 and 13 are blank buttons. They still count towards the 14 and keep
    // their place, so the index of a later tool depends on them.
    const std::uint8_t codes[] = {178, 180, 56, 0, 138, 57, 140, 139, 50, 53, 67, 73, 61, 0};
    ASSERT_EQ(palette->ButtonCount(), 14);
    for (std::int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(palette->GetButtonKind(i), codes[i]) << i;
    EXPECT_EQ(palette->LayoutValue(), 2);
    // The home button is the blank one at place 3, so a fresh palette has a button down but no
    // tool code chosen. Home, down and previous all start at the same place.
    EXPECT_EQ(palette->FirstDown(), 3);
    EXPECT_EQ(palette->HomeIndex(), 3);
    EXPECT_EQ(palette->PreviousIndex(), 3);
    EXPECT_STREQ(palette->GetButtonData(kSelect),
                 "Use the Select tool to select, move, and reshape objects.");
    EXPECT_STREQ(palette->GetButtonData(12),
                 "Use the Edit Surface tool to select surfaces for editing.");
    EXPECT_STREQ(palette->GetButtonData(13), "");
    palette->Dispose();

    auto* surface = new K_SurfaceToolPalette;
    surface->Build(0);
    EXPECT_EQ(surface->ButtonCount(), 10);
    EXPECT_EQ(surface->FirstDown(), 1);
    EXPECT_EQ(surface->HomeIndex(), 1);
    EXPECT_STREQ(surface->GetButtonData(8),
                 "Use the Add/Remove Handle Tool to add a new handle (vertex) to an object or "
                 "surface feature or to remove an existing handle.");
    surface->Dispose();
}

TEST(ToolPalettesTest, TheKeyboardSwapsBackToThePreviousButton) {
    ToolChoiceRecorder target;
    for (std::int32_t mode : {kPressSwap, kPressCycle}) {  // no pop-out: the cycle swaps too
        auto* palette = new K_DesignToolPalette;
        palette->Build(0);
        palette->SetTarget(&target);
        // The recorder serves both passes of the loop, so without this the second pass would still
        // hold the codes of the first.
        target.chosen.clear();
        // After a click on Select, home (the blank button) is the previous one.
        ClickOn(palette, kSelect);
        // The index 0 does not pick the button in a swap: place 3 goes down here, and the next
        // swap brings back place 2. With the click before them the target gets 56, 0, 56.
        palette->PressButton(0, mode);
        EXPECT_EQ(palette->FirstDown(), 3);
        palette->PressButton(0, mode);
        EXPECT_EQ(palette->FirstDown(), kSelect);
        EXPECT_EQ(target.Codes(), (Codes{56, 0, 56})) << mode;
        palette->Dispose();
    }

    // Select chosen by program while the rectangle is down: the rectangle is the previous one.
    auto* palette = new K_DesignToolPalette;
    palette->Build(0);
    palette->SetTarget(&target);
    ClickOn(palette, kRectangle);
    target.chosen.clear();
    // A press by program also makes the button it releases the previous one. Rectangle (50) goes
    // up and Select (56) down, then the two swaps go to 50 and back to 56.
    palette->PressButton(kSelect, kPressChoose);
    EXPECT_EQ(palette->FirstDown(), kSelect);
    EXPECT_EQ(palette->GetButtonState(kRectangle), kButtonUp);
    palette->PressButton(0, kPressSwap);
    palette->PressButton(0, kPressSwap);
    EXPECT_EQ(target.Codes(), (Codes{56, 50, 56}));
    // A press by program carries no modifiers and ends in 1; a mouse click, as in the opacity case
    // below, ends in 2.
    EXPECT_EQ(target.chosen[1], (ToolChoiceRecorder::Choice{50, 0, 1}));

    // An index outside the group, or no target, sends nothing.
    target.chosen.clear();
    // The palette has 14 places, so 99 names none of them and Select stays down.
    palette->PressButton(99, kPressChoose);
    EXPECT_EQ(palette->FirstDown(), kSelect);
    palette->SetTarget(nullptr);
    palette->PressButton(0, kPressSwap);
    EXPECT_TRUE(target.chosen.empty());
    palette->Dispose();
}

TEST(ToolPalettesTest, TheReturnButtonLeavesTheOthersAsTheyWere) {
    ToolChoiceRecorder target;
    auto* palette = new K_ToolPalette;
    palette->Build(0);
    palette->AddButton(56);
    palette->AddButton(kToolReturn);
    // The state is set before there is a target, so the recorder holds nothing but the click that
    // follows.
    palette->SetButtonState(0, kButtonDown);
    palette->SetTarget(&target);
    ClickOn(palette, 1);
    EXPECT_EQ(target.Codes(), (Codes{kToolReturn}));
    EXPECT_EQ(palette->GetButtonState(0), kButtonDown);
    // Both buttons are now down, which breaks the one-choice habit of the other palettes: Return
    // does not release what was down before it.
    EXPECT_EQ(palette->GetButtonState(1), kButtonDown);
    palette->Dispose();

    auto* back = new K_ReturnPalette;
    back->Build(0);
    // With no button down FirstDown gives -1, while FirstChosenCode gives 0, as it does again
    // after ReleaseFirst.
    EXPECT_EQ(back->FirstDown(), -1);
    EXPECT_STREQ(back->GetButtonData(0), "Return to the previous editor.");
    ClickOn(back, 0);
    EXPECT_EQ(back->FirstChosenCode(0), kToolReturn);
    back->ReleaseFirst();
    EXPECT_EQ(back->FirstChosenCode(0), 0);
    back->Dispose();
}

TEST(ToolPalettesTest, ProfilesPopOutBehindTheirButtonsAndShareTheTarget) {
    ToolChoiceRecorder target;
    auto* profiles = new K_ProfilePalette;
    profiles->Build(0);
    EXPECT_EQ(profiles->FirstChosenCode(0), 110);
    const Codes members[] = {{110, 105, 102}, {107, 103}, {111, 104}};
    for (std::int32_t i = 0; i < 3; ++i) {
        K_ProfileGroupPalette* group = profiles->Group(i);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(profiles->Button(i)->subgroup, group);
        Codes codes;
        for (std::int32_t k = 0; k < group->ButtonCount(); ++k)
            codes.push_back(group->GetButtonKind(k));
        EXPECT_EQ(codes, members[i]) << i;
        // The groups have no target of their own until BindToWindow hands the window to the
        // palette and its three groups together.
        EXPECT_EQ(group->Target(), nullptr);
    }
    profiles->BindToWindow(&target);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(profiles->Group(i)->Target(), &target) << i;
    // A choice in the pop-out reaches the same window.
    ClickOn(profiles->Group(0), 1);
    // The click went to the group itself, whose place 1 holds 105, and it arrives without passing
    // through a button of the outer palette.
    EXPECT_EQ(target.Codes(), (Codes{105}));
    profiles->Dispose();

    // The tool family's cycle steps a pressed button through its group; SetTarget reaches it.
    auto* group = new K_ProfileGroupPalette;
    group->BuildFirst();
    auto* palette = new K_ToolPalette;
    palette->Build(0);
    palette->AddButton(110);
    palette->SetButtonSubgroup(0, group);
    palette->SetButtonState(0, kButtonDown);
    palette->SetTarget(&target);
    EXPECT_EQ(group->Target(), &target);
    target.chosen.clear();
    // The cycle starts from the button's present code and wraps: 110 goes to 105, then 102, then
    // 110 again. The button takes on the code of the step, so its kind is back at 110 after three
    // presses.
    for (std::int32_t i = 0; i < 3; ++i)
        palette->PressButton(0, kPressCycle);
    EXPECT_EQ(target.Codes(), (Codes{105, 102, 110}));
    EXPECT_EQ(palette->GetButtonKind(0), 110);
    palette->Dispose();
    // A group handed over with SetButtonSubgroup stays the caller's: it is disposed here, after
    // the palette that pointed at it.
    group->Dispose();
}

TEST(ToolPalettesTest, RadioPalettesKeepOneChoice) {
    ToolChoiceRecorder target;
    auto* opacity = new K_TransparencyPalette;
    opacity->Build(0);
    EXPECT_EQ(opacity->FirstChosenCode(0), 96);
    opacity->SetTarget(&target);
    ClickOn(opacity, 1, 0x10001);
    EXPECT_EQ(target.chosen, (std::vector<ToolChoiceRecorder::Choice>{{94, 0x10001, 2}}));
    EXPECT_EQ(opacity->FirstDown(), 1);
    EXPECT_EQ(opacity->FirstChosenCode(0), 94);
    // Place 1 is the one down. An argument of 0 still finds its code 94, while 2 finds nothing and
    // gives 0.
    EXPECT_EQ(opacity->FirstChosenCode(2), 0);
    opacity->Dispose();

    auto* shading = new K_ShadingPalette;
    shading->Build(0);
    EXPECT_EQ(shading->FirstChosenCode(0), 108);
    EXPECT_EQ(shading->Target(), nullptr);
    shading->Dispose();

    auto* shapes = new K_ShapePalette;
    shapes->Build(0);
    EXPECT_EQ(shapes->LayoutValue(), 5);
    EXPECT_EQ(shapes->FirstChosenCode(0), 39);
    shapes->Dispose();
}

}  // namespace

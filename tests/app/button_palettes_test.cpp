/*
 * Drives button groups directly through their press and release methods and compares what their
 * receivers were told. The view strip is worked by releases and its codes are read from the
 * recording shell. The tool palette, the zoom buttons, the axis locks and the triple toggles are
 * worked by presses and report to a target on the test's stack. Each group is built first, then
 * given its receiver, then pressed, and ends with Dispose, while its receiver is still alive.
 */
#include "app/button_palettes.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/controller.h"
#include "recording_shell.h"
#include "tool_choice_recorder.h"

namespace {

TEST(ButtonPalettesTest, TheViewStripPostsItsCodesByTheControllersKind) {
    RecordingShell shell;
    K_Controller design;
    design.SetKind(75);
    K_Controller surface;
    surface.SetKind(76);
    struct Case {
        std::int32_t mode;
        K_Controller* controller;
        std::uint8_t firstKind;
        std::int32_t firstDown;
        std::vector<std::int32_t> codes;
    };
    // The mode and the controller's kind go together in each row. The strip for kind 75 starts
    // with button 0 down, the one for kind 76 with button 2, its "both" view, so the starting
    // choice is not simply the first button.
    const Case cases[] = {
        {1, &design, 172, 0, {kCommandViewTop, kCommandViewFront, kCommandViewRight}},
        {2, &surface, 200, 2, {kCommandViewOuter, kCommandViewInner, kCommandViewBoth}},
    };
    for (const Case& c : cases) {
        auto* group = new K_ViewSwitchGroup;
        group->Build(c.mode);
        group->SetController(c.controller);
        EXPECT_EQ(group->GetButtonKind(0), c.firstKind);
        EXPECT_EQ(group->FirstDown(), c.firstDown);
        // Emptied after the building and attaching, so that the comparison below covers the
        // releases alone.
        shell.codes.clear();
        for (std::int32_t i = 0; i < 3; ++i) {
            group->ReleaseButton(i, i, 1, 8);
            EXPECT_EQ(group->FirstDown(), i);
        }
        group->ReleaseButton(-1, 0, 1, 8);  // outside the buttons: nothing
        // The whole list is compared: a code posted for index -1 would appear as a fourth entry,
        // and a wrong order fails as well.
        EXPECT_EQ(shell.codes, c.codes);
        group->Dispose();
    }
}

TEST(ButtonPalettesTest, ToolPalettesHandTheirKindsToTheTarget) {
    ToolChoiceRecorder target;
    auto* palette = new K_TumbleToolPalette;
    palette->Build(0);
    EXPECT_EQ(palette->ButtonCount(), 6);
    EXPECT_EQ(palette->FirstDown(), 4);
    EXPECT_EQ(palette->HomeIndex(), 4);
    palette->SetTarget(&target);
    palette->PressButton(1, 1, 1, 8);
    palette->PressButton(2, 2, 0x10001, 8);
    using Choice = ToolChoiceRecorder::Choice;
    // Each choice holds the button's kind, the modifiers of the press and, for this palette, the
    // button's index. The second press went in with 0x10001 and must come out with its high bit
    // intact.
    EXPECT_EQ(target.chosen, (std::vector<Choice>{{101, 1, 1}, {180, 0x10001, 2}}));
    EXPECT_EQ(palette->FirstDown(), 2);  // the only one down
    EXPECT_EQ(palette->GetButtonState(1), kButtonUp);
    EXPECT_EQ(palette->PreviousIndex(), 4);  // a click leaves home as the one to swap back to
    palette->Dispose();

    auto* zoom = new K_ZoomButtons;
    zoom->Build();
    zoom->SetController(&target);
    // The recorder that served the palette is used again, so its two earlier choices have to go
    // before the zoom presses are compared.
    target.chosen.clear();
    zoom->PressButton(0, 0, 1, 8);  // 93 comes back up at once
    zoom->PressButton(2, 2, 1, 8);  // 91 stays down
    // Here the last number is 0 for button 0 and for button 2 alike: unlike the palette above, the
    // zoom buttons do not pass their index on.
    EXPECT_EQ(target.chosen, (std::vector<Choice>{{93, 1, 0}, {91, 1, 0}}));
    EXPECT_EQ(zoom->GetButtonState(0), kButtonUp);
    EXPECT_EQ(zoom->GetButtonState(2), kButtonDown);
    zoom->Dispose();
}

TEST(ButtonPalettesTest, TheAxisLocksKeepOneAxisFreeAndReportTheirMask) {
    class Target : public K_Controller {
    public:
        void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code,
                            std::int32_t) override {
            // The expected notice adds 1 and any other adds 100, so a stray one cannot pass for a
            // right count: one good and one wrong notice give 101, not 2.
            received += kind == 6 && code == 1038 ? 1 : 100;
        }
        std::int32_t received = 0;
    } target;
    auto* palette = new K_AxisLockPalette;
    palette->Build(0);
    palette->SetTarget(&target);
    EXPECT_EQ(palette->ToggleMask(), 7);
    EXPECT_EQ(palette->LayoutValue(), 2);
    // Each press toggles its button: 4 the first, 2 the second, 1 the third.
    struct Step {
        std::int32_t button;
        std::int32_t mask;
    };
    // Traced from 7: button 0 takes away 4 and leaves 3, button 1 takes away 2 and leaves 1, and
    // button 2 is refused. Then button 0 adds 4 for 5, button 1 adds 2 for 7, and button 2 takes
    // away 1 for 6.
    const Step steps[] = {{0, 3}, {1, 1}, {2, 1},  // the only one down stays down
                          {0, 5}, {1, 7}, {2, 6}};
    std::int32_t sent = 0;
    for (const Step& step : steps) {
        palette->PressButton(step.button, step.button, 1, 8);
        EXPECT_EQ(palette->ToggleMask(), step.mask) << step.button;
        // One notice is due for each press, including the refused one that leaves the mask as it
        // was.
        EXPECT_EQ(target.received, ++sent) << step.button;
    }
    EXPECT_EQ(palette->GetButtonState(2), kButtonUp);
    palette->Dispose();
}

// The gallery's zoom buttons with the three toggles: 1 for button 3, 2 for 4, 4 for 5.
TEST(ButtonPalettesTest, TheTripleToggleGroupKeepsOneToggleDownAndZoomsAsEver) {
    class Target : public K_Controller {
    public:
        void ToolChosen(std::int32_t kind, std::int32_t, std::int32_t) override {
            chosen.push_back(kind);
        }
        void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                            std::int32_t) override {
            // Stricter than a check of kind and code: the sender must be null too, or the notice
            // counts as 100.
            received += !sender && kind == 6 && code == 1038 ? 1 : 100;
        }
        std::vector<std::int32_t> chosen;
        std::int32_t received = 0;
    } target;
    auto* group = new K_TripleToggleGroup;
    group->Build();
    group->SetController(&target);
    ASSERT_EQ(group->ButtonCount(), 6);
    EXPECT_EQ(group->GetButtonKind(3), 70);
    EXPECT_EQ(group->GetButtonKind(5), 69);
    EXPECT_EQ(group->Mask(), 7);
    struct Step {
        std::int32_t button;
        std::int32_t mask;
    };
    // From 7, button 3 takes away 1 for 6, button 4 takes away 2 for 4, button 5 holds the last
    // bit and stays, and button 3 comes back for 5.
    const Step steps[] = {{3, 6},
                          {4, 4},
                          {5, 4},  // the only one down stays down
                          {3, 5}};
    std::int32_t sent = 0;
    for (const Step& step : steps) {
        group->PressButton(step.button, step.button, 1, 8);
        EXPECT_EQ(group->Mask(), step.mask) << step.button;
        EXPECT_EQ(target.received, ++sent) << step.button;
    }
    EXPECT_EQ(group->GetButtonState(5), kButtonDown);
    group->PressButton(1, 1, 1, 8);  // a zoom button goes to the controller's tool choice
    EXPECT_EQ(target.chosen, (std::vector<std::int32_t>{92}));
    // The zoom press must neither send a mask notice nor change the mask, although both kinds of
    // button sit in one group.
    EXPECT_EQ(target.received, sent);
    EXPECT_EQ(group->Mask(), 5);
    group->Dispose();
}

}  // namespace

/*
 * Checks how a button group places its buttons, finds the one under a point, and reacts to
 * presses, tracking and held subgroup buttons. Buttons are added by kind, and Layout gives them
 * the rectangles that GetButtonRect and ButtonAt then work from. Presses and tracking change
 * button states and report to virtual hooks, which a recording subclass collects. The subgroup
 * test drives the headless clock by hand, and that clock is shared state to be put back at the
 * end.
 */
#include "ui/button_group.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/ticks_headless.h"

namespace {

// A group is released through its own Dispose and not by a plain delete, so the smart pointers
// need this deleter, also for a RecordingGroup made with new.
struct GroupDeleter {
    void operator()(K_ButtonGroup* group) const { group->Dispose(); }
};

// A group that counts its pop-ups and hooks.
class RecordingGroup : public K_ButtonGroup {
public:
    std::int32_t popUps = 0;
    // What the replaced pop-up answers: 0 means nothing was chosen, while 1 makes TrackButton go
    // on to report a press.
    std::int32_t popUpAnswer = 0;
    std::vector<std::int32_t> pressed;
    std::vector<std::int32_t> tracked;

    // Replaces the pop-up itself, so tracking returns at once with the prepared answer and the
    // test can count the calls.
    std::int32_t RunSubgroupPopUp(std::int32_t) override {
        ++popUps;
        return popUpAnswer;
    }
    void ButtonPressed(std::int32_t index, std::int32_t) override { pressed.push_back(index); }
    void ButtonTracked(std::int32_t index, std::int32_t, std::int32_t) override {
        tracked.push_back(index);
    }
};

// A positive layout is a grid with that many columns; a negative one is a strip with that many
// buttons to a row. The caller owns the group and must Dispose it.
K_ButtonGroup* Group(std::int32_t layout, std::initializer_list<std::uint8_t> kinds) {
    K_ButtonGroup* group = NewButtonGroup(layout);
    for (std::uint8_t kind : kinds)
        group->AddButton(kind);
    return group;
}

// A button without a place, such as a spacer or one in a strip that has no owner, gives an empty
// rectangle.
IntRect RectOf(const K_ButtonGroup* group, std::int32_t index) {
    IntRect rect;
    group->GetButtonRect(index, &rect);
    return rect;
}

TEST(ButtonGroupTest, GridLayoutPlacesLargeButtonsInRows) {
    std::unique_ptr<K_ButtonGroup, GroupDeleter> group(Group(3, {10, 11, 12, 13, 14, 15, 16}));
    IntRect bounds;
    group->Layout(&bounds, nullptr);
    EXPECT_EQ(group->Rows(), 3);
    // Seven buttons in three columns put index 6 in the third row, first column: top 2 * 25 = 50,
    // right 27. The bounds are 3 * 27 = 81 by 3 * 25 = 75.
    EXPECT_EQ(RectOf(group.get(), 6), (IntRect{0, 50, 27, 75}));
    EXPECT_EQ(bounds, (IntRect{0, 0, 81, 75}));

    const IntPoint offset{3, 3};
    group->Layout(&bounds, &offset);
    EXPECT_EQ(RectOf(group.get(), 0), (IntRect{3, 3, 30, 28}));
    EXPECT_EQ(bounds, (IntRect{0, 0, 81, 75}));  // the bounds before the offset

    group->SetLargeButtons(0);
    group->Layout(&bounds, nullptr);
    // Small buttons keep the width of 27 but are 18 high, so the third row starts at 2 * 18 = 36.
    EXPECT_EQ(RectOf(group.get(), 6), (IntRect{0, 36, 27, 54}));
}

TEST(ButtonGroupTest, ASpacerEndingAGridRowSharesItsWidth) {
    std::unique_ptr<K_ButtonGroup, GroupDeleter> group(Group(3, {10, 11, kButtonSpacer, 13}));
    IntRect bounds;
    group->Layout(&bounds, nullptr);
    // The spacer's 27 pixels are split between the two buttons before it: 27 / 2 = 13, so each is
    // 40 wide and the row ends at 80, one short of 81. The lone button of the next row keeps its
    // 27.
    EXPECT_EQ(RectOf(group.get(), 0), (IntRect{0, 0, 40, 25}));
    EXPECT_EQ(RectOf(group.get(), 1), (IntRect{40, 0, 80, 25}));
    EXPECT_EQ(RectOf(group.get(), 2), (IntRect{}));
    EXPECT_EQ(RectOf(group.get(), 3), (IntRect{0, 25, 27, 50}));
}

TEST(ButtonGroupTest, StripRowsShareTheWidth) {
    K_Object owner;
    struct Case {
        std::initializer_list<std::uint8_t> kinds;
        std::vector<std::int32_t> widths;
    };
    // 100 / 3 gives 33 each and leaves one pixel over, which one entry of the row has to take.
    const Case cases[] = {
        {{40, kButtonFiller, 41}, {33, 34, 33}},  // the remainder goes to the filler
        {{40, 41, 42}, {33, 33, 34}},             // else to the last button
    };
    for (const Case& c : cases) {
        std::unique_ptr<K_ButtonGroup, GroupDeleter> group(Group(-3, c.kinds));
        IntRect rect{0, 0, 100, 40};
        group->Layout(&rect, nullptr);  // no owner pane: nothing
        EXPECT_EQ(RectOf(group.get(), 0), (IntRect{}));
        group->SetOwner(&owner);
        // Layout takes the available area in this rectangle and returns the used one in it, so it
        // is filled again before the next call. Here the height of 40 comes back as 25.
        rect = {0, 0, 100, 40};
        group->Layout(&rect, nullptr);
        std::int32_t x = 0;
        for (std::int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(RectOf(group.get(), i), (IntRect{x, 0, x + c.widths[i], 25})) << i;
            x += c.widths[i];
        }
        EXPECT_EQ(rect, (IntRect{0, 0, 100, 25}));
    }

    // A separator at the start of a row runs across the whole width, 4 pixels high.
    std::unique_ptr<K_ButtonGroup, GroupDeleter> group(Group(-2, {40, 41, kButtonSeparator, 42}));
    group->SetOwner(&owner);
    IntRect rect{0, 0, 60, 40};
    group->Layout(&rect, nullptr);
    EXPECT_EQ(RectOf(group.get(), 2), (IntRect{0, 25, 60, 29}));
    // The separator ends its row, so button 42 starts a new one at 25 + 4 = 29 and, alone there,
    // gets the full width of 60.
    EXPECT_EQ(RectOf(group.get(), 3), (IntRect{0, 29, 60, 54}));
    EXPECT_EQ(rect, (IntRect{0, 0, 60, 54}));
}

TEST(ButtonGroupTest, HitsIncludeEveryEdgeAndSkipFillers) {
    std::unique_ptr<K_ButtonGroup, GroupDeleter> group(Group(3, {10, 11, kButtonSeparator}));
    IntRect bounds;
    group->Layout(&bounds, nullptr);
    struct Case {
        std::int32_t h, v, index;
    };
    // Neighbours share the edge at 27, and the lower index wins there; 28 is the first column of
    // pixels for button 1. Its far corner, 54 across and 25 down, still counts as a hit.
    const Case cases[] = {{0, 0, 0},    {27, 10, 0}, {28, 10, 1}, {54, 25, 1},
                          {60, 10, -1}, {-1, 5, -1}, {5, -1, -1}, {5, 26, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(group->ButtonAt(c.h, c.v), c.index) << c.h << ", " << c.v;
    }
}

TEST(ButtonGroupTest, PressingTogglesAndTrackingMovesTheDownButton) {
    std::unique_ptr<RecordingGroup, GroupDeleter> group(new RecordingGroup);
    // The subclass does not come from NewButtonGroup, so Reset gives it its layout before buttons
    // are added.
    group->Reset(3);
    for (std::uint8_t kind : {10, 11, 12})
        group->AddButton(kind);
    group->SetButtonState(1, kButtonDownRed);
    group->PressButton(1, 1, 1, 8);
    EXPECT_EQ(group->GetButtonState(1), kButtonUp);  // a red button goes up
    group->PressButton(0, 0, 1, 8);
    EXPECT_EQ(group->GetButtonState(0), kButtonDown);
    // The hook hears of both presses, the one that released the red button as well as the one that
    // pushed button 0 down.
    EXPECT_EQ(group->pressed, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(group->Button(0)->dirty, 0);  // drawn

    std::int32_t flag = 0;
    // The first index is the button now under the pointer, the second the one before it. The
    // change releases 0, pushes 2 down and sets the flag.
    group->TrackButton(2, 0, &flag, 1, 8);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(group->GetButtonState(0), kButtonUp);
    EXPECT_EQ(group->GetButtonState(2), kButtonDown);
    // An index of -1 stands for a pointer off the buttons: the former button goes up and the hook
    // is still told.
    group->TrackButton(-1, 2, &flag, 1, 8);
    EXPECT_EQ(group->GetButtonState(2), kButtonUp);
    EXPECT_EQ(group->tracked, (std::vector<std::int32_t>{2, -1}));

    group->SelectExclusive(1);
    EXPECT_EQ(group->FirstDown(), 1);
    // An index past the end returns an error and deletes nothing, so the three buttons are down to
    // two only after the next call.
    EXPECT_EQ(group->DeleteButton(7), kArrayBadIndex);
    EXPECT_EQ(group->DeleteButton(0), 0);
    EXPECT_EQ(group->ButtonCount(), 2);
}

TEST(ButtonGroupTest, ASubgroupPopsUpAfterAHoldOfMoreThanThirtyTicks) {
    // Declared before the group that refers to it, so it is destroyed after it. Index 1, kind 68,
    // is the member set down.
    std::unique_ptr<K_ButtonGroup, GroupDeleter> members(Group(1, {70, 68, 69}));
    members->SetButtonState(1, kButtonDown);
    std::unique_ptr<RecordingGroup, GroupDeleter> group(new RecordingGroup);
    group->Reset(2);
    group->AddButton(10);
    group->AddButton(11);
    group->SetButtonSubgroup(1, members.get());
    EXPECT_EQ(group->GetButtonKind(1), 68);  // the member that is down shows
    EXPECT_EQ(group->Button(1)->currentMember, 1);

    SetHeadlessTicks(16 * 1000);
    std::int32_t flag = 0;
    group->TrackButton(1, -1, &flag, 1, 8);
    // The clock advances 16 units for each tick, so this is exactly 30 ticks, the longest hold
    // that opens nothing.
    AdvanceHeadlessTicks(16 * 30);
    group->TrackButton(1, 1, &flag, 1, 8);
    EXPECT_EQ(group->popUps, 0);  // 30 ticks are not enough
    // Moving to another button and back starts the timing again.
    group->TrackButton(0, 1, &flag, 1, 8);
    group->TrackButton(1, 0, &flag, 1, 8);
    AdvanceHeadlessTicks(16 * 30);
    group->TrackButton(1, 1, &flag, 1, 8);
    EXPECT_EQ(group->popUps, 0);
    // One tick more makes 31 since the pointer came back to button 1, and the pop-up opens.
    AdvanceHeadlessTicks(16);
    group->popUpAnswer = 1;
    group->TrackButton(1, 1, &flag, 1, 8);
    EXPECT_EQ(group->popUps, 1);
    EXPECT_EQ(group->pressed, (std::vector<std::int32_t>{1}));  // a choice counts as a press

    // Cycling goes from member 1 to member 2 and moves the down state along in the members group;
    // the next call wraps round to member 0, kind 70.
    group->Button(1)->CycleSubgroup();
    EXPECT_EQ(group->GetButtonKind(1), 69);
    EXPECT_EQ(members->GetButtonState(1), kButtonUp);
    EXPECT_EQ(members->GetButtonState(2), kButtonDown);
    group->Button(1)->CycleSubgroup();
    EXPECT_EQ(group->GetButtonKind(1), 70);
    SetHeadlessTicks(0);
}

}  // namespace

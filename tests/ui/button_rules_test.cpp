// The button family's rules that need no window: styles, the scroll-bar button's requests and
// the title copy.
#include "ui/button_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/pane_scroll.h"

namespace {

// Arrays are released with Destroy, so the smart pointer must not use a plain delete.
struct ArrayDestroyer {
    void operator()(K_Array* array) const { array->Destroy(); }
};

TEST(ButtonRulesTest, AButtonBeginsItsGroupWhenItIsFirstOrAlone) {
    int first = 0, second = 0;
    EXPECT_EQ(ButtonGroupStyle(nullptr, &first), kStyleGroup);
    std::unique_ptr<K_Array, ArrayDestroyer> group(NewArray(0, kPointerSize, 4));
    EXPECT_EQ(ButtonGroupStyle(group.get(), &first), kStyleGroup);  // empty
    // The array holds addresses, and the style depends on whether the button's own address comes
    // first. The two ints serve only as distinct addresses.
    group->AppendPointer(&first);
    group->AppendPointer(&second);
    EXPECT_EQ(ButtonGroupStyle(group.get(), &first), kStyleGroup);
    EXPECT_EQ(ButtonGroupStyle(group.get(), &second), 0u);
}

TEST(ButtonRulesTest, EachKindAddsItsTypeAndTabStop) {
    // The first argument is the group style worked out beforehand; each function adds its type
    // bits to it and keeps what is there.
    EXPECT_EQ(PushButtonStyle(0, false), kStyleTabStop);
    EXPECT_EQ(PushButtonStyle(kStyleGroup, true), kStyleGroup | kStyleTabStop | 0x1u);
    EXPECT_EQ(CheckBoxStyle(0), kStyleTabStop | 0x2u);
    // Only the radio button that begins its group is reached by Tab.
    EXPECT_EQ(RadioButtonStyle(kStyleGroup), kStyleGroup | kStyleTabStop | 0x4u);
    EXPECT_EQ(RadioButtonStyle(0), 0x4u);
    EXPECT_TRUE(IsGroupBoxStyle(kStyleGroupBox));
    EXPECT_TRUE(IsGroupBoxStyle(kStyleGroup | kStyleGroupBox));
    EXPECT_FALSE(IsGroupBoxStyle(RadioButtonStyle(kStyleGroup)));
    // The type has to be compared as a whole. A test for single bits would accept 0xF, which
    // contains the group box's bits.
    EXPECT_FALSE(IsGroupBoxStyle(0xF));  // another type with all the type bits
}

TEST(ButtonRulesTest, TheScrollBarButtonMovesByItsStepsInsideItsRange) {
    // A page is half the shorter side, rounded down: 41 / 2 = 20, and for a rectangle 20 wide and
    // 190 high, 20 / 2 = 10.
    EXPECT_EQ(ScrollButtonPageStep(IntRect{0, 0, 300, 41}), 20);
    EXPECT_EQ(ScrollButtonPageStep(IntRect{10, 10, 30, 200}), 10);
    struct Case {
        std::int32_t request, position, minimum, maximum;
        bool moves;
        std::int32_t target;
    };
    // The call below passes a line step of 8, a page step of 20 and a thumb position of 77. So a
    // line up from 50 gives 42, a page down from 95 would give 115 and stops at 100, and both
    // thumb requests go to 77.
    const Case cases[] = {
        {kScrollLineUp, 50, 0, 100, true, 42},
        {kScrollLineUp, 3, 0, 100, true, 0},  // kept inside
        {kScrollLineDown, 50, 0, 100, true, 58},
        {kScrollPageUp, 50, 0, 100, true, 30},
        {kScrollPageDown, 95, 0, 100, true, 100},
        {kScrollThumbTrack, 50, 0, 100, true, 77},
        {kScrollThumbPosition, 50, 0, 100, true, 77},
        {kScrollTop, 50, 10, 100, true, 10},
        {kScrollBottom, 50, 10, 100, true, 100},
        {kScrollBottom, 50, 10, 5, true, 10},  // a range upside down holds its minimum
        {8, 50, 0, 100, false, 0},             // SB_ENDSCROLL
    };
    for (const Case& c : cases) {
        std::int32_t target = -1;
        EXPECT_EQ(
            ScrollButtonTarget(c.request, c.position, 8, 20, 77, c.minimum, c.maximum, &target),
            c.moves)
            << c.request;
        // A request that moves nothing has no target to compare.
        if (c.moves) {
            EXPECT_EQ(target, c.target) << c.request;
        }
    }
}

TEST(ButtonRulesTest, ATitleIsCutToTheBufferAndAlwaysEnded) {
    char buffer[6] = "xxxxx";
    // The size includes the closing zero, so six bytes hold five characters. A null title gives an
    // empty string, and a size of 1 leaves room for the zero alone.
    CopyButtonTitle("Cancel", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "Cance");
    CopyButtonTitle(nullptr, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "");
    CopyButtonTitle("OK", buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    CopyButtonTitle("OK", buffer, 0);  // no room: untouched
    // A null buffer is accepted whatever size comes with it.
    CopyButtonTitle("OK", nullptr, 4);
    EXPECT_EQ(buffer[0], '\0');
}

}  // namespace

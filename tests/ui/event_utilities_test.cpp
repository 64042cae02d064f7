// Counted strings and the modifier word.
#include "ui/event_utilities.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CountedStrings, RoundTrip) {
    // The conversion works in place and needs no extra room: the three characters move up one byte
    // and the count takes the first, using the four bytes that text and terminator had.
    char text[8] = "abc";
    EXPECT_EQ(CToCountedString(text), 3);
    EXPECT_EQ(text[0], 3);
    EXPECT_EQ(std::memcmp(text + 1, "abc", 3), 0);
    CountedToCString(text);
    EXPECT_STREQ(text, "abc");

    char empty[2] = "";
    EXPECT_EQ(CToCountedString(empty), 0);
    EXPECT_EQ(empty[0], 0);
    CountedToCString(empty);
    EXPECT_STREQ(empty, "");
}

TEST(ModifierWord, FromKeyStates) {
    EXPECT_EQ(ModifierWordOf(true, false, false, false, false), 1);
    EXPECT_EQ(ModifierWordOf(false, true, false, false, false), 8);
    EXPECT_EQ(ModifierWordOf(false, false, true, false, false), 8);
    EXPECT_EQ(ModifierWordOf(false, false, false, true, false), 4);
    // The last flag sets two bits at once, 0x10 and 2.
    EXPECT_EQ(ModifierWordOf(false, false, false, false, true), 0x12);
    EXPECT_EQ(StillDown(), 0);
    EXPECT_EQ(HasPendingInput(), 0);
}

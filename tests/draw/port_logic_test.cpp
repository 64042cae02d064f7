// The device-free logic of the drawing port: patterns, fonts by number and their cache, the
// busy cursor's timing, and placing rectangles and texts.
#include <gtest/gtest.h>

#include <vector>

#include "core/cursor.h"
#include "draw/busy_cursor.h"
#include "draw/font_table.h"
#include "draw/patterns.h"
#include "draw/screen_geometry.h"

// Numbers 0 and 7 have no rows, so a caller must be ready for a null pointer. Pattern 6 is the one
// that SetPatternBit rewrites.
TEST(Patterns, TableAndTheMovableDot) {
    EXPECT_EQ(PatternRows(3)[0], 0xAA);
    EXPECT_EQ(PatternRows(2)[1], 0x55);
    EXPECT_EQ(PatternRows(0), nullptr);
    EXPECT_EQ(PatternRows(7), nullptr);
    struct Case {
        std::int32_t x, y, row;
        std::uint8_t value;
    };
    // The bit is x modulo 8, and the row is 7 minus y modulo 8, because rows count from the
    // bottom. For (9, 10) that is bit 1 of row 5, and 0xFF without bit 1 is 0xFD. Negative
    // positions wrap too: -1 acts as 7, which gives row 0 and 0x7F.
    for (const Case& c :
         {Case{0, 0, 7, 0xFE}, Case{9, 10, 5, 0xFD}, Case{7, 7, 0, 0x7F}, Case{-1, -1, 0, 0x7F}}) {
        // Set afresh on each pass, so the -1 found below must come from SetPatternBit. The other
        // rows must be back at 0xFF too, so one call may not leave its dot behind for the next.
        gPenPatternNumber = 6;
        SetPatternBit(c.x, c.y);
        EXPECT_EQ(gPenPatternNumber, -1);
        const std::uint8_t* rows = PatternRows(6);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(rows[i], i == c.row ? c.value : 0xFF) << c.x << "," << c.y << " row " << i;
    }
}

namespace {

// One entry for each call of the creator, failed calls included. Its length also serves as the
// handle returned.
std::vector<std::int32_t> gCreated;
int gDeleted = 0;

NativeObject CountingCreator(std::int32_t number, std::int32_t size, std::int32_t style) {
    // Packs the request into one number: font 1, size 12, style 0 becomes 10120. It is logged
    // before the failure test, so attempts with number 99 are counted too.
    gCreated.push_back(number * 10000 + size * 10 + style);
    // The length after the push is 1 or more, so every successful handle is non-null and differs
    // from the earlier ones.
    return number == 99 ? nullptr : reinterpret_cast<NativeObject>(gCreated.size());
}

void CountingDeleter(NativeObject) {
    ++gDeleted;
}

}  // namespace

TEST(Fonts, FacesByNumber) {
    EXPECT_STREQ(FontFaceOf(2).face, "KMonaco");
    EXPECT_EQ(FontFaceOf(2).charset, kOemCharset);
    EXPECT_STREQ(FontFaceOf(6).face, "Chicago");
    EXPECT_STREQ(FontFaceOf(125).face, "BtnFnt");
    EXPECT_STREQ(FontFaceOf(126).face, "VertFnt");
    // Number 42 stands for the numbers without a face of their own: they fall back to the same
    // face as 1, 5 and 7 instead of failing.
    for (std::int32_t sans : {1, 5, 7, 42}) {
        EXPECT_STREQ(FontFaceOf(sans).face, "MS Sans Serif");
        EXPECT_EQ(FontFaceOf(sans).charset, kAnsiCharset);
    }
}

TEST(Fonts, CacheCreatesEachRequestOnce) {
    // Both counters are globals, so they are reset here for the exact counts below to hold.
    gCreated.clear();
    gDeleted = 0;
    ASSERT_EQ(CreateFontCache(), 0);
    NativeObject one = LookUpFont(1, 12, 0, CountingCreator);
    NativeObject five = LookUpFont(5, 12, 0, CountingCreator);  // same face, its own entry
    EXPECT_NE(one, five);
    EXPECT_EQ(LookUpFont(1, 12, 0, CountingCreator), one);  // from the cache
    EXPECT_EQ(LookUpFont(1, 12, 0, CountingCreator), one);  // from the last request
    // Whichever call is evaluated first creates the entry and the other finds it, so this adds one
    // creation. The three are (1, 12, 0), (5, 12, 0) and (1, 12, 1).
    EXPECT_EQ(LookUpFont(1, 12, 1, CountingCreator), LookUpFont(1, 12, 1, CountingCreator));
    EXPECT_EQ(gCreated.size(), 3u);
    // A font that cannot be made is not cached: the next request tries again.
    EXPECT_EQ(LookUpFont(99, 9, 0, CountingCreator), nullptr);
    EXPECT_EQ(LookUpFont(99, 9, 0, CountingCreator), nullptr);
    EXPECT_EQ(gCreated.size(), 5u);
    // Five creator calls but three entries: the two failed attempts left nothing in the cache.
    EXPECT_EQ(gFontCache->Count(), 3);
    // The deleter runs once for each cached font, and the global cache pointer is cleared
    // afterwards.
    DisposeFontCache(CountingDeleter);
    EXPECT_EQ(gDeleted, 3);
    EXPECT_EQ(gFontCache, nullptr);
}

TEST(BusyCursor, WaitsHalfASecondThenStepsEverySeventhTick) {
    BusyCursorAnimation busy;
    std::vector<std::pair<std::uint32_t, std::int32_t>> shown;
    // The first request at 1000 starts the delay and the first frame comes at 1031, once more than
    // 30 ticks have passed. The next ones follow at 1038, 1045 and so on to 1073, which makes
    // seven frames before 1080.
    for (std::uint32_t now = 1000; now < 1080; ++now) {
        const std::int32_t frame = busy.Request(kBusyCursorId, now);
        if (frame >= 0) shown.push_back({now, frame});
    }
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(shown[0], (std::pair<std::uint32_t, std::int32_t>{1031, 0}));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first - shown[i - 1].first, 7u);
        EXPECT_EQ(shown[i].second, static_cast<std::int32_t>(i % 7));
    }
    // Another cursor in between restarts the delay.
    EXPECT_EQ(busy.Request(1, 2000), 1);
    // The delay counts from 2001 now: 2031 is 30 ticks later and still too early, 2032 is 31 and
    // shows a frame.
    EXPECT_EQ(busy.Request(kBusyCursorId, 2001), -1);
    EXPECT_EQ(busy.Request(kBusyCursorId, 2031), -1);
    EXPECT_GE(busy.Request(kBusyCursorId, 2032), 0);
    // The tick count wrapping round does not stop the animation.
    BusyCursorAnimation wrapping;
    // From 0xFFFFFFF0 to 0x10 is 0x20, or 32 ticks, in unsigned arithmetic. That is past the
    // delay, so the difference must be taken unsigned and not by comparing the two times.
    EXPECT_EQ(wrapping.Request(kBusyCursorId, 0xFFFFFFF0u), -1);
    EXPECT_EQ(wrapping.Request(kBusyCursorId, 0x10u), 0);
}

TEST(ScreenGeometry, TaskBarAndCaps) {
    const IntRect screen{0, 0, 1024, 768};
    struct Case {
        IntRect bar, expected;
    };
    // Each bar hangs 2 pixels over the screen's edges, and the free area reaches 2 pixels under
    // its inner edge: a left bar ending at 62 leaves the screen from 60, a bottom bar starting at
    // 738 leaves it down to 740.
    for (const Case& c : {Case{{-2, -2, 62, 770}, {60, 0, 1024, 768}},    // left
                          Case{{-2, 738, 1026, 770}, {0, 0, 1024, 740}},  // bottom
                          Case{{-2, -2, 1026, 30}, {0, 28, 1024, 768}},   // top
                          Case{{962, -2, 1026, 770}, {0, 0, 964, 768}}})  // right
        EXPECT_EQ(ScreenRectBesideTaskBar(screen, false, &c.bar), c.expected);
    const IntRect left{-2, -2, 62, 770};
    // With the flag set the bar takes no room, even though a rectangle is given.
    EXPECT_EQ(ScreenRectBesideTaskBar(screen, true, &left), screen);
    EXPECT_EQ(ScreenRectBesideTaskBar(screen, false, nullptr), screen);
    EXPECT_EQ(CapScreenRect(IntRect{0, 0, 1280, 1024}), (IntRect{0, 0, 800, 600}));
    EXPECT_EQ(CapScreenRect(IntRect{0, 0, 640, 480}), (IntRect{0, 0, 640, 480}));
}

TEST(ScreenGeometry, MovingAndPlacingRectangles) {
    const IntRect bounds{0, 0, 100, 100};
    struct Case {
        IntRect rect, expected;
    };
    // The size is kept. The third rectangle is 160 wide in bounds of 100, so it cannot fit: its
    // right and bottom edges are set on the bounds and the excess hangs out at the left and top.
    for (const Case& c :
         {Case{{-10, -5, 10, 5}, {0, 0, 20, 10}}, Case{{95, 95, 105, 105}, {90, 90, 100, 100}},
          Case{{-10, -10, 150, 150}, {-60, -60, 100, 100}}}) {
        IntRect r = c.rect;
        MoveRectInside(&r, bounds);
        EXPECT_EQ(r, c.expected);
    }
    const IntRect anchor{40, 40, 60, 60};
    IntRect beside{0, 0, 20, 10};
    // One pixel stays free: the anchor ends at 60 and the rectangle starts at 61.
    PlaceRectBeside(&beside, bounds, anchor);
    EXPECT_EQ(beside, (IntRect{61, 0, 81, 10}));  // right of the anchor
    beside = IntRect{0, 0, 45, 10};
    // To the right it would run from 71 to 116, past the bounds at 100, so the left side is taken.
    PlaceRectBeside(&beside, bounds, IntRect{60, 40, 70, 60});
    EXPECT_EQ(beside, (IntRect{0, 0, 45, 10}));  // left of it
    beside = IntRect{0, 0, 90, 30};
    // Neither side of the anchor has room for a width of 90, so it goes below, one pixel under the
    // bottom at 50.
    PlaceRectBeside(&beside, bounds, IntRect{10, 10, 90, 50});
    EXPECT_EQ(beside, (IntRect{0, 51, 90, 81}));  // below it
}

namespace {

// Every character 1 pixel wide, 10 high.
IntPoint MeasureOnePerCharacter(const std::string& text) {
    return IntPoint{static_cast<std::int32_t>(text.size()), 10};
}

}  // namespace

TEST(ScreenGeometry, TruncatingAndCentringTexts) {
    std::string fits(255, 'a');
    // A text exactly as wide as the limit is left alone.
    TruncateTextToWidth(&fits, 255, MeasureOnePerCharacter);
    EXPECT_EQ(fits.size(), 255u);
    std::string tooLong(255, 'b');
    // The dots count towards the width: 254 less 3 leaves 251 characters.
    TruncateTextToWidth(&tooLong, 254, MeasureOnePerCharacter);
    EXPECT_EQ(tooLong, std::string(251, 'b') + "...");
    std::string shortText = "ab";
    TruncateTextToWidth(&shortText, 1, MeasureOnePerCharacter);
    EXPECT_EQ(shortText, "...");  // longer than the original: no fixed buffer is overrun
    std::string cut = "abcdefgh";
    TruncateTextToWidth(&cut, 6, MeasureOnePerCharacter);
    EXPECT_EQ(cut, "abc...");

    IntRect out;
    // The text is 4 by 10. Half of the spare 16 across is 8 and half of the spare 20 down is 10.
    EXPECT_EQ(CenterTextInRect("abcd", IntRect{0, 0, 20, 30}, &out, MeasureOnePerCharacter), 0);
    EXPECT_EQ(out, (IntRect{8, 10, 12, 20}));
    EXPECT_EQ(CenterTextInRect("abcd", IntRect{0, 0, 3, 30}, &out, MeasureOnePerCharacter), -1);
    // Here neither the width of 40 nor the height of 10 fits into 5 by 5, and the output becomes
    // the given rectangle itself.
    EXPECT_EQ(
        CenterTextInRect(std::string(40, 'x'), IntRect{5, 5, 10, 10}, &out, MeasureOnePerCharacter),
        -2);
    EXPECT_EQ(out, (IntRect{5, 5, 10, 10}));
}

// The turning card's geometry, light and pacing, and the choice between the card and the still
// picture.
#include "app/splash_card.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/splash.h"
#include "core/file_system.h"

namespace {

AboutCard TurnedTo(std::int32_t mode, std::int32_t steps) {
    AboutCard card(mode);
    for (std::int32_t i = 0; i < steps; ++i)
        card.Step();
    return card;
}

TEST(AboutCard, FacingTheViewerTheRimIsLitFromAboveLeft) {
    const AboutCard card(1);
    EXPECT_EQ(card.Angle(), 0);
    for (std::int32_t i = 0; i < kCardPoints; ++i) {
        EXPECT_EQ(card.FrontRing()[i].h, kCardOutline[i].h);
        EXPECT_EQ(card.BackRing()[i].v, kCardOutline[i].v);
    }
    struct Case {
        std::int32_t face;
        CardVector normal;
        std::uint16_t channel;
    };
    // Top edge, right side (turned from the light: black), bottom, left side.
    for (const Case& c : {Case{0, {0, 256, 0}, 8729}, Case{6, {256, 0, 0}, 0},
                          Case{13, {0, -256, 0}, 0}, Case{20, {-256, 0, 0}, 4779}}) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(card.RimNormal(c.face).x, c.normal.x);
        EXPECT_EQ(card.RimNormal(c.face).y, c.normal.y);
        EXPECT_EQ(card.RimNormal(c.face).z, 0);
        EXPECT_EQ(card.RimColour(c.face).red, c.channel);
        EXPECT_EQ(card.RimColour(c.face).blue, c.channel);
    }
    EXPECT_FALSE(card.ShowsBack());
    EXPECT_EQ(card.FaceShadeLevel(), 1);  // 31 - 56320 / 2048 - 3
    EXPECT_TRUE(card.RimFaceShown(13));
    EXPECT_FALSE(card.RimFaceShown(14));
    EXPECT_EQ(card.ShadowCentre().h, 270);
    EXPECT_EQ(card.ShadowCentre().v, 140);
}

TEST(AboutCard, TurningNarrowsTheCardAndShowsTheBackHalfway) {
    // Near a quarter turn the card stands on edge: the front ring has crossed to the left of
    // the back ring.
    const AboutCard edge = TurnedTo(1, 22);
    ASSERT_EQ(edge.Angle(), 66);
    EXPECT_TRUE(edge.ShowsBack());
    EXPECT_LT(edge.FrontRing()[5].h, 0);  // x c - 15 s, c small
    EXPECT_GT(edge.BackRing()[5].h, edge.FrontRing()[5].h);
    EXPECT_EQ(edge.FrontRing()[5].v, 80);    // no tumble: y stays
    const AboutCard half = TurnedTo(1, 43);  // 129
    EXPECT_TRUE(half.ShowsBack());
    EXPECT_FALSE(half.RimFaceShown(13));
    EXPECT_TRUE(half.RimFaceShown(14));
    EXPECT_NEAR(half.FrontRing()[6].h, -200, 1);
    // The back, turned towards the viewer, is lit as the front was.
    EXPECT_LE(half.FaceShadeLevel(), 3);
    EXPECT_FALSE(TurnedTo(1, 65).ShowsBack());  // 195
}

TEST(AboutCard, ASplashTurnEndsAtTheAngleAfter253AndTheTumbleTurnsEverything) {
    AboutCard card(0);
    std::int32_t steps = 0;
    while (!card.Step())
        ++steps;
    // Steps of 3 pass every angle once before 253 is left: three times round.
    EXPECT_EQ(steps + 1, 256);
    EXPECT_EQ(card.Angle(), 0);

    const AboutCard tumbling = TurnedTo(-1, 22);  // 66
    EXPECT_TRUE(tumbling.RimFaceShown(0));
    EXPECT_TRUE(tumbling.RimFaceShown(27));
    EXPECT_NE(tumbling.FrontRing()[0].v, 100);  // turned about the horizontal axis too
    // The shadow swings with the angle: k = |(66 - 64) / 6.4| = 0, and 10 at angle 0.
    EXPECT_EQ(tumbling.ShadowCentre().h, 200);
    EXPECT_EQ(tumbling.ShadowCentre().v, 100);
    EXPECT_EQ(AboutCard(-1).ShadowCentre().h, 270);
}

TEST(AboutCard, TheWindowIsCentredOnMultiplesOfFour) {
    struct Case {
        IntRect usable;
        IntPoint origin;
    };
    for (const Case& c : {Case{{0, 0, 1024, 768}, {312, 284}}, Case{{0, 0, 1023, 767}, {308, 280}},
                          Case{{100, 30, 1124, 798}, {412, 314}}}) {
        const IntPoint origin = CardWindowOrigin(c.usable);
        EXPECT_EQ(origin.h, c.origin.h);
        EXPECT_EQ(origin.v, c.origin.v);
    }
}

TEST(AboutCard, ThePictureSpansTheCardAndTheBackIsMirroredToReadFromBehind) {
    EXPECT_EQ(CardTexturePoint(0, false, 401, 201).h, 300 * 65536);  // (100, 100)
    EXPECT_EQ(CardTexturePoint(0, true, 401, 201).h, 100 * 65536);
    EXPECT_EQ(CardTexturePoint(0, true, 401, 201).v, 0);
    // The far sides take the last column and row, whatever the picture's size.
    EXPECT_EQ(CardTexturePoint(6, false, 400, 200).h, 399 * 65536);
    EXPECT_EQ(CardTexturePoint(13, false, 400, 200).v, 199 * 65536);
    EXPECT_EQ(CardTexturePoint(19, false, 360, 188).h, 0);
    EXPECT_EQ(CardTexturePoint(6, true, 360, 188).h, 0);
    EXPECT_EQ(CardTexturePoint(13, true, 360, 188).v, 187 * 65536);
}

std::string gShown;

std::int32_t Picture(std::int32_t mode) {
    gShown += "picture " + std::to_string(mode) + ";";
    return 1;
}

std::int32_t Card(std::int32_t mode) {
    gShown += "card " + std::to_string(mode) + ";";
    return 1;
}

TEST(AboutCard, AreasSignTheWindingAndAnEdgeOnPolygonHasNone) {
    const IntPoint counter[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    const IntPoint clockwise[] = {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    const IntPoint flat[] = {{0, 0}, {0, 5}, {0, 9}};
    EXPECT_EQ(CardTwiceArea(counter, 4), 16);
    EXPECT_EQ(CardTwiceArea(clockwise, 4), -16);
    EXPECT_EQ(CardTwiceArea(flat, 3), 0);
    // Large coordinates do not overflow 32 bits.
    const IntPoint wide[] = {{-60000, -60000}, {60000, -60000}, {60000, 60000}};
    EXPECT_EQ(CardTwiceArea(wide, 3), std::int64_t{120000} * 120000);
}

TEST(AboutCard, TheRimPaintsItsShownFacesAndTheShadowEverythingInBlack) {
    const AboutCard card = TurnedTo(1, 5);
    const std::vector<CardPolygon> rim = CardOutlinePolygons(card, false);
    std::size_t shown = 0;
    for (std::int32_t i = 0; i < kCardPoints; ++i) {
        if (!card.RimFaceShown(i)) continue;
        ASSERT_LT(shown, rim.size());
        const std::int32_t next = (i + 1) % kCardPoints;
        EXPECT_EQ(rim[shown].points,
                  (std::vector<IntPoint>{card.FrontRing()[i], card.FrontRing()[next],
                                         card.BackRing()[next], card.BackRing()[i]}))
            << i;
        EXPECT_EQ(rim[shown].colour, card.RimColour(i)) << i;
        ++shown;
    }
    EXPECT_EQ(rim.size(), shown);
    const std::vector<CardPolygon> shadow = CardOutlinePolygons(card, true);
    ASSERT_EQ(shadow.size(), static_cast<std::size_t>(kCardPoints + 2));
    for (const CardPolygon& polygon : shadow)
        EXPECT_EQ(polygon.colour, (RgbColor{0, 0, 0}));
    EXPECT_EQ(shadow[kCardPoints].points.size(), static_cast<std::size_t>(kCardPoints));
    EXPECT_EQ(shadow[kCardPoints + 1].points.front(), card.BackRing().front());
}

TEST(AboutCard, TheFaceRunsClockwiseOnTheScreenFrontAndBackAndGreysByItsShade) {
    const IntPoint centre = AboutCard::CardCentre();
    const IntPoint size{256, 128};
    std::int64_t firstWinding = 0;
    for (const std::int32_t steps : {0, 10, 43, 60}) {
        const AboutCard card = TurnedTo(1, steps);
        const std::vector<CardFaceVertex> corners = CardFaceVertices(card, centre, size);
        ASSERT_EQ(corners.size(), static_cast<std::size_t>(kCardPoints)) << steps;
        std::vector<IntPoint> device;
        for (const CardFaceVertex& corner : corners)
            device.push_back(corner.device);
        const std::int64_t winding = CardTwiceArea(device.data(), kCardPoints);
        ASSERT_NE(winding, 0) << steps;
        if (firstWinding == 0) firstWinding = winding;
        EXPECT_EQ(winding < 0, firstWinding < 0) << steps;
        // Each corner carries the picture's point of its own outline point.
        const auto& ring = card.ShowsBack() ? card.BackRing() : card.FrontRing();
        for (std::int32_t i = 0; i < kCardPoints; ++i) {
            const IntPoint& d = corners[static_cast<std::size_t>(i)].device;
            std::int32_t point = 0;
            while (point < kCardPoints &&
                   (centre.h + ring[point].h != d.h || centre.v - ring[point].v != d.v))
                ++point;
            ASSERT_LT(point, kCardPoints);
            EXPECT_EQ(corners[static_cast<std::size_t>(i)].uv,
                      CardTexturePoint(point, card.ShowsBack(), size.h, size.v));
        }
    }
    EXPECT_EQ(CardFaceGrey(0), (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(CardFaceGrey(27), (RgbColor{0x27FF, 0x27FF, 0x27FF}));
}

TEST(AboutCommand, CapsLockAddsTheTumblingCardAndNtTakesThePicture) {
    struct Case {
        std::int32_t capsLock;
        std::int32_t platform;
        const char* shown;
    };
    for (const Case& c :
         {Case{0, kPlatformWindowsNT, "picture -1;"},
          Case{1, kPlatformWindowsNT, "card -1;picture -1;"},
          Case{0, kPlatformWindows95, "card 1;"}, Case{1, kPlatformWindows95, "card -1;card 1;"}}) {
        gShown.clear();
        ShowAboutWith(c.capsLock, c.platform, Picture, Card);
        EXPECT_EQ(gShown, c.shown);
    }
    gShown.clear();
    ShowStartupWith(kPlatformWindowsNT, Picture, Card);
    ShowStartupWith(kPlatformWindows95, Picture, Card);
    EXPECT_EQ(gShown, "picture 0;card 0;");
}

}  // namespace

// What a showing shown at a moment does with each message: the press of a key or button that
// came after the showing ends it; a release, a modifier alone, a key's repeat and any press from
// before it showed it takes and keeps standing; a close of its own window ends it.
TEST(SplashShowing, AKeyOrButtonPressedAfterItShowedOrItsOwnCloseEndsIt) {
    constexpr std::uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kSysKeyDown = 0x104,
                            kSysKeyUp = 0x105, kChar = 0x102, kClose = 0x10, kSysCommand = 0x112,
                            kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202,
                            kLeftDouble = 0x203, kRightDown = 0x204, kRightUp = 0x205,
                            kMiddleUp = 0x208, kMiddleDouble = 0x209, kPaint = 0x0F;
    constexpr std::uintptr_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12, kLeftShift = 0xA0,
                             kRightAlt = 0xA5, kLeftWindows = 0x5B, kF4 = 0x73, kA = 0x41,
                             kReturn = 0x0D;
    constexpr std::intptr_t kRepeat = std::intptr_t{1} << 30;
    constexpr std::uint32_t kShown = 5000;
    constexpr auto kEnds = ShowingAnswer::kEnds, kTakes = ShowingAnswer::kTakes,
                   kPasses = ShowingAnswer::kPasses;
    struct Case {
        ShowingMessage message;
        ShowingAnswer answer;
    };
    for (const Case& c : {
             Case{{kKeyDown, kA, 0, kShown, true}, kEnds},
             Case{{kKeyDown, kReturn, 0, kShown + 900, false}, kEnds},
             // The release of the Return that chose About, and its repeats while held.
             Case{{kKeyUp, kReturn, 0, kShown + 10, true}, kTakes},
             Case{{kKeyDown, kReturn, kRepeat, kShown + 500, true}, kTakes},
             Case{{kChar, kA, 0, kShown + 10, true}, kTakes},
             // A press that came before the showing showed, queued meanwhile.
             Case{{kKeyDown, kA, 0, kShown - 1, true}, kTakes},
             Case{{kLeftDown, 0, 0, kShown - 20, false}, kTakes},
             // Alt+F4: the Alt goes by, the F4 ends the showing.
             Case{{kSysKeyDown, kAlt, 0, kShown, true}, kTakes},
             Case{{kSysKeyDown, kF4, 0, kShown + 1, true}, kEnds},
             // A modifier pressed and let go alone leaves it standing.
             Case{{kKeyDown, kShift, 0, kShown, true}, kTakes},
             Case{{kKeyUp, kShift, 0, kShown, true}, kTakes},
             Case{{kKeyDown, kCtrl, 0, kShown, true}, kTakes},
             Case{{kSysKeyUp, kAlt, 0, kShown, true}, kTakes},
             Case{{kKeyDown, kLeftShift, 0, kShown, true}, kTakes},
             Case{{kSysKeyDown, kRightAlt, 0, kShown, true}, kTakes},
             Case{{kKeyDown, kLeftWindows, 0, kShown, true}, kTakes},
             Case{{kLeftDown, 0, 0, kShown, false}, kEnds},
             Case{{kLeftDouble, 0, 0, kShown, true}, kEnds},
             Case{{kRightDown, 0, 0, kShown, true}, kEnds},
             Case{{kMiddleDouble, 0, 0, kShown, false}, kEnds},
             Case{{kLeftUp, 0, 0, kShown, true}, kTakes},
             Case{{kRightUp, 0, 0, kShown, true}, kTakes},
             Case{{kMiddleUp, 0, 0, kShown, true}, kTakes},
             Case{{kMouseMove, 0, 0, kShown, true}, kTakes},
             Case{{kPaint, 0, 0, kShown, true}, kPasses}, Case{{kClose, 0, 0, kShown, true}, kEnds},
             Case{{kClose, 0, 0, kShown - 100, true}, kEnds},
             Case{{kClose, 0, 0, kShown, false}, kPasses},
             Case{{kSysCommand, 0xF060, 0, kShown, true}, kEnds},
             Case{{kSysCommand, 0xF063, 0, kShown, true}, kEnds},  // Close, the system's low bits
             Case{{kSysCommand, 0xF060, 0, kShown, false}, kPasses},
             Case{{kSysCommand, 0xF120, 0, kShown, true}, kPasses},  // Restore
         }) {
        EXPECT_EQ(AnswerShowingMessage(c.message, kShown), c.answer)
            << std::hex << c.message.message << " " << c.message.wParam << " " << c.message.lParam
            << std::dec << " at " << c.message.time << " " << c.message.toShowingWindow;
    }
    // The system's milliseconds wrap after 49.7 days: a press just after the wrap came after.
    EXPECT_EQ(AnswerShowingMessage({kKeyDown, kA, 0, 3, true}, 0xFFFFFFF0u), kEnds);
    EXPECT_EQ(AnswerShowingMessage({kKeyDown, kA, 0, 0xFFFFFFF0u, true}, 3), kTakes);
}

namespace {

int gCardWindow = 0;
void* gSeenDuringSplash = nullptr;

std::int32_t ShowingThatNotesItsWindow(std::int32_t) {
    SetShowingWindow(&gCardWindow);
    gSeenDuringSplash = StartupShowingWindow();
    return 1;
}

}  // namespace

TEST(SplashShowing, OnlyTheStartUpShowingsWindowIsTheStartUpCard) {
    SetSplashShower(ShowingThatNotesItsWindow);
    ShowSplashScreen();
    SetSplashShower(nullptr);
    EXPECT_EQ(gSeenDuringSplash, &gCardWindow);
    // The same window shown for About is not the card the program starts with.
    EXPECT_EQ(StartupShowingWindow(), nullptr);
    SetShowingWindow(nullptr);
}

// The walk view's navigation rules: steps, zones, the letterboxed viewport, the moves of the
// mouse and of held keys, and the zones' help lines.
#include "walk/window/walk_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WalkNavigation, SpeedLevelsBecomeSteps) {
    const std::int32_t moves[][2] = {{0, 0},  {1, 4},   {2, 8},   {3, 16},   {4, 32},
                                     {5, 64}, {6, 128}, {7, 128}, {40, 128}, {-2, -8}};
    for (const auto& [level, step] : moves)
        EXPECT_EQ(WalkMoveStep(level), step) << level;
    const std::int32_t turns[][2] = {{0, 0}, {1, 1}, {2, 2}, {6, 32}, {9, 32}, {-3, -4}};
    for (const auto& [level, step] : turns)
        EXPECT_EQ(WalkTurnStep(level), step) << level;
}

TEST(WalkNavigation, ZonesAreNeverZero) {
    struct Case {
        std::int32_t width, height, zoneWidth, zoneHeight;
    } cases[] = {{480, 280, 40, -20}, {5, 6, 1, -1}, {0, 0, 1, -1}};
    for (const Case& c : cases) {
        const WalkZones zones = ComputeWalkZones(IntPoint{c.width / 2, c.height / 2});
        EXPECT_EQ(zones.width, c.zoneWidth) << c.width;
        EXPECT_EQ(zones.height, c.zoneHeight) << c.width;
    }
    const WalkZones zones = ComputeWalkZones(IntPoint{240, 140});
    EXPECT_EQ(WalkZoneOf(240 + 85, 140 - 45, IntPoint{240, 140}, zones), (IntPoint{2, 2}));
    EXPECT_EQ(WalkZoneOf(240 - 39, 140 + 19, IntPoint{240, 140}, zones), (IntPoint{0, 0}));
}

TEST(WalkNavigation, AspectLetterboxesTheViewport) {
    const IntRect pane{0, 0, 400, 300};
    const IntPoint centre{200, 150};
    struct Case {
        std::int32_t a, b;
        IntRect viewport, box1, box2;
        std::int32_t halfWidth, halfHeight;
    } cases[] = {
        {1, 1, {50, 0, 350, 300}, {0, 0, 50, 300}, {350, 0, 400, 300}, 150, 150},
        {16, 9, {0, 38, 400, 263}, {0, 0, 400, 38}, {0, 263, 400, 300}, 200, 113},
        {0, 0, pane, {}, {}, 200, 150},
        // A side of 0 or below is no aspect: no division by a zero side.
        {-4, 0, pane, {}, {}, 200, 150},
        {0, -3, pane, {}, {}, 200, 150},
    };
    for (const Case& c : cases) {
        const WalkViewportLayout layout = LayOutWalkViewport(pane, centre, c.a, c.b);
        EXPECT_EQ(layout.viewport, c.viewport) << c.a << ":" << c.b;
        EXPECT_EQ(layout.letterbox1, c.box1) << c.a << ":" << c.b;
        EXPECT_EQ(layout.letterbox2, c.box2) << c.a << ":" << c.b;
        EXPECT_EQ(layout.halfWidth, c.halfWidth) << c.a << ":" << c.b;
        EXPECT_EQ(layout.halfHeight, c.halfHeight) << c.a << ":" << c.b;
    }
}

TEST(WalkNavigation, MouseZonesTurnWalkSlideAndRoll) {
    EXPECT_TRUE(MouseWalkMove(IntPoint{0, 0}, 0).IsNone());
    EXPECT_EQ(MouseWalkMove(IntPoint{1, 0}, 0), (WalkMove{.yaw = -1}));
    EXPECT_EQ(MouseWalkMove(IntPoint{0, 5}, 0), (WalkMove{.forward = 64}));
    EXPECT_EQ(MouseWalkMove(IntPoint{2, -1}, kWalkCtrl), (WalkMove{.sideways = 8, .vertical = -4}));
    EXPECT_EQ(MouseWalkMove(IntPoint{-1, 3}, kWalkShift), (WalkMove{.pitch = 4, .roll = -1}));
}

TEST(WalkNavigation, HeldKeysMoveAndTabSpeedsThemUp) {
    struct Case {
        std::vector<std::int32_t> keys;
        WalkMove move;
    } cases[] = {
        {{kWalkKeyUp}, {.forward = 4}},
        {{kWalkKeyTab, kWalkKeyUp}, {.forward = 16}},
        {{kWalkKeyTab, kWalkKeyPageUp}, {.sideways = 8}},
        {{kWalkKeyEnd}, {.sideways = -4}},
        {{kWalkKeyHome, kWalkKeyPageDown}, {.sideways = 4}},
        {{kWalkKeyUp, kWalkKeyDown}, {.forward = -4}},
        {{kWalkKeyRight}, {.yaw = -1}},
        {{kWalkKeyCtrl, kWalkKeyLeft}, {.sideways = -4}},
        {{kWalkKeyShift, kWalkKeyUp}, {.pitch = 1}},
    };
    for (const Case& c : cases) {
        WalkKeyState keys;
        for (const std::int32_t key : c.keys)
            EXPECT_EQ(keys.Press(key), 1);
        EXPECT_TRUE(keys.Moving());
        EXPECT_EQ(keys.Move(), c.move) << c.keys.back();
    }
}

TEST(WalkNavigation, ReleasesKeepWhatIsStillHeldAndOtherKeysStopEverything) {
    WalkKeyState keys;
    keys.Press(kWalkKeyLeft);
    keys.Press(kWalkKeyUp);
    EXPECT_TRUE(keys.Holds(kWalkKeyUp));
    EXPECT_EQ(keys.Release(kWalkKeyUp), 1);
    EXPECT_FALSE(keys.Holds(kWalkKeyUp));
    EXPECT_TRUE(keys.Holds(kWalkKeyLeft));
    EXPECT_EQ(keys.Move(), (WalkMove{.yaw = 1}));
    EXPECT_EQ(keys.Release(kWalkKeyLeft), 1);
    EXPECT_FALSE(keys.Moving());

    keys.Press(kWalkKeyHome);
    EXPECT_TRUE(keys.Holds(kWalkKeyEnd));  // Home and End share their flag
    EXPECT_EQ(keys.Press('A'), 0);
    EXPECT_FALSE(keys.Moving());
    EXPECT_FALSE(keys.Holds(kWalkKeyHome));
    keys.Press(kWalkKeyDown);
    keys.Clear();  // the focus went: nothing may keep walking
    EXPECT_FALSE(keys.Moving());
    EXPECT_TRUE(keys.Move().IsNone());
}

TEST(WalkNavigation, HeldKeysStepAtASteadyPaceFromThePress) {
    // Readings of the clock (ms) after a press at a time near the tick count's wrap, and the
    // steps each one takes: one at once, one per 16 ms since, none twice, however the readings
    // fall; a long hold-up catches up 32 steps at most.
    const std::uint32_t press = 0xFFFFFFF0u;
    const struct {
        std::uint32_t after;
        std::int32_t steps;
    } readings[] = {{0, 1},  {5, 0},  {15, 0},  {16, 1},    {20, 0},   {31, 0},
                    {64, 3}, {80, 1}, {160, 5}, {2000, 32}, {2015, 0}, {2016, 1}};
    WalkKeyPace pace;
    EXPECT_EQ(pace.TakeDue(press), 0);  // not started
    pace.Start(press);
    std::int32_t total = 0;
    for (const auto& reading : readings) {
        const std::int32_t steps = pace.TakeDue(press + reading.after);
        EXPECT_EQ(steps, reading.steps) << reading.after;
        total += steps;
    }
    EXPECT_EQ(total, 44);
    pace.Stop();
    EXPECT_EQ(pace.TakeDue(press + 3000), 0);
    // A new press starts its own count.
    pace.Start(7);
    EXPECT_EQ(pace.TakeDue(7 + 33), 3);
}

// A tour moves on by the viewpoints recorded since it began, however late the readings come:
// one per step interval, a long wait taken all at once.
TEST(WalkNavigation, ATourMovesOnAtThePaceOfTheRecording) {
    const std::uint32_t begun = 0xFFFFFFF0u;  // across the tick count's wrap
    const struct {
        std::uint32_t after;
        std::int32_t steps;
    } readings[] = {{0, 0}, {15, 0}, {16, 1}, {40, 1}, {47, 0}, {48, 1}, {1000, 59}, {1001, 0}};
    WalkTourPace pace;
    pace.Start(begun);
    for (const auto& reading : readings)
        EXPECT_EQ(pace.TakeDue(begun + reading.after), reading.steps) << reading.after;
    pace.Start(5);
    EXPECT_EQ(pace.TakeDue(5 + 160), 10);
}

TEST(WalkNavigation, HelpLinesByZoneModifiersAndTool) {
    struct Case {
        IntPoint zone;
        std::int32_t modifiers, tool;
        const char* text;
    } cases[] = {
        {{1, -1}, kWalkCtrl, 0, "Press the mouse button to slide down and to the right."},
        {{-2, 3}, kWalkShift, 0, "Press the mouse button to roll to the left and look up."},
        {{0, 1}, 0, 0, "Press the mouse button to move forward."},
        {{0, 0}, kWalkShift, 0, "The Cross Hair is used as a reference point for navigation."},
        {{-1, 0}, 0, 0, "Press the mouse button to turn to the left."},
        {{0, -4}, kWalkShift, 0, "Press the mouse button to look down."},
        {{3, 0}, 0, 1, "Click on an object's surface to edit it."},
        {{3, 0}, 0, 2, "Click on an object to edit it."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(WalkHelpText(c.zone, c.modifiers, c.tool)), c.text);
}

}  // namespace

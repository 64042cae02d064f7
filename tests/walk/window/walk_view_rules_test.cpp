// The walk view's rules beyond navigation: the Orbit and Hop tools' aim, texture sides, the
// surface editor asked for, the selected group, hover labels and the overlay lines.
#include "walk/window/walk_view_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "app/document.h"
#include "draw/hit_test.h"
#include "model/attachment.h"
#include "model/surface.h"
#include "transfer_support.h"
#include "walk/window/walk_view_pane.h"

namespace {

// The hop target is centre + (eye - centre) / 5, or * 5 with Ctrl, worked out for each axis. From
// eye x 100 and centre 0 that gives 20, or 500 with Ctrl. The third case has a centre off the
// origin: z is 7 + (0 - 7) / 5 = 5.6, kept as 5.
TEST(WalkViewRules, HopGoesAFifthOfTheWayBackAndCtrlFiveTimesAsFar) {
    struct Case {
        std::int16_t eye[3];
        double centre[3];
        bool ctrl;
        std::int16_t hop[3];
        std::int16_t orbitCentre[2];
        // Measured in plan only, so height plays no part: eye (100, 0, 50) about the origin gives
        // 100. It also uses the centre before truncation: the last case expects sqrt(10.7² +
        // 3.9²), about 11.3886, where the truncated centre (-10, 3) would give about 10.44.
        double orbitDistance;
    };
    const Case cases[] = {
        {{100, 0, 50}, {0, 0, 0}, false, {20, 0, 10}, {0, 0}, 100},
        {{100, 0, 50}, {0, 0, 0}, true, {500, 0, 250}, {0, 0}, 100},
        {{30, 40, 0}, {0, 0, 7}, false, {6, 8, 5}, {0, 0}, 50},
        // Every part truncates toward zero.
        {{0, 0, 0}, {-10.7, 3.9, 0}, false, {-8, 3, 0}, {-10, 3}, 11.38858},
    };
    for (const Case& c : cases) {
        const WalkAim aim = WalkAimFrom(c.eye, c.centre, c.ctrl);
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(aim.hopTarget[k], c.hop[k]) << k;
        EXPECT_EQ(aim.orbitCentre[0], c.orbitCentre[0]);
        EXPECT_EQ(aim.orbitCentre[1], c.orbitCentre[1]);
        // The distance stays fractional, unlike the integer targets, so it is compared within a
        // tolerance.
        EXPECT_NEAR(aim.orbitDistance, c.orbitDistance, 1e-4);
    }
}

// Side 1 stands for both sides here, while 0 and 2 name a single side. Shift swaps the two
// behaviours: a shifted press gives the side hit and a shifted drop gives 1. Ctrl changes neither.
TEST(WalkViewRules, APressTexturesBothSidesAndADropTheSideHitShiftTurningEachAbout) {
    struct Case {
        std::int32_t hitSide, modifiers;
        bool drop;
        std::int32_t side;
    };
    const Case cases[] = {
        {0, 0, false, 1},          {2, 0, false, 1},        {0, kWalkShift, false, 0},
        {2, kWalkShift, false, 2}, {2, 0, true, 2},         {0, 0, true, 0},
        {2, kWalkShift, true, 1},  {2, kWalkCtrl, true, 2}, {2, kWalkCtrl, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkTextureSide(c.hitSide, c.modifiers, c.drop), c.side)
            << c.hitSide << " " << c.modifiers << " " << c.drop;
}

// Only sides 0 and 2 have an editor kind of their own; -1 and 1 both fall back to the general
// kind.
TEST(WalkViewRules, TheSideHitChoosesTheSurfaceEditorsKind) {
    EXPECT_EQ(WalkSurfaceEditorKind(0), 7);
    EXPECT_EQ(WalkSurfaceEditorKind(2), 8);
    EXPECT_EQ(WalkSurfaceEditorKind(-1), kSurfaceEditorKind);
    EXPECT_EQ(WalkSurfaceEditorKind(1), kSurfaceEditorKind);
}

TEST(WalkViewRules, TheCrossHairIsBlackArmsWithWhiteTipsAndTheGridTicksEveryZone) {
    const IntPoint centre{200, 150};
    // The spacings differ in size and the vertical one is negative, so a mix-up of axes or a lost
    // sign shows in the expected coordinates.
    const WalkZones zones{30, -20};
    EXPECT_TRUE(WalkOverlayLines(centre, zones, 0).empty());
    // These options affect walking, not drawing, so they must add no lines.
    EXPECT_TRUE(WalkOverlayLines(centre, zones, kWalkButtonDown | kWalkCollision).empty());

    const auto cross = WalkOverlayLines(centre, zones, kWalkCrossHair);
    ASSERT_EQ(cross.size(), 6u);
    // The arms reach 10 pixels either way from the centre, and each white tip starts where an arm
    // ends, as in 160 to 163 below.
    EXPECT_EQ(cross[0], (WalkOverlayLine{{190, 150}, {210, 150}, false}));
    EXPECT_EQ(cross[1], (WalkOverlayLine{{200, 140}, {200, 160}, false}));
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_TRUE(cross[i].white) << i;
    EXPECT_EQ(cross[5], (WalkOverlayLine{{200, 160}, {200, 163}, true}));

    // Six rows above and below, five columns either side; each tick white then black.
    const auto grid = WalkOverlayLines(centre, zones, kWalkVelocityGrid);
    // Two lines a tick, at 6 rows and 5 columns on each of two sides: 24 + 20 = 44.
    ASSERT_EQ(grid.size(), 6u * 2 * 2 + 5u * 2 * 2);
    // The first row lies at 150 - (-20) = 170, so a negative vertical zone puts it below the
    // centre on screen; its partner follows at 130. The white line overhangs the black one by two
    // pixels at each end, leaving a pale edge.
    EXPECT_EQ(grid[0], (WalkOverlayLine{{195, 170}, {206, 170}, true}));
    EXPECT_EQ(grid[1], (WalkOverlayLine{{197, 170}, {204, 170}, false}));
    EXPECT_EQ(grid[2], (WalkOverlayLine{{195, 130}, {206, 130}, true}));
    // Rows and columns alternate by distance: four row lines, then the four column lines at 200 -
    // 30 and 200 + 30, before the next step out.
    EXPECT_EQ(grid[4], (WalkOverlayLine{{170, 145}, {170, 156}, true}));
    EXPECT_EQ(grid[7], (WalkOverlayLine{{230, 147}, {230, 154}, false}));
    // The columns stop at five, so the sixth pair of rows comes last, ending at 150 - 6 * 20 = 30.
    EXPECT_EQ(grid.back(), (WalkOverlayLine{{197, 30}, {204, 30}, false}));

    const auto both = WalkOverlayLines(centre, zones, kWalkCrossHair | kWalkVelocityGrid);
    ASSERT_EQ(both.size(), cross.size() + grid.size());
    EXPECT_EQ(both[6], grid[0]) << "the grid is drawn over the cross hair";
}

// A box of side 20 from z 0 to 20 in a group in the world.
class WalkHitRules : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        group_ = NewNode();
        group_->MakeGroup();
        World()->AddChild(group_);
        // The first argument is half the side: 10 gives a box 20 wide centred on x and y 0, and
        // the other two are its z range.
        box_ = NewBoxNode(10, 0, 20);
        group_->AddChild(box_);
    }
    // Returns the label text and passes back through item the object or surface that bears it. The
    // buffer starts zeroed, so a hit that writes no label reads as an empty string.
    std::string Label(const HitRecord& hit, const void** item) {
        char text[64] = {};
        *item = WalkHoverLabel(hit, text, sizeof text);
        return text;
    }
    K_ObjectNode* group_ = nullptr;
    K_ObjectNode* box_ = nullptr;
};

TEST_F(WalkHitRules, WithoutAFaceTheCentreIsTheMiddleOfTheObjectsBox) {
    HitRecord hit;
    hit.object = box_;
    double centre[3] = {};
    ASSERT_TRUE(WalkHitCentre(hit, centre));
    EXPECT_DOUBLE_EQ(centre[0], 0);
    EXPECT_DOUBLE_EQ(centre[1], 0);
    EXPECT_DOUBLE_EQ(centre[2], 10);
}

// The climb stops below the world, which is never itself the answer. A node directly under the
// world, grouped or not, yields itself.
TEST_F(WalkHitRules, ASelectionTakesTheOutermostGroupUnderTheWorld) {
    EXPECT_EQ(OutermostGroupOf(box_), group_);
    EXPECT_EQ(OutermostGroupOf(group_), group_);
    K_ObjectNode* loose = NewBoxNode(5, 0, 5);
    World()->AddChild(loose);
    EXPECT_EQ(OutermostGroupOf(loose), loose);
}

// Labels are added from the least specific to the most, so each step shows the new one taking over
// from the one before.
TEST_F(WalkHitRules, TheLabelIsTheFeaturesElseTheSurfacesSideElseTheObjects) {
    const std::int32_t top = box_->CapFaceIndex(1);
    K_Surface* surface = box_->GetSurface(top);
    ASSERT_NE(surface, nullptr);
    HitRecord hit;
    hit.object = box_;
    hit.polygon = top;
    hit.side = 0;
    const void* item = nullptr;
    EXPECT_EQ(Label(hit, &item), "");
    EXPECT_EQ(item, nullptr) << "nothing labelled";

    // The lengths passed count the terminating null, so "box" is 4 and "x" is 2.
    ASSERT_EQ(box_->GetAttachments()->Add(kTagText, "box", 4, "x", 2), 1);
    EXPECT_EQ(Label(hit, &item), "box");
    EXPECT_EQ(item, box_);

    ASSERT_NE(surface->GetAttachments(), nullptr);
    // A surface keeps one list for each side: this one answers for side 0 and the extra
    // attachments for side 2.
    ASSERT_EQ(surface->GetAttachments()->Add(kTagText, "inner", 6, "x", 2), 1);
    EXPECT_EQ(Label(hit, &item), "inner");
    EXPECT_EQ(item, surface);
    hit.side = 2;  // the outer side's list has no label: the object's shows
    EXPECT_EQ(Label(hit, &item), "box");
    EXPECT_EQ(item, box_);
    ASSERT_NE(surface->GetExtraAttachments(), nullptr);
    ASSERT_EQ(surface->GetExtraAttachments()->Add(kTagText, "outer", 6, "x", 2), 1);
    EXPECT_EQ(Label(hit, &item), "outer");
    EXPECT_EQ(item, surface);

    // Both sides of the surface now have labels and the side is still 2, yet without a polygon no
    // surface is consulted.
    hit.polygon = -1;
    EXPECT_EQ(Label(hit, &item), "box") << "no face: the object's label";
}

TEST_F(WalkHitRules, ANewSurfaceEditorOpensAtOneWithoutAnEditorToFollow) {
    EXPECT_EQ(WalkSurfaceEditorScale(*document_), kFixedOne);
}

// Walking needs the pointer in the pane and the left button's state to match the "Button Down"
// option: up when it is off, held when it is on. The right button does not stop the walk, but
// either button held leaves the label as it was, even outside the pane. Leaving the pane spares
// the cursor only for the Walk tool; the Texture tool still sets the arrow there.
TEST(WalkViewRules, APointerMoveLabelsSetsTheCursorAndWalksByToolButtonAndOption) {
    using H = WalkHover;
    using C = WalkPointerCursor;
    struct Case {
        std::int32_t tool, modifiers;
        bool inPane, buttonDown;
        WalkPointerStep step;
    };
    const Case cases[] = {
        // The Walk tool walks with the button up, or held under "Button Down".
        {kWalkToolWalk, 0, true, false, {H::kShow, C::kWalk, true}},
        {kWalkToolWalk, kWalkLeftButton, true, false, {H::kKeep, C::kWalk, false}},
        {kWalkToolWalk, kWalkLeftButton, true, true, {H::kKeep, C::kWalk, true}},
        {kWalkToolWalk, 0, true, true, {H::kShow, C::kWalk, false}},
        {kWalkToolWalk, kWalkRightButton, true, false, {H::kKeep, C::kWalk, true}},
        // Out of the pane the label goes and the cursor stays.
        {kWalkToolWalk, 0, false, false, {H::kHide, C::kUnchanged, false}},
        {kWalkToolWalk, kWalkLeftButton, false, true, {H::kKeep, C::kUnchanged, false}},
        // Other tools show the arrow; Orbit shows no label.
        {kWalkToolOrbit, 0, true, false, {H::kKeep, C::kArrow, false}},
        {kWalkToolHop, 0, true, false, {H::kShow, C::kArrow, false}},
        {kWalkToolTexture, 0, false, false, {H::kHide, C::kArrow, false}},
        {kWalkToolTexture, kWalkLeftButton, true, false, {H::kKeep, C::kArrow, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkPointerStepOf(c.tool, c.modifiers, c.inPane, c.buttonDown), c.step)
            << c.tool << " " << c.modifiers << " " << c.inPane << c.buttonDown;
}

}  // namespace

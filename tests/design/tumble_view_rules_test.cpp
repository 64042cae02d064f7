// The tumble view's rules: the trackball's locks, Shift lock, radius and spin, the content
// extent, the face list, the strips' texts and the undo step of an appearance change.
#include "design/tumble_view_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/array.h"
#include "design/edit_view_drags.h"
#include "math/angles.h"
#include "math/rotation.h"
#include "model/object_undo_records.h"
#include "model/surface.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "transfer_support.h"

namespace {

// Works through the arithmetic and the choices behind turning, spinning and recolouring an object
// in the tumble view. The drag and spin rules are plain functions: the caller keeps the state
// between moves, such as the Shift direction, the held pixel or the spin, and passes it in by
// pointer to be updated. The appearance rules run on a fixture with a box, a list of selected
// faces and an undo stack, where an empty list means the whole object and a filled one the
// surfaces of those faces.
TEST(TumbleViewRules, AShiftDirectionFreesOneAxisElseTheWindowsLocksHold) {
    // The window leaves Y locked, yet the diagonal below frees Y: a Shift direction replaces the
    // window's locks and is not combined with them.
    const std::int32_t windowLocks = kTurnXFree | kTurnZFree;
    EXPECT_EQ(TumbleTurnLocks(kDirectionHorizontal, windowLocks), kTurnXFree);
    EXPECT_EQ(TumbleTurnLocks(kDirectionVertical, windowLocks), kTurnZFree);
    EXPECT_EQ(TumbleTurnLocks(kDirectionDiagonal, windowLocks), kTurnYFree);
    EXPECT_EQ(TumbleTurnLocks(kDirectionNone, windowLocks), windowLocks);
}

// The trackball about (100, 100) of radius 50; each case a press and two moves under Shift.
TEST(TumbleViewRules, TheShiftLockTakesItsDirectionFromTheFirstMoveOrTheRim) {
    const IntPoint centre{100, 100};
    // The direction is the one expected after the first move; the held points are what the pixel
    // must become after each of the two moves.
    struct Case {
        const char* what;
        IntPoint start, first, second;
        std::int32_t direction;
        IntPoint heldFirst, heldSecond;
    };
    // Moves are measured from the press. (10, 3) is wider than high, so y stays 100; (3, -10) is
    // higher, so x stays 90. A press at (200, 100) lies 100 from the centre, past the radius of
    // 50, and its moves are cut to equal sides: (10, -7) gives (7, -7) and (20, -10) gives (10,
    // -10). A press exactly 50 away still counts as inside. The equal move (5, 5) leaves the pixel
    // alone.
    const Case cases[] = {
        {"wider than high: the row",
         {100, 100},
         {110, 103},
         {120, 90},
         kDirectionHorizontal,
         {110, 100},
         {120, 100}},
        {"higher than wide: the column",
         {90, 95},
         {93, 85},
         {80, 70},
         kDirectionVertical,
         {90, 85},
         {90, 70}},
        {"outside the rim: the diagonal",
         {200, 100},
         {210, 93},
         {220, 90},
         kDirectionDiagonal,
         {207, 93},
         {210, 90}},
        {"just on the rim is inside",
         {150, 100},
         {160, 101},
         {170, 104},
         kDirectionHorizontal,
         {160, 100},
         {170, 100}},
        {"equal moves choose nothing yet; the next move does",
         {100, 100},
         {105, 105},
         {110, 104},
         kDirectionNone,
         {105, 105},
         {110, 100}},
    };
    for (const Case& c : cases) {
        // The direction is the memory of the drag: it starts at none for each press, and the
        // second call must get what the first one stored. The held point starts at a pixel no case
        // expects, so a call that failed to write it would show.
        std::int32_t direction = kDirectionNone;
        IntPoint held{-1, -1};
        IntPoint pixel = c.first;
        HoldTumbleDrag(&pixel, c.start, centre, 50, &direction, &held);
        EXPECT_EQ(direction, c.direction) << c.what;
        EXPECT_EQ(pixel, c.heldFirst) << c.what;
        EXPECT_EQ(held, c.heldFirst) << c.what;
        pixel = c.second;
        HoldTumbleDrag(&pixel, c.start, centre, 50, &direction, &held);
        EXPECT_EQ(pixel, c.heldSecond) << c.what;
    }
}

TEST(TumbleViewRules, TheTrackballGoesHalfWayFromTheObjectToThePanesSmallerHalf) {
    struct Case {
        IntPoint centre;
        std::int32_t object, radius;
    };
    // The smaller coordinate of the centre is the pane's smaller half. The difference to the
    // object counts by its size, so an object of 200 in a half of 150 gets 225 and not 175: the
    // trackball does not shrink below the object.
    const Case cases[] = {
        {{200, 150}, 40, 95},    // 40 + (150 - 40) / 2
        {{200, 150}, 200, 225},  // larger than the pane: 200 + 50 / 2
        {{120, 300}, 0, 60},     // no object
        {{100, 100}, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleTrackballRadius(c.centre, c.object), c.radius) << c.object;
}

TEST(TumbleViewRules, ADampedSpinKeepsThreeQuartersRoundedDown) {
    EXPECT_EQ(DampedSpinMovement({8, -8}), (IntPoint{6, -6}));
    // The rounding goes down and not towards zero: 0.75 becomes 0, but -0.75 becomes -1.
    EXPECT_EQ(DampedSpinMovement({1, -1}), (IntPoint{0, -1}));
    EXPECT_EQ(DampedSpinMovement({0, 0}), (IntPoint{0, 0}));
    // The steps are 40, 30, 22, 16, 12, 9, 6, 4, 3, 2, 1, 0. Zero comes with the eleventh step,
    // and the twelfth shows that it stays.
    IntPoint spin{40, 0};
    for (std::int32_t i = 0; i < 12; ++i)
        spin = DampedSpinMovement(spin);
    EXPECT_EQ(spin, (IntPoint{0, 0})) << "a damped spin comes to rest";
}

// Each case a state, then a move to (30, 40) from (20, 50) at world pixel (130, 140).
TEST(TumbleViewRules, AHeldDragTurnsByItsMoveAndAReleasedOneSpinsOnWhenTheSpinIsOn) {
    const IntPoint previous{20, 50};
    const IntPoint point{30, 40};
    const IntPoint world{130, 140};
    // The fields after the turn are the state expected in the spin once the call has updated it.
    struct Case {
        const char* what;
        TumbleSpin before;
        bool held, sliceShown;
        TumbleTurn turn;
        IntPoint movement, position;
        bool moved;
    };
    // The held move is (30 - 20, 40 - 50) = (10, -10); it is stored with the world pixel even
    // though the spin flags are empty. On release the position stays as it was. Damping works on a
    // spin that runs: (8, -4) becomes (6, -3) with both flags, but stays (8, -4) when kSpinDamped
    // stands alone. A shown slice line holds the turn back without clearing the movement.
    const Case cases[] = {
        {"held: the move turns", {}, true, false, TumbleTurn::kDrag, {10, -10}, world, true},
        {"released with the spin on",
         {{8, -4}, {1, 1}, kSpinOn, true},
         false,
         false,
         TumbleTurn::kSpin,
         {8, -4},
         {1, 1},
         true},
        {"released with a damped spin",
         {{8, -4}, {1, 1}, kSpinOn | kSpinDamped, true},
         false,
         false,
         TumbleTurn::kSpin,
         {6, -3},
         {1, 1},
         true},
        {"the spin off",
         {{8, -4}, {1, 1}, kSpinDamped, true},
         false,
         false,
         TumbleTurn::kNone,
         {8, -4},
         {1, 1},
         true},
        {"the slice line shown stops the spin",
         {{8, -4}, {1, 1}, kSpinOn, true},
         false,
         true,
         TumbleTurn::kNone,
         {8, -4},
         {1, 1},
         true},
        {"a spin without a movement",
         {{0, 0}, {1, 1}, kSpinOn, false},
         false,
         false,
         TumbleTurn::kNone,
         {0, 0},
         {1, 1},
         false},
    };
    for (const Case& c : cases) {
        // The call writes into the spin, so it gets a copy of the constant case.
        TumbleSpin spin = c.before;
        EXPECT_EQ(NextTumbleTurn(&spin, c.held, previous, point, world, c.sliceShown), c.turn)
            << c.what;
        EXPECT_EQ(spin.movement, c.movement) << c.what;
        EXPECT_EQ(spin.position, c.position) << c.what;
        EXPECT_EQ(spin.moved, c.moved) << c.what;
    }
    // Holding the pointer still overwrites the old movement (5, 5) with zero. A release after that
    // finds no movement, which is the last case above, and the object stays at rest although the
    // spin is on.
    TumbleSpin still{{5, 5}, {1, 1}, kSpinOn, false};
    EXPECT_EQ(NextTumbleTurn(&still, true, previous, previous, world, false), TumbleTurn::kNone);
    EXPECT_EQ(still.movement, (IntPoint{})) << "a held, still pointer leaves nothing to spin";
    EXPECT_FALSE(still.moved);
}

// A held move turns under the Shift direction's locks; a spin (released) under the window's.
TEST(TumbleViewRules, ADragTurnsUnderItsShiftLocksAndASpinUnderTheWindows) {
    // Z is locked here, so the first case can get kTurnZFree from the Shift direction alone.
    const std::int32_t windowLocks = kTurnXFree | kTurnYFree;
    struct Case {
        bool held;
        std::int32_t direction;
        TumbleTurn turn;
        std::int32_t locks;
    } const cases[] = {
        {true, kDirectionVertical, TumbleTurn::kDrag, kTurnZFree},
        {true, kDirectionNone, TumbleTurn::kDrag, windowLocks},
        {false, kDirectionVertical, TumbleTurn::kSpin, windowLocks},
    };
    for (const Case& c : cases) {
        TumbleSpin spin;
        spin.flags = kSpinOn;
        // The released case needs a movement left over from before in order to spin at all; a held
        // case replaces it with its own move of (3, 2).
        spin.movement = IntPoint{4, 0};
        const TumbleMove move = NextTumbleMove(&spin, c.held, IntPoint{0, 0}, IntPoint{3, 2},
                                               IntPoint{3, 2}, false, c.direction, windowLocks);
        EXPECT_EQ(move.turn, c.turn) << c.held << " " << c.direction;
        EXPECT_EQ(move.locks, c.locks) << c.held << " " << c.direction;
    }
}

TEST(TumbleViewRules, ATrackballTurnUnderOtherLocksLeavesTheRotationsOwn) {
    FixedRotation turned;
    turned.Init();
    turned.SetAxisLocks(kTurnXFree);
    FixedRotation expected;
    expected.Init();
    expected.SetAxisLocks(kTurnYFree | kTurnZFree);
    // The reference makes the same turn with the locks set on the rotation itself. Both go through
    // the same fixed-point steps, so the matrices must agree to the last bit and memcmp will do.
    expected.TrackballDrag(10, 5, 6, -3, 50);
    TurnTrackball(&turned, IntPoint{10, 5}, IntPoint{6, -3}, kTurnYFree | kTurnZFree, 50);
    EXPECT_EQ(turned.AxisLocks(), kTurnXFree);
    EXPECT_EQ(std::memcmp(turned.m, expected.m, sizeof turned.m), 0)
        << "the turn took the locks given";
    FixedRotation still;
    still.Init();
    // Guards the comparison above: two matrices that had both stayed at their start would be equal
    // as well.
    EXPECT_NE(std::memcmp(turned.m, still.m, sizeof turned.m), 0);
}

// Under Shift the pixel keeps to the direction of the first move and the angle is the move's;
// without Shift the direction is forgotten, the pixel stays and the angle is 0.
TEST(TumbleViewRules, AShiftTumbleDragHoldsItsPixelAndShowsTheAngleOfTheMove) {
    const IntPoint start{100, 100};
    std::int32_t direction = kDirectionNone;
    IntPoint held;
    IntPoint pixel{100, 130};
    // The press is at the centre, so the direction comes from the move (0, 30), which is vertical.
    // The angle comes back in fixed point, hence the factor kFixedOne on whole degrees.
    EXPECT_EQ(ConstrainTumbleDrag(&pixel, true, start, start, 50, &direction, &held),
              VectorAngleDegrees(0, 30) * kFixedOne);
    EXPECT_EQ(direction, kDirectionVertical);
    pixel = IntPoint{104, 140};
    ConstrainTumbleDrag(&pixel, true, start, start, 50, &direction, &held);
    EXPECT_EQ(pixel, (IntPoint{100, 140}));
    // The call before moved the pixel to the held column, so the same pointer place is set again
    // to show that it now passes unchanged.
    pixel = IntPoint{104, 140};
    EXPECT_EQ(ConstrainTumbleDrag(&pixel, false, start, start, 50, &direction, &held), 0);
    EXPECT_EQ(direction, kDirectionNone);
    EXPECT_EQ(pixel, (IntPoint{104, 140}));
}

TEST(TumbleViewRules, TheContentReachesTheFarthestBoundInWholeUnitsHalfUp) {
    // The cast drops what is left past the last fixed-point bit, so 1.49 can come out slightly
    // smaller but not reach the half.
    const auto units = [](double x) { return static_cast<Fixed>(x * kFixedOne); };
    struct Case {
        FixedVector3 low, high;
        std::int32_t extent;
    };
    // The size of a bound is taken before the rounding: -2.5 counts as 2.5 and gives 3, and -0.5
    // gives 1, where rounding the signed value half up would give 0. 1.49 stays at 1, and -4
    // outreaches 3.5. Low and high bounds count alike, on all three axes.
    const Case cases[] = {
        {{units(-1), units(-1), units(-1)}, {units(1), units(1), units(1)}, 1},
        {{units(-1), units(-2.5), 0}, {units(1), units(1), units(2)}, 3},
        {{units(-1), 0, 0}, {units(1), units(1.49), units(1.25)}, 1},
        {{units(-4), 0, 0}, {units(3.5), 0, 0}, 4},
        {{0, 0, units(-0.5)}, {0, 0, 0}, 1},
        {{0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleContentExtent(c.low, c.high), c.extent);
}

// Reads the list out in its own order, so that the tests can compare positions as well as members.
std::vector<std::int32_t> Faces(const K_Array* faces) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < faces->Count(); ++i)
        out.push_back(FaceNumberAt(faces, i));
    return out;
}

TEST(TumbleViewRules, AKeptSelectionTogglesAFaceAndANewOneComesFirst) {
    K_Array* faces = NewArray(0, 4, 4);
    ASSERT_NE(faces, nullptr);
    // The result is 1 for a face put in and 0 for one taken out. New faces go to the front, so 5,
    // 7, 2 end as 2, 7, 5, and taking out 7 closes the gap.
    EXPECT_EQ(ToggleFace(faces, 5, false), 1);
    EXPECT_EQ(ToggleFace(faces, 7, false), 1);
    EXPECT_EQ(ToggleFace(faces, 2, false), 1);
    EXPECT_EQ(Faces(faces), (std::vector<std::int32_t>{2, 7, 5}));
    EXPECT_EQ(FaceIndexIn(faces, 5), 2);
    EXPECT_EQ(ToggleFace(faces, 7, false), 0);
    EXPECT_EQ(Faces(faces), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(FaceIndexIn(faces, 7), -1);
    faces->SetCount(0);  // the view empties a replaced selection first
    EXPECT_EQ(ToggleFace(faces, 5, true), 1);
    EXPECT_EQ(Faces(faces), (std::vector<std::int32_t>{5}));
    // No list is answered like a face that is not in the list, with -1.
    EXPECT_EQ(FaceIndexIn(nullptr, 5), -1);
    faces->Destroy();
}

TEST(TumbleViewRules, ThePickedColourIsTheOuterSideUnlessTheInnerIsAskedFor) {
    EXPECT_EQ(PickedColourSide(0), 2);
    EXPECT_EQ(PickedColourSide(kPickInnerSide), 0);
    // The inner side is a bit among others, so further bits in the flags do not change the answer.
    // The 2 for the outer side is the value the appearance tests below hand to GetColour.
    EXPECT_EQ(PickedColourSide(kPickInnerSide | 4), 0);
}

// A box of side 20 with the families of both step kinds; faces are the box's polygons.
class TumbleAppearanceStep : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Both record families are in place before the stack starts, and TearDown goes the other
        // way: the stack is shut down while they are still registered, and then they are cleared
        // so that the next test begins without them.
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        box_ = NewBoxNode(10, 0, 20);
        World()->AddChild(box_);
        // The second argument is the opacity, which starts at its full 0xFFFF.
        box_->SetColour(kGrey, 0xFFFF, 1);
        faces_ = NewArray(0, 4, 4);
    }
    void TearDown() override {
        faces_->Destroy();
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        RegisterUndoRecordFamily(kUndoKindSurfaces, nullptr);
        DocumentTest::TearDown();
    }
    bool Run(const TumbleAppearance& change) {
        // The step gets the surfaces through a callback from face number to surface, so it needs
        // no knowledge of how the box numbers its faces.
        return RunTumbleAppearanceStep(
            box_, faces_, [this](std::int32_t face) { return box_->GetSurface(face); }, change);
    }
    void Select(std::int32_t face) { faces_->Append(&face); }
    // An undo is the latest step turned round and run again. The ASSERT lines leave this helper
    // and not the test that called it, so after a failure here the checks that follow still run.
    void Undo() {
        K_UndoStep* step = GetUndoStep();
        ASSERT_NE(step, nullptr);
        step->Invert();
        ASSERT_EQ(step->Run(), 0);
    }

    static constexpr RgbColor kGrey{0x8000, 0x8000, 0x8000};
    static constexpr RgbColor kRed{0xFFFF, 0, 0};
    K_ObjectNode* box_ = nullptr;
    K_Array* faces_ = nullptr;
};

TEST_F(TumbleAppearanceStep, WithNoFaceSelectedTheWholeObjectChangesAsOneStep) {
    // 0x4000 differs both from the fixture's 0xFFFF and from the 0 in the colour change, so an
    // opacity that was reset or overwritten would be seen.
    box_->SetColour(kGrey, 0x4000, 1);
    // The last field is read by the kind of change: an opacity for kOpacity, on or off for
    // kShading. For a colour it is ignored, and the colour is ignored for the other two.
    ASSERT_TRUE(Run({TumbleAppearance::kColour, kRed, 0}));
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindObjects);
    EXPECT_EQ(box_->GetColour(2), kRed);
    EXPECT_EQ(box_->GetOpacity(), 0x4000) << "a colour change keeps the opacity";
    ASSERT_TRUE(Run({TumbleAppearance::kOpacity, RgbColor{}, 0x2000}));
    EXPECT_EQ(box_->GetOpacity(), 0x2000);
    EXPECT_EQ(box_->GetColour(2), kRed) << "an opacity change keeps the colour";
    // Takes back the opacity step alone, from 0x2000 to 0x4000; each Run made a step of its own.
    Undo();
    EXPECT_EQ(box_->GetOpacity(), 0x4000);
    ASSERT_TRUE(Run({TumbleAppearance::kShading, RgbColor{}, 1}));
    EXPECT_EQ(box_->GetSmoothShading(0), 1);
    Undo();
    EXPECT_EQ(box_->GetSmoothShading(0), 0);
}

TEST_F(TumbleAppearanceStep, SelectedFacesChangeTheirSurfacesOnlyAndUndoGivesThemBack) {
    const std::int32_t top = box_->CapFaceIndex(1);
    const std::int32_t side = box_->SideFaceIndex(0, 0);
    Select(top);
    Select(side);
    ASSERT_TRUE(Run({TumbleAppearance::kColour, kRed, 0}));
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindSurfaces);
    EXPECT_EQ(box_->GetSurface(top)->GetColour(2), kRed);
    EXPECT_EQ(box_->GetSurface(side)->GetColour(2), kRed);
    EXPECT_EQ(box_->GetColour(2), kGrey) << "the object keeps its colour";
    // The opposite cap was not selected and must not turn red along with the other two.
    const std::int32_t other = box_->CapFaceIndex(0);
    EXPECT_NE(box_->GetSurface(other)->GetColour(2), kRed);
    // One undo restores both faces, since the two surfaces were changed in a single step.
    Undo();
    EXPECT_NE(box_->GetSurface(top)->GetColour(2), kRed);
    EXPECT_NE(box_->GetSurface(side)->GetColour(2), kRed);
}

TEST_F(TumbleAppearanceStep, NoObjectChangesNothing) {
    // The face list is empty, so this asks for a change of the whole object when there is none;
    // the answer is false.
    EXPECT_FALSE(RunTumbleAppearanceStep(nullptr, faces_, [](std::int32_t) { return nullptr; },
                                         {TumbleAppearance::kColour, kRed, 0}));
}

// The subject a strip describes: the surface under the pointer (asked for only when a face lies
// there and the strip is not the status strip), else the object; a refresh keeps the one shown.
TEST_F(TumbleAppearanceStep, AStripDescribesTheSurfaceUnderThePointerOrElseTheObject) {
    K_Surface* top = box_->GetSurface(box_->CapFaceIndex(1));
    // The subject is what the strip will remember as shown; the surface is set when that subject
    // is a surface and null when it is the object.
    struct Case {
        const char* what;
        InfoStripKind strip;
        std::int32_t face;
        bool refresh;
        const void* shown;
        const void* subject;
        K_Surface* surface;
        // On a refresh the face is not looked at and shown decides: the object itself gives no
        // surface, another pointer is taken as a surface, and null stays null. Without a refresh
        // the old subject has no say, as the "no face" case shows, where top gives way to the box.
        bool asked;
    } const cases[] = {
        {"a face's surface", kAnchorStrip, 3, false, nullptr, top, top, true},
        {"no face", kLabelStrip, -1, false, top, box_, nullptr, false},
        {"the status strip", kStatusStrip, 3, false, nullptr, box_, nullptr, false},
        {"a face without surface", kAnchorStrip, 4, false, nullptr, box_, nullptr, true},
        {"refresh of a surface", kAnchorStrip, -1, true, top, top, top, false},
        {"refresh of the object", kAnchorStrip, -1, true, box_, box_, nullptr, false},
        {"refresh of nothing", kAnchorStrip, -1, true, nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const TumbleStripSubject found =
            TumbleStripSubjectAt(c.strip, c.face, c.refresh, c.shown, box_, [&](std::int32_t face) {
                asked = true;
                // Faces 3 and 4 are numbers of this callback alone: 3 has a surface and 4 has
                // none, which sends the strip back to the object after asking.
                return face == 3 ? top : nullptr;
            });
        EXPECT_EQ(found.subject, c.subject) << c.what;
        EXPECT_EQ(found.surface, c.surface) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(TumbleAppearanceStep, TheStripsNameTheFacesSurfaceOrElseTheObject) {
    K_Surface* top = box_->GetSurface(box_->CapFaceIndex(1));
    ASSERT_EQ(top->SetAnchor("http://face.example/"), 1);
    // The object gets a different anchor from the face, so the text tells which of the two was
    // read.
    box_->SetAnchor("http://object.example/");
    char text[kStripTextSize] = {};
    TumbleStripText(kAnchorStrip, box_, top, text);
    EXPECT_STREQ(text, "http://face.example/");
    TumbleStripText(kAnchorStrip, box_, nullptr, text);
    EXPECT_STREQ(text, "http://object.example/");
    // The buffer still holds the object's anchor from the call before, so an empty result means
    // that the text was cleared and not just left alone.
    TumbleStripText(kLabelStrip, box_, top, text);
    EXPECT_STREQ(text, "");
    TumbleStripText(kStatusStrip, box_, top, text);
    EXPECT_STREQ(text, "") << "a box without settings has no entity kind";
}

}  // namespace

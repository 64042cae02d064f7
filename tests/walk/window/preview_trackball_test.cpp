// The preview's trackball: the Shift constraint, the damped spin, and turning a face to the
// viewer in four blended steps.
#include "walk/window/preview_trackball.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../model/model_test_support.h"
#include "math/rotation.h"
#include "model/surface.h"

namespace {

// Drives the trackball with bare coordinates and key flags, no window needed, then checks the turn
// to a face on real boxes. A drag is a Press followed by Move calls that update the caller's
// rotation, while the ball keeps the constraint and last delta between calls. The order of the
// moves therefore matters within each test.
const IntPoint kCentre{50, 50};
// The centre negated; change the two together.
const IntPoint kOrigin{-50, -50};

// A column equal to its identity value, with 0x4000 as one, shows that this axis has not turned.
std::vector<std::int32_t> Column(const FixedRotation& r, std::int32_t c) {
    return {r.m[0][c], r.m[1][c], r.m[2][c]};
}

TEST(PreviewTrackball, AShiftDragBegunOutsideTheBallTurnsAboutYOnly) {
    PreviewTrackball ball;
    FixedRotation rotation;
    // The press lies 50 across and 50 up from the centre. The move goes 4 across and 12 down, yet
    // the starting place decides the constraint, not the longer direction.
    ball.Press(100, 0, 1);
    EXPECT_TRUE(ball.Move(96, 12, 1 | 4, kCentre, kOrigin, &rotation));
    EXPECT_EQ(ball.Constraint(), kPreviewOutsideBall);
    EXPECT_EQ(Column(rotation, 1), (std::vector<std::int32_t>{0, 0x4000, 0}));
    EXPECT_NE(Column(rotation, 0), (std::vector<std::int32_t>{0x4000, 0, 0}));
    EXPECT_EQ(rotation.AxisLocks(), kAllTurnsFree);  // the rotation's own locks come back
}

TEST(PreviewTrackball, EqualDistancesStayFreeUntilOneIsLarger) {
    PreviewTrackball ball;
    FixedRotation rotation;
    ball.Press(50, 50, 1);
    ball.Move(53, 53, 1 | 4, kCentre, kOrigin, &rotation);
    EXPECT_EQ(ball.Constraint(), kPreviewFree);
    // From the press this is 4 across and 10 down, so vertical wins. The next move makes it 20
    // against 10, which would give the other answer if it were decided again.
    ball.Move(54, 60, 1 | 4, kCentre, kOrigin, &rotation);
    EXPECT_EQ(ball.Constraint(), kPreviewVertical);
    ball.Move(70, 60, 1 | 4, kCentre, kOrigin, &rotation);
    EXPECT_EQ(ball.Constraint(), kPreviewVertical);  // decided once per drag
    // Letting go of Shift frees the drag even with the button still down.
    ball.Move(71, 60, 1, kCentre, kOrigin, &rotation);
    EXPECT_EQ(ball.Constraint(), kPreviewFree);
}

TEST(PreviewTrackball, ReleasedItSpinsOnShrinkingByAQuarterWhenDamped) {
    PreviewTrackball ball;
    FixedRotation rotation;
    ball.Press(50, 50, 1);
    ball.Move(58, 50, 1, kCentre, kOrigin, &rotation);
    EXPECT_FALSE(ball.Move(58, 50, 0, kCentre, kOrigin, &rotation));  // no spin yet
    ball.SetSpin(true);
    ball.SetDamping(true);
    std::vector<std::int32_t> deltas;
    for (std::int32_t i = 0; i < 3; ++i) {
        // The pointer stays put, so the turn comes from the kept delta alone.
        EXPECT_TRUE(ball.Move(58, 50, 0, kCentre, kOrigin, &rotation));
        deltas.push_back(ball.LastDelta().h);
    }
    // From 8: three quarters is 6, then 4.5 cut to 4, then 3.
    EXPECT_EQ(deltas, (std::vector<std::int32_t>{6, 4, 3}));
}

using PreviewFaceTest = SceneTest;

TEST_F(PreviewFaceTest, TurnToFaceRedrawsFourStepsAndOnceMore) {
    K_ModelObject* box = NewBox(10, -10, 10);
    FixedRotation rotation;
    std::int32_t redraws = 0;
    TurnToFace(PreviewFaceSurface(box, 0), &rotation, [&] { ++redraws; });
    EXPECT_EQ(redraws, 5);
    // A negative index has no surface: nothing turns and nothing is drawn.
    FixedRotation kept;
    kept.CopyFrom(rotation);
    redraws = 0;
    EXPECT_EQ(PreviewFaceSurface(box, -1), nullptr);
    TurnToFace(PreviewFaceSurface(box, -1), &rotation, [&] { ++redraws; });
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(Column(rotation, 0), Column(kept, 0));
    box->Dispose();
}

TEST_F(PreviewFaceTest, EveryFaceOfABoxEndsFacingTheViewerSquarely) {
    K_ModelObject* box = NewBox(10, -10, 10);
    for (std::int32_t face = 0; face < box->PolygonCount(); ++face) {
        FixedRotation rotation;
        // A tilt about all three axes, so that no face starts out square to the viewer.
        rotation.SetFromAngles(0.3, 0.7, 1.1);
        TurnToFace(PreviewFaceSurface(box, face), &rotation, nullptr);
        // The projectors look along column 1 (negative depth faces the viewer), with column 0
        // across and column 2 up.
        const FixedVector3 n = box->GetPolygonNormal(face);
        // The normal is multiplied as a row vector, one column per result. The rotation's 0x4000
        // scale stays in and cancels when divided by the length.
        double turned[3] = {};
        for (int column = 0; column < 3; ++column)
            turned[column] = FixedToDouble(n.x) * rotation.m[0][column] +
                             FixedToDouble(n.y) * rotation.m[1][column] +
                             FixedToDouble(n.z) * rotation.m[2][column];
        const double length =
            std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
        ASSERT_GT(length, 0.0) << face;
        // A ratio of 0.02 allows a tilt of about one degree.
        EXPECT_LT(std::abs(turned[0]) / length, 0.02) << face;
        EXPECT_LT(std::abs(turned[2]) / length, 0.02) << face;
        // The sign matters: a face turned squarely away would pass the two checks above.
        EXPECT_LT(turned[1], 0.0) << face;
    }
    box->Dispose();
}

}  // namespace

// A scene frame's two gallery frames: the side shown, a frame leaving or taken into a side, both
// passing on, and the switch between the sides.
#include "app/scene_galleries.h"

#include <gtest/gtest.h>

namespace {

struct Frame {};

TEST(SceneGalleries, ATaken3DGalleryIsShownAndA2DOneLeavesTheSideAlone) {
    Frame two, three;
    SceneGalleries<Frame> galleries;
    EXPECT_EQ(galleries.Active(), nullptr);
    EXPECT_FALSE(galleries.Any());
    galleries.Hold(&two, false);
    EXPECT_EQ(galleries.shows3D, 0);
    EXPECT_EQ(galleries.Active(), &two);
    galleries.Hold(&three, true);
    EXPECT_EQ(galleries.shows3D, 1);
    EXPECT_EQ(galleries.Active(), &three);
    // Forgetting a frame the holder does not have changes nothing.
    Frame stranger;
    galleries.Forget(&stranger);
    EXPECT_EQ(galleries.At(false), &two);
    galleries.Forget(&three);
    EXPECT_EQ(galleries.Active(), nullptr);  // the side stays 3-D, now empty
    EXPECT_EQ(galleries.Release(false), &two);
    EXPECT_EQ(galleries.Release(false), nullptr);
    EXPECT_FALSE(galleries.Any());
}

TEST(SceneGalleries, TakingAllEmptiesTheHolderButKeepsItsSide) {
    Frame two, three;
    SceneGalleries<Frame> galleries{&two, &three, 1};
    const SceneGalleries<Frame> all = galleries.TakeAll();
    EXPECT_EQ(all.two, &two);
    EXPECT_EQ(all.three, &three);
    EXPECT_EQ(all.shows3D, 1);
    EXPECT_FALSE(galleries.Any());
    EXPECT_EQ(galleries.shows3D, 1);
}

TEST(SceneGalleries, TheSideSwitchesOnlyFromTheSideNamedAndMovesAWindowWithBothFrames) {
    Frame two, three;
    Frame* from = nullptr;
    Frame* to = nullptr;
    SceneGalleries<Frame> both{&two, &three, 1};
    EXPECT_FALSE(both.Switch(0, &from, &to));  // the 2-D side is not shown: nothing
    EXPECT_EQ(both.shows3D, 1);
    EXPECT_TRUE(both.Switch(1, &from, &to));
    EXPECT_EQ(from, &three);
    EXPECT_EQ(to, &two);
    EXPECT_EQ(both.shows3D, 0);
    EXPECT_TRUE(both.Switch(0, &from, &to));
    EXPECT_EQ(both.shows3D, 1);
    // With one frame the side flips all the same, but no window moves.
    SceneGalleries<Frame> one{nullptr, &three, 1};
    EXPECT_FALSE(one.Switch(1, &from, &to));
    EXPECT_EQ(one.shows3D, 0);
    EXPECT_EQ(to, nullptr);
}

}  // namespace

// The document's observer as the design views use it: its pictures, turning and moving it, the
// pick reach of 8 pixels and the heading line of its picture.
#include "design/document_observer.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/document_editor.h"
#include "model/view_record.h"
#include "model_test_support.h"

namespace {

class DocumentObserverTest : public testing::Test {
protected:
    void SetUp() override {
        InstallDocumentObserverMaker();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        observer_ = dynamic_cast<K_DocumentObserver*>(document_->Observer());
        ASSERT_NE(observer_, nullptr);
        InitScreenView(&view_);
    }
    void TearDown() override {
        document_->Destroy();
        gDocumentObserverMaker = nullptr;
    }

    K_Document* document_ = nullptr;
    K_DocumentObserver* observer_ = nullptr;
    ViewRecord view_{};
};

TEST_F(DocumentObserverTest, KeepsThePicturesOfTheTopAndSideViews) {
    EXPECT_EQ(observer_->TopPicture(), 134);
    EXPECT_EQ(observer_->SidePicture(), 135);
}

TEST_F(DocumentObserverTest, IsPickedWithinEightPixelsOnBothAxes) {
    observer_->SetPositionFixed(Units(10), Units(20), 0);
    const IntPoint scroll{-320, -240};
    const IntPoint at = observer_->PixelInView(view_, scroll);
    EXPECT_EQ(at, (IntPoint{330, 220}));
    struct Case {
        IntPoint offset;
        std::int32_t hit;
    };
    for (const Case& c : {Case{{8, 8}, 1}, Case{{-8, -8}, 1}, Case{{9, 0}, 0}, Case{{0, -9}, 0}}) {
        IntPoint point{at.h + c.offset.h, at.v + c.offset.v};
        EXPECT_EQ(observer_->HitTestInView(&point, view_, scroll), c.hit)
            << c.offset.h << "," << c.offset.v;
        if (c.hit) {
            EXPECT_EQ(point, at);
        }
    }
}

TEST_F(DocumentObserverTest, TheHeadingLineFollowsTheViewsAxis) {
    // In the Top view a heading word of 0 points 11 pixels straight up.
    EXPECT_EQ(ObserverHeadingOffset(3, 0, 0, 0), (IntPoint{0, -11}));
    // A quarter turn (64 steps) to the left.
    EXPECT_EQ(ObserverHeadingOffset(3, 0, 0, 64), (IntPoint{-11, 0}));
    // In Front a first word of 0, in Right a second word of 64, give the same line.
    EXPECT_EQ(ObserverHeadingOffset(2, 0, 0, 0), (IntPoint{0, -11}));
    EXPECT_EQ(ObserverHeadingOffset(1, 0, 64, 0), (IntPoint{0, -11}));
}

TEST_F(DocumentObserverTest, TurnsByRadiansAndMovesByOffsets) {
    observer_->TurnTo(0, 0, Units(3.14159265 / 2));
    EXPECT_NEAR(observer_->AnglesInRadians().z, Units(3.14159265 / 2), 300);
    observer_->SetPositionFixed(Units(4), Units(5), Units(6));
    EXPECT_EQ(observer_->MoveByOffset(Units(10), 0, Units(-2)), 0);
    FixedVector3 position;
    FixedVector3 angles;
    observer_->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(position, (FixedVector3{Units(14), Units(5), Units(4)}));
}

}  // namespace

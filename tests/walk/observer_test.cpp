// K_Observer: the 16.16 placement kept with the camera's, viewpoints and tours, the orbit step,
// and the 'KPRF' transfer.
#include "walk/observer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../model/model_test_support.h"
#include "core/array.h"
#include "core/stream.h"
#include "ui/alert_headless.h"
#include "walk/model_holder.h"

namespace {

std::int32_t gAlerts = 0;

class ObserverTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        observer_ = new K_Observer;
        observer_->Init(holder_);
        gAlerts = 0;
        gObserverServices.alert = [](std::int32_t) { ++gAlerts; };
    }
    void TearDown() override {
        gObserverServices = {};
        observer_->Dispose();
        SceneTest::TearDown();
    }
    void AddViewpoint(double x, double y, double yaw) {
        observer_->MoveToNoRecord({Units(x), Units(y), 0}, {0, 0, Units(yaw)});
        observer_->RecordViewpoint();
    }
    // The observer written into a memory stream, positioned for reading.
    K_Stream* Written(K_Observer* observer) {
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        EXPECT_EQ(observer->ReadWrite(stream), 0);
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        return stream;
    }
    K_Observer* observer_ = nullptr;
};

TEST_F(ObserverTest, PlacementsKeepTheFixedCopyInStep) {
    observer_->MoveTo({Units(10.5), Units(-3.4), Units(7)}, {Units(1.5), 0, Units(250.2)});
    FixedVector3 position;
    FixedVector3 angles;
    observer_->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(position, (FixedVector3{Units(11), Units(-3), Units(7)}));
    EXPECT_EQ(angles, (FixedVector3{Units(2), 0, Units(250)}));
    EXPECT_EQ(observer_->Position()[0], 11);
    observer_->MoveBy(100, 0, 0, 10, 0, 0);
    observer_->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(angles.z, Units(4));
    EXPECT_EQ(position.x, observer_->Position()[0] * kFixedOne);
    EXPECT_EQ(position.y, observer_->Position()[1] * kFixedOne);
    FixedVector3 previous;
    FixedVector3 previousAngles;
    observer_->PreviousPlacement(&previous, &previousAngles);
    EXPECT_EQ(previousAngles.z, Units(250));
    // Record mode appends a viewpoint per move.
    observer_->SetRecordMode(1, 1);
    observer_->MoveBy(10, 0, 0, 0, 0, 0);
    observer_->MoveBy(10, 0, 0, 0, 0, 0);
    EXPECT_EQ(observer_->ViewpointCount(), 2);
}

TEST_F(ObserverTest, GoToViewpointClampsAndBeeps) {
    EXPECT_EQ(observer_->GoToViewpoint(0), 1);  // no viewpoints
    EXPECT_EQ(gAlerts, 1);
    AddViewpoint(10, 20, 64);
    AddViewpoint(30, 40, 0);
    EXPECT_EQ(observer_->GoToViewpoint(-3), 1);
    EXPECT_EQ(gAlerts, 2);
    EXPECT_EQ(observer_->CurrentViewpointIndex(), 0);
    EXPECT_EQ(observer_->Position()[0], 10);
    EXPECT_EQ(observer_->Sines()[2], -32768);  // sin(-64 pi / 128), exactly
    EXPECT_EQ(observer_->GoToViewpoint(1), 0);
    EXPECT_EQ(gAlerts, 2);
    EXPECT_EQ(observer_->Position()[1], 40);

    K_Array* copies = NewArray(0, kPointerSize, 4);
    observer_->CopyViewpoints(copies, 5, -1);  // clamped to 1 .. 0: reversed
    ASSERT_EQ(copies->Count(), 2);
    FixedVector3 position;
    FixedVector3 angles;
    static_cast<K_Viewpoint*>(copies->PointerAt(0))->GetPlacement(&position, &angles);
    EXPECT_EQ(position.x, Units(30));
    for (std::int32_t i = 0; i < copies->Count(); ++i)
        static_cast<K_Viewpoint*>(copies->PointerAt(i))->Free();
    copies->Destroy();
}

std::int32_t gMoves = 0;

TEST_F(ObserverTest, ATourRunsUntilAPressWaits) {
    AddViewpoint(10, 0, 0);
    gMoves = 0;
    gObserverServices.moved = [](K_Object*) { ++gMoves; };
    // A key release waits for the first five steps and is taken; then a press stops the tour.
    gObserverServices.pressWaits = [] { return std::int32_t{1}; };
    gObserverServices.takeKeyRelease = [] { return gMoves < 5 ? std::int32_t{1} : 0; };
    EXPECT_EQ(observer_->CycleViewpoints(), 1);
    EXPECT_EQ(gMoves, 5);
    EXPECT_EQ(observer_->Position()[0], 10);
    // Without the input service: one pass over the two viewpoints, from the first.
    AddViewpoint(20, 0, 0);
    gObserverServices.pressWaits = nullptr;
    gMoves = 0;
    EXPECT_EQ(observer_->CycleViewpoints(), 1);
    EXPECT_EQ(gMoves, 2);
}

// A tour taken a step at a time shows each viewpoint after the current one, with its exact
// angles, and ends on the last without a beep; it never records, even in record mode.
TEST_F(ObserverTest, ATourStepsToTheNextViewpointUntilTheLast) {
    EXPECT_EQ(observer_->StepTour(), 0);  // nothing recorded
    AddViewpoint(10, 0, 0);
    AddViewpoint(20, 5, 64);
    AddViewpoint(30, 5, 32);
    ASSERT_EQ(observer_->GoToViewpoint(0), 0);
    observer_->SetRecordMode(1, 0);
    EXPECT_EQ(observer_->StepTour(), 1);
    EXPECT_EQ(observer_->CurrentViewpointIndex(), 1);
    EXPECT_EQ(observer_->Position()[0], 20);
    EXPECT_EQ(observer_->Sines()[2], -32768);  // sin(-64 pi / 128), exactly
    EXPECT_EQ(observer_->StepTour(), 1);
    EXPECT_EQ(observer_->Position()[0], 30);
    EXPECT_EQ(observer_->Angles()[2], 32);
    EXPECT_EQ(observer_->StepTour(), 0);
    EXPECT_EQ(observer_->Position()[0], 30);
    EXPECT_EQ(observer_->CurrentViewpointIndex(), 2);
    EXPECT_EQ(observer_->ViewpointCount(), 3);
    EXPECT_EQ(gAlerts, 0);
}

// A recording stops at the most viewpoints the document's count can hold, and says so once; the
// tour is saved and read back whole, and plays past the 32,768th step to its last viewpoint.
TEST_F(ObserverTest, ARecordingStopsWhereTheDocumentCanKeepItWhole) {
    ResetHeadlessAlerts();
    observer_->SetRecordMode(1, 1);
    for (std::int32_t i = 0; i < kMostViewpoints + 100; ++i)
        AddViewpoint(i % 1000, i / 1000, i % 256);
    EXPECT_EQ(observer_->ViewpointCount(), kMostViewpoints);
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);

    K_Stream* stream = Written(observer_);
    auto* copy = new K_Observer;
    copy->Init(holder_);
    ASSERT_EQ(copy->ReadWrite(stream), 0);
    stream->Destroy();
    ASSERT_EQ(copy->ViewpointCount(), kMostViewpoints);
    FixedVector3 position;
    FixedVector3 angles;
    copy->ViewpointAt(kMostViewpoints - 1)->GetPlacement(&position, &angles);
    const std::int32_t last = kMostViewpoints - 1;
    EXPECT_EQ(position.x, Units(last % 1000));
    EXPECT_EQ(position.y, Units(last / 1000));

    ASSERT_EQ(copy->GoToViewpoint(0), 0);
    std::int32_t steps = 0;
    while (copy->StepTour() == 1)
        ++steps;
    EXPECT_EQ(steps, kMostViewpoints - 1);
    EXPECT_EQ(copy->CurrentViewpointIndex(), last);
    EXPECT_EQ(copy->Position()[0], last % 1000);
    // A step of many viewpoints at once stops on the last.
    ASSERT_EQ(copy->GoToViewpoint(40000), 0);
    EXPECT_EQ(copy->StepTour(100000), 1);
    EXPECT_EQ(copy->CurrentViewpointIndex(), last);
    copy->Dispose();

    // A new recording starts empty and may say so again.
    observer_->SetRecordMode(1, 1);
    EXPECT_EQ(observer_->ViewpointCount(), 0);
    for (std::int32_t i = 0; i <= kMostViewpoints; ++i)
        AddViewpoint(0, 0, 0);
    EXPECT_EQ(HeadlessAlertTexts().size(), 2u);
}

TEST_F(ObserverTest, OrbitStepsWrapByTheRemainderOf255) {
    struct Case {
        std::int16_t yaw;
        std::int16_t after;
    };
    for (const Case c : {Case{250, 253}, Case{253, 1}, Case{0, 3}}) {
        observer_->SetAngles(0, 0, c.yaw);
        observer_->OrbitStep(5, 100.0, {0, 0, 0});
        EXPECT_EQ(observer_->Angles()[2], c.after) << c.yaw;
    }
    // At yaw 3 the eye stands 100 units from the centre, on the -y side turned by 3 steps.
    const double a = 3 * 2 * 3.14159265 / 256 + 6 * 3.14159265 / 4;
    EXPECT_EQ(observer_->Position()[0], static_cast<std::int32_t>(std::cos(a) * 100));
    EXPECT_EQ(observer_->Position()[1], static_cast<std::int32_t>(std::sin(a) * 100));
}

TEST_F(ObserverTest, TheChunkKeepsPlacementLensAndViewpoints) {
    AddViewpoint(10, 20, 37);
    AddViewpoint(-5, 7, 201);
    observer_->MoveTo({Units(1), Units(2), Units(3)}, {Units(4), Units(5), Units(6)});
    observer_->SetLens(20, 40);
    K_Stream* stream = Written(observer_);
    auto* copy = new K_Observer;
    copy->Init(holder_);
    ASSERT_EQ(copy->ReadWrite(stream), 0);
    stream->Destroy();
    EXPECT_EQ(copy->LensFocal(), 20);
    EXPECT_EQ(copy->LensFilm(), 40);
    EXPECT_EQ(copy->Position()[2], 3);
    EXPECT_EQ(copy->Angles()[2], 6);
    ASSERT_EQ(copy->ViewpointCount(), 2);
    const double yaws[2] = {37, 201};
    for (std::int32_t i = 0; i < 2; ++i) {
        FixedVector3 position;
        FixedVector3 angles;
        copy->ViewpointAt(i)->GetPlacement(&position, &angles);
        EXPECT_NEAR(FixedToDouble(angles.z), yaws[i], 0.01) << i;  // within the radian rounding
    }
    copy->Dispose();
}

TEST_F(ObserverTest, NewerOrDamagedChunksLeaveTheObserver) {
    AddViewpoint(10, 20, 37);
    K_Stream* stream = Written(observer_);
    std::int32_t length = 0;
    stream->GetLength(&length);

    auto* other = new K_Observer;
    other->Init(holder_);
    other->SetPosition(99, 98, 97);
    // Version 2.
    const std::uint8_t two[2] = {0, 2};
    stream->SetDirection(kStreamWriting);
    stream->ReadWriteBytesAt(const_cast<std::uint8_t*>(two), 2, 0);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    EXPECT_EQ(other->ReadWrite(stream), 0);
    EXPECT_EQ(other->Position()[0], 99);
    EXPECT_EQ(other->ViewpointCount(), 0);
    // Version 1 again, with viewpoint counts that disagree with the one viewpoint the data
    // holds: more than it holds, none (a count that wrapped), and one too many.
    const std::uint8_t one[2] = {0, 1};
    stream->SetDirection(kStreamWriting);
    stream->ReadWriteBytesAt(const_cast<std::uint8_t*>(one), 2, 0);
    for (const std::uint16_t count : {0x7FFF, 0x0000, 0x0002}) {
        SCOPED_TRACE(count);
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(count >> 8),
                                       static_cast<std::uint8_t>(count)};
        stream->SetDirection(kStreamWriting);
        stream->ReadWriteBytesAt(const_cast<std::uint8_t*>(bytes), 2, 2 + 24 + 4);
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        EXPECT_NE(other->ReadWrite(stream), 0);
        EXPECT_EQ(other->Position()[0], 99);
        EXPECT_EQ(other->ViewpointCount(), 0);
    }
    stream->Destroy();
    other->Dispose();
}

}  // namespace

namespace {

TEST_F(ObserverTest, AimingAtATargetTurnsTheEyeAndTheTargetLiesAhead) {
    struct Case {
        double dx, dy, dz;
        Fixed pitch, yaw;
    };
    for (const Case& c :
         {Case{0, 50, 0, 0, 0}, Case{-50, 0, 0, 0, Units(64)}, Case{0, -50, 0, 0, Units(128)},
          Case{50, 0, 0, 0, Units(192)}, Case{0, 50, 50, Units(32), 0},
          Case{30, 30, -42.43, Units(224), Units(224)}}) {
        SCOPED_TRACE(c.dx);
        observer_->SetAngles(0, 5, 7);
        observer_->SetPositionAndTarget(Units(10), Units(20), Units(5), Units(10 + c.dx),
                                        Units(20 + c.dy), Units(5 + c.dz));
        FixedVector3 position;
        FixedVector3 angles;
        observer_->GetPlacementRaw(&position, &angles);
        EXPECT_EQ(position, (FixedVector3{Units(10), Units(20), Units(5)}));
        EXPECT_EQ(angles, (FixedVector3{0, c.pitch, c.yaw}));
        // The target read back lies the same way: aiming at it changes nothing.
        FixedVector3 target;
        observer_->GetPositionAndTarget(&position, &target);
        EXPECT_GT((target.x - position.x) / 65536.0 * c.dx +
                      (target.y - position.y) / 65536.0 * c.dy +
                      (target.z - position.z) / 65536.0 * c.dz,
                  0);
        observer_->SetPositionAndTarget(position.x, position.y, position.z, target.x, target.y,
                                        target.z);
        FixedVector3 again;
        observer_->GetPlacementRaw(&position, &again);
        EXPECT_EQ(again, angles);
    }
    // A target at the eye leaves the angles alone.
    observer_->SetPositionAndTarget(Units(1), Units(2), Units(3), Units(1), Units(2), Units(3));
    FixedVector3 position;
    FixedVector3 angles;
    observer_->GetPlacementRaw(&position, &angles);
    EXPECT_EQ(angles, (FixedVector3{0, Units(224), Units(224)}));
    EXPECT_EQ(position.z, Units(3));
}

}  // namespace

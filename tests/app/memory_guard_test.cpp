// The low-memory guard: one warning per level and interval, none for 0 or levels above 2, and
// the handler that renews its reserve.
#include "app/memory_guard.h"

#include <gtest/gtest.h>

#include "core/memory_status.h"
#include "core/ticks_headless.h"
#include "ui/alert_headless.h"

namespace {

// Counts the texts recorded by the headless alerts while the test moves a headless clock by hand,
// so no real box or waiting is involved. Alerts and warning state outlive a single test, so the
// fixture clears them before and after each one, and drops the reserve and the level at the end.
class MemoryGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessAlerts();
        ResetLowMemoryWarnings();
        SetHeadlessTicks(1000 * 16);
    }
    void TearDown() override {
        ResetHeadlessAlerts();
        ResetLowMemoryWarnings();
        ReleaseMemoryReserve();
        SetLowMemoryLevel(0);
    }
};

}  // namespace

TEST_F(MemoryGuardTest, OneWarningPerLevel) {
    WarnLowMemory(0);
    WarnLowMemory(1);
    WarnLowMemory(1);
    WarnLowMemory(3);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], kLowMemoryWarning);
    // Level 2 warns although the clock has not moved since the warning for level 1.
    WarnLowMemory(2);
    ASSERT_EQ(HeadlessAlertTexts().size(), 2u);
    EXPECT_EQ(HeadlessAlertTexts()[1], kVeryLowMemoryWarning);
}

TEST_F(MemoryGuardTest, AWarningAgainOnlyAfterTheInterval) {
    WarnLowMemory(1);
    WarnLowMemory(0);
    AdvanceHeadlessTicks(kLowMemoryWarningInterval * 16);
    WarnLowMemory(1);  // exactly the interval: not yet
    WarnLowMemory(0);
    // One step of 16 ticks past the interval is enough. The two texts counted come from the first
    // call and the last.
    AdvanceHeadlessTicks(16);
    WarnLowMemory(1);
    EXPECT_EQ(HeadlessAlertTexts().size(), 2u);
}

TEST_F(MemoryGuardTest, TheHandlerRenewsItsReserveAndClearsTheLevel) {
    SetUpMemoryReserve(4096);
    SetLowMemoryLevel(1);
    SetLowMemoryCheck(1);
    HandleLowMemory();
    EXPECT_EQ(LowMemoryLevel(), 0);
    EXPECT_EQ(LowMemoryCheck(), 1);
    // With a reserve set up, the handler clears the level without showing an alert.
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    EXPECT_EQ(CheckLowMemory(), 0);
}

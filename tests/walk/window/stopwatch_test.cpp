// The stopwatch: its overhead, and no measure until both ticks are set.
#include "walk/window/stopwatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> gTicks;
std::size_t gNext = 0;

std::uint32_t ScriptedTicks() {
    return gNext < gTicks.size() ? gTicks[gNext++] : gTicks.back();
}

TEST(Stopwatch, MeasuresLessTheOverheadOfReadingTheClock) {
    gTicks = {100, 102, 200, 250};
    gNext = 0;
    Stopwatch watch(ScriptedTicks);
    EXPECT_EQ(watch.Elapsed(), 0);  // no ticks yet
    watch.Init();
    EXPECT_EQ(watch.Overhead(), 2);
    EXPECT_EQ(watch.Elapsed(), 0);  // 102 - 100 - 2
    watch.Start();
    watch.Stop();
    EXPECT_EQ(watch.Elapsed(), 48);
}

TEST(Stopwatch, ATickOfZeroMeansNoMeasure) {
    gTicks = {0, 0, 0, 500};
    gNext = 0;
    Stopwatch watch(ScriptedTicks);
    watch.Init();
    EXPECT_EQ(watch.Overhead(), 0);
    watch.Start();
    watch.Stop();
    EXPECT_EQ(watch.Elapsed(), 0);  // the start tick was 0
}

}  // namespace

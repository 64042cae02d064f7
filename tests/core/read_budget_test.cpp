#include "core/read_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/stream.h"

// Each share holds exactly its limit; the first count past it is refused and spends the whole
// budget, so that every other share is refused from then on.
TEST(ReadBudget, EachShareHoldsItsLimitAndTheFirstCountPastItSpendsTheBudget) {
    ReadLimits limits;
    limits.inflatedBytes = 100;
    limits.blockBytes = 10;
    limits.objects = 3;
    limits.costBytes = 1000;
    limits.partDepth = 2;
    const struct {
        const char* what;
        std::function<bool(ReadBudget&)> take;
        std::int32_t held;  // how many takes hold before one is refused
    } cases[] = {
        {"inflated bytes, 25 at a time", [](ReadBudget& b) { return b.TakeInflatedBytes(25); }, 4},
        {"block bytes, 5 at a time", [](ReadBudget& b) { return b.TakeBlockBytes(5); }, 2},
        {"objects", [](ReadBudget& b) { return b.TakeObject(); }, 3},
        {"cost, 300 bytes at a time", [](ReadBudget& b) { return b.TakeCost(300); }, 3},
        {"parts one inside another", [](ReadBudget& b) { return b.EnterPart(); }, 2},
        // A count near the largest number cannot wrap round to a small one.
        {"bytes by the largest count", [](ReadBudget& b) { return b.TakeInflatedBytes(INT64_MAX); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadBudget budget(limits);
        for (std::int32_t k = 0; k < c.held; ++k)
            EXPECT_TRUE(c.take(budget));
        EXPECT_FALSE(budget.IsSpent());
        EXPECT_FALSE(c.take(budget));
        EXPECT_TRUE(budget.IsSpent());
        EXPECT_FALSE(budget.TakeInflatedBytes(0));
        EXPECT_FALSE(budget.TakeObject());
    }
}

// Parts one after another each leave the depth they took; only nesting counts.
TEST(ReadBudget, PartsOneAfterAnotherDoNotNest) {
    ReadLimits limits;
    limits.partDepth = 1;
    ReadBudget budget(limits);
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(budget.EnterPart());
        budget.LeavePart();
    }
    EXPECT_TRUE(budget.EnterPart());
    EXPECT_FALSE(budget.EnterPart());
}

// A scope gives a stream its budget for the read and takes it away after; a read inside a read
// keeps the outer budget.
TEST(ReadBudget, AScopeGivesTheStreamItsBudgetOnlyForTheRead) {
    K_Stream* stream = NewMemoryStream(kStreamReading);
    ReadBudget outer{ReadLimits{}};
    ReadBudget inner{ReadLimits{}};
    {
        const ReadBudgetScope outerScope(stream, &outer);
        EXPECT_EQ(stream->Budget(), &outer);
        {
            const ReadBudgetScope innerScope(stream, &inner);
            EXPECT_EQ(innerScope.Budget(), &outer);
        }
        EXPECT_EQ(stream->Budget(), &outer);
    }
    EXPECT_EQ(stream->Budget(), nullptr);
    stream->Destroy();
}

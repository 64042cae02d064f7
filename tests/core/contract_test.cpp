// The contract assertion: checked in the native build, where a broken contract aborts naming
// itself; compiled out of the product, where its condition is not evaluated.
#include <gtest/gtest.h>

#include "core/contract.h"

TEST(ContractTest, BrokenContractAbortsWhereCheckedAndCostsNothingElsewhere) {
    std::int32_t evaluations = 0;
    MW_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, kContractsChecked ? 1 : 0);
    if constexpr (kContractsChecked) {
        EXPECT_DEATH(MW_ASSERT(evaluations == 2), "broken contract: evaluations == 2");
    }
}

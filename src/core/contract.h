// MW_ASSERT(condition): an invariant of the program's own code, one that a header states in
// words (the surface slot list is exactly as long as the polygon count; contacts are kept on both
// sides).  A broken one is the program's own mistake, never the user's: bad input gets a result
// code (core/result.h) and never reaches an assertion.
//
// Checked in the native build (MW_CHECK_CONTRACTS, set with the sanitizers), where a broken
// contract names its file, line and condition and aborts; compiled out of the product, where the
// condition is not evaluated at all (it is still compiled, so it cannot rot).
#pragma once

#if defined(MW_CHECK_CONTRACTS)

#include <cstdio>
#include <cstdlib>

inline constexpr bool kContractsChecked = true;

[[noreturn]] inline void ContractBroken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken contract: %s\n", file, line, condition);
    std::abort();
}

#define MW_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ContractBroken(#condition, __FILE__, __LINE__))

#else

inline constexpr bool kContractsChecked = false;

#define MW_ASSERT(condition) static_cast<void>(sizeof(!(condition)))

#endif

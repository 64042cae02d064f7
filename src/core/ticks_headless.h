// The headless tick count, which tests set and advance.  It starts at 0 and stands still.
#pragma once

#include <cstdint>

// The count becomes `milliseconds`.
void SetHeadlessTicks(std::uint32_t milliseconds);
// The count moves on by `milliseconds` (wrapping at 2^32).
void AdvanceHeadlessTicks(std::uint32_t milliseconds);

// The program's result codes: the small integers that routines return, 0 for success.  A
// routine stops at the first result that is not kResultOk and passes it up unchanged; commands
// turn it into an alert.  Families of their own keep their names beside these (K_Array's
// ArrayResult, the stream's StreamResult), with the same value where they mean the same.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultFailed = -1;
inline constexpr std::int32_t kResultCancelled = -2;  // the user cancelled
inline constexpr std::int32_t kResultNoMemory = -3;   // not enough memory
// An object could not be made (no memory for it): the value of K_Array's kArrayNoMemory.
inline constexpr std::int32_t kResultNoObject = -4;
// A read stopped at a bound of what one read may take (a share of ReadBudget: its memory, its
// objects, what its compressed parts inflate to ...): the file is past it, whatever memory the
// machine has.
inline constexpr std::int32_t kResultPastBound = -5;

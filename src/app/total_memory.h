// The machine's total memory, as the information bar's gauge divides by it.
#pragma once

#include <cstdint>

// Total physical memory plus the paging file's total size, in bytes, held at 2^31 - 1.
std::int32_t TotalMemory();

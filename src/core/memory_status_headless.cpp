// Memory figures without a system to ask: a machine of 1 GiB with half of it free and no paging
// file, unless a test scripts other figures (core/memory_status.h).
#include "core/memory_status.h"

bool PlatformMemoryFigures(MemoryFigures* out) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    *out = MemoryFigures{kGiB, kGiB / 2, 0, 0};
    return true;
}

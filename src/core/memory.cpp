#include "core/memory.h"

#include <cstdlib>

namespace {
std::int32_t gAllocationsBeforeFailure = -1;  // negative: never fail on purpose
}

void* AllocateZeroed(std::size_t bytes) {
    if (gAllocationsBeforeFailure == 0) return nullptr;
    if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void FreeBlock(void* block) {
    std::free(block);
}

void SetAllocationFailureAfter(std::int32_t successes) {
    gAllocationsBeforeFailure = successes;
}

/*
 * Supplies zero-filled blocks over the allocator, after AllocateZeroed and ResizeBlock have both
 * consulted one shared failure countdown that tests can set.
 */
#include "core/memory.h"

#include <cstring>

#include "core/allocator.h"

namespace {
std::int32_t gAllocationsBeforeFailure = -1;  // negative: never fail on purpose

// The failure hook's count: false when this allocation must fail.
bool AllocationAllowed() {
    if (gAllocationsBeforeFailure == 0) return false;
    if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
    return true;
}
}  // namespace

void* AllocateZeroed(std::size_t bytes) {
    if (!AllocationAllowed()) return nullptr;
    return AllocatorZeroed(bytes);
}

void* ResizeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    // Returns before the check below, so one call never spends the countdown twice.
    if (!block) return AllocateZeroed(newBytes);
    if (!AllocationAllowed()) return nullptr;
    auto* moved = static_cast<unsigned char*>(AllocatorResize(block, newBytes));
    // Growing 8 bytes to 20 clears bytes 8 to 19; shrinking clears nothing.
    if (moved && newBytes > oldBytes) std::memset(moved + oldBytes, 0, newBytes - oldBytes);
    return moved;
}

void FreeBlock(void* block) {
    AllocatorFree(block);
}

void SetAllocationFailureAfter(std::int32_t successes) {
    gAllocationsBeforeFailure = successes;
}

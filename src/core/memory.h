// Zero-filled memory blocks: the allocation under every object and every array's storage.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns a block of `bytes` zero bytes (at least one byte is allocated), or null when memory is
// exhausted.  The caller owns the block and frees it with FreeBlock.
void* AllocateZeroed(std::size_t bytes);

// Frees a block from AllocateZeroed; null is ignored.
void FreeBlock(void* block);

// Test hook: after `successes` further successful allocations, every allocation fails until the
// hook is cleared with a negative count.  Lets tests reach the out-of-memory paths.
void SetAllocationFailureAfter(std::int32_t successes);

// Zero-filled memory blocks: the allocation under every object and every array's storage.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns a block of `bytes` zero bytes (at least one byte is allocated), or null when memory is
// exhausted.  The caller owns the block and frees it with FreeBlock.
void* AllocateZeroed(std::size_t bytes);

// Moves `block` (from AllocateZeroed or ResizeBlock, holding `oldBytes`) into a block of
// `newBytes` (at least one byte): the first min(oldBytes, newBytes) bytes are kept, the rest is
// zero (`oldBytes` may be less than the block holds: only that much is kept).  Null `block`
// allocates.  Returns the new block, or null when memory is exhausted, and then `block` is
// unchanged and still the caller's.
void* ResizeBlock(void* block, std::size_t oldBytes, std::size_t newBytes);

// Frees a block from AllocateZeroed or ResizeBlock; null is ignored.
void FreeBlock(void* block);

// Test hook: after `successes` further successful allocations, every allocation fails until the
// hook is cleared with a negative count.  Lets tests reach the out-of-memory paths.
void SetAllocationFailureAfter(std::int32_t successes);

// The name of the allocator under these routines and the global operator new and delete:
// "mimalloc" in the Windows builds, "system" in the native one.
const char* AllocatorName();

// The allocator under the program's memory routines (core/memory.h).  Two implementations, one
// linked into each build: allocator_mimalloc.cpp for Windows, whose C runtime heap is slow with
// many small blocks (it also replaces the global operator new and delete there), and
// allocator_system.cpp for the native build, where the sanitizers watch the C library's heap.
// Blocks from one are never given to the other, nor to the C library's free.  Each also
// defines AllocatorName (core/memory.h).
#pragma once

#include <cstddef>

// A block of `bytes` (at least 1) zero bytes, or null.
void* AllocatorZeroed(std::size_t bytes);

// The block moved to `bytes` (at least 1) with its contents kept up to the smaller size and the
// grown part undefined, or null with `block` unchanged.
void* AllocatorResize(void* block, std::size_t bytes);

// Releases a block of this allocator; null is ignored.
void AllocatorFree(void* block);

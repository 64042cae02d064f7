// The allocator under the program's memory routines (core/memory.h) and the global operator new
// and delete.  allocator.cpp, in every build, defines both over a heap of one of two
// implementations, whose calls it includes: heap_mimalloc.h for Windows, whose C runtime heap is
// slow with many small blocks, and heap_system.h for the native build, where the sanitizers
// watch the C library's heap.  allocator.cpp counts every block against the read meters running
// on the thread (core/read_meter.h).  Blocks from one heap are never given to the other, nor to
// the C library's free where the heap is mimalloc.  AllocatorName (core/memory.h) names the
// heap.
#pragma once

#include <cstddef>

// A block of `bytes` (at least 1) zero bytes, or null.
void* AllocatorZeroed(std::size_t bytes);

// The block moved to `bytes` (at least 1) with its contents kept up to the smaller size and the
// grown part undefined, or null with `block` unchanged.
void* AllocatorResize(void* block, std::size_t bytes);

// Releases a block of this allocator; null is ignored.
void AllocatorFree(void* block);

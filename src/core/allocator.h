// The allocator under the program's memory routines (core/memory.h) and the global operator new
// and delete.  allocator.cpp, in every build, defines both over a heap of one of two
// implementations: heap_mimalloc.cpp for Windows, whose C runtime heap is slow with many small
// blocks, and heap_system.cpp for the native build, where the sanitizers watch the C library's
// heap.  allocator.cpp counts every block against the read meters running on the thread
// (core/read_meter.h).  Blocks from one heap are never given to the other, nor to the C
// library's free where the heap is mimalloc.  Each heap also defines AllocatorName
// (core/memory.h).
#pragma once

#include <cstddef>

// A block of `bytes` (at least 1) zero bytes, or null.
void* AllocatorZeroed(std::size_t bytes);

// The block moved to `bytes` (at least 1) with its contents kept up to the smaller size and the
// grown part undefined, or null with `block` unchanged.
void* AllocatorResize(void* block, std::size_t bytes);

// Releases a block of this allocator; null is ignored.
void AllocatorFree(void* block);

// The heap's own calls, for allocator.cpp: as above, unmetered, and operator new's block of
// `bytes` at `alignment` (0: the heap's own), and the size a block really holds.
void* HeapZeroed(std::size_t bytes);
void* HeapResize(void* block, std::size_t bytes);
void* HeapTake(std::size_t bytes, std::size_t alignment);
void HeapFree(void* block);
std::size_t HeapBlockSize(void* block);

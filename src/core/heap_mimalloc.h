// The Windows builds' heap: mimalloc, for the program's memory routines and for every form of
// the global operator new and delete (allocator.cpp), so that objects, containers and the
// compilers' records all come from one fast heap.  Blocks that zlib, libpng and libjpeg allocate
// stay in the C runtime's heap.  Included by allocator.cpp alone, so that a block costs no call
// beyond mimalloc's own.
#pragma once

#include <mimalloc.h>

#include <cstddef>

inline constexpr char kHeapName[] = "mimalloc";

inline void* HeapZeroed(std::size_t bytes) {
    return mi_zalloc(bytes);
}

inline void* HeapResize(void* block, std::size_t bytes) {
    return mi_realloc(block, bytes);
}

// mimalloc's own mi_new aborts instead of throwing when built as C: allocator.cpp keeps the C++
// rule.
inline void* HeapTake(std::size_t bytes, std::size_t alignment) {
    return alignment ? mi_malloc_aligned(bytes, alignment) : mi_malloc(bytes);
}

// mimalloc frees aligned blocks with its plain free, whatever their size or alignment.
inline void HeapFree(void* block) {
    mi_free(block);
}

inline std::size_t HeapBlockSize(void* block) {
    return mi_usable_size(block);
}

// The native build's heap: the C library's, which AddressSanitizer watches.  Included by
// allocator.cpp alone, so that a block costs no call beyond the C library's own.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/sanitizer.h"

inline constexpr char kHeapName[] = "system";

inline void* HeapZeroed(std::size_t bytes) {
    return std::calloc(bytes, 1);
}

inline void* HeapResize(void* block, std::size_t bytes) {
    return std::realloc(block, bytes);
}

inline void* HeapTake(std::size_t bytes, std::size_t alignment) {
    if (!alignment) return std::malloc(bytes);
    void* block = nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    return posix_memalign(&block, alignment, bytes) == 0 ? block : nullptr;
}

inline void HeapFree(void* block) {
    std::free(block);
}

// What the block takes of the heap.  The GNU C library keeps it in the word before the block
// (the low three bits are flags), where reading it costs two instructions instead of a call; a
// sanitizer's heap keeps its own records, which only malloc_usable_size reads.
inline std::size_t HeapBlockSize(void* block) {
#if defined(__GLIBC__) && !defined(MW_SANITIZER_HEAP)
    const auto word = reinterpret_cast<std::uintptr_t>(block) - sizeof(std::size_t);
    return *reinterpret_cast<const std::size_t*>(word) & ~std::size_t{7};
#else
    return malloc_usable_size(block) + sizeof(std::size_t);
#endif
}

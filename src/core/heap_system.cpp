// The native build's heap: the C library's, which AddressSanitizer watches.
#include <malloc.h>

#include <cstdlib>

#include "core/allocator.h"
#include "core/memory.h"

void* HeapZeroed(std::size_t bytes) {
    return std::calloc(bytes, 1);
}

void* HeapResize(void* block, std::size_t bytes) {
    return std::realloc(block, bytes);
}

void* HeapTake(std::size_t bytes, std::size_t alignment) {
    if (!alignment) return std::malloc(bytes);
    void* block = nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    return posix_memalign(&block, alignment, bytes) == 0 ? block : nullptr;
}

void HeapFree(void* block) {
    std::free(block);
}

// What the block takes of the heap: what it may hold and the size word in front of it.
std::size_t HeapBlockSize(void* block) {
    return malloc_usable_size(block) + sizeof(std::size_t);
}

const char* AllocatorName() {
    return "system";
}

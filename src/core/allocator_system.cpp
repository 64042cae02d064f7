// The native build's allocator: the C library's heap, which AddressSanitizer watches.
#include <cstdlib>

#include "core/allocator.h"
#include "core/memory.h"

void* AllocatorZeroed(std::size_t bytes) {
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void* AllocatorResize(void* block, std::size_t bytes) {
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void AllocatorFree(void* block) {
    std::free(block);
}

const char* AllocatorName() {
    return "system";
}

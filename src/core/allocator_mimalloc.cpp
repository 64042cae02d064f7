// The Windows builds' allocator: mimalloc, for the program's memory routines and for every form of
// the global operator new and delete, so that objects, containers and the compilers' records all
// come from one fast heap.  Every form is defined here: a form left to the C++ library would take
// its block from the C runtime's heap and could meet a delete from this one.  Blocks that zlib,
// libpng and libjpeg allocate stay in the C runtime's heap.
#include <mimalloc.h>

#include <cstddef>
#include <new>

#include "core/allocator.h"
#include "core/memory.h"

void* AllocatorZeroed(std::size_t bytes) {
    return mi_zalloc(bytes == 0 ? 1 : bytes);
}

void* AllocatorResize(void* block, std::size_t bytes) {
    return mi_realloc(block, bytes == 0 ? 1 : bytes);
}

void AllocatorFree(void* block) {
    mi_free(block);
}

const char* AllocatorName() {
    return "mimalloc";
}

namespace {

// The C++ rule for a failed allocation: ask the new-handler until it gives up, then throw.
// (mimalloc's own mi_new aborts instead of throwing when built as C.)
void* AllocateOrThrow(std::size_t bytes, std::size_t alignment) {
    if (bytes == 0) bytes = 1;
    for (;;) {
        void* block = alignment ? mi_malloc_aligned(bytes, alignment) : mi_malloc(bytes);
        if (block) return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept {
    try {
        return AllocateOrThrow(bytes, alignment);
    } catch (...) {
        return nullptr;
    }
}

std::size_t Alignment(std::align_val_t alignment) {
    return static_cast<std::size_t>(alignment);
}

}  // namespace

void* operator new(std::size_t bytes) {
    return AllocateOrThrow(bytes, 0);
}
void* operator new[](std::size_t bytes) {
    return AllocateOrThrow(bytes, 0);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, 0);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, 0);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, Alignment(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, Alignment(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, Alignment(alignment));
}

// mimalloc frees aligned blocks with its plain free, whatever their size or alignment.
void operator delete(void* block) noexcept {
    mi_free(block);
}
void operator delete[](void* block) noexcept {
    mi_free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    mi_free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    mi_free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    mi_free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    mi_free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    mi_free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    mi_free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    mi_free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    mi_free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    mi_free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    mi_free(block);
}

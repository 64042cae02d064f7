/*
 * Gives objects zero-filled storage from the block routines and a ReadWrite that transfers
 * nothing.
 */
#include "core/object.h"

#include "core/memory.h"

std::int32_t K_Object::ReadWrite(K_Stream*) {
    return 0;
}

void* K_Object::operator new(std::size_t size) {
    void* block = AllocateZeroed(size);
    // A throwing operator new must not return null.
    if (!block) throw std::bad_alloc();
    return block;
}

void* K_Object::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateZeroed(size);
}

void K_Object::operator delete(void* block) noexcept {
    FreeBlock(block);
}

/*
 * Keeps byte blocks in arrays of one-byte items and takes flat heap copies of them for undo.
 * SetByteBlock makes the array on first use, CopyByteBlock reads it out and FreeByteBlock clears
 * the caller's pointer. A SavedBytes copy has its own allocation, so later changes to the block do
 * not reach it.
 */
#include "model/byte_block.h"

#include <cstring>

#include "core/memory.h"

std::int32_t SetByteBlock(K_Array*& block, const void* bytes, std::int32_t length) {
    if (length < 0) return kArrayBadIndex;
    if (!block) block = NewArray(0, 1, 16);
    if (!block) return kArrayNoMemory;
    const std::int32_t result = block->SetCount(length);
    // A block created above stays in the caller's pointer even when this fails.
    if (result != kArrayOk) return result;
    if (length > 0) std::memcpy(block->Data(), bytes, static_cast<std::size_t>(length));
    return kArrayOk;
}

std::int32_t CopyByteBlock(const K_Array* block, void* buffer, std::int32_t capacity) {
    if (!block || capacity < block->Count()) return -1;
    if (block->Count() > 0) std::memcpy(buffer, block->Data(), block->Count());
    return block->Count();
}

void FreeByteBlock(K_Array*& block) {
    if (block) block->Destroy();
    block = nullptr;
}

SavedBytes SavedBytes::CopyOf(const void* source, std::int32_t n) {
    SavedBytes saved;
    if (!source || n <= 0) return saved;
    saved.bytes = AllocateZeroed(static_cast<std::size_t>(n));
    // The count is still 0 here, so a failed allocation never claims bytes it lacks.
    if (!saved.bytes) return saved;
    std::memcpy(saved.bytes, source, static_cast<std::size_t>(n));
    saved.count = n;
    return saved;
}

SavedBytes SavedBytes::CopyOf(const K_Array* block) {
    return block && block->Count() > 0 ? CopyOf(block->Data(), block->Count()) : SavedBytes{};
}

void SavedBytes::Free() {
    FreeBlock(bytes);
    bytes = nullptr;
    count = 0;
}

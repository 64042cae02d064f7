#include "model/byte_block.h"

#include <cstring>

std::int32_t SetByteBlock(K_Array*& block, const void* bytes, std::int32_t length) {
    if (length < 0) return kArrayBadIndex;
    if (!block) block = NewArray(0, 1, 16);
    if (!block) return kArrayNoMemory;
    const std::int32_t result = block->SetCount(length);
    if (result != kArrayOk) return result;
    if (length > 0) std::memcpy(block->Data(), bytes, static_cast<std::size_t>(length));
    return kArrayOk;
}

std::int32_t CopyByteBlock(const K_Array* block, void* buffer, std::int32_t capacity) {
    if (!block || capacity < block->Count()) return -1;
    if (block->Count() > 0) std::memcpy(buffer, block->Data(), block->Count());
    return block->Count();
}

// Byte blocks: the name and data blocks that model objects and surface features keep, K_Arrays
// of single bytes (growth 16) with no terminator.
#pragma once

#include <cstdint>

#include "core/array.h"

// Replaces the block's bytes by `length` bytes, creating the block on first use.  0; -2 for a
// negative length; -4 without memory.
std::int32_t SetByteBlock(K_Array*& block, const void* bytes, std::int32_t length);
// Copies the block into `buffer` of `capacity` bytes: its count, or -1 without a block or when
// it does not fit.
std::int32_t CopyByteBlock(const K_Array* block, void* buffer, std::int32_t capacity);
// Destroys the block; the owner then has none (an empty block would still be written).
void FreeByteBlock(K_Array*& block);

// The bytes of a block as an undo record keeps them: a zero-filled heap copy, or none for an
// absent or empty block.  Plain data: the owner frees it with Free.
struct SavedBytes {
    void* bytes = nullptr;
    std::int32_t count = 0;

    // A copy of `n` bytes (none for null or n <= 0, or without memory).
    static SavedBytes CopyOf(const void* source, std::int32_t n);
    static SavedBytes CopyOf(const K_Array* block);
    void Free();
};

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

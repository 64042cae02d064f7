// The value encodings of the settings' chunks (big-endian): 1-, 2- and 4-byte words, doubles,
// vectors of three Fixed values, colours as 0x00RRGGBB, names (a length byte of at most 255,
// the characters, a pad byte when the length is even), and short rectangles and points (the low
// 16 bits of each 32-bit field, read back sign-extended).  Each returns 0 or the stream's result.
#pragma once

#include <cstdint>

#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Stream;

std::int32_t TransferU8(K_Stream* stream, std::uint8_t* value);
std::int32_t TransferU16(K_Stream* stream, std::uint16_t* value);
std::int32_t TransferU32(K_Stream* stream, std::uint32_t* value);
std::int32_t TransferF64(K_Stream* stream, double* value);
std::int32_t TransferVector(K_Stream* stream, FixedVector3* vector);
std::int32_t TransferColour(K_Stream* stream, RgbColor* colour);
std::int32_t TransferShortRect(K_Stream* stream, IntRect* rect);
std::int32_t TransferShortPoint(K_Stream* stream, std::int32_t* h, std::int32_t* v);
// A name kept in a block from K_SettingsSection::CopyName; reading replaces the block.
std::int32_t TransferName(K_Stream* stream, char** place);

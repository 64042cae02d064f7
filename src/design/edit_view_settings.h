// What an editing view keeps in its document: its view flags (one byte) and its grid colour (the
// red, green and blue channels as big-endian 16-bit values), seven bytes.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_Stream;

// Reads or writes, by the stream's direction, the view flags and the grid colour; the stream's
// result code (0 when both went through).
std::int32_t ReadWriteViewSettings(K_Stream* stream, std::uint8_t* viewFlags, RgbColor* gridColour);

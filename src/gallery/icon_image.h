// The pictures of library items: 50 by 50 icons (8 bits) and masks (1 bit), kept in an
// off-screen of their own or in a cell of an icon strip, and their image records ('BMAP'
// contents) in a chunk stream.  Portable: where no display makes device-independent bitmaps
// (the native build), pictures live in memory off-screens.
//
// Image record: width, rows, depth and storage kind (16-bit), row bytes and image bytes (32-bit),
// then a 'CMAP' chunk of 1 << depth colours 0x00RRGGBB (left out when the reader is handed the
// colours) and a 'DATA' chunk of the rows, the top row first, each row `row bytes` long; 1-bit
// rows are packed with the leftmost pixel in the high bit.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_Array;
class K_Offscreen;
class K_Stream;

inline constexpr std::int32_t kIconSize = 50;
inline constexpr std::int32_t kIconDepth = 8;
inline constexpr std::int32_t kMaskDepth = 1;

// The answer of ReadIconImage for a record that is no picture of the band: the stream stays
// readable and the caller goes on without the picture.
inline constexpr std::int32_t kIconImageRefused = 1;

// Enters the next chunk of the current one (ReadChunkTag) and puts its tag into *tag: true when
// a chunk was entered, also one whose tag is four zero bytes, which ReadChunkTag cannot tell
// from the end; the caller ends it.  False at the end or on a damaged stream.
bool EnterChunk(K_Stream* stream, std::uint32_t* tag);

// A white off-screen of the rectangle's size at `depth` bits: a device-independent bitmap where
// the display makes one (depth -1: the screen's), else a memory off-screen (8 bits for -1).  Null
// when neither can be made.  The caller disposes it.
K_Offscreen* MakeIconBitmap(const IntRect& rect, std::int32_t depth);

// Writes the band `band` of `image` as an image record of `depth` bits (raw rows).  The colour
// map is written unless `colours` is given.  0 or the stream's result.
std::int32_t WriteIconImage(K_Stream* stream, K_Offscreen* image, const IntRect& band,
                            std::int32_t depth, const K_Array* colours);

// Reads an image record into the band `band` of `image`.  The record must be a picture of the
// band: its width and rows the band's, its depth `depth`, raw rows, row bytes that hold a row,
// image bytes of exactly rows x row bytes, and a 'DATA' chunk that holds them; otherwise
// kIconImageRefused and the band is left as it was.  `colours` (RgbColor entries, or null)
// stands in for a record without its own 'CMAP'; a pixel without a colour reads black.
// 0, kIconImageRefused, or a failing read's result.
std::int32_t ReadIconImage(K_Stream* stream, K_Offscreen* image, const IntRect& band,
                           std::int32_t depth, const K_Array* colours);

// The off-screen image record inside a 'TXPD' chunk: width, row count, depth and storage kind
// (16-bit each), row bytes and image bytes (32-bit), a 'CMAP' chunk of 1 << depth colours
// (0x00RRGGBB) and a 'DATA' chunk of the rows.
//
// A stand-in: the drawing layer's off-screen transfer will read and write this record (and the
// compressed storage kind 2); until it does, this writes raw rows (kind 0) of 8-bit memory
// off-screens and reads them back, refusing every other kind.
#pragma once

#include <cstdint>

class K_Offscreen;
class K_Stream;

// Writes the picture's record (the current chunk's data).  0 or the stream's failure.
std::int32_t WritePictureRecord(K_Stream* stream, K_Offscreen* picture, std::int32_t storageKind);
// Reads a record into a new 8-bit memory off-screen (each colour its nearest cube entry); the
// caller disposes it.  0; -1 for a record it cannot take; -108 without memory.
std::int32_t ReadPictureRecord(K_Stream* stream, K_Offscreen** picture);

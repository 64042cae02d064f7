// The tumble view's clipboard form of one slice: the 4-byte marker 'SLIC', then the chunks
// 'VERS' (the format version word), 'UNIT' (the edited object's units, one 8-byte double),
// 'SLIC' (the slice's plane, 16 bytes) and 'ESLC' (its 40-byte edit state).  A paste into an
// object of other units scales the slice's points and distance by clipboard units / object
// units.  Portable.
#pragma once

#include <cstdint>

#include "model/chunk_tags.h"

class K_ModelObject;
class K_Slice;
class K_Stream;

inline constexpr std::uint32_t kSliceClipboardMarker = FourCC("SLIC");

// Empties the stream and writes the marker, then the slice's chunks; without a slice the marker
// alone.  0, or the first failing transfer's result (the stream is then emptied).
std::int32_t CopySliceToClipboard(K_Stream* stream, K_Slice* slice, const K_ModelObject* object);
// The chunks alone, at the stream's position; nothing and 0 without a slice.
std::int32_t WriteSliceChunks(K_Stream* stream, K_Slice* slice, const K_ModelObject* object);

// 1 when the stream's first four bytes are the marker; its position and direction stay.
std::int32_t ClipboardHoldsSlice(K_Stream* stream);

// Reads the clipboard from its start: every slice read is added to the object (rebuilt), the
// last one handed back in *lastRead (null when none).  0; -1 when the marker is missing or a
// chunk is damaged (a slice whose plane could not be read is not added).
std::int32_t PasteSliceFromClipboard(K_Stream* stream, K_ModelObject* object, K_Slice** lastRead);

// The composite records that the persistent formats store besides the plain value kinds:
// points, rectangles, 16-bit RGB colours, packed colours and short texts padded to an even size.
#pragma once

#include <cstdint>

class K_Stream;

enum ToolboxRecordKind : std::int32_t {
    kRecordLong = 101,       // one 32-bit value, or a point (h, v): 4 bytes
    kRecordLowWords2 = 102,  // two 32-bit fields, low 16 bits each: 4 bytes
    kRecordLowWords4 = 103,  // four 32-bit fields, low 16 bits each: 8 bytes
    kRecordRgb = 104,        // three 16-bit channels: 6 bytes
    kRecordWords3 = 105,     // three 16-bit values: 6 bytes
    kRecordLongs2 = 106,     // two 4-byte items, each as kind 101: 8 bytes
    kRecordVector = 107,     // three 4-byte items: 12 bytes (108 and 109 the same)
    kRecordVector2 = 108,
    kRecordVector3 = 109,
    kRecordPackedRgb = 110,   // RGB as 0x00RRGGBB from the channels' high bytes: 4 bytes
    kRecordPackedRgbQ = 111,  // four channels as 0xQQRRGGBB: 4 bytes
    kRecordCText = 112,       // zero-terminated text: length byte, characters, pad when even
    kRecordPascalText = 113,  // length-prefixed text, stored as kind 112
};

// Reads or writes one record of `kind` in the stream's direction.  Text records (112, 113) need
// a 256-byte record.  Returns the first non-zero transfer result, 0, or -1111 for another kind.
std::int32_t ReadWriteToolboxRecord(K_Stream* stream, void* record, std::int32_t kind);

/*
 * Converts composite records between their memory layout and the stream's big-endian form, using
 * one routine for both directions. ReadWriteToolboxRecord picks the layout by kind and builds it
 * from word, packed-colour and text helpers, which pass their data to the stream's typed and raw
 * transfers. A non-zero result ends the record at once, with earlier fields already transferred.
 */
#include "core/toolbox_records.h"

#include <cstring>

#include "core/stream.h"

namespace {

// Transfers the 16-bit word lying `offset` bytes into the record.
std::int32_t ReadWriteWordAt(K_Stream* stream, std::uint8_t* record, std::int32_t offset) {
    std::uint16_t word;
    // Copied with memcpy because the record need not be aligned. Loading the old word before a
    // read also means a read that delivers nothing puts it back unchanged.
    std::memcpy(&word, record + offset, 2);
    const std::int32_t result = stream->ReadWriteValue(&word, kValueBig16);
    if (!stream->IsWriting()) std::memcpy(record + offset, &word, 2);
    return result;
}

// Transfers the low 16 bits of the 32-bit field at `offset`; reading keeps its high bits.
std::int32_t ReadWriteLowWord(K_Stream* stream, std::uint8_t* record, std::int32_t offset) {
    std::uint32_t field;
    std::memcpy(&field, record + offset, 4);
    std::uint16_t low = static_cast<std::uint16_t>(field & 0xFFFF);
    const std::int32_t result = stream->ReadWriteValue(&low, kValueBig16);
    if (!stream->IsWriting()) {
        // The sign is not extended: reading 0xFFFF into 0x00010005 gives 0x0001FFFF, and into 0
        // gives 65535. The caller must therefore set the high half beforehand.
        field = (field & 0xFFFF0000u) | low;
        std::memcpy(record + offset, &field, 4);
    }
    return result;
}

std::int32_t ReadWritePacked(K_Stream* stream, std::uint8_t* record, bool fourChannels) {
    std::uint16_t channels[4] = {};
    // A three-channel record may be only 6 bytes long, so the fourth channel is touched only when
    // asked for.
    std::memcpy(channels, record, fourChannels ? 8 : 6);
    std::uint32_t value = 0;
    if (stream->IsWriting()) {
        // Only high bytes are kept: 0x1234, 0xABCD, 0xFF00 pack to 0x0012ABFF and read back as
        // 0x1200, 0xAB00, 0xFF00.
        value = (static_cast<std::uint32_t>(channels[0] >> 8) << 16) |
                (static_cast<std::uint32_t>(channels[1] >> 8) << 8) | (channels[2] >> 8);
        if (fourChannels) value |= static_cast<std::uint32_t>(channels[3] >> 8) << 24;
    }
    const std::int32_t result = stream->ReadWriteValue(&value, kValueBig32);
    // Runs after a failed read as well, with zero channels if no byte arrived, so check the result
    // before using the colour.
    if (!stream->IsWriting()) {
        channels[0] = static_cast<std::uint16_t>(((value >> 16) & 0xFF) << 8);
        channels[1] = static_cast<std::uint16_t>(((value >> 8) & 0xFF) << 8);
        channels[2] = static_cast<std::uint16_t>((value & 0xFF) << 8);
        channels[3] = static_cast<std::uint16_t>(((value >> 24) & 0xFF) << 8);
        std::memcpy(record, channels, fourChannels ? 8 : 6);
    }
    return result;
}

// Length byte, characters, and a zero pad byte when the length is even.  `characters` points
// at the text; for a zero-terminated record the text is terminated after reading.
std::int32_t ReadWritePaddedText(K_Stream* stream, std::uint8_t* lengthByte,
                                 std::uint8_t* characters, bool terminate) {
    std::int32_t result = stream->ReadWriteValue(lengthByte, kValueByte);
    if (result != 0) return result;
    const std::int32_t length = *lengthByte;
    result = stream->ReadWriteBytes(characters, length);
    if (result != 0) return result;
    // The terminator needs one byte beyond the text, up to 256 bytes for 255 characters.
    if (terminate && !stream->IsWriting()) characters[length] = 0;
    // The length byte counts towards the even size: 3 characters take 4 bytes without a pad, 4
    // characters take 6 with one.
    if ((length & 1) == 0) {
        std::uint8_t pad = 0;
        result = stream->ReadWriteValue(&pad, kValueByte);
    }
    return result;
}

std::int32_t ReadWriteCText(K_Stream* stream, std::uint8_t* record) {
    // The text moves one byte down on disk; a copy keeps the caller's record unchanged.
    std::uint8_t text[257] = {};
    std::uint8_t length = 0;
    if (stream->IsWriting()) {
        // Stops at 255 so the size fits the length byte; longer text is cut.
        const std::size_t size = strnlen(reinterpret_cast<const char*>(record), 255);
        length = static_cast<std::uint8_t>(size);
        std::memcpy(text, record, size);
    }
    const std::int32_t result = ReadWritePaddedText(stream, &length, text, true);
    // The buffer starts zero-filled, so the copied text ends in a zero even after a failed read.
    if (!stream->IsWriting()) std::memcpy(record, text, static_cast<std::size_t>(length) + 1);
    return result;
}

}  // namespace

std::int32_t ReadWriteToolboxRecord(K_Stream* stream, void* record, std::int32_t kind) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    std::int32_t result = 0;
    switch (kind) {
        case kRecordLong:
            // The word at offset 2 goes first. On a little-endian machine 0x01020304 is thus
            // stored as 01 02 03 04, and a point with h first in memory is stored v first.
            result = ReadWriteWordAt(stream, bytes, 2);
            return result != 0 ? result : ReadWriteWordAt(stream, bytes, 0);
        case kRecordLowWords2:
        case kRecordLowWords4:
            for (std::int32_t field = 0; field < (kind == kRecordLowWords2 ? 2 : 4); ++field) {
                // Fields lie 4 bytes apart in memory but take 2 in the stream, so four fields
                // shrink from 16 bytes to 8.
                result = ReadWriteLowWord(stream, bytes, field * 4);
                if (result != 0) return result;
            }
            return 0;
        case kRecordRgb:
        case kRecordWords3:
            for (std::int32_t word = 0; word < 3; ++word) {
                // Words go in memory order here, unlike the swapped halves of kRecordLong.
                result = ReadWriteWordAt(stream, bytes, word * 2);
                if (result != 0) return result;
            }
            return 0;
        case kRecordLongs2:
        case kRecordVector:
        case kRecordVector2:
        case kRecordVector3:
            for (std::int32_t item = 0; item < (kind == kRecordLongs2 ? 2 : 3); ++item) {
                result = ReadWriteToolboxRecord(stream, bytes + item * 4, kRecordLong);
                if (result != 0) return result;
            }
            return 0;
        case kRecordPackedRgb:
            return ReadWritePacked(stream, bytes, false);
        case kRecordPackedRgbQ:
            return ReadWritePacked(stream, bytes, true);
        case kRecordCText:
            return ReadWriteCText(stream, bytes);
        case kRecordPascalText:
            // The record already starts with its length byte, so the text is transferred in place
            // and gets no terminator.
            return ReadWritePaddedText(stream, bytes, bytes + 1, false);
        default:
            return kStreamBadKind;
    }
}

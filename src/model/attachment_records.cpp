/*
 * Converts three kinds of attachment value between structures in memory and stored bytes: the
 * fixed-size Quake record, the variable list of kept keys, and the sound settings followed by a
 * path. The 32-bit numbers are all stored low byte first and assembled byte by byte, so neither
 * the machine's byte order nor the alignment of the buffer matters. The decoders for kept keys and
 * sounds check the size they are given and return 0 for a value that does not fit; the Quake
 * record decoder relies on its caller for that.
 */
#include "model/attachment_records.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr std::int32_t kQuakeIntegerCount = 25;
constexpr std::int32_t kQuakeTextCount = 8;
// 25 integers of 4 bytes put the first text at byte 100.
constexpr std::int32_t kQuakeTextsOffset = kQuakeIntegerCount * 4;
static_assert(kQuakeTextsOffset + kQuakeTextCount * kQuakeTextSize == kQuakeRecordSize);

// Shifts an unsigned copy, so negative numbers have a defined pattern: -2 is stored as FE FF FF
// FF.
void PutLittle32(std::uint8_t* bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::int32_t k = 0; k < 4; ++k)
        bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

std::int32_t GetLittle32(const std::uint8_t* bytes) {
    std::uint32_t bits = 0;
    for (std::int32_t k = 3; k >= 0; --k)
        bits = (bits << 8) | bytes[k];
    return static_cast<std::int32_t>(bits);
}

// The record's integers and texts lie in stored order in memory as well (checked below), so
// each field is reached through the record's bytes.
constexpr std::size_t kTextsStart = offsetof(QuakeEntityRecord, name);
// The last of the 25 integers must lie at byte 96 and the first text at 100. A field inserted or
// resized before them would break the loops below, which find integer i at 4 * i.
static_assert(offsetof(QuakeEntityRecord, flags) == 4 * (kQuakeIntegerCount - 1));
static_assert(kTextsStart == kQuakeTextsOffset);

}  // namespace

void EncodeQuakeEntityRecord(const QuakeEntityRecord& record, std::uint8_t* bytes) {
    const auto* memory = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::int32_t i = 0; i < kQuakeIntegerCount; ++i) {
        std::int32_t value = 0;
        // Copied with memcpy because `bytes` and `memory` are plain byte pointers; the value is
        // then written in stored order whatever the machine uses.
        std::memcpy(&value, memory + 4 * i, 4);
        PutLittle32(bytes + 4 * i, value);
    }
    std::memcpy(bytes + kQuakeTextsOffset, memory + kTextsStart, kQuakeTextCount * kQuakeTextSize);
}

// Reads kQuakeRecordSize bytes without a check, so the caller must have made sure that they are
// there.
void DecodeQuakeEntityRecord(const std::uint8_t* bytes, QuakeEntityRecord* record) {
    auto* memory = reinterpret_cast<std::uint8_t*>(record);
    for (std::int32_t i = 0; i < kQuakeIntegerCount; ++i) {
        const std::int32_t value = GetLittle32(bytes + 4 * i);
        std::memcpy(memory + 4 * i, &value, 4);
    }
    std::memcpy(memory + kTextsStart, bytes + kQuakeTextsOffset, kQuakeTextCount * kQuakeTextSize);
    // Forces a zero into the last byte of each of the 8 texts. A stored text that fills its whole
    // field loses its last character but cannot run on into the next one.
    for (std::int32_t t = 1; t <= kQuakeTextCount; ++t)
        memory[kTextsStart + t * kQuakeTextSize - 1] = 0;
}

namespace {

constexpr std::uint32_t kKeptKeysVersion = 1;
// The version whose lines end with their flags.
constexpr std::uint32_t kKeptKeysFlagsVersion = 2;
constexpr std::uint32_t kKeptKeyAbsent = 0x1;
// Stands in the place of a snapshot length. It keeps an unbound line apart from a bound one with
// an empty snapshot, whose length is 0.
constexpr std::uint32_t kUnboundLength = 0xFFFFFFFF;

void AppendLittle32(std::vector<std::uint8_t>* bytes, std::uint32_t value) {
    std::uint8_t word[4];
    PutLittle32(word, static_cast<std::int32_t>(value));
    bytes->insert(bytes->end(), word, word + 4);
}

void AppendText(std::vector<std::uint8_t>* bytes, const std::string& text) {
    AppendLittle32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes->insert(bytes->end(), text.begin(), text.end());
}

// Reads the stored value front to back; every read is checked against what is left.
struct KeptReader {
    const std::uint8_t* bytes;
    std::uint32_t size;
    std::uint32_t at = 0;
    bool Word(std::uint32_t* value) {
        // `at` never exceeds `size`, so the subtraction cannot wrap. Testing at + 4 against the
        // size could wrap near the top of the range.
        if (size - at < 4) return false;
        *value = static_cast<std::uint32_t>(GetLittle32(bytes + at));
        at += 4;
        return true;
    }
    bool Text(std::uint32_t length, std::string* text) {
        // A refused length leaves `at` and the text unchanged.
        if (length > size - at) return false;
        text->assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        return true;
    }
};

}  // namespace

std::vector<std::uint8_t> EncodeQuakeKeptKeys(const QuakeKeptKeys& kept) {
    std::vector<std::uint8_t> bytes;
    // Version 1 while no line needs flags, so that documents stay readable where they were.
    const bool flags = std::any_of(kept.keys.begin(), kept.keys.end(),
                                   [](const QuakeKeptKey& line) { return line.absent; });
    // A header of four words comes first, then the lines. One unbound line with key "a" and value
    // "1" takes 16 + 5 + 5 + 4 = 30 bytes in version 1 and 34 in version 2.
    AppendLittle32(&bytes, flags ? kKeptKeysFlagsVersion : kKeptKeysVersion);
    AppendLittle32(&bytes, kept.form);
    AppendLittle32(&bytes, static_cast<std::uint32_t>(kept.kind));
    AppendLittle32(&bytes, static_cast<std::uint32_t>(kept.keys.size()));
    for (const QuakeKeptKey& line : kept.keys) {
        AppendText(&bytes, line.key);
        AppendText(&bytes, line.value);
        if (line.bound)
            AppendText(&bytes, line.snapshot);
        else
            AppendLittle32(&bytes, kUnboundLength);
        // In version 2 each line carries this word, even when it is 0, because the decoder expects
        // one per line.
        if (flags) AppendLittle32(&bytes, line.absent ? kKeptKeyAbsent : 0);
    }
    return bytes;
}

std::int32_t DecodeQuakeKeptKeys(const std::uint8_t* bytes, std::uint32_t size,
                                 QuakeKeptKeys* kept) {
    if (!bytes) return 0;
    KeptReader reader{bytes, size};
    std::uint32_t version = 0, form = 0, kind = 0, count = 0;
    if (!reader.Word(&version) ||
        (version != kKeptKeysVersion && version != kKeptKeysFlagsVersion) || !reader.Word(&form) ||
        !reader.Word(&kind) || !reader.Word(&count))
        return 0;
    const bool flags = version == kKeptKeysFlagsVersion;
    // Filled apart from `kept`, which is assigned only after the last check, so a refused value
    // leaves the caller's data as it was.
    QuakeKeptKeys result;
    result.form = form;
    result.kind = static_cast<std::int32_t>(kind);
    // Each line takes at least 12 bytes: a damaged count cannot make a large allocation.
    if (count > (size - reader.at) / 12) return 0;
    result.keys.resize(count);
    for (QuakeKeptKey& line : result.keys) {
        std::uint32_t length = 0;
        if (!reader.Word(&length) || !reader.Text(length, &line.key)) return 0;
        if (!reader.Word(&length) || !reader.Text(length, &line.value)) return 0;
        if (!reader.Word(&length)) return 0;
        // The marker must be recognised before Text is called, or it would be taken for a length
        // and refused.
        line.bound = length != kUnboundLength;
        if (line.bound && !reader.Text(length, &line.snapshot)) return 0;
        std::uint32_t lineFlags = 0;
        // Version 1 has no such word, so lineFlags stays 0 and the line is not absent. Unknown
        // bits are refused: 0x2 leaves 0x2 after the mask.
        if (flags && (!reader.Word(&lineFlags) || (lineFlags & ~kKeptKeyAbsent) != 0)) return 0;
        line.absent = (lineFlags & kKeptKeyAbsent) != 0;
    }
    // Bytes left over after the last line make the value invalid.
    if (reader.at != size) return 0;
    *kept = std::move(result);
    return 1;
}

SoundAttachmentValue DefaultSoundValue() {
    SoundAttachmentValue value{};
    value.volume = 127;
    value.enable = 1;
    return value;
}

std::vector<std::uint8_t> EncodeSoundValue(const SoundAttachmentValue& value, const char* path) {
    const std::size_t length = path ? std::strlen(path) : 0;
    // The buffer starts as zeros and has 3 bytes more than header and path, so the path is
    // terminated. A null or empty path still yields a value that DecodeSoundValue accepts.
    std::vector<std::uint8_t> bytes(kSoundValueHeaderSize + length + 3, 0);
    PutLittle32(&bytes[0], value.loop);
    PutLittle32(&bytes[4], value.playOnEntry);
    PutLittle32(&bytes[8], value.playOnCollision);
    PutLittle32(&bytes[12], value.playOnActivation);
    bytes[16] = value.volume;
    bytes[17] = value.reserved;
    // Follows the two single bytes directly, at an offset that is not a multiple of 4; writing
    // byte by byte makes that harmless.
    PutLittle32(&bytes[18], value.enable);
    if (length > 0) std::memcpy(&bytes[kSoundValueHeaderSize], path, length);
    return bytes;
}

std::int32_t DecodeSoundValue(const std::uint8_t* bytes, std::uint32_t size,
                              SoundAttachmentValue* value, const char** path) {
    // At least one byte must follow the header, which also keeps the subtraction below from
    // wrapping.
    if (!bytes || size <= static_cast<std::uint32_t>(kSoundValueHeaderSize)) return 0;
    const std::uint8_t* text = bytes + kSoundValueHeaderSize;
    if (!std::memchr(text, 0, size - kSoundValueHeaderSize)) return 0;
    // The outputs are written only after both checks have passed. The path is not copied but
    // points into `bytes`, so it lasts only as long as that buffer.
    value->loop = GetLittle32(bytes);
    value->playOnEntry = GetLittle32(bytes + 4);
    value->playOnCollision = GetLittle32(bytes + 8);
    value->playOnActivation = GetLittle32(bytes + 12);
    value->volume = bytes[16];
    value->reserved = bytes[17];
    value->enable = GetLittle32(bytes + 18);
    *path = reinterpret_cast<const char*>(text);
    return 1;
}

#include "model/attachment_records.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::int32_t kQuakeIntegerCount = 25;
constexpr std::int32_t kQuakeTextCount = 8;
constexpr std::int32_t kQuakeTextsOffset = kQuakeIntegerCount * 4;
static_assert(kQuakeTextsOffset + kQuakeTextCount * kQuakeTextSize == kQuakeRecordSize);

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
static_assert(offsetof(QuakeEntityRecord, flags) == 4 * (kQuakeIntegerCount - 1));
static_assert(kTextsStart == kQuakeTextsOffset);

}  // namespace

void EncodeQuakeEntityRecord(const QuakeEntityRecord& record, std::uint8_t* bytes) {
    const auto* memory = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::int32_t i = 0; i < kQuakeIntegerCount; ++i) {
        std::int32_t value = 0;
        std::memcpy(&value, memory + 4 * i, 4);
        PutLittle32(bytes + 4 * i, value);
    }
    std::memcpy(bytes + kQuakeTextsOffset, memory + kTextsStart, kQuakeTextCount * kQuakeTextSize);
}

void DecodeQuakeEntityRecord(const std::uint8_t* bytes, QuakeEntityRecord* record) {
    auto* memory = reinterpret_cast<std::uint8_t*>(record);
    for (std::int32_t i = 0; i < kQuakeIntegerCount; ++i) {
        const std::int32_t value = GetLittle32(bytes + 4 * i);
        std::memcpy(memory + 4 * i, &value, 4);
    }
    std::memcpy(memory + kTextsStart, bytes + kQuakeTextsOffset, kQuakeTextCount * kQuakeTextSize);
    for (std::int32_t t = 1; t <= kQuakeTextCount; ++t)
        memory[kTextsStart + t * kQuakeTextSize - 1] = 0;
}

SoundAttachmentValue DefaultSoundValue() {
    SoundAttachmentValue value{};
    value.volume = 127;
    value.enable = 1;
    return value;
}

std::vector<std::uint8_t> EncodeSoundValue(const SoundAttachmentValue& value, const char* path) {
    const std::size_t length = path ? std::strlen(path) : 0;
    std::vector<std::uint8_t> bytes(kSoundValueHeaderSize + length + 3, 0);
    PutLittle32(&bytes[0], value.loop);
    PutLittle32(&bytes[4], value.playOnEntry);
    PutLittle32(&bytes[8], value.playOnCollision);
    PutLittle32(&bytes[12], value.playOnActivation);
    bytes[16] = value.volume;
    bytes[17] = value.reserved;
    PutLittle32(&bytes[18], value.enable);
    if (length > 0) std::memcpy(&bytes[kSoundValueHeaderSize], path, length);
    return bytes;
}

std::int32_t DecodeSoundValue(const std::uint8_t* bytes, std::uint32_t size,
                              SoundAttachmentValue* value, const char** path) {
    if (!bytes || size <= static_cast<std::uint32_t>(kSoundValueHeaderSize)) return 0;
    const std::uint8_t* text = bytes + kSoundValueHeaderSize;
    if (!std::memchr(text, 0, size - kSoundValueHeaderSize)) return 0;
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

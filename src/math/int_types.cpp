/*
 * Packs colours into words, moves points, rectangles and packed colours through a stream in
 * fixed-size items, and creates heap records. Points and rectangles list their fields in stream
 * order and share two transfer loops; the packed colour goes through a local array instead. The
 * first failed item ends a transfer with an error code, which the ReadBuffered forms drop in order
 * to return the object for chaining.
 */
#include "math/int_types.h"

#include <new>

#include "core/buffered_stream.h"

IntPoint gOriginIntPoint;

std::uint32_t PackArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue) {
    // The casts come before the shifts because a byte promotes to signed int, where an alpha of
    // 0x80 or more would not fit after << 24.
    return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
           (static_cast<std::uint32_t>(green) << 8) | blue;
}

std::uint32_t RgbBrightness(RgbColor colour) {
    return (static_cast<std::uint32_t>(colour.red) + colour.green + colour.blue + 0x8000) >> 2;
}

namespace {

constexpr std::int32_t kItemFailed = -2;

// Moves 4-byte items in order, stopping at the first that fails.
std::int32_t ReadLongs(K_BufferedStream* stream, std::int32_t* const* items, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        // Items go straight into the caller's fields, so after a failure the fields before the
        // failing one hold new values and the rest their old ones.
        if (stream->ReadItem(items[i], 4) != 0) return kItemFailed;
    }
    return 0;
}

std::int32_t WriteLongs(K_BufferedStream* stream, const std::int32_t* values, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (stream->WriteItem(&values[i], 4) != 0) return kItemFailed;
    }
    return 0;
}

}  // namespace

std::int32_t IntPoint::Read(K_BufferedStream* stream) {
    std::int32_t* const items[] = {&h, &v};
    return ReadLongs(stream, items, 2);
}

std::int32_t IntPoint::Write(K_BufferedStream* stream) const {
    const std::int32_t values[] = {h, v};
    return WriteLongs(stream, values, 2);
}

IntPoint& IntPoint::ReadBuffered(K_BufferedStream* stream) {
    Read(stream);
    return *this;
}

std::int32_t IntRect::Read(K_BufferedStream* stream) {
    std::int32_t* const items[] = {&left, &top, &right, &bottom};
    return ReadLongs(stream, items, 4);
}

std::int32_t IntRect::Write(K_BufferedStream* stream) const {
    const std::int32_t values[] = {left, top, right, bottom};
    return WriteLongs(stream, values, 4);
}

IntRect& IntRect::ReadBuffered(K_BufferedStream* stream) {
    Read(stream);
    return *this;
}

std::int32_t PackedRgbColor::Read(K_BufferedStream* stream) {
    std::uint16_t channels[4] = {};
    for (std::uint16_t& channel : channels) {
        if (stream->ReadItem(&channel, 2) != 0) return kItemFailed;
    }
    // The word is set only once all four items have arrived, so a failed read leaves the colour
    // unchanged.
    SetFromChannels(channels[1], channels[2], channels[3]);
    return 0;
}

std::int32_t PackedRgbColor::Write(K_BufferedStream* stream) const {
    const std::uint16_t channels[4] = {0, Red(), Green(), Blue()};
    for (const std::uint16_t& channel : channels) {
        if (stream->WriteItem(&channel, 2) != 0) return kItemFailed;
    }
    return 0;
}

PackedRgbColor& PackedRgbColor::ReadBuffered(K_BufferedStream* stream) {
    Read(stream);
    return *this;
}

SelectionRef* SelectionRef::New(void* item, std::int16_t position, std::int16_t group) {
    // The nothrow form turns a failed allocation into null instead of an exception, hence the test
    // before Init.
    auto* record = new (std::nothrow) SelectionRef;
    if (record) record->Init(item, position, group);
    return record;
}

void SelectionRef::Free(SelectionRef* record) {
    delete record;
}

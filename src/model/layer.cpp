/*
 * Holds the names, flags and placements of layers and saved viewpoints, and moves them to and from
 * a document stream. The list transfers write a 16-bit count and then let each record transfer
 * itself; on reading they make, prepare, fill and append one record at a time. A record reads into
 * local copies and takes them over only when the whole payload has arrived. Layer numbers are
 * handed out during the list transfer, by place in the written or loaded list, so they are settled
 * only after it has run.
 */
#include "model/layer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/stream.h"
#include "core/toolbox_records.h"
#include "model/chunk_io.h"
#include "model/free_notice.h"

namespace {

// The smallest payloads: an empty padded name (2 bytes) and the fixed fields.
constexpr std::int32_t kMinLayerPayload = 2 + 4 + 2;
// A name of 2 bytes and two vectors of three 4-byte values make 26 bytes. ReadWriteCount takes
// this size to refuse a count that the chunk cannot hold.
constexpr std::int32_t kMinViewpointPayload = 2 + 12 + 12;

// Null counts as an empty name. A name of 300 characters is cut to 255, and the terminator goes
// into the last byte, index 255.
void CopyName(char (&destination)[kLayerNameSize], const char* name) {
    const std::size_t length = name ? strnlen(name, kLayerNameSize - 1) : 0;
    if (length > 0) std::memcpy(destination, name, length);
    destination[length] = 0;
}

// The terminator always fits: a capacity of 1 gives an empty string, and a null buffer or a
// capacity of 0 or less writes nothing.
void CopyNameOut(const char* name, char* buffer, std::int32_t capacity) {
    if (!buffer || capacity <= 0) return;
    const std::size_t length = strnlen(name, static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

// Reads `count` new records, each set up by `prepare`, and appends them to `list`.
template <typename Record>
std::int32_t ReadRecords(K_Stream* stream, K_Array* list, std::int32_t count,
                         void (*prepare)(Record*)) {
    for (std::int32_t i = 0; i < count; ++i) {
        auto* record = new (std::nothrow) Record;
        if (!record) return kArrayNoMemory;
        // The record needs valid fields before the transfer, because ReadWrite starts from copies
        // of them and does not set the host at all.
        prepare(record);
        std::int32_t result = record->ReadWrite(stream);
        // Appended only after a complete read, so the list never holds a half-read record.
        if (result == 0 && list->AppendPointer(record) < 0) result = kArrayNoMemory;
        if (result != 0) {
            // This record is not in the list, so it has no other owner and is freed here. Records
            // appended earlier stay.
            record->Free();
            return result;
        }
    }
    return 0;
}

}  // namespace

// ---- K_Layer ---------------------------------------------------------------------------------

void K_Layer::Free() {
    // Has to come before the base class frees the cell, while listeners can still look at a whole
    // layer.
    TellFreeing(this);
    K_ListCell::Free();
}

// Only null becomes "Unnamed"; an empty string stays empty, which the list reader uses. The
// layer's number is left alone.
void K_Layer::Init(const char* name) {
    host_ = nullptr;
    flags_ = kLayerDefaultFlags;
    colour_ = RgbColor{};
    CopyName(name_, name ? name : "Unnamed");
}

void K_Layer::SetName(const char* name) {
    CopyName(name_, name ? name : "Unnamed");
}

void K_Layer::GetName(char* buffer, std::int32_t capacity) const {
    CopyNameOut(name_, buffer, capacity);
}

std::uint16_t K_Layer::SetFlags(std::uint16_t bits, std::int32_t on) {
    flags_ =
        on ? static_cast<std::uint16_t>(flags_ | bits) : static_cast<std::uint16_t>(flags_ & ~bits);
    return flags_;
}

// Example: the default flags 0x1C (features, render, colour by layer) are stored as 0x0E, where
// 0x02 means not locked, 0x04 not hidden and 0x08 features. The trace flag has no stored bit and
// is dropped.
std::uint16_t K_Layer::StoredFlags(std::uint16_t flags) {
    std::uint16_t stored = 0;
    if (!(flags & kLayerColourByLayer)) stored |= 0x01;
    if (!(flags & kLayerLock)) stored |= 0x02;
    if (!(flags & kLayerHide)) stored |= 0x04;
    if (flags & kLayerFeatures) stored |= 0x08;
    if (!(flags & kLayerRender)) stored |= 0x10;
    return stored;
}

// Exact inverse of StoredFlags for the five stored bits; higher bits are ignored. Because of the
// inverted bits a stored 0 is not a plain layer: it gives 0x1B, locked, hidden, rendered and
// coloured by layer.
std::uint16_t K_Layer::FlagsFromStored(std::uint16_t stored) {
    std::uint16_t flags = 0;
    if (!(stored & 0x01)) flags |= kLayerColourByLayer;
    if (!(stored & 0x02)) flags |= kLayerLock;
    if (!(stored & 0x04)) flags |= kLayerHide;
    if (stored & 0x08) flags |= kLayerFeatures;
    if (!(stored & 0x10)) flags |= kLayerRender;
    return flags;
}

// One sequence of calls serves both directions, so its order is the stored order. The calls work
// on local copies, which keeps the layer unchanged when a read fails halfway.
std::int32_t K_Layer::ReadWrite(K_Stream* stream) {
    char name[kLayerNameSize];
    std::memcpy(name, name_, sizeof name);
    RgbColor colour = colour_;
    std::uint16_t stored = StoredFlags(flags_);
    std::int32_t result = ReadWriteToolboxRecord(stream, name, kRecordCText);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &colour, kRecordPackedRgb);
    if (result == 0) result = stream->ReadWriteValue(&stored, kValueBig16);
    if (result != 0 || stream->IsWriting()) return result;
    std::memcpy(name_, name, sizeof name);
    colour_ = colour;
    flags_ = FlagsFromStored(stored);
    return 0;
}

// ---- K_ViewpointCell -------------------------------------------------------------------------

void K_ViewpointCell::SetName(const char* name) {
    // Naming also drops the host, so SetHost has to follow SetName, after a rename too. A null
    // name becomes empty here, not "Unnamed".
    host_ = nullptr;
    CopyName(name_, name);
}

void K_ViewpointCell::GetName(char* buffer, std::int32_t capacity) const {
    CopyNameOut(name_, buffer, capacity);
}

void K_ViewpointCell::ClearPlacement() {
    position_ = target_ = FixedVector3{};
}

// The position comes before the target in the payload. Both go through locals and reach the fields
// only after a complete read.
std::int32_t K_ViewpointCell::ReadWrite(K_Stream* stream) {
    char name[kLayerNameSize];
    std::memcpy(name, name_, sizeof name);
    FixedVector3 position = position_;
    FixedVector3 target = target_;
    std::int32_t result = ReadWriteToolboxRecord(stream, name, kRecordCText);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &position, kRecordVector);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &target, kRecordVector2);
    if (result != 0 || stream->IsWriting()) return result;
    std::memcpy(name_, name, sizeof name);
    position_ = position;
    target_ = target;
    return 0;
}

// ---- lists -----------------------------------------------------------------------------------

std::int32_t ReadWriteLayerList(K_Stream* stream, K_Array* layers) {
    if (!layers) return kStreamFailed;
    if (stream->IsWriting()) {
        // The count precedes the layers in the stream, so a first pass counts the layers that will
        // be written, stopping at the 16-bit limit.
        std::int16_t count = 0;
        for (std::int32_t i = 0; i < layers->Count() && count < INT16_MAX; ++i) {
            const auto* layer = static_cast<const K_Layer*>(layers->PointerAt(i));
            if (!(layer->GetFlags() & kLayerTrace)) ++count;
        }
        std::int32_t result = ReadWriteCount(stream, &count, kMinLayerPayload);
        // The second pass skips the same layers and stops at the same count, so the number of
        // payloads matches. For the list A, trace, B the count is 2, A becomes number 0 and B
        // number 1; the trace layer keeps its old number.
        std::int16_t number = 0;
        for (std::int32_t i = 0; i < layers->Count() && number < count && result == 0; ++i) {
            auto* layer = static_cast<K_Layer*>(layers->PointerAt(i));
            if (layer->GetFlags() & kLayerTrace) continue;
            layer->SetNumber(number++);
            result = layer->ReadWrite(stream);
        }
        return result;
    }
    std::int16_t count = 0;
    std::int32_t result = ReadWriteCount(stream, &count, kMinLayerPayload);
    if (result != 0) return result;
    result = ReadRecords<K_Layer>(stream, layers, count, [](K_Layer* layer) { layer->Init(""); });
    // The list is indexed by layer number, which the objects' layer chunks name.
    for (std::int32_t i = 0; i < layers->Count(); ++i)
        static_cast<K_Layer*>(layers->PointerAt(i))->SetNumber(static_cast<std::int16_t>(i));
    // The result is returned only after the renumbering, so layers kept from a failed read have
    // proper numbers too.
    return result;
}

std::int32_t ReadWriteViewpointList(K_Stream* stream, K_Array* viewpoints) {
    if (!viewpoints) return kStreamFailed;
    // Matters only for writing, where it caps the count at the 16-bit limit; a read replaces it
    // with the stored count.
    std::int16_t count = static_cast<std::int16_t>(
        viewpoints->Count() < INT16_MAX ? viewpoints->Count() : INT16_MAX);
    std::int32_t result = ReadWriteCount(stream, &count, kMinViewpointPayload);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; i < count && result == 0; ++i)
            result = static_cast<K_ViewpointCell*>(viewpoints->PointerAt(i))->ReadWrite(stream);
        return result;
    }
    return ReadRecords<K_ViewpointCell>(stream, viewpoints, count,
                                        [](K_ViewpointCell* cell) { cell->SetName(""); });
}

// The swatch takes x 0 to 8, so the text area starts at its right edge.
void K_Layer::TextRect(IntRect* rect) {
    GetRect(rect);
    rect->left = 8;
}

// A viewpoint has no swatch, so its text area starts at the row's left edge.
void K_ViewpointCell::TextRect(IntRect* rect) {
    GetRect(rect);
    rect->left = 0;
}

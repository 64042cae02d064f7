/*
 * Holds a stream's bytes in a growable array and moves raw bytes, typed values, short texts and
 * nested tagged chunks in or out, as one direction flag decides. Typed transfers end in
 * ReadWriteBytes, which advances the shared position and can scramble bytes by that position.
 * BeginChunk or ReadChunkTag saves the enclosing chunk on a stack and opens a new one, whose
 * bounds limit reads through ReadLimit and BoundRead. EndChunk closes it and restores the
 * enclosing one, so openings and endings must pair up in nested order. The first recorded failure
 * stays until ClearFailure or Init.
 */
#include "core/stream.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/cursor.h"

namespace {

// The scrambler's key table: 256 bytes of a fixed xorshift sequence of our own.
constexpr std::array<std::uint8_t, 256> MakeScrambleKeys() {
    // The seed, the shifts and the final >> 11 fix every key byte, so changing any of them makes
    // data scrambled earlier unreadable.
    std::array<std::uint8_t, 256> keys{};
    std::uint32_t state = 0x4D5A5752u;  // "MZWR"
    for (auto& key : keys) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        key = static_cast<std::uint8_t>(state >> 11);
    }
    return keys;
}
constexpr std::array<std::uint8_t, 256> kScrambleKeys = MakeScrambleKeys();

// Bounds of an enclosing chunk, kept on chunkStack_ while a nested one is open.
struct ChunkRecord {
    std::int32_t length;
    std::int32_t dataStart;
};
static_assert(sizeof(ChunkRecord) == 8);

// Rounds up to an even count: 5 gives 6, and 6 stays 6. The 64-bit sum keeps INT32_MAX + 1 from
// overflowing.
std::int64_t PaddedLength(std::int32_t length) {
    return (static_cast<std::int64_t>(length) + 1) & ~std::int64_t{1};
}

// Copies `size` bytes of a machine-order value into big-endian order, or back (the same swap).
void SwapToBigEndian(std::uint8_t* out, const void* in, std::int32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    for (std::int32_t k = 0; k < size; ++k) {
        // On a little-endian machine 0x01020304 lies as 04 03 02 01 and comes out as 01 02 03 04.
        // The two buffers must not overlap, or bytes would be overwritten before they are read.
        out[k] = std::endian::native == std::endian::little ? bytes[size - 1 - k] : bytes[k];
    }
}

}  // namespace

K_Stream* NewMemoryStream(std::int32_t direction) {
    K_Stream* stream = new (std::nothrow) K_Stream;
    if (stream) stream->Init(direction);
    return stream;
}

K_Stream::~K_Stream() {
    if (storage_) storage_->Destroy();
    if (chunkStack_) chunkStack_->Destroy();
}

// Also resets a used stream, freeing its old arrays first. The version, the texture choice and the
// budget are left as they were.
std::int32_t K_Stream::Init(std::int32_t direction) {
    if (storage_) storage_->Destroy();
    if (chunkStack_) chunkStack_->Destroy();
    storage_ = nullptr;
    chunkStack_ = nullptr;
    position_ = 0;
    direction_ = direction;
    scramble_ = 0;
    chunkLength_ = -1;
    chunkDataStart_ = 0;
    compressionKind_ = 1;
    failure_ = 0;
    damaged_ = false;
    return 0;
}

// The stream must have been made with new, and no pointer to it may be used afterwards.
void K_Stream::Destroy() {
    delete this;
}

std::int32_t K_Stream::EnsureStorage() {
    if (storage_) return 0;
    storage_ = NewArray(0, 1, 4096);
    return storage_ ? 0 : kArrayNoMemory;
}

const std::uint8_t* K_Stream::Bytes() const {
    return storage_ ? static_cast<const std::uint8_t*>(storage_->Data()) : nullptr;
}

// Goes through the virtual GetLength, so a derived stream's own length also bounds ReadLimit.
std::int32_t K_Stream::Length() {
    std::int32_t length = 0;
    GetLength(&length);
    return length;
}

void K_Stream::MarkDamaged() {
    damaged_ = true;
    NoteFailure(kStreamFailed);
}

// Later results never replace the first one, so the original cause survives the errors that follow
// from it.
void K_Stream::NoteFailure(std::int32_t result) {
    if (failure_ == 0) failure_ = result;
}

void K_Stream::ClearFailure() {
    failure_ = 0;
    damaged_ = false;
}

// A chunk length of -1 means outside any chunk. With data start 8, chunk length 100 and a 50-byte
// stream the limit is 50, not 108.
std::int64_t K_Stream::ReadLimit() {
    const std::int64_t length = Length();
    if (chunkLength_ == -1) return length;
    const std::int64_t chunkEnd = static_cast<std::int64_t>(chunkDataStart_) + chunkLength_;
    return chunkEnd < length ? chunkEnd : length;
}

// The other stream's direction decides which way the bytes go. The length itself is not
// transferred, so before reading the caller must set it with SetLength; an empty stream moves
// nothing.
std::int32_t K_Stream::ReadWrite(K_Stream* other) {
    if (EnsureStorage() != 0) return kArrayNoMemory;
    const std::int32_t length = storage_->Count();
    void* bytes = storage_->Lock();
    const std::int32_t result = other->ReadWriteBytes(bytes, length);
    storage_->Unlock();
    return result;
}

std::int32_t K_Stream::ReadWriteBytes(void* buffer, std::int32_t n) {
    SetCursorById(kBusyCursorId);
    if (EnsureStorage() != 0) return kArrayNoMemory;
    if (n < 0 || position_ < 0) return kStreamFailed;
    auto* bytes = static_cast<std::uint8_t*>(buffer);

    if (direction_ == kStreamWriting) {
        const std::int64_t end = static_cast<std::int64_t>(position_) + n;
        if (end > INT32_MAX) {
            NoteFailure(kArrayNoMemory);
            return kArrayNoMemory;
        }
        // Grows the array only when the write passes its end. Writing over earlier bytes, as
        // EndChunk does with a chunk length, keeps everything behind them.
        if (storage_->Count() < end) {
            const std::int32_t result = storage_->SetCount(static_cast<std::int32_t>(end));
            if (result != 0) {
                NoteFailure(result);
                return result;
            }
        }
        auto* at = static_cast<std::uint8_t*>(storage_->Data()) + position_;
        if (scramble_) {
            // Scrambles straight into the storage, so the caller's buffer stays unchanged.
            ScrambleBytes(at, bytes, n, position_);
        } else if (n > 0) {
            std::memcpy(at, bytes, n);
        }
        position_ += n;
        return kStreamOk;
    }
    if (direction_ != kStreamReading) return kStreamOk;

    std::int32_t count = 0;
    const std::int32_t result = BoundRead(n, &count);
    // A short read still delivers what is there: with 10 bytes asked and 4 left, 4 are copied, the
    // position moves by 4 and the result is kStreamShortRead.
    if (result != kStreamOk && count == 0) return result;
    const auto* at = static_cast<const std::uint8_t*>(storage_->Data()) + position_;
    if (scramble_) {
        UnscrambleBytes(bytes, at, count, position_);
    } else if (count > 0) {
        std::memcpy(bytes, at, count);
    }
    position_ += count;
    return result;
}

std::int32_t K_Stream::BoundRead(std::int32_t n, std::int32_t* count) {
    *count = 0;
    if (damaged_) return kStreamFailed;
    // Negative when SetPosition went past the limit, which is a failure rather than a short read.
    // Asking for 0 bytes exactly at the limit succeeds.
    const std::int64_t available = ReadLimit() - position_;
    if (n <= available) {
        *count = n;
        return kStreamOk;
    }
    if (available < 0) return kStreamFailed;
    *count = static_cast<std::int32_t>(available);
    return kStreamShortRead;
}

// The position stays behind the transferred bytes; it is not put back to where it was.
std::int32_t K_Stream::ReadWriteBytesAt(void* buffer, std::int32_t n, std::int32_t position) {
    const std::int32_t result = SetPosition(position);
    if (result != 0) return result;
    return ReadWriteBytes(buffer, n);
}

// Accepts any value here; ReadWriteBytes turns down a negative position, and BoundRead one beyond
// the limit.
std::int32_t K_Stream::SetPosition(std::int32_t position) {
    position_ = position;
    return 0;
}

std::int32_t K_Stream::SetDirection(std::int32_t direction) {
    direction_ = direction;
    return 0;
}

std::int32_t K_Stream::InsertBytes(std::int32_t offset, std::int32_t n) {
    if (EnsureStorage() != 0) return kArrayNoMemory;
    const std::int32_t length = storage_->Count();
    if (offset < 0 || offset > length || n < 0) return kStreamFailed;
    if (static_cast<std::int64_t>(length) + n > INT32_MAX) return kArrayNoMemory;
    const std::int32_t result = storage_->SetCount(length + n);
    if (result != 0) return result;
    // Fetched after SetCount, since growing may move the storage.
    auto* bytes = static_cast<std::uint8_t*>(storage_->Data());
    // With length 10, offset 4 and n 3, bytes 4 to 9 move to 7 to 12. The gap is not cleared, so
    // the caller must fill it; the position and chunk bounds do not shift along.
    std::memmove(bytes + offset + n, bytes + offset, length - offset);
    return 0;
}

std::int32_t K_Stream::DeleteBytes(std::int32_t offset, std::int32_t n) {
    if (EnsureStorage() != 0) return kArrayNoMemory;
    const std::int32_t length = storage_->Count();
    if (offset < 0 || n < 0 || static_cast<std::int64_t>(offset) + n > length) {
        return kStreamFailed;
    }
    auto* bytes = static_cast<std::uint8_t*>(storage_->Data());
    // The tail moves down before the array shrinks, or its last bytes would be cut off. With
    // length 10, offset 4 and n 3, bytes 7 to 9 move to 4 to 6.
    std::memmove(bytes + offset, bytes + offset + n, length - offset - n);
    return storage_->SetCount(length - n);
}

std::int32_t K_Stream::GetLength(std::int32_t* length) {
    *length = storage_ ? storage_->Count() : 0;
    return 0;
}

std::int32_t K_Stream::SetLength(std::int32_t length) {
    if (EnsureStorage() != 0) return kArrayNoMemory;
    return storage_->SetCount(length);
}

std::int32_t K_Stream::UntitledFlag() {
    return 0;
}

std::int32_t K_Stream::StreamKind() {
    return 1;
}

// ---- typed values ----------------------------------------------------------------------------

std::int32_t K_Stream::ReadWriteValue(void* value, std::int32_t kind) {
    switch (kind) {
        case kValueByte:
            return ReadWriteBytes(value, 1);
        case kValueBig16:
        case kValueBig32:
        case kValueBig64: {
            // The big-endian kinds are numbered by their size in bytes: 2, 4 and 8.
            const std::int32_t size = kind;
            std::uint8_t bytes[8];
            // Done when reading too, so that a read that delivers nothing swaps the caller's old
            // value back unchanged.
            SwapToBigEndian(bytes, value, size);
            const std::int32_t result = ReadWriteBytes(bytes, size);
            if (direction_ == kStreamReading) {
                std::uint8_t back[8];
                SwapToBigEndian(back, bytes, size);
                std::memcpy(value, back, size);
            }
            return result;
        }
        case kValueText:
            return ReadWriteText(static_cast<std::uint8_t*>(value), kMaxValueTextLength + 1);
        // Machine kinds skip the swap, so their bytes keep the order of the machine that wrote
        // them. Their numbers are not sizes: kind 32 moves 2 bytes.
        case kValueMachine16:
            return ReadWriteBytes(value, 2);
        case kValueMachine32:
            return ReadWriteBytes(value, 4);
        case kValueMachine64:
            return ReadWriteBytes(value, 8);
        default:
            return kStreamBadKind;
    }
}

std::int32_t K_Stream::ReadWriteValueAt(void* value, std::int32_t kind, std::int32_t position) {
    const std::int32_t result = SetPosition(position);
    if (result != 0) return result;
    return ReadWriteValue(value, kind);
}

std::int32_t K_Stream::ReadWriteText(std::uint8_t* text, std::int32_t capacity) {
    // One byte of the capacity goes to the length: 32 bytes hold 31 characters, and a capacity of
    // 0 is refused.
    std::int32_t limit = capacity - 1;
    if (limit > kMaxValueTextLength) limit = kMaxValueTextLength;
    if (limit < 0) return kStreamFailed;

    if (direction_ == kStreamWriting) {
        std::uint8_t bytes[kMaxValueTextLength + 1];
        // A longer text is cut in the local copy, leaving the caller's length byte alone.
        const std::int32_t length = text[0] < limit ? text[0] : limit;
        bytes[0] = static_cast<std::uint8_t>(length);
        std::memcpy(bytes + 1, text + 1, length);
        return ReadWriteBytes(bytes, length + 1);
    }
    std::uint8_t length = 0;
    const std::int32_t result = ReadWriteBytes(&length, 1);
    if (result != 0) return result;
    // Checked before anything is stored, so a refused text leaves the destination as it was.
    if (length > limit) {
        NoteFailure(kStreamFailed);
        return kStreamFailed;
    }
    text[0] = length;
    return ReadWriteBytes(text + 1, length);
}

// ---- chunks ----------------------------------------------------------------------------------

void K_Stream::PushChunk() {
    if (!chunkStack_) {
        chunkStack_ = NewArray(0, sizeof(ChunkRecord), 4);
        if (!chunkStack_) {
            NoteFailure(kArrayNoMemory);
            damaged_ = true;
            return;
        }
    }
    // Being outside any chunk is not pushed; an empty stack stands for it, and PopChunk then
    // restores -1.
    if (chunkLength_ != -1) {
        const ChunkRecord record{chunkLength_, chunkDataStart_};
        // Without this record a later PopChunk would restore the wrong bounds, so reads are
        // stopped by the damaged mark.
        if (chunkStack_->Append(&record) < 0) {
            NoteFailure(kArrayNoMemory);
            damaged_ = true;
        }
    }
}

void K_Stream::PopChunk() {
    ChunkRecord record{};
    if (chunkStack_ && chunkStack_->Pop(&record)) {
        chunkLength_ = record.length;
        chunkDataStart_ = record.dataStart;
    } else {
        chunkLength_ = -1;
    }
}

std::int32_t K_Stream::BeginChunk(std::uint32_t tag) {
    PushChunk();
    // Any value but -1 marks the chunk as open; EndChunk works out the real length.
    chunkLength_ = 0;
    std::int32_t result = ReadWriteValue(&tag, kValueBig32);
    if (result == 0) {
        std::uint32_t placeholder = 0;
        result = ReadWriteValue(&placeholder, kValueBig32);
    }
    chunkDataStart_ = position_;
    // After a failure the enclosing chunk is current again, so the caller must not call EndChunk
    // for this one.
    if (result != 0) PopChunk();
    return result;
}

std::uint32_t K_Stream::ReadChunkTag() {
    if (damaged_) return 0;
    const std::int64_t enclosingEnd = ReadLimit();
    const std::int64_t available = enclosingEnd - position_;
    PushChunk();
    std::uint32_t tag = 0;
    std::int32_t length = 0;
    // Both header reads are still bounded by the enclosing chunk, because chunkLength_ changes
    // only once the header has been accepted.
    std::int32_t result = ReadWriteValue(&tag, kValueBig32);
    if (result == 0) result = ReadWriteValue(&length, kValueBig32);
    if (result != 0) {
        // Nothing left is the normal end of the enclosing chunk; anything else is a cut header.
        if (available != 0) MarkDamaged();
        PopChunk();
        return 0;
    }
    // The pad byte must fit too: with 10 bytes left, length 9 pads to 10 and passes, while 11 pads
    // to 12 and marks damage.
    if (length < 0 || position_ + PaddedLength(length) > enclosingEnd) {
        MarkDamaged();
        PopChunk();
        return 0;
    }
    chunkLength_ = length;
    chunkDataStart_ = position_;
    return tag;
}

void K_Stream::EndChunk() {
    if (chunkLength_ == -1) return;  // not inside a chunk: nothing to end
    if (direction_ == kStreamWriting) {
        // The length is measured from the position, so the writer must stand at the end of its
        // data. With data start 8 and position 13, length 5 goes to offset 4, the position returns
        // to 13 and a pad byte makes it 14. An enclosing chunk counts that pad in its own length.
        std::int32_t length = position_ - chunkDataStart_;
        chunkLength_ = length;
        ReadWriteValueAt(&length, kValueBig32, chunkDataStart_ - 4);
        SetPosition(chunkDataStart_ + length);
        if (length & 1) {
            std::uint8_t pad = 0;
            ReadWriteBytes(&pad, 1);
        }
    } else {
        // Skips whatever of the chunk was not read, and its pad byte; never moves backwards.
        const std::int64_t end = chunkDataStart_ + PaddedLength(chunkLength_);
        if (end > position_) SetPosition(static_cast<std::int32_t>(end));
    }
    PopChunk();
}

// Meaningful while reading inside a chunk; the pad byte is not counted, and the result is negative
// once the position has passed the data.
std::int32_t K_Stream::ChunkBytesLeft() const {
    return chunkDataStart_ + chunkLength_ - position_;
}

// ---- scrambler -------------------------------------------------------------------------------

std::int32_t K_Stream::ScrambleBytes(std::uint8_t* destination, const std::uint8_t* source,
                                     std::int32_t n, std::int32_t position) const {
    for (std::int32_t k = 0; k < n; ++k) {
        // The key depends on the absolute position, so position 300 uses key 44. Scrambled bytes
        // moved to another offset no longer unscramble, unless the shift is a multiple of 256.
        const std::uint32_t at = static_cast<std::uint32_t>(position) + k;
        destination[k] = static_cast<std::uint8_t>(source[k] ^ kScrambleKeys[at & 0xFF]);
    }
    return n;
}

std::int32_t K_Stream::UnscrambleBytes(std::uint8_t* destination, const std::uint8_t* source,
                                       std::int32_t n, std::int32_t position) const {
    // XOR with the same key a second time gives the original byte back.
    return ScrambleBytes(destination, source, n, position);
}

// ---- version words ---------------------------------------------------------------------------

namespace {
// A read accepts any word and does not compare it with the version argument; callers that care
// must check Version().
std::int32_t ReadWriteFormatVersion(K_Stream* stream, std::uint32_t version) {
    if (stream->IsWriting()) {
        stream->SetVersion(version);
        return stream->ReadWriteValue(&version, kValueBig32);
    }
    std::uint32_t read = 0;
    const std::int32_t result = stream->ReadWriteValue(&read, kValueBig32);
    if (result == 0) stream->SetVersion(read);
    return result;
}
}  // namespace

std::int32_t ReadWriteFormatVersion1(K_Stream* stream) {
    return ReadWriteFormatVersion(stream, kFormatVersion1);
}
// Writes the same word as ReadWriteFormatVersion1, so the stored data cannot tell them apart.
std::int32_t ReadWriteFormatVersion1B(K_Stream* stream) {
    return ReadWriteFormatVersion(stream, kFormatVersion1);
}
std::int32_t ReadWriteFormatVersion1C(K_Stream* stream) {
    return ReadWriteFormatVersion(stream, kFormatVersion1);
}
std::int32_t ReadWriteFormatVersion2(K_Stream* stream) {
    return ReadWriteFormatVersion(stream, kFormatVersion2);
}

std::int32_t ReadWriteCheckValue(K_Stream* stream, std::uint32_t value) {
    // Success is 0 when writing but 1 when reading, so callers must judge the result by direction.
    if (stream->IsWriting()) return stream->ReadWriteValue(&value, kValueBig32);
    std::uint32_t read = 0;
    if (stream->ReadWriteValue(&read, kValueBig32) != 0) return 0;
    return read == value ? 1 : 0;
}

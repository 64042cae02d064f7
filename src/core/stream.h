// K_Stream: the chunked, big-endian stream through which every persistent byte passes
// (documents, object libraries, the internal clipboard, the preferences file, undo data).
//
// The class itself is the memory stream: its bytes live in a K_Array of bytes.  The disk file
// derives from it and replaces the raw operations, so typed transfers and chunks work on both.
// Every persistent class has one transfer routine for both directions: it asks IsWriting and
// writes or reads the same fields and chunks in the same order.
//
// Chunks: a four-character tag, a 4-byte big-endian data length n, n data bytes, and one zero
// pad byte when n is odd.  Reading is bounded by the current chunk; a chunk header whose length
// is negative or runs past its enclosing chunk (or the stream) marks the stream damaged: from then
// on ReadChunkTag returns 0 and every read fails, so a damaged stream always ends in a non-zero
// result and never in a read past the storage or an endless loop.
#pragma once

#include <cstdint>

#include "core/array.h"

class ReadBudget;

// Results of raw and typed transfers.
enum StreamResult : std::int32_t {
    kStreamOk = 0,
    kStreamShortRead = 1,    // fewer bytes than asked were left in the chunk or stream
    kStreamShortWrite = 1,   // fewer bytes than asked reached the disk (a full disk)
    kStreamFailed = -1,      // read starting beyond the chunk's end, or a damaged stream
    kStreamBadKind = -1111,  // unlisted value kind
};

// Value kinds of ReadWriteValue.
enum ValueKind : std::int32_t {
    kValueByte = 1,
    kValueBig16 = 2,
    kValueBig32 = 4,
    kValueBig64 = 8,
    kValueText = 16,  // length byte + at most 127 characters, no pad
    kValueMachine16 = 32,
    kValueMachine32 = 64,
    kValueMachine64 = 128,
};

inline constexpr std::int32_t kStreamWriting = 1;
inline constexpr std::int32_t kStreamReading = 0;
inline constexpr std::int32_t kMaxValueTextLength = 127;
inline constexpr std::uint32_t kFormatVersion1 = 0x01000000;
inline constexpr std::uint32_t kFormatVersion2 = 0x02000000;

class K_Stream : public K_Object {
public:
    ~K_Stream() override;

    // Position 0, the direction, no storage, scrambling off, outside any chunk, compression 1.
    virtual std::int32_t Init(std::int32_t direction);
    // Frees the storage and the chunk stack, then the stream object itself.
    virtual void Destroy();

    // Writing: copies this memory stream's bytes into `other`; reading: fills this stream's
    // current length from `other`.  Returns the other stream's result.
    std::int32_t ReadWrite(K_Stream* other) override;
    // Raw transfer of n bytes at the position in the stream's direction: 0; 1 for a short read;
    // -1 for a read starting beyond the chunk (or on a damaged stream); -1 / -4 when the storage
    // cannot grow.
    virtual std::int32_t ReadWriteBytes(void* buffer, std::int32_t n);
    virtual std::int32_t ReadWriteBytesAt(void* buffer, std::int32_t n, std::int32_t position);
    virtual std::int32_t SetPosition(std::int32_t position);
    virtual std::int32_t SetDirection(std::int32_t direction);
    virtual std::int32_t InsertBytes(std::int32_t offset, std::int32_t n);
    virtual std::int32_t DeleteBytes(std::int32_t offset, std::int32_t n);
    virtual std::int32_t GetLength(std::int32_t* length);
    virtual std::int32_t SetLength(std::int32_t length);
    virtual std::int32_t UntitledFlag();
    virtual std::int32_t StreamKind();

    std::int32_t EnsureStorage();
    std::int32_t IsWriting() const { return direction_; }
    std::int32_t Position() const { return position_; }
    std::int32_t Length();  // GetLength as a value
    // The memory stream's bytes (null before the first write); valid until the next write.
    const std::uint8_t* Bytes() const;

    // Typed transfer through ReadWriteBytes (see ValueKind).  A kind-16 text lies in memory as a
    // length byte and its characters; the destination holds at least 128 bytes.
    std::int32_t ReadWriteValue(void* value, std::int32_t kind);
    std::int32_t ReadWriteValueAt(void* value, std::int32_t kind, std::int32_t position);
    // A kind-16 text whose destination holds `capacity` bytes (length byte included).  Writing
    // clamps the length to 127; reading refuses a length over 127 or over the destination.
    std::int32_t ReadWriteText(std::uint8_t* text, std::int32_t capacity);

    // Chunks.
    std::int32_t BeginChunk(std::uint32_t tag);
    std::uint32_t ReadChunkTag();
    void EndChunk();
    void PushChunk();
    void PopChunk();
    std::int32_t ChunkBytesLeft() const;
    std::int32_t ChunkLength() const { return chunkLength_; }
    std::int32_t ChunkDataStart() const { return chunkDataStart_; }

    // A stream becomes damaged when it meets an impossible chunk header or text length; the
    // first failure (a damaged read, or a write the storage or the disk could not take) is kept
    // here.
    std::int32_t Failure() const { return failure_; }
    bool IsDamaged() const { return damaged_; }
    void ClearFailure();

    void ScrambleOn() { scramble_ = 1; }
    void ScrambleOff() { scramble_ = 0; }
    bool IsScrambled() const { return scramble_ != 0; }
    std::int32_t ScrambleBytes(std::uint8_t* destination, const std::uint8_t* source,
                               std::int32_t n, std::int32_t position) const;
    std::int32_t UnscrambleBytes(std::uint8_t* destination, const std::uint8_t* source,
                                 std::int32_t n, std::int32_t position) const;

    void SetVersion(std::uint32_t version) { version_ = version; }
    std::uint32_t Version() const { return version_; }
    std::int16_t EmbedTextures() const { return embedTextures_; }
    void SetEmbedTextures(std::int16_t choice) { embedTextures_ = choice; }
    std::int32_t CompressionKind() const { return compressionKind_; }
    void SetCompressionKind(std::int32_t kind) { compressionKind_ = kind; }
    // The budget of the read this stream serves (core/read_budget.h), or null: a stream inflated
    // from this one is given the same budget.  The stream does not own it.
    ReadBudget* Budget() const { return budget_; }
    void SetBudget(ReadBudget* budget) { budget_ = budget; }

protected:
    // The end of what may be read: the current chunk's data end, never past the stream's length.
    std::int64_t ReadLimit();
    // How much of an n-byte read the current chunk and the stream's end allow, into *count:
    // kStreamOk for all of it; kStreamShortRead for a cut read (count 0 when nothing is left);
    // kStreamFailed (count 0) for a position beyond the end or a damaged stream.
    std::int32_t BoundRead(std::int32_t n, std::int32_t* count);
    void MarkDamaged();
    void NoteFailure(std::int32_t result);

    std::int32_t direction_ = 0;
    std::int32_t scramble_ = 0;
    std::int32_t position_ = 0;
    K_Array* storage_ = nullptr;
    std::int32_t chunkLength_ = -1;
    std::int32_t chunkDataStart_ = 0;
    K_Array* chunkStack_ = nullptr;
    std::uint32_t version_ = 0;
    std::int16_t embedTextures_ = 0;
    std::int32_t compressionKind_ = 0;
    ReadBudget* budget_ = nullptr;
    std::int32_t failure_ = 0;
    bool damaged_ = false;
};

// A new memory stream in the given direction; null when it cannot be allocated.
K_Stream* NewMemoryStream(std::int32_t direction);

// Format version words: writing records the version on the stream and writes it; reading reads
// a 4-byte value and records it when the read succeeded.  Returns the transfer result.
std::int32_t ReadWriteFormatVersion1(K_Stream* stream);
std::int32_t ReadWriteFormatVersion1B(K_Stream* stream);
std::int32_t ReadWriteFormatVersion1C(K_Stream* stream);
std::int32_t ReadWriteFormatVersion2(K_Stream* stream);

// Writing: writes `value` and returns the transfer result.  Reading: 1 when a 4-byte value was
// read and equals `value`, otherwise 0.
std::int32_t ReadWriteCheckValue(K_Stream* stream, std::uint32_t value);

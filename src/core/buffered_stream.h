// K_BufferedStream: a stream of typed items over an underlying byte store, with an optional
// caller-owned memory window, byte order conversion per item, and nested blocks.
//
// A concrete stream supplies the raw operations on its byte store (read, write, flush, length,
// seek); K_MemoryBufferedStream keeps its bytes in memory.  Items are read and written whole: the
// result of Read and Write is the number of whole items moved.  When the stored byte order
// differs from the machine's, each item's bytes are reversed on the way.
//
// A block is a 4-byte tag, a 4-byte size and that many data bytes, padded to an even size with
// one zero byte (like the chunks of K_Stream).  Reads never run past the end of the block being
// read; the enclosing blocks are kept on a K_BlockList.
//
// The window: when attached (SetBuffer), transfers go through it and the byte store is touched
// only to refill it or to write it back.  The window is the caller's memory; a dirty window is
// written back when it is detached, replaced, refilled or flushed (FlushBuffer), so call
// FlushBuffer or detach it before the stream goes away.
//
// Results: 0 ok; -2 the byte store's position does not match a seek; -3 no item could be read;
// -4 no item could be written; -6 a seek before the current block, beyond the limit or before
// the start; -7 a block or stream size that cannot be set; -8 an unknown byte order; -9 no block
// is open; other negative values come from the byte store.
#pragma once

#include <cstdint>
#include <vector>

#include "core/block_list.h"

enum ByteOrder : std::int32_t {
    kByteOrderBigEndian = 1,
    kByteOrderLittleEndian = 2,  // the machine's
    kByteOrderMachine = 3,       // for SetByteOrder: the machine's order
};

enum BufferedStreamResult : std::int32_t {
    kBufferedOk = 0,
    kBufferedWindowMismatch = -2,
    kBufferedNothingRead = -3,
    kBufferedNothingWritten = -4,
    kBufferedBadSeek = -6,
    kBufferedBadSize = -7,
    kBufferedBadByteOrder = -8,
    kBufferedNoBlock = -9,
};

enum SeekMode : std::int32_t {
    kSeekFromStart = 1,
    kSeekFromEnd = 2,
    kSeekFromCurrent = 3,
};

// Reverses the bytes of each of `count` items of `itemSize` bytes in place.
void SwapItemBytes(void* data, std::int32_t count, std::int32_t itemSize);
// Copies `count` items; the swapped form reverses each item's bytes on the way.
void CopyItems(void* destination, const void* source, std::int32_t count, std::int32_t itemSize);
void CopyItemsSwapped(void* destination, const void* source, std::int32_t count,
                      std::int32_t itemSize);

class K_BufferedStream {
public:
    // The byte order as for SetByteOrder (an unknown one leaves the machine's).
    explicit K_BufferedStream(std::int32_t byteOrder = kByteOrderMachine);
    // Copies take the byte orders, the blocks, the limit and the position; never the window.
    K_BufferedStream(const K_BufferedStream& other);
    K_BufferedStream& operator=(const K_BufferedStream& other);
    virtual ~K_BufferedStream() = default;

    // 1 or 2: the stored order (swapping when it differs from the machine's); 3: the machine's
    // order; anything else: -8 and the order is kept.
    std::int32_t SetByteOrder(std::int32_t order);
    std::int32_t DataByteOrder() const { return dataOrder_; }
    bool Swaps() const { return swap_; }

    // Whole items moved, -3 (-4) when none could be, or a negative code of the byte store.  The
    // destination bytes after the whole items read are unspecified.
    std::int32_t Read(void* destination, std::int32_t itemSize, std::int32_t count);
    std::int32_t Write(const void* source, std::int32_t itemSize, std::int32_t count);
    // One item, straight through the window when it holds the bytes; 0 or a negative result.
    // An item that cannot be read whole leaves `item` unchanged.
    std::int32_t ReadItem(void* item, std::int32_t size);
    std::int32_t WriteItem(const void* item, std::int32_t size);

    std::int32_t Seek(std::int32_t offset, std::int32_t mode);
    std::int32_t Position() const;
    // The length of the data: the byte store's, or the window's end when that lies beyond.
    std::int32_t Length();
    // The bytes that can still be read: to the end of the data or of the block being read.
    std::int32_t BytesLeft();

    // Reads a block header and enters the block; returns its tag, or 0 when no header can be
    // read or the block would reach past its enclosing block or the end of the data (the
    // position is then unchanged).
    std::uint32_t BeginReadBlock();
    // Writes the tag and a zero size and enters a new block; 0 or a negative result.
    std::int32_t BeginWriteBlock(std::uint32_t tag);
    // Leaves the innermost block: a block being read is skipped to its padded end; a block being
    // written gets its size and pad byte.  -9 when no block is open.
    std::int32_t EndBlock();
    std::int32_t BlockDepth() const { return blocks_.Count(); }
    // Sets the current block's size (the byte store grows when needed; -7 when it would pass the
    // limit); with no block open, sets the stream's length (-7 below the data still held).
    std::int32_t SetBlockSize(std::int32_t size);
    // The current block's size, at least what was moved into it; with no block open the length.
    std::int32_t BlockSize();
    // Seek from the block's start (1), its end (2) or the position (3); -6 before its start.
    std::int32_t SeekInBlock(std::int32_t offset, std::int32_t mode);
    std::int32_t PositionInBlock() const { return Position() - current_.start; }

    // Attaches a window of `size` bytes whose first `validLength` bytes hold the stream's bytes
    // from `windowPosition`; the position must lie within those valid bytes.  All values 0
    // detaches the window (writing it back first).  Returns 1, or 0 when refused.
    std::int32_t SetBuffer(void* window, std::int32_t size, std::int32_t validLength,
                           std::int32_t windowPosition);
    void* Buffer() const { return window_; }
    std::int32_t BufferSize() const { return windowSize_; }
    std::int32_t BufferValidLength() const { return windowValid_; }
    std::int32_t BufferPosition() const { return windowPosition_; }
    bool BufferDirty() const { return windowDirty_; }
    void SetBufferDirty(bool dirty) { windowDirty_ = dirty; }
    // Writes a dirty window back to the byte store; 0 or a negative result.
    std::int32_t FlushBuffer();

protected:
    // The byte store.  Transfers start at the store's own position, which RawSeek sets; each
    // returns the bytes moved (0 at the end) or a negative code.  RawSeek returns the new
    // position.
    virtual std::int32_t RawRead(void* buffer, std::int32_t n) = 0;
    virtual std::int32_t RawWrite(const void* buffer, std::int32_t n) = 0;
    virtual std::int32_t Flush() = 0;
    virtual std::int32_t SetRawLength(std::int32_t length) = 0;
    virtual std::int32_t RawLength() = 0;
    virtual std::int32_t RawSeek(std::int32_t offset) = 0;

private:
    struct Block {
        std::int32_t start = 0;
        std::int32_t size = 0x7FFFFFFF;
        std::uint8_t writing = 0;
    };

    // Seeks the byte store: 0, its negative code, or -2 when it lands elsewhere.
    std::int32_t SeekStore(std::int32_t position);
    // One item's bytes, reversed when the stream swaps.
    void CopyItem(void* destination, const void* source, std::int32_t size) const;
    // Where reads must stop: the end of the block being read, else the limit.
    std::int64_t ReadEnd() const;
    // The end of the innermost open block being read, or 0x7FFFFFFF.
    std::int32_t NearestReadLimit() const;
    // Moves to an absolute position: inside the window's valid bytes only the cursor moves.
    std::int32_t MoveTo(std::int64_t target);
    std::int32_t RefillWindow();
    // Without a window: n bytes straight from or to the byte store at the position, which moves
    // on by what was moved.  Returns the bytes moved or a negative code.  (The bytes are only
    // read when writing.)
    std::int32_t StoreTransfer(std::uint8_t* bytes, std::int64_t n, bool writing);
    // Move bytes through the window or straight to the byte store; return the bytes moved and
    // set *error to the byte store's negative code when it failed.
    std::int64_t TransferIn(std::uint8_t* destination, std::int64_t bytes, std::int32_t* error);
    std::int64_t TransferOut(const std::uint8_t* source, std::int64_t bytes, std::int32_t* error);

    std::int32_t dataOrder_ = kByteOrderLittleEndian;
    std::int32_t machineOrder_ = kByteOrderLittleEndian;
    bool swap_ = false;
    Block current_;
    K_BlockList blocks_{sizeof(Block)};
    std::int32_t limit_ = 0x7FFFFFFF;
    std::int32_t windowPosition_ = 0;  // without a window: the stream's position
    std::uint8_t* window_ = nullptr;
    std::int32_t windowSize_ = 0;
    std::int32_t windowValid_ = 0;
    bool windowDirty_ = false;
    std::int32_t cursor_ = 0;  // offset of the position inside the window
};

// A buffered stream over bytes in memory.
class K_MemoryBufferedStream : public K_BufferedStream {
public:
    explicit K_MemoryBufferedStream(std::int32_t byteOrder = kByteOrderMachine);
    ~K_MemoryBufferedStream() override;

    // The stored bytes, with a dirty window written back first.
    const std::vector<std::uint8_t>& Contents();
    // Replaces the stored bytes (the position is not moved).
    void SetContents(std::vector<std::uint8_t> bytes);

protected:
    std::int32_t RawRead(void* buffer, std::int32_t n) override;
    std::int32_t RawWrite(const void* buffer, std::int32_t n) override;
    std::int32_t Flush() override { return 0; }
    std::int32_t SetRawLength(std::int32_t length) override;
    std::int32_t RawLength() override;
    std::int32_t RawSeek(std::int32_t offset) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::int32_t rawPosition_ = 0;
};

/*
 * Moves whole items between a caller and a byte store, reverses their bytes when the stored order
 * differs, and keeps nested, size-prefixed blocks. Read and Write clip a request to the current
 * bounds and pass bytes to TransferIn and TransferOut, which go through the attached window or
 * straight to the store. ReadItem and WriteItem shortcut this when the window can serve the item.
 * The position is windowPosition_ plus cursor_ in both modes, and current_, blocks_ and limit_
 * bound the transfers. Blocks close innermost first, and a dirty window must be flushed while its
 * memory and the store still exist.
 */
#include "core/buffered_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

// machineOrder_ is fixed to little-endian in the class, and swap_ comes from comparing against it,
// so on a big-endian machine items would be reversed exactly when they should not be.
static_assert(std::endian::native == std::endian::little, "the machine order is little-endian");

void SwapItemBytes(void* data, std::int32_t count, std::int32_t itemSize) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (std::int32_t i = 0; i < count; ++i) {
        std::reverse(bytes, bytes + itemSize);
        bytes += itemSize;
    }
}

// Uses memmove, so the two ranges may overlap. The guard also keeps a negative count from turning
// into a huge unsigned length.
void CopyItems(void* destination, const void* source, std::int32_t count, std::int32_t itemSize) {
    if (count > 0 && itemSize > 0) {
        std::memmove(destination, source, static_cast<std::size_t>(count) * itemSize);
    }
}

// Unlike CopyItems, the ranges must not overlap, because std::reverse_copy would read bytes it has
// already overwritten. For in-place reversal there is SwapItemBytes.
void CopyItemsSwapped(void* destination, const void* source, std::int32_t count,
                      std::int32_t itemSize) {
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto* in = static_cast<const std::uint8_t*>(source);
    for (std::int32_t i = 0; i < count; ++i) {
        std::reverse_copy(in, in + itemSize, out);
        in += itemSize;
        out += itemSize;
    }
}

K_BufferedStream::K_BufferedStream(std::int32_t byteOrder) {
    SetByteOrder(byteOrder);
}

// The copy has no window, so its windowPosition_ must hold the whole position. If other has a
// window at 100 with its cursor at 20, the copy starts with windowPosition_ 120 and cursor_ 0.
K_BufferedStream::K_BufferedStream(const K_BufferedStream& other)
    : dataOrder_(other.dataOrder_),
      machineOrder_(other.machineOrder_),
      swap_(other.swap_),
      current_(other.current_),
      blocks_(other.blocks_),
      limit_(other.limit_),
      windowPosition_(other.Position()) {}

K_BufferedStream& K_BufferedStream::operator=(const K_BufferedStream& other) {
    // Without this check, assigning a stream to itself would drop its window.
    if (this == &other) return *this;
    // Has to come before the fields change: the flush uses the old window, its valid length and
    // its position in this stream's own store.
    FlushBuffer();
    dataOrder_ = other.dataOrder_;
    machineOrder_ = other.machineOrder_;
    swap_ = other.swap_;
    current_ = other.current_;
    blocks_ = other.blocks_;
    limit_ = other.limit_;
    windowPosition_ = other.Position();
    window_ = nullptr;
    windowSize_ = 0;
    windowValid_ = 0;
    windowDirty_ = false;
    cursor_ = 0;
    return *this;
}

std::int32_t K_BufferedStream::SetByteOrder(std::int32_t order) {
    switch (order) {
        case kByteOrderBigEndian:
        case kByteOrderLittleEndian:
            dataOrder_ = order;
            // Order 1 differs from the machine's order 2 and turns swapping on; order 2 turns it
            // off.
            swap_ = order != machineOrder_;
            return kBufferedOk;
        case kByteOrderMachine:
            dataOrder_ = machineOrder_;
            swap_ = false;
            return kBufferedOk;
        default:
            return kBufferedBadByteOrder;
    }
}

// Without a window cursor_ stays 0 and windowPosition_ alone is the position, so callers need not
// tell the two modes apart.
std::int32_t K_BufferedStream::Position() const {
    return windowPosition_ + cursor_;
}

std::int32_t K_BufferedStream::Length() {
    const std::int32_t length = RawLength();
    if (length < 0) return length;
    // Appended bytes may so far exist only in the window. With 100 bytes in the store and a window
    // at 90 holding 30 valid bytes, the length is 120.
    return window_ ? std::max(length, windowPosition_ + windowValid_) : length;
}

std::int32_t K_BufferedStream::BytesLeft() {
    const std::int32_t length = Length();
    if (length < 0) return 0;
    const std::int64_t end = std::min<std::int64_t>(ReadEnd(), length);
    // The position may lie beyond the end of the data after a seek, which counts as nothing left
    // rather than a negative number.
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, end - Position()));
}

std::int64_t K_BufferedStream::ReadEnd() const {
    // The size of a block being written only records how far writing has got, so it cannot serve
    // as a read bound; limit_ does instead.
    if (current_.writing) return limit_;
    return std::min<std::int64_t>(std::int64_t{current_.start} + current_.size, limit_);
}

// Searches from the current block outwards for one being read, because a block being written has
// no fixed end of its own. A write block inside a read block that ends at 200 therefore gets the
// limit 200. EndBlock calls this after restoring current_, since the search starts there.
std::int32_t K_BufferedStream::NearestReadLimit() const {
    const auto end = [](const Block& b) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{b.start} + b.size, 0x7FFFFFFF));
    };
    if (!current_.writing) return end(current_);
    for (std::int32_t i = blocks_.Count() - 1; i >= 0; --i) {
        Block b;
        blocks_.Get(i, &b);
        if (!b.writing) return end(b);
    }
    return 0x7FFFFFFF;
}

// ---- the window --------------------------------------------------------------------------------

std::int32_t K_BufferedStream::SeekStore(std::int32_t position) {
    const std::int32_t result = RawSeek(position);
    if (result < 0) return result;
    return result == position ? kBufferedOk : kBufferedWindowMismatch;
}

void K_BufferedStream::CopyItem(void* destination, const void* source, std::int32_t size) const {
    if (swap_) {
        CopyItemsSwapped(destination, source, 1, size);
    } else {
        std::memcpy(destination, source, static_cast<std::size_t>(size));
    }
}

std::int32_t K_BufferedStream::FlushBuffer() {
    if (!window_ || !windowDirty_) return kBufferedOk;
    // The store's own position is wherever the last raw call left it, for example behind the
    // window after a refill, so it is set to the window's start first.
    std::int32_t result = SeekStore(windowPosition_);
    if (result < 0) return result;
    // Only the valid bytes go out; the rest of the window holds no stream data and would overwrite
    // what follows in the store.
    result = RawWrite(window_, windowValid_);
    if (result < 0) return result;
    if (result != windowValid_) return kBufferedNothingWritten;
    // Cleared only after a complete write, so a failed or short write leaves the window dirty and
    // a later flush tries again.
    windowDirty_ = false;
    result = Flush();
    return result < 0 ? result : kBufferedOk;
}

// TransferIn calls this once the cursor has reached the end of the valid bytes. The flush comes
// first because it needs the old windowPosition_. A window at 0 with 64 valid bytes, all consumed,
// moves to 64 and is filled from there. The result is the number of bytes loaded; 0 means the end
// of the data and leaves an empty window at the same position.
std::int32_t K_BufferedStream::RefillWindow() {
    std::int32_t result = FlushBuffer();
    if (result < 0) return result;
    windowPosition_ += cursor_;
    cursor_ = 0;
    windowValid_ = 0;
    result = SeekStore(windowPosition_);
    if (result < 0) return result;
    result = RawRead(window_, windowSize_);
    if (result < 0) return result;
    windowValid_ = result;
    return result;
}

std::int32_t K_BufferedStream::SetBuffer(void* window, std::int32_t size, std::int32_t validLength,
                                         std::int32_t windowPosition) {
    if (!window) {
        // Detaching takes zeros throughout; a null window with any other value is refused.
        if (size != 0 || validLength != 0 || windowPosition != 0) return 0;
        if (FlushBuffer() < 0) return 0;
        // Folds the cursor into windowPosition_ before cursor_ is cleared, so detaching does not
        // move the stream.
        windowPosition_ = Position();
        window_ = nullptr;
        windowSize_ = 0;
        windowValid_ = 0;
        windowDirty_ = false;
        cursor_ = 0;
        return 1;
    }
    if (size <= 0 || validLength < 0 || validLength > size || windowPosition < 0 ||
        std::int64_t{windowPosition} + size > 0x7FFFFFFF) {
        return 0;
    }
    // Attaching must not move the stream, so the current position has to fall inside the new
    // window or right at its valid end. At position 120, a window at 100 with 30 valid bytes is
    // accepted with cursor 20, while one with 10 valid bytes is refused. An empty window is
    // accepted only when it starts exactly at the position.
    const std::int32_t position = Position();
    if (position < windowPosition || position > std::int64_t{windowPosition} + validLength) {
        return 0;
    }
    // Writes back the previous window while the fields still describe it. It runs after the
    // checks, so refused arguments leave that window attached and untouched.
    if (FlushBuffer() < 0) return 0;
    window_ = static_cast<std::uint8_t*>(window);
    windowSize_ = size;
    windowValid_ = validLength;
    windowPosition_ = windowPosition;
    cursor_ = position - windowPosition;
    windowDirty_ = false;
    return 1;
}

// ---- moving bytes ------------------------------------------------------------------------------

std::int32_t K_BufferedStream::MoveTo(std::int64_t target) {
    if (window_) {
        // The end of the valid bytes is included: from there a read refills the window and a write
        // can append to it.
        if (target >= windowPosition_ && target <= std::int64_t{windowPosition_} + windowValid_) {
            cursor_ = static_cast<std::int32_t>(target - windowPosition_);
            return kBufferedOk;
        }
        const std::int32_t result = FlushBuffer();
        if (result < 0) return result;
    }
    // The fields change only once the store has accepted the seek, so a refused seek leaves the
    // position as it was. Afterwards an attached window is empty and starts at the target.
    const std::int32_t result = SeekStore(static_cast<std::int32_t>(target));
    if (result < 0) return result;
    windowPosition_ = static_cast<std::int32_t>(target);
    cursor_ = 0;
    windowValid_ = 0;
    return kBufferedOk;
}

std::int32_t K_BufferedStream::StoreTransfer(std::uint8_t* bytes, std::int64_t n, bool writing) {
    // Seeks before each transfer, so the result does not depend on where an earlier raw call left
    // the store.
    std::int32_t result = SeekStore(windowPosition_);
    if (result < 0) return result;
    const auto count = static_cast<std::int32_t>(n);
    result = writing ? RawWrite(bytes, count) : RawRead(bytes, count);
    if (result > 0) windowPosition_ += result;
    return result;
}

// Alternates between copying what the window holds and refilling it. With 40 bytes left in a
// 64-byte window, a request for 100 copies 40, refills, then copies 60 and leaves the cursor at
// 60. It stops at the end of the data or on an error, and the returned count still covers the
// bytes moved before that.
std::int64_t K_BufferedStream::TransferIn(std::uint8_t* destination, std::int64_t bytes,
                                          std::int32_t* error) {
    std::int64_t done = 0;
    while (done < bytes) {
        if (window_) {
            const std::int64_t available = windowValid_ - cursor_;
            if (available > 0) {
                const std::int64_t n = std::min(available, bytes - done);
                std::memcpy(destination + done, window_ + cursor_, static_cast<std::size_t>(n));
                cursor_ += static_cast<std::int32_t>(n);
                done += n;
                continue;
            }
            const std::int32_t result = RefillWindow();
            if (result < 0) *error = result;
            if (result <= 0) break;
        } else {
            const std::int32_t result = StoreTransfer(destination + done, bytes - done, false);
            if (result < 0) *error = result;
            if (result <= 0) break;
            done += result;
        }
    }
    return done;
}

std::int64_t K_BufferedStream::TransferOut(const std::uint8_t* source, std::int64_t bytes,
                                           std::int32_t* error) {
    std::int64_t done = 0;
    while (done < bytes) {
        if (window_) {
            // Measured against the window's size, not its valid length, because writing may extend
            // the valid bytes.
            const std::int64_t space = windowSize_ - cursor_;
            if (space > 0) {
                const std::int64_t n = std::min(space, bytes - done);
                std::memcpy(window_ + cursor_, source + done, static_cast<std::size_t>(n));
                cursor_ += static_cast<std::int32_t>(n);
                // Overwriting bytes in the middle of the window must not cut off the valid ones
                // behind them.
                windowValid_ = std::max(windowValid_, cursor_);
                windowDirty_ = true;
                done += n;
                continue;
            }
            // The window is full: write it back and move it on.
            const std::int32_t result = FlushBuffer();
            if (result < 0) {
                *error = result;
                break;
            }
            // The window restarts empty at the next position without loading the store's bytes.
            // That is enough because a flush writes only the valid bytes, which now begin at the
            // window's start.
            windowPosition_ += cursor_;
            cursor_ = 0;
            windowValid_ = 0;
        } else {
            const std::int32_t result =
                StoreTransfer(const_cast<std::uint8_t*>(source) + done, bytes - done, true);
            if (result < 0) *error = result;
            if (result <= 0) break;
            done += result;
        }
    }
    // Records the furthest point written, also after a partial transfer. Taking the maximum keeps
    // the size when the caller seeks back to overwrite earlier bytes.
    if (current_.writing) {
        current_.size = std::max(current_.size, Position() - current_.start);
    }
    return done;
}

std::int32_t K_BufferedStream::Read(void* destination, std::int32_t itemSize, std::int32_t count) {
    if (itemSize <= 0 || count < 0) return kBufferedNothingRead;
    if (count == 0) return 0;
    const std::int32_t start = Position();
    const std::int64_t room = std::max<std::int64_t>(0, ReadEnd() - start);
    // Cuts the request to whole items that fit: with room for 10 bytes, five 4-byte items become
    // two, or 8 bytes.
    const std::int64_t wanted = std::min<std::int64_t>(count, room / itemSize) * itemSize;
    std::int32_t error = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::int64_t got = wanted > 0 ? TransferIn(out, wanted, &error) : 0;
    const auto items = static_cast<std::int32_t>(got / itemSize);
    // Gives back a trailing partial item. If 6 bytes arrive for 4-byte items, one item counts and
    // the position returns to start + 4, where the next read can begin on an item boundary.
    if (got % itemSize != 0) MoveTo(std::int64_t{start} + std::int64_t{items} * itemSize);
    if (swap_) SwapItemBytes(out, items, itemSize);
    // An error is reported only when no whole item arrived; otherwise the caller gets the count.
    if (items == 0) return error < 0 ? error : kBufferedNothingRead;
    return items;
}

std::int32_t K_BufferedStream::Write(const void* source, std::int32_t itemSize,
                                     std::int32_t count) {
    if (itemSize <= 0 || count < 0) return kBufferedNothingWritten;
    if (count == 0) return 0;
    const std::int32_t start = Position();
    // Bounded by limit_, so a write cannot run past the end of an enclosing block that is being
    // read.
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{limit_} - start);
    const std::int64_t items = std::min<std::int64_t>(count, room / itemSize);
    const std::int64_t bytes = items * itemSize;
    if (bytes == 0) return kBufferedNothingWritten;
    const auto* in = static_cast<const std::uint8_t*>(source);
    std::unique_ptr<std::uint8_t[]> reversed;
    // Single-byte items have nothing to reverse and need no copy.
    if (swap_ && itemSize > 1) {
        // The caller's items stay as they are: reverse a copy.
        reversed.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
        if (!reversed) return kBufferedNothingWritten;
        CopyItemsSwapped(reversed.get(), in, static_cast<std::int32_t>(items), itemSize);
        in = reversed.get();
    }
    std::int32_t error = 0;
    const std::int64_t done = TransferOut(in, bytes, &error);
    const auto written = static_cast<std::int32_t>(done / itemSize);
    // Steps back to just behind the last whole item, so the position agrees with the returned
    // count.
    if (done % itemSize != 0) MoveTo(std::int64_t{start} + std::int64_t{written} * itemSize);
    if (written == 0) return error < 0 ? error : kBufferedNothingWritten;
    return written;
}

std::int32_t K_BufferedStream::ReadItem(void* item, std::int32_t size) {
    // The shortcut needs the whole item in the window and inside the block. An item that straddles
    // the window's end takes the path through Read, which refills between its parts.
    if (size > 0 && window_ && windowValid_ - cursor_ >= size &&
        std::int64_t{Position()} + size <= ReadEnd()) {
        CopyItem(item, window_ + cursor_, size);
        cursor_ += size;
        return kBufferedOk;
    }
    // Through a copy, so that an item cut short leaves the caller's value as it was.
    std::uint8_t local[16];
    std::unique_ptr<std::uint8_t[]> heap;
    std::uint8_t* copy = local;
    // Items of up to 16 bytes use the local array and need no allocation.
    if (size > static_cast<std::int32_t>(sizeof local)) {
        heap.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
        if (!heap) return kBufferedNothingRead;
        copy = heap.get();
    }
    const std::int32_t result = Read(copy, size, 1);
    if (result != 1) return result < 0 ? result : kBufferedNothingRead;
    std::memcpy(item, copy, static_cast<std::size_t>(size));
    return kBufferedOk;
}

std::int32_t K_BufferedStream::WriteItem(const void* item, std::int32_t size) {
    // This shortcut bypasses TransferOut, so it has to repeat that method's bookkeeping: valid
    // length, dirty flag and the size of the block being written. A change to one belongs in both.
    if (size > 0 && window_ && windowSize_ - cursor_ >= size &&
        std::int64_t{Position()} + size <= limit_) {
        CopyItem(window_ + cursor_, item, size);
        cursor_ += size;
        windowValid_ = std::max(windowValid_, cursor_);
        windowDirty_ = true;
        if (current_.writing) {
            current_.size = std::max(current_.size, Position() - current_.start);
        }
        return kBufferedOk;
    }
    const std::int32_t result = Write(item, size, 1);
    return result == 1 ? kBufferedOk : result < 0 ? result : kBufferedNothingWritten;
}

std::int32_t K_BufferedStream::Seek(std::int32_t offset, std::int32_t mode) {
    std::int64_t base;
    switch (mode) {
        case kSeekFromStart:
            base = 0;
            break;
        case kSeekFromEnd:
            base = Length();
            if (base < 0) return static_cast<std::int32_t>(base);
            break;
        case kSeekFromCurrent:
            base = Position();
            break;
        default:
            return kBufferedBadSeek;
    }
    if (offset < 0 && -std::int64_t{offset} > base) return kBufferedBadSeek;
    const std::int64_t target = base + offset;
    // The lower bound is the current block's start even for seeks counted from the start of the
    // stream; with no block open it is 0. A target beyond the data but within limit_ is accepted.
    // As limit_ fits in 32 bits, so does the target.
    if (target < current_.start || target > limit_) return kBufferedBadSeek;
    return MoveTo(target);
}

// ---- blocks ------------------------------------------------------------------------------------

std::uint32_t K_BufferedStream::BeginReadBlock() {
    const std::int32_t headerStart = Position();
    std::uint32_t header[2] = {};
    if (Read(header, 4, 2) != 2) {
        // One of the two header items may have been read, so the position returns to the tag.
        MoveTo(headerStart);
        return 0;
    }
    // A stored size of 0x80000000 or more turns negative here and is refused below.
    const auto size = static_cast<std::int32_t>(header[1]);
    const std::int32_t start = Position();
    // A block that claims more bytes than its enclosing block or the data hold is damaged.
    if (size < 0 || size > BytesLeft() || blocks_.Append(&current_) != kBlockListOk) {
        MoveTo(headerStart);
        return 0;
    }
    // The enclosing block has just been pushed, so blocks_ holds the outer blocks and current_ the
    // innermost. The sum below cannot overflow, since the size was checked against the bytes left.
    // A header at 0 with size 5 gives start 8 and limit 13.
    current_ = Block{start, size, 0};
    limit_ = start + size;
    return header[0];
}

std::int32_t K_BufferedStream::BeginWriteBlock(std::uint32_t tag) {
    const std::int32_t headerStart = Position();
    const std::uint32_t header[2] = {tag, 0};
    // Written while the enclosing block is still current, so the 8 header bytes count towards that
    // block's size. The zero is a placeholder that EndBlock fills in.
    const std::int32_t written = Write(header, 4, 2);
    if (written != 2 || blocks_.Append(&current_) != kBlockListOk) {
        MoveTo(headerStart);
        return written < 0 ? written : kBufferedNothingWritten;
    }
    // limit_ stays as it is: a block being written is bounded only by an enclosing block that is
    // being read.
    current_ = Block{Position(), 0, 1};
    return kBufferedOk;
}

std::int32_t K_BufferedStream::EndBlock() {
    if (blocks_.Count() == 0) return kBufferedNoBlock;
    // A copy is needed because TakeLast overwrites current_.
    const Block closing = current_;
    // The position can be ahead of the recorded size, since closing an inner block moves it
    // without a write to the outer one. Take an outer block at 8 with an inner header at 8 and 4
    // data bytes from 16: after the inner close the outer size is still 8, but the position is 20,
    // so the outer block's size is 12.
    const std::int64_t size =
        std::max<std::int64_t>(closing.size, std::int64_t{Position()} - closing.start);
    // The enclosing block becomes current before the size field and pad byte are written, so those
    // writes are counted and bounded by it, not by the closing block.
    blocks_.TakeLast(&current_);
    limit_ = NearestReadLimit();
    // Rounds up to an even size: 5 becomes 6 and 4 stays 4. A block read from 8 with size 5
    // therefore ends with the position at 14.
    if (!closing.writing) return MoveTo(closing.start + ((size + 1) & ~std::int64_t{1}));

    // The size field is the 4 bytes just before the data, so for data starting at 8 it lies at 4.
    std::int32_t result = MoveTo(std::int64_t{closing.start} - 4);
    if (result < 0) return result;
    const auto size32 = static_cast<std::uint32_t>(size);
    result = Write(&size32, 4, 1);
    if (result != 1) return result < 0 ? result : kBufferedNothingWritten;
    // Returns from the size field to the end of the data, where the pad byte or the next block
    // goes.
    result = MoveTo(closing.start + size);
    if (result < 0 || (size & 1) == 0) return result;
    // The pad byte is not part of the stored size: 5 data bytes are recorded as 5 but take up 6.
    const std::uint8_t pad = 0;
    result = Write(&pad, 1, 1);
    return result == 1 ? kBufferedOk : result < 0 ? result : kBufferedNothingWritten;
}

std::int32_t K_BufferedStream::SetBlockSize(std::int32_t size) {
    if (size < 0) return kBufferedBadSize;
    if (blocks_.Count() == 0) {
        // The stream may not end before the position or before the window's valid bytes, which a
        // later flush would otherwise write beyond the new end.
        if (size < Position() || (window_ && size < windowPosition_ + windowValid_)) {
            return kBufferedBadSize;
        }
        const std::int32_t result = SetRawLength(size);
        return result < 0 ? result : kBufferedOk;
    }
    const std::int64_t end = std::int64_t{current_.start} + size;
    if (end > limit_) return kBufferedBadSize;
    const std::int32_t length = Length();
    if (length < 0) return length;
    // The store is only lengthened here, since shortening it for a smaller block could cut off
    // data that follows the block.
    if (end > length) {
        const std::int32_t result = SetRawLength(static_cast<std::int32_t>(end));
        if (result < 0) return result;
    }
    current_.size = size;
    return kBufferedOk;
}

std::int32_t K_BufferedStream::BlockSize() {
    if (blocks_.Count() == 0) return Length();
    return std::max(current_.size, Position() - current_.start);
}

std::int32_t K_BufferedStream::SeekInBlock(std::int32_t offset, std::int32_t mode) {
    std::int64_t base;
    switch (mode) {
        case kSeekFromStart:
            base = current_.start;
            break;
        case kSeekFromEnd: {
            const std::int32_t size = BlockSize();
            if (size < 0) return size;
            // BlockSize is relative to the block, so its start is added. In a block at 8 with size
            // 20, offset -4 from the end gives 24.
            base = blocks_.Count() == 0 ? size : std::int64_t{current_.start} + size;
            break;
        }
        case kSeekFromCurrent:
            base = Position();
            break;
        default:
            return kBufferedBadSeek;
    }
    const std::int64_t target = base + offset;
    if (target < current_.start || target > limit_) return kBufferedBadSeek;
    return MoveTo(target);
}

// ---- the memory stream -------------------------------------------------------------------------

K_MemoryBufferedStream::K_MemoryBufferedStream(std::int32_t byteOrder)
    : K_BufferedStream(byteOrder) {}

// The flush has to run here and not in the base destructor, because by then bytes_ and this
// class's RawWrite are gone. An attached dirty window must therefore outlive the stream.
K_MemoryBufferedStream::~K_MemoryBufferedStream() {
    FlushBuffer();
}

// Returns a reference to the live store, not a snapshot: later writes show through it and may
// reallocate the bytes.
const std::vector<std::uint8_t>& K_MemoryBufferedStream::Contents() {
    FlushBuffer();
    return bytes_;
}

// Only the store is replaced; an attached window and its dirty flag stay as they are.
void K_MemoryBufferedStream::SetContents(std::vector<std::uint8_t> bytes) {
    bytes_ = std::move(bytes);
}

std::int32_t K_MemoryBufferedStream::RawRead(void* buffer, std::int32_t n) {
    if (n < 0) return kBufferedNothingRead;
    // RawSeek accepts offsets beyond the end, so the difference can be negative and is then
    // treated as the end of the data.
    const std::int64_t available =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(bytes_.size()) - rawPosition_);
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(n, available));
    if (count > 0) std::memcpy(buffer, bytes_.data() + rawPosition_, count);
    rawPosition_ += count;
    return count;
}

std::int32_t K_MemoryBufferedStream::RawWrite(const void* buffer, std::int32_t n) {
    if (n < 0) return kBufferedNothingWritten;
    const std::int64_t end = std::int64_t{rawPosition_} + n;
    if (end > 0x7FFFFFFF) return kBufferedNothingWritten;
    try {
        // Writing beyond the end fills the gap with zeros: 4 bytes written at 20 into a 10-byte
        // store make it 24 bytes long, with 10 to 19 zero. Running out of memory becomes a result
        // code, and the store is unchanged.
        if (static_cast<std::size_t>(end) > bytes_.size()) bytes_.resize(end);
    } catch (const std::bad_alloc&) {
        return kBufferedNothingWritten;
    }
    if (n > 0) std::memcpy(bytes_.data() + rawPosition_, buffer, n);
    rawPosition_ += n;
    return n;
}

std::int32_t K_MemoryBufferedStream::SetRawLength(std::int32_t length) {
    if (length < 0) return kBufferedBadSize;
    try {
        bytes_.resize(length);
    } catch (const std::bad_alloc&) {
        return kBufferedBadSize;
    }
    return kBufferedOk;
}

std::int32_t K_MemoryBufferedStream::RawLength() {
    return static_cast<std::int32_t>(bytes_.size());
}

// An offset beyond the stored bytes is accepted without growing the store; only a later write
// extends it.
std::int32_t K_MemoryBufferedStream::RawSeek(std::int32_t offset) {
    if (offset < 0) return kBufferedBadSeek;
    rawPosition_ = offset;
    return offset;
}

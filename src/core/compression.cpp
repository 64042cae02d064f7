#include "core/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/chunk_framing_check.h"
#include "core/memory.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"

namespace {

constexpr std::int32_t kDeflateBlockSizes[] = {16000, 8000, 256};
constexpr std::int32_t kInflateOutputSize = 16384;
constexpr std::int32_t kInflateInputSize = 5000;

// Two zero-filled buffers of one size, freed together.
struct BufferPair {
    std::uint8_t* input = nullptr;
    std::uint8_t* output = nullptr;
    ~BufferPair() {
        FreeBlock(input);
        FreeBlock(output);
    }
};

// The deflate buffers: 16000 bytes each, or smaller when memory is short.
std::int32_t AllocateDeflateBuffers(BufferPair& buffers) {
    for (const std::int32_t size : kDeflateBlockSizes) {
        buffers.output = static_cast<std::uint8_t*>(AllocateZeroed(size));
        if (!buffers.output) continue;
        buffers.input = static_cast<std::uint8_t*>(AllocateZeroed(size));
        if (!buffers.input) {
            FreeBlock(buffers.output);
            buffers.output = nullptr;
            return 0;
        }
        return size;
    }
    return 0;
}

// Runs deflate over the input already in `z` until it has taken all of it (and, when finishing,
// until the zlib stream has ended), writing every output buffer to the target.
std::int32_t DeflateBlock(z_stream& z, int flush, std::uint8_t* output, std::int32_t size,
                          K_Stream* target, bool& ended) {
    for (;;) {
        z.next_out = output;
        z.avail_out = static_cast<uInt>(size);
        const int status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR) return status;
        const std::int32_t produced = size - static_cast<std::int32_t>(z.avail_out);
        if (produced > 0) {
            const std::int32_t result = target->ReadWriteBytes(output, produced);
            if (result != 0) return result;
        }
        if (status == Z_STREAM_END) {
            ended = true;
            return 0;
        }
        // A full output buffer may hide more pending output; otherwise the input is used up.
        if (z.avail_out != 0 && flush != Z_FINISH) return 0;
        if (z.avail_out != 0 && status == Z_BUF_ERROR) return Z_BUF_ERROR;
    }
}

// Maps a failure while inflating to the program's result codes.
std::int32_t InflateFailure(int status) {
    return status == Z_MEM_ERROR ? kResultNoMemory : kResultFailed;
}

}  // namespace

std::int32_t DeflateStreamToStream(K_Stream* source, K_Stream* target) {
    std::int32_t remaining = source->Length();
    BufferPair buffers;
    const std::int32_t blockSize = AllocateDeflateBuffers(buffers);
    if (blockSize == 0) return 1;

    source->SetPosition(0);
    source->SetDirection(kStreamReading);

    z_stream z{};
    int status = deflateInit(&z, 6);
    if (status != Z_OK) return status;

    std::int32_t result = 0;
    bool ended = false;
    while (result == 0 && !ended) {
        const std::int32_t take = std::min(remaining, blockSize);
        result = source->ReadWriteBytes(buffers.input, take);
        if (result != 0) break;
        remaining -= take;
        z.next_in = buffers.input;
        z.avail_in = static_cast<uInt>(take);
        const int flush = remaining > 0 ? Z_PARTIAL_FLUSH : Z_FINISH;
        result = DeflateBlock(z, flush, buffers.output, blockSize, target, ended);
    }
    deflateEnd(&z);
    return result;
}

std::int32_t GzipStreamToStream(K_Stream* source, K_Stream* target) {
    return DeflateStreamToStream(source, target);
}

std::int64_t InflatedBytesAllowed(std::int64_t compressedBytes) {
    return std::max(kInflateAllowanceBytes, compressedBytes * kMaxInflateRatio);
}

std::int32_t InflateStreamToStream(K_Stream* target, K_Stream* source, ChunkFramingCheck* framing) {
    return InflateStreamToStreamWithLimit(target, source, kMaxInflatedBytes, framing);
}

std::int32_t InflateStreamToStreamWithLimit(K_Stream* target, K_Stream* source,
                                            std::int64_t maxBytes, ChunkFramingCheck* framing) {
    std::int32_t remaining = std::max(source->ChunkBytesLeft(), 0);
    const std::int64_t chunkCanHold = InflatedBytesAllowed(remaining);
    if (framing) framing->SetLimit(chunkCanHold);
    BufferPair buffers;
    buffers.output = static_cast<std::uint8_t*>(AllocateZeroed(kInflateOutputSize));
    buffers.input = static_cast<std::uint8_t*>(AllocateZeroed(kInflateInputSize));
    if (!buffers.output || !buffers.input) return kResultNoMemory;

    z_stream z{};
    int status = inflateInit(&z);
    if (status != Z_OK) return InflateFailure(status);

    std::int32_t result = 0;
    std::int64_t total = 0;
    bool ended = false;
    ReadBudget* budget = source->Budget();
    while (result == 0 && !ended) {
        if (z.avail_in == 0 && remaining > 0) {
            const std::int32_t take = std::min(remaining, kInflateInputSize);
            result = source->ReadWriteBytes(buffers.input, take);
            if (result != 0) break;
            remaining -= take;
            z.next_in = buffers.input;
            z.avail_in = static_cast<uInt>(take);
        }
        z.next_out = buffers.output;
        z.avail_out = kInflateOutputSize;
        status = inflate(&z, Z_NO_FLUSH);
        const std::int32_t produced = kInflateOutputSize - static_cast<std::int32_t>(z.avail_out);
        total += produced;
        // Every part of the read inflates from the one budget, whatever came before it.
        if (total > maxBytes || (budget && !budget->TakeInflatedBytes(produced))) {
            result = kResultNoMemory;
            break;
        }
        // More than any body the program writes: an inflation bomb, refused as damage.
        if (total > chunkCanHold) {
            result = kResultFailed;
            break;
        }
        // A body that cannot be what it says stops here, not once all of it is in memory.
        if (framing && !framing->Take(buffers.output, produced)) {
            result = kResultFailed;
            break;
        }
        if (produced > 0) {
            result = target->ReadWriteBytes(buffers.output, produced);
            if (result == kArrayNoMemory) result = kResultNoMemory;
            if (result != 0) break;
        }
        if (status == Z_STREAM_END) {
            ended = true;
            // Compressed bytes after the end of the zlib stream: the chunk is not what it says.
            if (z.avail_in != 0 || remaining != 0) result = 1;
        } else if (status == Z_OK || status == Z_BUF_ERROR) {
            // Input used up, output space left and no end of stream: the data was cut short.
            if (z.avail_in == 0 && remaining == 0 && z.avail_out != 0) result = kResultFailed;
        } else {
            result = InflateFailure(status);
        }
    }
    inflateEnd(&z);
    target->SetDirection(kStreamReading);
    target->SetPosition(0);
    return result;
}

std::int32_t GunzipStreamToStream(K_Stream* target, K_Stream* source, ChunkFramingCheck* framing) {
    return InflateStreamToStream(target, source, framing);
}

// Whole-stream compression of a document's body over zlib.
//
// Inside a document the compressed part is a 'CMPR' chunk holding an empty marker chunk ('ZLIB'
// for kind 1, 'GZIP' for kind 2) and then 'CMPD', whose data is one zlib stream (RFC 1950) of
// every byte of the uncompressed body.  Both markers store the same zlib format.
#pragma once

#include <cstdint>

class ChunkFramingCheck;
class K_Stream;

// Kinds of K_Stream::CompressionKind.
inline constexpr std::int32_t kCompressionNone = 0;
inline constexpr std::int32_t kCompressionZlib = 1;
inline constexpr std::int32_t kCompressionGzip = 2;

// The most an inflated body may hold; a larger one is refused as "not enough memory".  When the
// source stream carries a read budget (core/read_budget.h), every byte inflated also counts
// against its share for the whole read, and passing that share is refused the same way.
inline constexpr std::int64_t kMaxInflatedBytes = std::int64_t{512} << 20;
// What a 'CMPD' chunk can hold: a body this many times its compressed bytes, or this much when
// that is less.  A body the program writes compresses a few times (long runs of one record a
// couple of hundred times); only a run of one byte nears deflate's limit of about 1,000, so half
// a megabyte of zeros would otherwise inflate to half a gigabyte.
inline constexpr std::int64_t kMaxInflateRatio = 256;
inline constexpr std::int64_t kInflateAllowanceBytes = std::int64_t{16} << 20;

// Compresses all of `source` (read from its start) into `target` at its position.  0; 1 when no
// buffers can be allocated; a zlib initialisation or stream error; or a failed read or write.
std::int32_t DeflateStreamToStream(K_Stream* source, K_Stream* target);
std::int32_t GzipStreamToStream(K_Stream* source, K_Stream* target);

// Inflates the rest of `source`'s current chunk into `target` (a memory stream open for
// writing), then sets `target` to reading at position 0.  0 on success; -3 when memory runs out
// or the body would pass kMaxInflatedBytes or the read budget's inflated share; -1 for damaged or
// truncated compressed data (a zlib stream that does not end inside the chunk, or bytes after its
// end) and for a body larger than the chunk can hold (InflatedBytesAllowed); or a failed read. With
// `framing`, every piece inflated passes through it first (its limit set to what the chunk can
// hold), and the first piece that cannot be chunks ends the inflation with -1.
std::int32_t InflateStreamToStream(K_Stream* target, K_Stream* source,
                                   ChunkFramingCheck* framing = nullptr);
// The most a chunk of that many compressed bytes may inflate to, before the absolute limit.
std::int64_t InflatedBytesAllowed(std::int64_t compressedBytes);
// The same with another absolute limit on the inflated size.
std::int32_t InflateStreamToStreamWithLimit(K_Stream* target, K_Stream* source,
                                            std::int64_t maxBytes,
                                            ChunkFramingCheck* framing = nullptr);
std::int32_t GunzipStreamToStream(K_Stream* target, K_Stream* source,
                                  ChunkFramingCheck* framing = nullptr);

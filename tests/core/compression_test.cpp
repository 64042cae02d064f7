/*
 * Compresses bodies into small chunk files, inflates them again and checks the result code as well
 * as the bytes. WriteCompressed nests an empty marker chunk and a CMPD chunk in a CMPR chunk;
 * ReadCompressed walks the same nesting, and FileWithCompressedData puts it around data that a
 * test has damaged or built itself. The CMPD header thus starts at offset 16 and its data at 24,
 * so some tests go straight there. An inflater returns 0 for success, -3 when a limit or the
 * read's budget runs out, and -1 when a body is more than its chunk may hold or fails the framing
 * check.
 */
#include "core/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/chunk_framing_check.h"
#include "core/four_char_code.h"
#include "core/memory.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "inflation_bombs.h"
#include "stream_test_support.h"

namespace {

using inflation_bombs::ZlibOfZeros;

// A stream is given up through its own Destroy(), so StreamPtr needs this in place of the default
// delete.
struct StreamDeleter {
    void operator()(K_Stream* stream) const { stream->Destroy(); }
};
using StreamPtr = std::unique_ptr<K_Stream, StreamDeleter>;

// The stream comes back still in the writing direction. A test that parses it must switch it to
// reading and set the position first, while WriteCompressed hands its source to the compressor
// just as it is.
StreamPtr MemoryStream(const Bytes& bytes = {}) {
    StreamPtr stream(NewMemoryStream(kStreamWriting));
    // data() of an empty vector may be null, so an empty body skips the write.
    if (!bytes.empty()) {
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    }
    return stream;
}

// Copies the bytes out, so that the result outlives the stream: WriteCompressed returns it while
// its own stream is being destroyed. An empty stream is never asked for its bytes.
Bytes Contents(K_Stream& stream) {
    const std::int32_t length = stream.Length();
    return length ? Bytes(stream.Bytes(), stream.Bytes() + length) : Bytes();
}

// The fixed seed gives the same bytes on every run, and a shorter result is the start of a longer
// one. Such bytes hardly compress, so the compressed data stays about as long as the body.
Bytes RandomBytes(std::size_t size) {
    std::mt19937 random(42);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// A document-like file: 'CMPR' holding the marker and 'CMPD' with the compressed body.
Bytes WriteCompressed(const Bytes& body, std::int32_t kind) {
    StreamPtr file = MemoryStream();
    StreamPtr source = MemoryStream(body);
    file->BeginChunk(FourCC("CMPR"));
    // The marker has no data, only its tag. It must come before CMPD, because ReadCompressed picks
    // the inflater by the last marker it has passed.
    file->BeginChunk(kind == kCompressionGzip ? FourCC("GZIP") : FourCC("ZLIB"));
    file->EndChunk();
    file->BeginChunk(FourCC("CMPD"));
    const std::int32_t result = kind == kCompressionGzip
                                    ? GzipStreamToStream(source.get(), file.get())
                                    : DeflateStreamToStream(source.get(), file.get());
    EXPECT_EQ(result, 0);
    // Chunks close from the inside out: this ends CMPD, the next call ends CMPR.
    file->EndChunk();
    file->EndChunk();
    return Contents(*file);
}

// Reads the body back; `result` receives the inflater's result.
Bytes ReadCompressed(const Bytes& file, std::int32_t& result, std::int32_t& kind) {
    StreamPtr stream = MemoryStream(file);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    StreamPtr body = MemoryStream();
    // A value the tests never expect from an inflater: it stays if the file holds no CMPD chunk,
    // so a file that was never inflated cannot pass for a success.
    result = -99;
    kind = 0;
    if (stream->ReadChunkTag() != FourCC("CMPR")) return {};
    while (std::uint32_t tag = stream->ReadChunkTag()) {
        if (tag == FourCC("ZLIB")) kind = kCompressionZlib;
        if (tag == FourCC("GZIP")) kind = kCompressionGzip;
        if (tag == FourCC("CMPD")) {
            result = kind == kCompressionGzip ? GunzipStreamToStream(body.get(), stream.get())
                                              : InflateStreamToStream(body.get(), stream.get());
        }
        stream->EndChunk();
    }
    stream->EndChunk();
    // Checked for refused data too: whatever the result, the inflater has to leave the body in the
    // reading direction and at its start.
    EXPECT_FALSE(body->IsWriting());
    EXPECT_EQ(body->Position(), 0);
    return Contents(*body);
}

// A document-like file around the 'CMPD' data.
Bytes FileWithCompressedData(const Bytes& cmpd) {
    const char header[] = "CMPR\0\0\0\0ZLIB\0\0\0\0CMPD\0\0\0\0";
    // The 24 bytes are three headers of a tag and a length, 8 bytes each. Data of odd length gets
    // one zero byte after it, so that the file ends on an even offset.
    Bytes file(24 + cmpd.size() + (cmpd.size() & 1), 0);
    std::copy(header, header + 24, file.begin());
    std::copy(cmpd.begin(), cmpd.end(), file.begin() + 24);
    // The inner length leaves the padding out and the outer one counts it. For 5 bytes of data the
    // file is 24 + 5 + 1 = 30 bytes, CMPD says 5 and CMPR says 30 - 8 = 22. Both are stored with
    // the highest byte first.
    const std::uint32_t inner = static_cast<std::uint32_t>(cmpd.size());
    const std::uint32_t outer = static_cast<std::uint32_t>(file.size() - 8);
    for (int k = 0; k < 4; ++k) {
        file[20 + k] = static_cast<std::uint8_t>(inner >> (24 - 8 * k));
        file[4 + k] = static_cast<std::uint8_t>(outer >> (24 - 8 * k));
    }
    return file;
}

// The 'CMPD' data of a file from WriteCompressed.
Bytes CompressedData(const Bytes& file) {
    const std::size_t start = 8 + 8 + 8;  // CMPR header, empty marker, CMPD header
    const std::uint32_t length = (file[20] << 24) | (file[21] << 16) | (file[22] << 8) | file[23];
    // The end comes from the chunk's own length, not from the end of the file, so a padding byte
    // is never taken for compressed data.
    return Bytes(file.begin() + start, file.begin() + start + length);
}

}  // namespace

TEST(Compression, BodiesRoundTripAtTheBlockEdges) {
    Bytes text(1 << 20);
    // The text is 11 characters with its space, so the modulus never reaches the terminating zero.
    // The repeats compress well, in contrast to the random bodies.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = "mazewright "[i % 11];
    const std::vector<Bytes> bodies = {Bytes(), RandomBytes(16000), RandomBytes(16001),
                                       RandomBytes(1 << 20), text};
    for (const Bytes& body : bodies) {
        for (std::int32_t kind : {kCompressionZlib, kCompressionGzip}) {
            const Bytes file = WriteCompressed(body, kind);
            std::int32_t result = 0, readKind = 0;
            EXPECT_EQ(ReadCompressed(file, result, readKind), body) << body.size();
            EXPECT_EQ(result, 0);
            EXPECT_EQ(readKind, kind);
        }
    }
}

TEST(Compression, AnyZlibInflaterReadsTheCompressedData) {
    for (const Bytes& body : {Bytes(), RandomBytes(16001), RandomBytes(100000)}) {
        const Bytes data = CompressedData(WriteCompressed(body, kCompressionZlib));
        EXPECT_EQ(data[0], 0x78);  // zlib header, default window
        // One byte more than needed gives the empty body a buffer too, and lets an output that is
        // one byte too long show up as a wrong size. uncompress replaces the value with the length
        // it really wrote.
        uLongf size = static_cast<uLongf>(body.size() + 1);
        Bytes out(size);
        ASSERT_EQ(uncompress(out.data(), &size, data.data(), static_cast<uLong>(data.size())),
                  Z_OK);
        out.resize(size);
        EXPECT_EQ(out, body);
    }
}

TEST(Compression, DamagedCompressedDataIsAnError) {
    const Bytes body = RandomBytes(40000);
    const Bytes good = WriteCompressed(body, kCompressionZlib);
    const Bytes data = CompressedData(good);

    Bytes cut(data.begin(), data.begin() + data.size() / 2);
    // A zlib stream ends in a four-byte checksum of the body, so here the whole body can inflate
    // and only the end of the stream is lacking.
    Bytes lastByteMissing(data.begin(), data.end() - 1);
    Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes flipped = data;
    // Any exclusive-or with a non-zero value changes the byte, so this is damage whatever the byte
    // was.
    flipped[data.size() / 2] ^= 0x55;
    Bytes trailing = data;
    // These bytes are counted in the CMPD length, so they are data after the end of the zlib
    // stream and not padding.
    trailing.push_back(0);
    trailing.push_back(0);

    struct Case {
        const char* what;
        Bytes cmpd;
    };
    for (const Case& c : {Case{"cut in half", cut}, Case{"last byte missing", lastByteMissing},
                          Case{"not zlib", garbage}, Case{"corrupted", flipped},
                          Case{"bytes after the end", trailing}, Case{"empty", Bytes()}}) {
        std::int32_t result = 0, kind = 0;
        ReadCompressed(FileWithCompressedData(c.cmpd), result, kind);
        EXPECT_NE(result, 0) << c.what;
        EXPECT_NE(result, -3) << c.what;  // damage is not reported as a lack of memory
    }
    // The undamaged data goes through the same wrapping and must read back, which shows that the
    // failures above come from the damage and not from the hand-built file.
    std::int32_t result = 0, kind = 0;
    EXPECT_EQ(ReadCompressed(FileWithCompressedData(data), result, kind), body);
    EXPECT_EQ(result, 0);
}

TEST(Compression, NoBuffersNoOutput) {
    StreamPtr source = MemoryStream(RandomBytes(100));
    StreamPtr target = MemoryStream();
    // Set only after both streams exist, since making them may allocate too, and lifted right
    // after the call so that later code can allocate again.
    SetAllocationFailureAfter(0);
    EXPECT_EQ(DeflateStreamToStream(source.get(), target.get()), 1);
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(target->Length(), 0);
}

TEST(Compression, ABodyBeyondTheLimitIsRefusedAsLackOfMemory) {
    const Bytes file = WriteCompressed(Bytes(200000, 'z'), kCompressionZlib);
    // The limit is inclusive: 200,000 bytes pass a limit of 200,000 and are refused at 100,000.
    for (const std::int64_t limit : {std::int64_t{100000}, std::int64_t{200000}}) {
        StreamPtr stream = MemoryStream(file);
        stream->SetDirection(kStreamReading);
        StreamPtr body = MemoryStream();
        ASSERT_EQ(stream->SetPosition(16), 0);
        ASSERT_EQ(stream->ReadChunkTag(), FourCC("CMPD"));
        EXPECT_EQ(InflateStreamToStreamWithLimit(body.get(), stream.get(), limit),
                  limit < 200000 ? -3 : 0);
    }
}

TEST(Compression, ABodyLargerThanItsChunkCanHoldIsRefusedAsDamage) {
    EXPECT_EQ(InflatedBytesAllowed(0), kInflateAllowanceBytes);
    EXPECT_EQ(InflatedBytesAllowed(1 << 20), (std::int64_t{1} << 20) * kMaxInflateRatio);
    const struct {
        const char* what;
        std::int64_t zeros;
        std::int32_t result;
    } cases[] = {
        {"zeros up to the allowance", kInflateAllowanceBytes, 0},
        {"one zero past the allowance", kInflateAllowanceBytes + 1, -1},
        // About 78 KB of compressed zeros: its chunk can hold 256 times that, not all of them.
        {"80 MB of zeros", std::int64_t{80} << 20, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeros shrink so far that for the first two cases the fixed allowance, not the ratio,
        // decides: the compressed size times the ratio stays below it.
        const Bytes cmpd = ZlibOfZeros(c.zeros);
        std::int32_t result = 0, kind = 0;
        const Bytes body = ReadCompressed(FileWithCompressedData(cmpd), result, kind);
        EXPECT_EQ(result, c.result);
        const std::int64_t canHold = InflatedBytesAllowed(static_cast<std::int64_t>(cmpd.size()));
        // Holds for the refused bodies as well: what was delivered before the refusal may not
        // exceed the bound either.
        EXPECT_LE(static_cast<std::int64_t>(body.size()), canHold);
        if (c.result == 0) {
            EXPECT_EQ(static_cast<std::int64_t>(body.size()), c.zeros);
        }
    }
}

// A document body checked as it inflates: one that cannot be chunks stops at its first piece,
// before anything reaches the body's memory, however far it would inflate.
TEST(Compression, ABodyThatCannotBeChunksStopsAtItsFirstPiece) {
    // The lengths 41 and 30,001 are odd, and POLY lies two levels deep, so the check has to follow
    // uneven sizes and nesting through a good body.
    const Bytes chunks =
        Join({Chunk("CPRF", Bytes(41, 7)),
              Chunk("ROOT", Join({Chunk("COLR", Bytes(16, 1)),
                                  Chunk("PRSM", Chunk("POLY", Bytes(30001, 2)))}))});
    // 500 MB is 524,288,000 bytes, so at a ratio of 256 the compressed data must be longer than
    // 2,048,000 bytes for the expectation below to hold.
    const Bytes sparse = inflation_bombs::ZlibOfSparseBytes(500, 1000);
    // Under the ratio a chunk may inflate by: only the check stops it.
    EXPECT_LT(std::int64_t{500} << 20, static_cast<std::int64_t>(sparse.size()) * kMaxInflateRatio);
    // The header claims 2,147,483,632 bytes although only 100,000 follow: the claimed length is
    // what has to stop this one.
    const Bytes longWorld = Join({Bytes{'R', 'O', 'O', 'T'}, Be32(0x7FFFFFF0), Bytes(100000, 0)});
    const struct {
        const char* what;
        Bytes cmpd;
        std::int32_t result;
        std::int64_t delivered;
    } cases[] = {
        {"a body of chunks", CompressedData(WriteCompressed(chunks, kCompressionZlib)), 0,
         static_cast<std::int64_t>(chunks.size())},
        {"64 MB of zeros", ZlibOfZeros(std::int64_t{64} << 20), -1, 0},
        {"500 MB of zeros with a byte every 1,000", sparse, -1, 0},
        {"a world longer than the chunk can hold",
         CompressedData(WriteCompressed(longWorld, kCompressionZlib)), -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamPtr stream = MemoryStream(FileWithCompressedData(c.cmpd));
        stream->SetDirection(kStreamReading);
        ASSERT_EQ(stream->SetPosition(16), 0);
        ASSERT_EQ(stream->ReadChunkTag(), FourCC("CMPD"));
        StreamPtr body = MemoryStream();
        // Made anew for each case, as it follows a single body. The two tags are those whose data
        // in the good body is itself a row of chunks.
        ChunkFramingCheck framing({FourCC("ROOT"), FourCC("PRSM")}, kMaxInflatedBytes);
        EXPECT_EQ(InflateStreamToStream(body.get(), stream.get(), &framing), c.result);
        EXPECT_EQ(body->Length(), c.delivered);
    }
}

// The compressed parts of one read inflate from its one budget, whether they come one after
// another or one inside another: each part here is well within what its own chunk may hold, and
// the part that takes the read past its budget is refused as lack of memory.  Without a budget
// every part reads.
TEST(Compression, ThePartsOfOneReadInflateFromItsOneBudget) {
    const Bytes body(300000, 'z');
    const Bytes file = WriteCompressed(body, kCompressionZlib);
    ReadLimits limits;
    // Room for two parts but not three: 300,000 and 600,000 fit, 900,000 does not.
    limits.inflatedBytes = 700000;
    for (const bool budgeted : {true, false}) {
        SCOPED_TRACE(budgeted ? "with a budget" : "without");
        // Declared outside the loop over the parts, so that what each stream inflates adds up in
        // one count, and it outlives the streams that point to it.
        ReadBudget budget(limits);
        std::vector<std::int32_t> results;
        for (int part = 0; part < 3; ++part) {
            StreamPtr stream = MemoryStream(file);
            stream->SetDirection(kStreamReading);
            if (budgeted) stream->SetBudget(&budget);
            ASSERT_EQ(stream->SetPosition(16), 0);
            ASSERT_EQ(stream->ReadChunkTag(), FourCC("CMPD"));
            StreamPtr inflated = MemoryStream();
            results.push_back(InflateStreamToStream(inflated.get(), stream.get()));
        }
        EXPECT_EQ(results, (std::vector<std::int32_t>{0, 0, budgeted ? -3 : 0}));
        if (budgeted) {
            // The refused part may take the count one byte past the limit, but no further.
            EXPECT_LE(budget.InflatedBytes(), limits.inflatedBytes + 1);
        }
    }
}

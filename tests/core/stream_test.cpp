/*
 * Exercises the memory stream that both writes and reads through the same calls, with the
 * direction deciding which way the bytes go. Tests usually write through a callback, compare the
 * raw bytes, then load them into a reading stream and take them apart again. Chunks are the main
 * subject: a four-character tag, a big-endian length, the data and a pad byte after odd data,
 * nested to any depth the reader follows. Damaged and random input must end a read with a recorded
 * failure and without running past the storage.
 */
#include "core/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/four_char_code.h"
#include "core/memory.h"
#include "draw/cursor_headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct StreamDeleter {
    // A stream is released through its own Destroy, so a plain unique_ptr with its default delete
    // would not do.
    void operator()(K_Stream* stream) const { stream->Destroy(); }
};
using StreamPtr = std::unique_ptr<K_Stream, StreamDeleter>;

StreamPtr Writer() {
    return StreamPtr(NewMemoryStream(kStreamWriting));
}

Bytes Contents(K_Stream& stream) {
    const std::int32_t length = stream.Length();
    // An empty stream returns early, so no pointer arithmetic is done on its storage.
    return length ? Bytes(stream.Bytes(), stream.Bytes() + length) : Bytes();
}

// A reading stream holding `bytes`.
StreamPtr Reader(const Bytes& bytes) {
    StreamPtr stream = Writer();
    if (!bytes.empty()) {
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
    }
    // The bytes were put in by writing, which leaves the position at their end. The stream is
    // turned round and then rewound, or the first read would find nothing.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}

Bytes Written(const std::function<void(K_Stream&)>& write) {
    StreamPtr stream = Writer();
    write(*stream);
    return Contents(*stream);
}

// Reads every chunk and nested chunk the way the program's readers do, trying a few fields in
// each; returns the number of chunks entered.  Must end on any input.
int WalkChunks(K_Stream& stream, int depth = 0) {
    int chunks = 0;
    // A zero tag ends the loop both at the normal end of the enclosing data and on damage; callers
    // tell the two apart by Failure().
    while (std::uint32_t tag = stream.ReadChunkTag()) {
        ++chunks;
        if (tag == FourCC("TEXT")) {
            // One length byte and at most 127 characters fill this buffer exactly.
            std::uint8_t text[128];
            stream.ReadWriteValue(text, kValueText);
        } else if (depth < 8) {
            // Below eight levels a chunk is not entered, and EndChunk steps over its contents, so
            // hostile nesting cannot exhaust the call stack.
            chunks += WalkChunks(stream, depth + 1);
        }
        stream.EndChunk();
    }
    return chunks;
}

}  // namespace

TEST(Stream, AChunkOfThreeBytesIsPaddedToTwelve) {
    const Bytes bytes = Written([](K_Stream& s) {
        ASSERT_EQ(s.BeginChunk(FourCC("ABCD")), 0);
        std::uint8_t data[3] = {0xAA, 0xBB, 0xCC};
        s.ReadWriteBytes(data, 3);
        s.EndChunk();
        EXPECT_EQ(s.ChunkLength(), -1);
    });
    // The stored length counts only the three data bytes. The 8-byte header and the data make 11,
    // and one zero pads the chunk to 12.
    EXPECT_EQ(bytes, (Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 3, 0xAA, 0xBB, 0xCC, 0}));

    StreamPtr reader = Reader(bytes);
    EXPECT_EQ(reader->ReadChunkTag(), FourCC("ABCD"));
    EXPECT_EQ(reader->ChunkBytesLeft(), 3);
    // Nothing of the data has been read, so EndChunk itself must skip the three bytes and the pad,
    // from 8 to 12.
    reader->EndChunk();
    EXPECT_EQ(reader->Position(), 12);
    EXPECT_EQ(reader->ReadChunkTag(), 0u);  // the normal end: no damage
    EXPECT_EQ(reader->Failure(), 0);
}

TEST(Stream, NestedChunksRestoreTheirParents) {
    const Bytes bytes = Written([](K_Stream& s) {
        s.BeginChunk(FourCC("OUTR"));
        std::uint32_t value = 0x01020304;
        s.ReadWriteValue(&value, kValueBig32);
        s.BeginChunk(FourCC("INNR"));
        std::uint8_t one = 7;
        s.ReadWriteValue(&one, kValueByte);
        s.EndChunk();
        EXPECT_EQ(s.ChunkDataStart(), 8);  // back in the outer chunk
        s.EndChunk();
    });
    // The outer header takes 8 bytes and its value 4. The inner chunk takes 10: header 8, data 1,
    // pad 1.
    EXPECT_EQ(bytes.size(), 8u + 4 + 10);
    EXPECT_EQ(bytes[7], 14);  // outer length includes the inner chunk's pad byte

    StreamPtr reader = Reader(bytes);
    ASSERT_EQ(reader->ReadChunkTag(), FourCC("OUTR"));
    std::uint32_t value = 0;
    reader->ReadWriteValue(&value, kValueBig32);
    EXPECT_EQ(value, 0x01020304u);
    ASSERT_EQ(reader->ReadChunkTag(), FourCC("INNR"));
    reader->EndChunk();
    // The inner chunk ends at 22, exactly where the outer data ends (8 + 14). The zero tag does
    // not close the outer chunk, which still needs its own EndChunk.
    EXPECT_EQ(reader->ReadChunkTag(), 0u);  // end of the outer chunk's data
    EXPECT_EQ(reader->ChunkLength(), 14);
    reader->EndChunk();
    EXPECT_EQ(reader->ChunkLength(), -1);
    EXPECT_EQ(reader->Position(), 22);
    EXPECT_EQ(reader->Failure(), 0);
}

TEST(Stream, ReadsAreBoundedByTheCurrentChunk) {
    // The bytes after the two data bytes are there to be picked up by a read that ignores the
    // chunk's end at 10.
    StreamPtr reader = Reader({'D', 'A', 'T', 'A', 0, 0, 0, 2, 1, 2, 'N', 'E', 'X', 'T'});
    ASSERT_EQ(reader->ReadChunkTag(), FourCC("DATA"));
    std::uint8_t buffer[4] = {};
    // A short read still delivers the two bytes there are and leaves the rest of the buffer alone.
    EXPECT_EQ(reader->ReadWriteBytes(buffer, 4), kStreamShortRead);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(reader->ReadWriteBytes(buffer, 1), kStreamShortRead);  // nothing left
    // At 10 a read is merely short; at 11 the position already lies outside the chunk, which is a
    // different result.
    reader->SetPosition(11);
    EXPECT_EQ(reader->ReadWriteBytes(buffer, 1), kStreamFailed);  // beyond the chunk
}

TEST(Stream, ValueKindsHaveTheirByteOrders) {
    const Bytes bytes = Written([](K_Stream& s) {
        std::uint16_t word = 0x1234;
        s.ReadWriteValue(&word, kValueBig16);
        s.ReadWriteValue(&word, kValueMachine16);
        EXPECT_EQ(word, 0x1234);  // the caller's value is unchanged
        double number = 1.0;      // 3F F0 00 ...
        s.ReadWriteValue(&number, kValueBig64);
        std::uint32_t value = 0xA1B2C3D4;
        s.ReadWriteValue(&value, kValueMachine32);
        // No kind has the number 3, and the refused call must add nothing: the expected 16 bytes
        // are the 2 + 2 + 8 + 4 written before it.
        EXPECT_EQ(s.ReadWriteValue(&value, 3), kStreamBadKind);
    });
    EXPECT_EQ(bytes, (Bytes{0x12, 0x34, 0x34, 0x12, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2,
                            0xA1}));

    StreamPtr reader = Reader(bytes);
    std::uint16_t word = 0;
    reader->ReadWriteValue(&word, kValueBig16);
    EXPECT_EQ(word, 0x1234);
    reader->ReadWriteValue(&word, kValueMachine16);
    EXPECT_EQ(word, 0x1234);
    double number = 0;
    reader->ReadWriteValue(&number, kValueBig64);
    EXPECT_EQ(number, 1.0);
}

TEST(Stream, ValueTextsHoldAtMost127Characters) {
    std::uint8_t hello[128] = {5, 'h', 'e', 'l', 'l', 'o'};
    const Bytes bytes = Written([&](K_Stream& s) { s.ReadWriteValue(hello, kValueText); });
    EXPECT_EQ(bytes, (Bytes{5, 'h', 'e', 'l', 'l', 'o'}));
    std::uint8_t back[128] = {};
    StreamPtr reader = Reader(bytes);
    EXPECT_EQ(reader->ReadWriteValue(back, kValueText), 0);
    EXPECT_EQ(std::memcmp(back, hello, 6), 0);

    // Writers clamp to 127; readers refuse longer lengths and lengths over the destination.
    std::uint8_t longText[256] = {200};
    std::memset(longText + 1, 'x', 200);
    const Bytes clamped = Written([&](K_Stream& s) { s.ReadWriteValue(longText, kValueText); });
    EXPECT_EQ(clamped.size(), 128u);
    EXPECT_EQ(clamped[0], 127);

    // The length byte says 200 and 200 characters really follow, so the failure comes from the 127
    // limit and not from missing data.
    Bytes tooLong(1, 0xC8);
    tooLong.resize(0xC9, 'y');
    StreamPtr damaged = Reader(tooLong);
    EXPECT_EQ(damaged->ReadWriteValue(back, kValueText), kStreamFailed);
    EXPECT_NE(damaged->Failure(), 0);

    // The text needs six bytes with its length byte, more than the four offered here.
    std::uint8_t small[4];
    StreamPtr overDestination = Reader(bytes);
    EXPECT_EQ(overDestination->ReadWriteText(small, sizeof(small)), kStreamFailed);
}

TEST(Stream, DamagedChunkHeadersEndTheReadWithAnError) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // In the child case the inner data starts at 16 and claims 20 bytes, which ends exactly at the
    // 36 bytes of the stream. Only the check against the parent, whose data ends at 18, can catch
    // it.
    const std::vector<Case> cases = {
        {"length 0xFFFFFFFF", {'A', 'B', 'C', 'D', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
        {"negative length", {'A', 'B', 'C', 'D', 0x80, 0, 0, 0}},
        {"past the stream", {'A', 'B', 'C', 'D', 0, 0, 0, 9, 1, 2, 3}},
        {"odd chunk without its pad", {'A', 'B', 'C', 'D', 0, 0, 0, 1, 1}},
        {"cut header", {'A', 'B', 'C', 'D', 0, 0}},
        {"child longer than its parent",
         {'O', 'U', 'T', 'R', 0, 0, 0, 10, 'I', 'N', 'N', 'R', 0, 0, 0, 20, 1, 2,
          0,   0,   0,   0,   0, 0, 0, 0,  0,   0,   0,   0,   0, 0, 0, 0,  0, 0}},
        {"text length 0xC8", {'T', 'E', 'X', 'T', 0, 0, 0, 3, 0xC8, 1, 2, 0}},
        {"trailing partial chunk", {'A', 'B', 'C', 'D', 0, 0, 0, 0, 'E', 'F'}},
    };
    for (const Case& c : cases) {
        StreamPtr reader = Reader(c.bytes);
        WalkChunks(*reader);
        EXPECT_NE(reader->Failure(), 0) << c.what;
        std::uint8_t byte;
        // A failure may be recorded without the damage mark, so the refusal of further reads is
        // checked only where the mark is set.
        if (reader->IsDamaged()) {
            EXPECT_EQ(reader->ReadWriteBytes(&byte, 1), kStreamFailed);
        }
    }
}

TEST(Stream, RandomBytesNeverReadPastTheStorage) {
    // A fixed seed makes the byte sequence the same on every run, so a failing round can be
    // repeated. Sizes run from 1 to 64.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes(1 + round % 64);
        for (auto& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(seed >> 16);
            if (b % 5 == 0) b = 0;  // small lengths are more interesting
        }
        StreamPtr reader = Reader(bytes);
        WalkChunks(*reader);
        EXPECT_LE(reader->Position(), static_cast<std::int32_t>(bytes.size()) + 1);
    }
}

TEST(Stream, EndChunkNeverMovesBackwards) {
    StreamPtr reader = Reader({'A', 'B', 'C', 'D', 0, 0, 0, 2, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(reader->ReadChunkTag(), FourCC("ABCD"));
    // The chunk's data ends at 10, so moving to that end from 13 would be a step back.
    reader->SetPosition(13);
    reader->EndChunk();
    EXPECT_EQ(reader->Position(), 13);
    reader->EndChunk();  // outside any chunk: nothing to end
    EXPECT_EQ(reader->Position(), 13);
}

TEST(Stream, WritingOverwritesAndGrowsAndReportsStorageFailure) {
    StreamPtr stream = Writer();
    std::uint32_t value = 0x11223344;
    stream->ReadWriteValue(&value, kValueBig32);
    value = 0x55;
    // Writing at offset 0 replaces the four bytes already there, so the length stays 4.
    stream->ReadWriteValueAt(&value, kValueBig32, 0);
    EXPECT_EQ(Contents(*stream), (Bytes{0, 0, 0, 0x55}));

    Bytes big(5000, 1);
    // With allocations made to fail, the 5000 bytes cannot get storage. The checks below want the
    // position and length as they were, with the error remembered by the stream.
    SetAllocationFailureAfter(0);
    EXPECT_EQ(stream->ReadWriteBytes(big.data(), 5000), kArrayNoMemory);
    // The setting is not tied to this stream, so it is switched off before anything else
    // allocates.
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(stream->Position(), 4);
    EXPECT_EQ(stream->Failure(), kArrayNoMemory);
    EXPECT_EQ(stream->Length(), 4);
}

TEST(Stream, InsertDeleteAndCopyBetweenStreams) {
    StreamPtr stream = Writer();
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    stream->ReadWriteBytes(bytes, 4);
    // Two bytes open up at offset 1 by moving the tail along. The gap keeps its old contents, 2
    // and 3, until someone writes there.
    EXPECT_EQ(stream->InsertBytes(1, 2), 0);
    EXPECT_EQ(Contents(*stream), (Bytes{1, 2, 3, 2, 3, 4}));
    EXPECT_EQ(stream->DeleteBytes(0, 3), 0);
    EXPECT_EQ(Contents(*stream), (Bytes{2, 3, 4}));
    // Three bytes remain, and a deletion of five from offset 2 would run past them.
    EXPECT_EQ(stream->DeleteBytes(2, 5), kStreamFailed);

    StreamPtr copy = Writer();
    EXPECT_EQ(stream->ReadWrite(copy.get()), 0);  // the other stream writes: copies out
    EXPECT_EQ(Contents(*copy), (Bytes{2, 3, 4}));

    StreamPtr filled = Writer();
    // The length set here decides how much is taken: two of the source's three bytes.
    filled->SetLength(2);
    StreamPtr source = Reader({9, 8, 7});
    EXPECT_EQ(filled->ReadWrite(source.get()), 0);  // the other stream reads: fills our length
    EXPECT_EQ(Contents(*filled), (Bytes{9, 8}));
}

TEST(Stream, ScrambledBytesDependOnValueAndPosition) {
    Bytes plain(300, 0x41);
    StreamPtr stream = Writer();
    stream->ScrambleOn();
    stream->ReadWriteBytes(plain.data(), 300);
    const Bytes scrambled = Contents(*stream);
    EXPECT_NE(scrambled, plain);
    EXPECT_NE(scrambled[0], scrambled[1]);
    // Equal plain bytes 256 positions apart scramble alike, while neighbours differ.
    EXPECT_EQ(scrambled[0], scrambled[256]);  // the key table cycles

    stream->SetDirection(kStreamReading);
    // Starting in the middle shows that the key follows the stream position, not the number of
    // bytes transferred so far.
    stream->SetPosition(10);
    Bytes back(290);
    EXPECT_EQ(stream->ReadWriteBytes(back.data(), 290), 0);
    EXPECT_EQ(back, Bytes(290, 0x41));
}

TEST(Stream, VersionWordsAndCheckValues) {
    const Bytes bytes = Written([](K_Stream& s) {
        EXPECT_EQ(ReadWriteFormatVersion2(&s), 0);
        EXPECT_EQ(s.Version(), kFormatVersion2);
        ReadWriteCheckValue(&s, 0xCAFEF00D);
    });
    // The version word is stored in machine order, low byte first, and the check value in
    // big-endian order.
    EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 0xCA, 0xFE, 0xF0, 0x0D}));

    StreamPtr reader = Reader(bytes);
    EXPECT_EQ(ReadWriteFormatVersion1(reader.get()), 0);
    EXPECT_EQ(reader->Version(), kFormatVersion2);  // reading records what the file says
    // A mismatch still consumes the four bytes, which is why the position is set back to 4 before
    // the next try.
    EXPECT_EQ(ReadWriteCheckValue(reader.get(), 0x12345678), 0);
    reader->SetPosition(4);
    EXPECT_EQ(ReadWriteCheckValue(reader.get(), 0xCAFEF00D), 1);
    EXPECT_EQ(ReadWriteCheckValue(reader.get(), 0xCAFEF00D), 0);  // nothing left to read
}

TEST(Stream, EveryRawTransferAdvancesTheBusyCursor) {
    // The call count lives outside the stream, so it is cleared before anything is transferred.
    ResetHeadlessCursor();
    StreamPtr stream = Writer();
    std::uint32_t value = 1;
    stream->ReadWriteValue(&value, kValueBig32);
    stream->ReadWriteValue(&value, kValueBig32);
    EXPECT_EQ(HeadlessBusyCursorCalls(), 2);
}

TEST(Stream, InitialState) {
    StreamPtr stream = Writer();
    EXPECT_EQ(stream->IsWriting(), 1);
    EXPECT_EQ(stream->ChunkLength(), -1);
    EXPECT_EQ(stream->CompressionKind(), 1);
    EXPECT_EQ(stream->Version(), 0u);
    EXPECT_EQ(stream->EmbedTextures(), 0);
    EXPECT_EQ(stream->StreamKind(), 1);
    EXPECT_EQ(stream->UntitledFlag(), 0);
    EXPECT_EQ(stream->Length(), 0);
}

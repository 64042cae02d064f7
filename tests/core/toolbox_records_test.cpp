/*
 * Sends records through a memory stream by record kind and compares the bytes, then reads them
 * back into memory. One call serves both directions, so the helpers only prepare the stream and
 * pass on the result. The stored forms are big-endian and often narrower than the records in
 * memory, so several tests look at what a round trip loses or leaves untouched.
 */
#include "core/toolbox_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Write(void* record, std::int32_t kind) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    EXPECT_EQ(ReadWriteToolboxRecord(stream, record, kind), 0);
    Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

std::int32_t Read(const Bytes& bytes, void* record, std::int32_t kind) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                           static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    // Filling the stream left the position at its end, so it goes back to the start before the
    // record is read.
    stream->SetPosition(0);
    const std::int32_t result = ReadWriteToolboxRecord(stream, record, kind);
    stream->Destroy();
    return result;
}

}  // namespace

TEST(ToolboxRecords, NumbersAndPointsAreBigEndian) {
    std::int32_t oneAndAHalf = 0x18000;  // 1.5 in 16.16
    EXPECT_EQ(Write(&oneAndAHalf, kRecordLong), (Bytes{0x00, 0x01, 0x80, 0x00}));

    // Read as one little-endian long, the pair is 0x00020001, and writing that high byte first
    // puts the vertical value in front.
    std::int16_t point[2] = {1, 2};  // horizontal, vertical: written vertical first
    EXPECT_EQ(Write(point, kRecordLong), (Bytes{0, 2, 0, 1}));

    std::int32_t vector[3] = {0x10000, -1, 0x7FFFFFFF};
    const Bytes bytes = Write(vector, kRecordVector);
    EXPECT_EQ(bytes, (Bytes{0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}));
    std::int32_t back[3] = {};
    EXPECT_EQ(Read(bytes, back, kRecordVector3), 0);
    EXPECT_EQ(std::memcmp(back, vector, 12), 0);

    std::uint16_t rgb[3] = {0x1234, 0xFFFF, 0};
    EXPECT_EQ(Write(rgb, kRecordRgb), (Bytes{0x12, 0x34, 0xFF, 0xFF, 0, 0}));
}

TEST(ToolboxRecords, LowWordRecordsKeepTheHighBitsWhenRead) {
    // Only the low 16 bits are stored, so 0x10001 is written as 0001 and -4 as FFFC.
    std::int32_t rect[4] = {0x10001, 2, 3, -4};
    const Bytes bytes = Write(rect, kRecordLowWords4);
    EXPECT_EQ(bytes, (Bytes{0, 1, 0, 2, 0, 3, 0xFF, 0xFC}));
    std::int32_t back[4] = {0x7FFF0000, 0x7FFF0000, 0, 0};
    EXPECT_EQ(Read(bytes, back, kRecordLowWords4), 0);
    EXPECT_EQ(back[0], 0x7FFF0001);
    EXPECT_EQ(back[1], 0x7FFF0002);
    // Reading fills the low word without extending the sign: over a zero, the stored -4 comes back
    // as 0xFFFC.
    EXPECT_EQ(back[3], 0xFFFC);
}

TEST(ToolboxRecords, PackedColoursKeepTheHighBytes) {
    std::uint16_t colour[3] = {0xFFFF, 0x8000, 0x00FF};
    const Bytes bytes = Write(colour, kRecordPackedRgb);
    // A zero byte leads, then the high byte of each component. The low bytes are lost, so 0xFFFF
    // returns as 0xFF00 and 0x00FF as 0.
    EXPECT_EQ(bytes, (Bytes{0x00, 0xFF, 0x80, 0x00}));
    std::uint16_t back[3] = {};
    EXPECT_EQ(Read(bytes, back, kRecordPackedRgb), 0);
    EXPECT_EQ(back[0], 0xFF00);
    EXPECT_EQ(back[1], 0x8000);
    EXPECT_EQ(back[2], 0x0000);

    // The fourth component is stored first, ahead of the other three.
    std::uint16_t four[4] = {0x0100, 0x0200, 0x0300, 0xAB00};
    EXPECT_EQ(Write(four, kRecordPackedRgbQ), (Bytes{0xAB, 0x01, 0x02, 0x03}));
    std::uint16_t fourBack[4] = {};
    Read({0xAB, 0x01, 0x02, 0x03}, fourBack, kRecordPackedRgbQ);
    EXPECT_EQ(fourBack[3], 0xAB00);
}

TEST(ToolboxRecords, TextsArePaddedToAnEvenSize) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    // The length byte counts towards the even size: "abc" takes 4 bytes and no pad, "ab" takes 3
    // and gets one.
    for (const Case& c :
         {Case{"abc", {3, 'a', 'b', 'c'}}, Case{"ab", {2, 'a', 'b', 0}}, Case{"", {0, 0}}}) {
        char record[256] = {};
        std::strcpy(record, c.text.c_str());
        EXPECT_EQ(Write(record, kRecordCText), c.bytes) << c.text;
        char back[256];
        // The filler leaves no zero behind, so the text compares equal only if reading supplies
        // the terminator.
        std::memset(back, 'z', sizeof(back));
        EXPECT_EQ(Read(c.bytes, back, kRecordCText), 0);
        EXPECT_EQ(std::string(back), c.text);

        std::uint8_t pascal[256] = {static_cast<std::uint8_t>(c.text.size())};
        std::memcpy(pascal + 1, c.text.data(), c.text.size());
        EXPECT_EQ(Write(pascal, kRecordPascalText), c.bytes) << c.text;
    }

    char longText[301];
    std::memset(longText, 'q', 300);
    longText[300] = 0;
    const Bytes bytes = Write(longText, kRecordCText);
    // The length byte and 255 characters already make an even 256.
    EXPECT_EQ(bytes.size(), 256u);  // 255 characters, odd: no pad
    EXPECT_EQ(bytes[0], 255);

    std::uint8_t pascal[256] = {};
    EXPECT_EQ(Read({4, 'a', 'b', 'c', 'd', 0}, pascal, kRecordPascalText), 0);
    EXPECT_EQ(pascal[0], 4);
    EXPECT_EQ(std::memcmp(pascal + 1, "abcd", 4), 0);
}

TEST(ToolboxRecords, FailuresEndTheRecord) {
    std::int32_t vector[3] = {};
    // Six bytes hold one whole number and half of the second.
    EXPECT_EQ(Read({0, 1, 0, 0, 0, 2}, vector, kRecordVector), kStreamShortRead);
    std::int32_t value = 0;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    EXPECT_EQ(ReadWriteToolboxRecord(stream, &value, 100), kStreamBadKind);
    EXPECT_EQ(ReadWriteToolboxRecord(stream, &value, 114), kStreamBadKind);
    // A refused kind must leave the stream empty, not with part of a record.
    EXPECT_EQ(stream->Length(), 0);
    stream->Destroy();
}

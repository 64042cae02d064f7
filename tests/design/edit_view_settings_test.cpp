// What an editing view keeps in its document: the view flags and the grid colour, seven bytes,
// the colour's channels big-endian.
#include "design/edit_view_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/stream.h"

namespace {

TEST(EditViewSettings, FlagsAndGridColourTakeSevenBytesAndComeBack) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    std::uint8_t flags = 0x05;
    RgbColor colour{0x1234, 0x5678, 0x9ABC};
    ASSERT_EQ(ReadWriteViewSettings(stream, &flags, &colour), 0);
    ASSERT_EQ(stream->Length(), 7);
    // The flags come first, then the three channels at two bytes each, high byte first: 0x1234 is
    // stored as 0x12, 0x34.
    EXPECT_EQ(std::vector<std::uint8_t>(stream->Bytes(), stream->Bytes() + 7),
              (std::vector<std::uint8_t>{0x05, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));

    // The same function reads or writes by the stream's direction, so the stream must be turned
    // round and rewound before the second call.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    std::uint8_t readFlags = 0;
    RgbColor readColour{};
    ASSERT_EQ(ReadWriteViewSettings(stream, &readFlags, &readColour), 0);
    EXPECT_EQ(readFlags, 0x05);
    EXPECT_EQ(readColour, colour);
    stream->Destroy();
}

TEST(EditViewSettings, AShortStreamFailsAndLeavesTheColour) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    std::uint8_t bytes[3] = {0x01, 0xFF, 0xFF};
    ASSERT_EQ(stream->ReadWriteBytes(bytes, 3), 0);
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    std::uint8_t flags = 0;
    const RgbColor kept{1, 2, 3};
    RgbColor colour = kept;
    // The three bytes cover the flags and one whole channel. The colour must still come back
    // untouched, not with a new first channel and two old ones.
    EXPECT_NE(ReadWriteViewSettings(stream, &flags, &colour), 0);
    EXPECT_EQ(colour, kept);
    stream->Destroy();
}

}  // namespace

// The light clipboard: the bytes of one copied light, reading them back, and clipboards that are
// not lights.
#include "editors/light_clipboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/stream.h"
#include "model/light.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each test an empty memory stream open for writing and an empty light list to paste into. A
// test writes to stream_, calls Rewind, then reads into list_.
class LightClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        stream_ = NewMemoryStream(kStreamWriting);
        ASSERT_NE(stream_, nullptr);
        list_ = NewLightList();
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override {
        list_->Dispose();
        stream_->Destroy();
    }
    // Copies out the whole stream from its start, whatever the current position, so it can be
    // compared before Rewind.
    Bytes Written() { return Bytes(stream_->Bytes(), stream_->Bytes() + stream_->Length()); }
    // Needed between writing and reading: the stream has one direction at a time, and writing
    // leaves the position at the end.
    void Rewind() {
        stream_->SetDirection(kStreamReading);
        stream_->SetPosition(0);
    }

    K_Stream* stream_ = nullptr;
    K_LightList* list_ = nullptr;
};

TEST_F(LightClipboard, ANewLightCopiesAsHeaderAndTwoChunksAndReadsBackEqual) {
    K_Light light;
    light.Init();
    ASSERT_EQ(WriteLightClipboard(stream_, &light), 0);
    // The header's version is stored low byte first, the chunk sizes high byte first. The 22 bytes
    // are 2 for the kind, 12 for x, y and z, 4 for the colour and 4 for the intensity.
    const Bytes expected{
        0x4C, 0x47, 0x48, 0x54, 0x01, 0x00, 0x00, 0x00,              // check, version
        'L',  'G',  'H',  'T',  0x00, 0x00, 0x00, 0x16,              // 'LGHT', 22
        0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // directional, x, y
        0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x00, 0x01, 0x00, 0x00,  // z, colour, 1.0
        'E',  'L',  'G',  'T',  0x00, 0x00, 0x00, 0x02, 0x00, 0x01};             // on
    EXPECT_EQ(Written(), expected);

    Rewind();
    K_Light* last = nullptr;
    ASSERT_EQ(ReadLightClipboard(stream_, list_, &last), 0);
    ASSERT_EQ(list_->Count(), 1);
    EXPECT_EQ(last, list_->GetAt(0));
    EXPECT_EQ(last->Direction()[0], 0);
    // z is written as 0x00010000, 1.0 in 16.16, and comes back in 1/256 units as 256. The
    // intensity scales the same way.
    EXPECT_EQ(last->Direction()[2], 256);
    // The colour keeps one byte per channel, so 0x80 widens to 0x8000, not 0x8080.
    EXPECT_EQ(last->Colour().red, 0x8000);
    EXPECT_EQ(last->Colour().blue, 0x8000);
    EXPECT_EQ(last->Intensity(), 256);
    EXPECT_EQ(last->IsOn(), 1);
}

TEST_F(LightClipboard, AnOffLightPastesOff) {
    K_Light light;
    light.Init();
    light.SetOn(0);
    // A light without a direction is an ambient one, so this covers the kind as well as the
    // switch.
    light.ClearDirection();
    ASSERT_EQ(WriteLightClipboard(stream_, &light), 0);
    Rewind();
    K_Light* last = nullptr;
    ASSERT_EQ(ReadLightClipboard(stream_, list_, &last), 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->IsOn(), 0);
    EXPECT_EQ(last->IsAmbient(), 1);
}

TEST_F(LightClipboard, OnlyTheHeaderOrAForeignClipboardAddsNothing) {
    // A null light is accepted and leaves just the 8 header bytes. Reading those back succeeds
    // with nothing added, unlike the foreign data below, which returns -1.
    ASSERT_EQ(WriteLightClipboard(stream_, nullptr), 0);
    EXPECT_EQ(Written().size(), 8u);
    Rewind();
    K_Light* last = nullptr;
    EXPECT_EQ(ReadLightClipboard(stream_, list_, &last), 0);
    EXPECT_EQ(last, nullptr);

    // An object clipboard: 'PRSM', 'VERS', then chunks; a wrong version; too short.
    const Bytes foreign[] = {
        {'P', 'R', 'S', 'M', 0x01, 0, 0, 0, 'L', 'G', 'H', 'T', 0, 0, 0, 0},
        {'L', 'G', 'H', 'T', 0x02, 0, 0, 0},
        {'L', 'G', 'H'},
    };
    for (const Bytes& bytes : foreign) {
        stream_->SetDirection(kStreamWriting);
        // The inputs shrink from 16 to 8 to 3 bytes, so the old contents must be dropped first.
        // Otherwise the last case could be completed by a leftover 'T' and would no longer test a
        // short header.
        stream_->SetLength(0);
        stream_->SetPosition(0);
        stream_->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                                static_cast<std::int32_t>(bytes.size()));
        Rewind();
        EXPECT_EQ(ReadLightClipboard(stream_, list_, &last), -1);
        EXPECT_EQ(last, nullptr);
    }
    EXPECT_EQ(list_->Count(), 0);
}

}  // namespace

// RulerRecord: its accessors and its 10-byte transfer.
#include "model/ruler_record.h"

#include <gtest/gtest.h>

#include "stream_test_support.h"

namespace {

// The ten bytes are the horizontal origin (40 is 0x28, hence 0x00280000), a two-byte axis and a
// colour packed from the high byte of each channel: 0x1234, 0xABCD, 0xFFFF become 0x0012ABFF. The
// vertical origin and the kind are not written, so the record read back shows 0 and
// kRulerMarkGuide instead of 7 and kRulerMarkRange.
TEST(RulerRecordTest, TransfersPositionAxisAndColourHighBytesOnly) {
    RulerRecord* record = RulerRecord::New();
    ASSERT_NE(record, nullptr);
    record->Init();
    record->SetOriginH(40 * 0x10000);
    record->SetOriginV(7 * 0x10000);
    record->SetAxis(2);
    record->SetColour(RgbColor{0x1234, 0xABCD, 0xFFFF});
    record->SetKind(kRulerMarkRange);
    // Starts at a value other than success, so the 0 below must come from the transfer.
    std::int32_t result = -1;
    const Bytes bytes =
        WriteBytes([record](K_Stream* stream) { return record->Transfer(stream); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytes, Join({Be32(0x00280000), Be16(2), Be32(0x0012ABFF)}));

    RulerRecord* back = RulerRecord::New();
    back->Init();
    EXPECT_EQ(ReadBytes(bytes, [back](K_Stream* stream) { return back->Transfer(stream); }), 0);
    EXPECT_EQ(back->OriginH(), 40 * 0x10000);
    EXPECT_EQ(back->Axis(), 2);
    EXPECT_EQ(back->Colour(), (RgbColor{0x1200, 0xAB00, 0xFF00}));
    EXPECT_EQ(back->Kind(), kRulerMarkGuide);
    EXPECT_EQ(back->OriginV(), 0);
    back->Free();
    record->Free();
}

TEST(RulerRecordTest, TheAxisByteIsStoredSignExtended) {
    RulerRecord* record = RulerRecord::New();
    record->Init();
    record->SetAxis(0xFF);
    std::int32_t result = -1;
    const Bytes bytes =
        WriteBytes([record](K_Stream* stream) { return record->Transfer(stream); }, &result);
    ASSERT_EQ(bytes.size(), 10u);
    // The axis follows the four origin bytes; 0xFF read as a signed byte is -1, which fills both.
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(record->Axis(), 0xFF);
    record->Free();
}

TEST(RulerRecordTest, AShortStreamIsAnError) {
    RulerRecord* record = RulerRecord::New();
    record->Init();
    // Six bytes of the ten: the data ends just before the colour.
    const Bytes bytes = Join({Be32(0x00280000), Be16(1)});
    EXPECT_NE(ReadBytes(bytes, [record](K_Stream* stream) { return record->Transfer(stream); }), 0);
    record->Free();
}

}  // namespace

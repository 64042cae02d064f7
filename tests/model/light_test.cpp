/*
 * Checks that a list of lights can be stored, read back and copied, and how its lights shade a
 * surface. Most tests fill a list through AddLight or from a payload written out byte by byte,
 * pass it through a memory stream and look at the lights that result. On flags travel apart from
 * the lights, in a payload of their own. The last test turns lights and a surface normal into a
 * colour and a shade level.
 */
#include "model/light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/stream.h"

namespace {

std::vector<std::uint8_t> StreamBytes(K_Stream* stream) {
    return {stream->Bytes(), stream->Bytes() + stream->Length()};
}

// Fills a stream by writing and then turns it round: the direction must change to reading and the
// position go back to 0, or the reader would start behind the data. The caller destroys the
// stream.
K_Stream* ReaderOf(const std::vector<std::uint8_t>& bytes) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                           static_cast<std::int32_t>(bytes.size()));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    return stream;
}

// Disposes of the list on every way out of a test, also when an ASSERT returns early.
struct ListGuard {
    K_LightList* list = NewLightList();
    ~ListGuard() { list->Dispose(); }
};

// The list takes the light, and the pointer returned is only for setting it up further. A
// direction of 0, 0, 0 makes an ambient light, any other used here a directional one.
K_Light* AddLight(K_LightList* list, std::int16_t x, std::int16_t y, std::int16_t z,
                  std::uint16_t grey = 0xFFFF) {
    auto* light = new K_Light;
    light->Init();
    light->SetDirection(x, y, z);
    light->SetGrey(grey);
    list->Add(light);
    return light;
}

TEST(LightTest, PayloadLayoutAndRoundTrip) {
    ListGuard lights;
    AddLight(lights.list, 0, 0, 0, 0x12FF);
    K_Light* directional = AddLight(lights.list, 255, -256, 1);
    directional->SetIntensity(0x180);
    directional->SetOn(0);  // a switched-off light is still written
    K_Stream* out = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(lights.list->ReadWrite(out), 0);
    const std::vector<std::uint8_t> bytes = StreamBytes(out);
    out->Destroy();
    // A count of 2 bytes, then 22 for each light: type 2, direction 12, colour 4, intensity 4. The
    // offsets below follow from this; the colour of the first light starts at 2 + 14, and its red
    // is the byte after the leading zero.
    ASSERT_EQ(bytes.size(), 2u + 2 * 22u);
    EXPECT_EQ(bytes[1], 2);                                 // count
    EXPECT_EQ(bytes[3], 1);                                 // ambient type
    EXPECT_EQ(bytes[2 + 22 + 1], 2);                        // directional type
    const std::uint8_t x255[4] = {0x00, 0x00, 0xFF, 0x00};  // 255 * 256 as 16.16
    EXPECT_TRUE(std::equal(x255, x255 + 4, bytes.begin() + 2 + 22 + 2));
    EXPECT_EQ(bytes[2 + 14 + 1], 0x12);  // packed colour 0x00RRGGBB, red

    K_Stream* in = ReaderOf(bytes);
    ListGuard read;
    ASSERT_EQ(read.list->ReadWrite(in), 0);
    in->Destroy();
    ASSERT_EQ(read.list->Count(), 2);
    EXPECT_EQ(read.list->GetAt(0)->IsAmbient(), 1);
    EXPECT_EQ(read.list->GetAt(0)->Colour().red, 0x1200);
    const std::int16_t* direction = read.list->GetAt(1)->Direction();
    EXPECT_EQ(direction[0], 255);
    EXPECT_EQ(direction[1], -256);
    EXPECT_EQ(direction[2], 1);
    EXPECT_EQ(read.list->GetAt(1)->Intensity(), 0x180);
    EXPECT_EQ(read.list->GetAt(1)->IsOn(), 1);  // the on flag is not part of the payload
    EXPECT_EQ(read.list->GetAt(5), nullptr);
}

TEST(LightTest, StoredValuesRoundToNearestWord) {
    // A stored 16.16 intensity of 0x180 is 1.5 in 8.8 words: it reads back as 2.
    std::vector<std::uint8_t> payload = {0, 1, 0, 1};      // count, type
    payload.insert(payload.end(), 12, 0);                  // direction
    payload.insert(payload.end(), {0, 0x80, 0x80, 0x80});  // colour
    payload.insert(payload.end(), {0, 0, 0x01, 0x80});     // intensity
    K_Stream* in = ReaderOf(payload);
    ListGuard read;
    ASSERT_EQ(read.list->ReadWrite(in), 0);
    in->Destroy();
    ASSERT_EQ(read.list->Count(), 1);
    EXPECT_EQ(read.list->GetAt(0)->Intensity(), 2);
}

TEST(LightTest, FailedLightIsNotKept) {
    // 27 bytes: the count, all 22 of the first light and only 3 of the second. The read must fail,
    // yet the light already complete stays in the list.
    const std::vector<std::uint8_t> payload = {
        0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};  // second cut
    K_Stream* in = ReaderOf(payload);
    ListGuard read;
    EXPECT_NE(read.list->ReadWrite(in), 0);
    in->Destroy();
    EXPECT_EQ(read.list->Count(), 1);
}

TEST(LightTest, OnFlagsBeyondTheListAreNotRead) {
    ListGuard lights;
    AddLight(lights.list, 0, 0, 256)->SetOn(0);
    // A count of 3 and the flags 1, 0, 0 for a list of one light. Only the count and one flag are
    // read, which leaves the position at 2 + 2 = 4.
    const std::vector<std::uint8_t> payload = {0, 3, 0, 1, 0, 0, 0, 0};
    K_Stream* in = ReaderOf(payload);
    ASSERT_EQ(lights.list->ReadWriteOnFlags(in), 0);
    EXPECT_EQ(in->Position(), 4);
    in->Destroy();
    EXPECT_EQ(lights.list->GetAt(0)->IsOn(), 1);
}

TEST(LightTest, CopyIntoClonesEveryLight) {
    ListGuard lights;
    ListGuard copy;
    AddLight(lights.list, 1, 2, 3)->SetIntensity(7);
    ASSERT_EQ(lights.list->CopyInto(copy.list), 0);
    ASSERT_EQ(copy.list->Count(), 1);
    // The copy must hold lights of its own, since both lists dispose of theirs at the end of the
    // test.
    EXPECT_NE(copy.list->GetAt(0), lights.list->GetAt(0));
    EXPECT_EQ(copy.list->GetAt(0)->Direction()[2], 3);
    EXPECT_EQ(copy.list->GetAt(0)->Intensity(), 7);
}

TEST(LightTest, ShadeColourAndLevel) {
    const std::int16_t up[3] = {0, 0, 256};
    const RgbColor white{0xFFFF, 0xFFFF, 0xFFFF};
    struct Case {
        const char* what;
        std::vector<std::array<std::int16_t, 4>> lights;  // direction and on flag
        RgbColor expected;
        Fixed level;
    };
    // One full light on white gives 0xFFFE, one short of the full value. Two of them add up to
    // more than a channel holds and are clamped to 0xFFFF. The level runs the other way: of 32
    // shades 0 is fully lit and 31 is without light.
    const Case cases[] = {
        {"no lights", {}, {0, 0, 0}, 31 * kFixedOne},
        {"ambient lights fully", {{0, 0, 0, 1}}, {0xFFFE, 0xFFFE, 0xFFFE}, 0},
        {"along the normal lights fully", {{0, 0, 256, 1}}, {0xFFFE, 0xFFFE, 0xFFFE}, 0},
        {"against the normal adds nothing", {{0, 0, -256, 1}}, {0, 0, 0}, 31 * kFixedOne},
        {"two ambient lights clamp", {{0, 0, 0, 1}, {0, 0, 0, 1}}, {0xFFFF, 0xFFFF, 0xFFFF}, 0},
        {"a light that is off adds nothing", {{0, 0, 0, 0}}, {0, 0, 0}, 31 * kFixedOne},
    };
    for (const Case& c : cases) {
        ListGuard lights;
        for (const auto& l : c.lights)
            AddLight(lights.list, l[0], l[1], l[2])->SetOn(l[3]);
        const RgbColor lit = lights.list->ShadeColour(white, up);
        EXPECT_EQ(lit, c.expected) << c.what;
        // The tolerance of 64 is about a thousandth of one shade in 16.16, enough for the small
        // loss in the product.
        EXPECT_NEAR(lights.list->ShadeLevel(32, up), c.level, 64) << c.what;
    }
}

}  // namespace

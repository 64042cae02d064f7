// The textures' picture probe and the embedded picture reader: a picture that declares more
// pixels than the largest texture is refused from its header with its format's error, while a
// long, narrow picture of no more pixels still reads.
#include "textures/texture_picture_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../draw/picture_bombs.h"
#include "core/stream.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"
#include "textures/texture_item.h"
#include "ui/alert_headless.h"

namespace {

struct Read {
    std::int32_t result = 0;
    IntRect bounds;
    std::vector<std::string> alerts;
};

Read ReadProbe(std::int32_t kind, const ByteVector& bytes) {
    ResetHeadlessAlerts();
    K_Stream* stream = StreamOf(bytes);
    K_Offscreen* picture = nullptr;
    Read read;
    read.result = ReadTexturePicture(kind, stream, &picture);
    if (picture) {
        picture->GetBounds(&read.bounds);
        picture->Dispose();
    }
    stream->Destroy();
    read.alerts = HeadlessAlertTexts();
    return read;
}

TEST(TexturePictureFile, ThePictureProbeRefusesPicturesPastTheLargestTexture) {
    const struct {
        const char* what;
        std::int32_t kind;
        ByteVector bytes;
        std::string message;
    } refused[] = {
        // The 230-byte JPEG of the report.
        {"JPEG of 65288 x 16607", kTextureJpeg, JpegDeclaring(65288, 16607), kJpegTooLargeText},
        {"JPEG of 2048 x 1024", kTextureJpeg, JpegDeclaring(2048, 1024), kJpegTooLargeText},
        {"PNG of zeros, 100000 x 100000", kTexturePng, PngDeclaring(100000, 100000),
         kPngTooLargeText},
        {"PNG of 1025 x 1024", kTexturePng, PngDeclaring(1025, 1024), kPngTooLargeText},
        {"BMP of 2048 x 1024", kTextureBmp, BmpDeclaring(2048, 1024),
         "This bitmap is too large.  Cannot load bitmap "},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const Read read = ReadProbe(c.kind, c.bytes);
        EXPECT_EQ(read.result, -1);
        EXPECT_EQ(read.alerts, std::vector<std::string>{c.message});
    }

    // A side of 5000 within the texture's pixels reads, to be held at 1024.
    const ByteVector narrow = PngFileBytes({.width = 5000,
                                            .height = 16,
                                            .colorType = PNG_COLOR_TYPE_GRAY,
                                            .rows = SolidRows(16, ByteVector(5000, 0x40))});
    const Read read = ReadProbe(kTexturePng, narrow);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.bounds, (IntRect{0, 0, 5000, 16}));
}

// A 'TXPD' chunk's data: the image header (raw rows of 8 bits, no row bytes) and an empty map
// and rows, which is all a table needs to declare a picture of any size.
std::int32_t ReadChunkDeclaring(std::int16_t width, std::int16_t height) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->BeginChunk(0x54585044);  // 'TXPD'
    std::int16_t sides[4] = {width, height, 8, 0};
    for (std::int16_t& value : sides)
        stream->ReadWriteValue(&value, kValueBig16);
    std::int32_t zero = 0;
    stream->ReadWriteValue(&zero, kValueBig32);
    stream->ReadWriteValue(&zero, kValueBig32);
    std::uint32_t entry = 0x00FFFFFF;
    stream->BeginChunk(0x434D4150);  // 'CMAP'
    stream->ReadWriteValue(&entry, kValueBig32);
    stream->EndChunk();
    stream->BeginChunk(0x44415441);  // 'DATA'
    stream->EndChunk();
    stream->EndChunk();
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    stream->ReadChunkTag();
    K_Offscreen* picture = nullptr;
    const std::int32_t result = ReadPictureChunk(stream, &picture);
    if (picture) picture->Dispose();
    stream->EndChunk();
    stream->Destroy();
    return result;
}

TEST(TexturePictureFile, AnEmbeddedPictureIsBelievedUpToTheLargestTexture) {
    EXPECT_EQ(ReadChunkDeclaring(32767, 32767), -1);  // the texture table of the report
    EXPECT_EQ(ReadChunkDeclaring(1024, 1025), -1);
    EXPECT_EQ(ReadChunkDeclaring(1024, 1024), 0);
}

}  // namespace

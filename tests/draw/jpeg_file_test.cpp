// JPEG files through libjpeg: gray and RGB images, progressive ones and the bound on their scans,
// data that ends early, the refusals, and the writer.
#include "draw/jpeg_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library_fixtures.h"
#include "picture_bombs.h"
#include "raster_file_support.h"
#include "ui/alert_headless.h"

namespace {

// Sends JPEG data made in memory through the reader and checks the rows, the result and the
// alerts. Reads pass through ReadJpeg, which leaves the alerts of that one read behind, so a test
// has to look at them before its next read. JPEG is lossy, so ExpectNear compares pixels within a
// tolerance. The writer is checked by reading its output back.
DecodedPicture ReadJpeg(const ByteVector& bytes) {
    // Without this, alerts from an earlier read would be counted as this one's.
    ResetHeadlessAlerts();
    return DecodePicture(NewJpegFile(), bytes);
}

// The pixel repeats along the row: with three values, byte 4 is held against pixel[1]. A pixel of
// one value checks the whole row against that number.
void ExpectNear(const ByteVector& row, const ByteVector& pixel, int tolerance) {
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_NEAR(row[i], pixel[i % pixel.size()], tolerance) << "byte " << i;
}

const ByteVector kOrangeRgb = {240, 120, 16};

}  // namespace

TEST(JpegFile, ReadsGrayAndRgbAsBlueGreenRed) {
    const DecodedPicture gray =
        ReadJpeg(JpegFileBytes(8, 8, 1, JCS_GRAYSCALE, SolidRows(8, ByteVector(8, 90))));
    ASSERT_EQ(gray.result, 0);
    EXPECT_EQ(gray.bits, 24);
    ASSERT_EQ(gray.rows.size(), 8u);
    // The three bytes of a gray pixel must be exactly equal; only their distance from 90 has a
    // tolerance.
    for (std::size_t i = 0; i < gray.rows[3].size(); i += 3) {
        EXPECT_EQ(gray.rows[3][i], gray.rows[3][i + 1]);
        EXPECT_EQ(gray.rows[3][i], gray.rows[3][i + 2]);
    }
    ExpectNear(gray.rows[3], {90}, 2);

    ByteVector orange;
    for (int i = 0; i < 16; ++i)
        orange.insert(orange.end(), kOrangeRgb.begin(), kOrangeRgb.end());
    const DecodedPicture rgb = ReadJpeg(JpegFileBytes(16, 8, 3, JCS_RGB, SolidRows(8, orange)));
    ASSERT_EQ(rgb.result, 0);
    // The pixel went in as 240, 120, 16 and comes back in reverse order.
    ExpectNear(rgb.rows[7], {16, 120, 240}, 4);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST(JpegFile, ProgressiveImagesReadUpToTheBoundOnScans) {
    // The number of scans without repeats. Repeating a scan as often as the bound less this number
    // lands exactly on the bound, and once more goes past it.
    const int usualGrayScans = static_cast<int>(JpegScans(JpegRepeatingFirstAcScan(0)).size());
    const struct {
        const char* what;
        ByteVector bytes;
        bool taken;
    } cases[] = {
        {"gray in the usual scans", ProgressiveJpeg(256), true},
        {"colour in the usual scans", ProgressiveJpeg(64, 3), true},
        {"a repeated scan up to the bound",
         JpegRepeatingFirstAcScan(kMaxJpegScans - usualGrayScans), true},
        {"a repeated scan past the bound",
         JpegRepeatingFirstAcScan(kMaxJpegScans - usualGrayScans + 1), false},
        {"a scan repeated 10000 times", JpegRepeatingFirstAcScan(10000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture picture = ReadJpeg(c.bytes);
        const std::vector<std::string> alerts = HeadlessAlertTexts();
        if (c.taken) {
            EXPECT_EQ(picture.result, 0);
            EXPECT_GT(picture.rows.size(), 0u);
            continue;
        }
        EXPECT_EQ(picture.result, -1);
        EXPECT_TRUE(picture.rows.empty());
        ASSERT_FALSE(alerts.empty());
        // Only the last alert has to be the refusal; others may come before it.
        EXPECT_EQ(alerts.back(), kJpegTooManyScansText);
    }
    // The cases at the bound are built from this count, so a miscount would shift them both.
    EXPECT_EQ(usualGrayScans, 6);
}

TEST(JpegFile, DataEndingEarlyWarnsOnceAndStillGivesAnImage) {
    std::vector<ByteVector> rows;
    for (int y = 0; y < 64; ++y) {
        ByteVector row(64 * 3);
        // A varying pattern gives the coded data some size. Byte 1 of row 2 is 5 + 22 = 27, and
        // sums past 255 wrap.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>((i * 5 + y * 11) & 0xFF);
        rows.push_back(row);
    }
    ByteVector bytes = JpegFileBytes(64, 64, 3, JCS_RGB, rows);
    // The cut has to fall behind the headers, since the open must still succeed. The image keeps
    // its full 64 rows all the same.
    bytes.resize(bytes.size() / 2);
    const DecodedPicture picture = ReadJpeg(bytes);
    EXPECT_EQ(picture.result, 0);
    EXPECT_EQ(picture.rows.size(), 64u);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0].back(), '\n');
}

TEST(JpegFile, RefusesEmptyDataWithTheLibraryMessageAndCmykSilently) {
    EXPECT_EQ(ReadJpeg({}).result, -1);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_NE(HeadlessAlertTexts()[0].find("Empty input file"), std::string::npos);

    const ByteVector cmyk = JpegFileBytes(8, 8, 4, JCS_CMYK, SolidRows(8, ByteVector(32, 9)));
    // This read clears the alert left by the empty data, so the check below speaks for CMYK alone.
    EXPECT_EQ(ReadJpeg(cmyk).result, -1);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST(JpegFile, WritesTwentyFourBitRowsThatReadBack) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    K_JpegFile* file = NewJpegFile();
    ASSERT_EQ(file->OpenWrite(stream, IntRect{0, 0, 16, 16}, 24, nullptr), 0);
    // Rows for the writer are blue, green, red: 16 pixels make 48 bytes.
    ByteVector row;
    for (int i = 0; i < 16; ++i)
        row.insert(row.end(), {16, 120, 240});
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(file->WriteRows(row.data(), 1, y, static_cast<std::int32_t>(row.size())), 1);
    EXPECT_EQ(file->Close(), 0);
    // Copied after Close has finished the file and before the stream is destroyed with its memory.
    const ByteVector bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    const DecodedPicture picture = ReadJpeg(bytes);
    ASSERT_EQ(picture.result, 0);
    ExpectNear(picture.rows[15], {16, 120, 240}, 6);

    file = NewJpegFile();
    EXPECT_EQ(file->OpenWrite(stream, IntRect{0, 0, 4, 4}, 8, nullptr), -1);
    file->Abort();
}

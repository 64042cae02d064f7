// The picture readers' bound on a declared size: a tiny file whose header declares a huge
// picture is refused from the header with the format's own message, before anything is decoded
// or allocated; a caller's smaller bound holds the same way.
#include "draw/picture_limits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bmp_capture.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"
#include "picture_bombs.h"
#include "ui/alert_headless.h"

namespace {

// Tests the limit on picture size, first as plain arithmetic and then through the BMP, PNG and
// JPEG readers. Open runs one file through its reader and gathers the result, the alerts and
// whether an image was made into an Outcome. The table in the last test then states, for each
// file, either the one message expected or an empty text for a picture that is taken.
constexpr std::int64_t kTextureBound = 1024 * 1024;

TEST(PictureLimits, TheBoundCountsPixelsWithoutOverflow) {
    // The limit is on the area and includes the bound itself: 5000 * 209 = 1,045,000 fits under
    // 1,048,576 and 5000 * 210 = 1,050,000 does not. A side of zero or less is refused. In the
    // last case the product is beyond 64-bit signed range, and if it wrapped it would turn
    // negative and pass a simple comparison.
    const struct {
        std::int64_t width, height, largest;
        bool allowed;
    } cases[] = {
        {1024, 1024, kTextureBound, true},
        {1025, 1024, kTextureBound, false},
        {5000, 209, kTextureBound, true},
        {5000, 210, kTextureBound, false},
        {kTextureBound, 1, kTextureBound, true},
        {0, 10, kTextureBound, false},
        {10, -1, kTextureBound, false},
        {4294967295, 4294967295, kLargestPicturePixels, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureSizeAllowed(c.width, c.height, c.largest), c.allowed)
            << c.width << " x " << c.height;
}

enum class Format { kBmp, kPng, kJpeg };

struct Outcome {
    std::int32_t result = -1;
    std::vector<std::string> alerts;
    bool imageMade = false;
};

Outcome Open(Format format, const ByteVector& bytes, std::int64_t largest) {
    // The alert list is shared, so it is emptied here to make the count below belong to this file
    // alone.
    ResetHeadlessAlerts();
    K_Stream* stream = StreamOf(bytes);
    Outcome outcome;
    if (format == Format::kBmp) {
        CapturingBmpReader reader;
        reader.Init(stream);
        // The bound has to be set before reading starts, because the header is judged during Read
        // or OpenRead. Zero leaves the reader's own bound in place.
        if (largest) reader.SetLargestPicture(largest);
        outcome.result = reader.Read(8);
        outcome.imageMade = reader.width != 0;
    } else {
        // The casts give both branches of the conditional the same pointer type.
        K_RasterFile* file = format == Format::kPng ? static_cast<K_RasterFile*>(NewPngFile())
                                                    : static_cast<K_RasterFile*>(NewJpegFile());
        if (largest) file->SetLargestPicture(largest);
        outcome.result = file->OpenRead(stream);
        IntRect bounds;
        file->GetBounds(&bounds);
        // Opening is as far as this goes and no rows are asked for, so a file that declares 1024 x
        // 1024 passes although it stores just 8 x 8.
        outcome.imageMade = outcome.result == 0 && SpanWidth(bounds) > 0;
        // The file is closed whether or not it opened, and before the stream beneath it is
        // destroyed.
        file->Abort();
    }
    stream->Destroy();
    outcome.alerts = HeadlessAlertTexts();
    return outcome;
}

TEST(PictureLimits, ReadersRefuseBombsFromTheHeaderWithTheirOwnMessages) {
    const std::string bmpTooLarge = "This bitmap is too large.  Cannot load bitmap ";
    const struct {
        const char* what;
        Format format;
        ByteVector bytes;
        std::int64_t largest;  // 0: the reader's own bound
        std::string message;   // "" when the picture is taken
    } cases[] = {
        {"BMP of 32767 x 32767 (1 GB at 8 bits)", Format::kBmp, BmpDeclaring(32767, 32767, 12), 0,
         bmpTooLarge},
        {"BMP of 30000 x 20000 at 24 bits", Format::kBmp, BmpDeclaring(30000, 20000), 0,
         bmpTooLarge},
        {"BMP over a texture's bound", Format::kBmp, BmpDeclaring(2048, 1024), kTextureBound,
         bmpTooLarge},
        {"BMP at a texture's bound", Format::kBmp, BmpDeclaring(1024, 4), kTextureBound, ""},
        {"PNG of zeros declaring 100000 x 100000", Format::kPng, PngDeclaring(100000, 100000), 0,
         kPngTooLargeText},
        {"PNG over a texture's bound", Format::kPng, PngDeclaring(1025, 1024), kTextureBound,
         kPngTooLargeText},
        {"PNG of 5000 x 16 within a texture's bound", Format::kPng, PngDeclaring(5000, 16),
         kTextureBound, ""},
        {"JPEG of 65288 x 16607", Format::kJpeg, JpegDeclaring(65288, 16607), 0, kJpegTooLargeText},
        {"JPEG over a texture's bound", Format::kJpeg, JpegDeclaring(2048, 1024), kTextureBound,
         kJpegTooLargeText},
        {"JPEG at a texture's bound", Format::kJpeg, JpegDeclaring(1024, 1024), kTextureBound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Open(c.format, c.bytes, c.largest);
        if (c.message.empty()) {
            // The result is not compared for a picture that is taken: the BMP declares 1024 x 4 at
            // 24 bits, 12,288 bytes, but holds 64.
            EXPECT_TRUE(outcome.imageMade);
            continue;
        }
        EXPECT_EQ(outcome.result, -1);
        EXPECT_FALSE(outcome.imageMade);
        // Exactly one alert is required, and the test stops here otherwise, since the next line
        // reads the first entry.
        ASSERT_EQ(outcome.alerts.size(), 1u);
        EXPECT_EQ(outcome.alerts[0], c.message);
    }
}

}  // namespace

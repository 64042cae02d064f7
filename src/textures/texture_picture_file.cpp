/*
 * Decodes a texture's picture file into an 8-bit memory off-screen of colour-table entries. BMP
 * files go through a reader subclass that is handed blocks of scan lines and looks up the nearest
 * entry for each pixel itself, while JPEG and PNG files share one function that pumps their rows
 * through the off-screen's depth converter. Both routes set the pixel limit before rows are
 * decoded and hand the image over after a complete read, so the caller's pointer stays null on
 * failure.
 */
#include "textures/texture_picture_file.h"

#include "core/result.h"
#include "core/stream.h"
#include "draw/bmp_reader.h"
#include "draw/depth_converter.h"
#include "draw/jpeg_file.h"
#include "draw/offscreen.h"
#include "draw/png_file.h"
#include "draw/raster_file.h"
#include "textures/texture_item.h"

namespace {

// The BMP reader over a memory off-screen: the decoded rows (scan lines from the bottom, in the
// header's format) become colour-table entries straight away.
class K_TextureBmpReader : public K_BmpReader {
public:
    // The depth asked for is ignored: the image is 8 bits deep whatever the file holds. The height
    // is kept because PutRows needs it to turn scan numbers into rows.
    std::int32_t CreateImage(const IntRect& rect, std::int32_t) override {
        K_MemoryOffscreen* image = NewMemoryOffscreen();
        if (!image) return kResultFailed;
        image_ = image;
        height_ = SpanHeight(rect);
        return image->Init(rect, 8) == 0 ? 0 : kResultFailed;
    }
    std::int32_t BeginPixels() override { return image_ ? 0 : kResultFailed; }
    void EndPixels() override {}
    std::int32_t PutRows(std::int32_t startScan, std::int32_t count, const std::uint8_t* rows,
                         const BmpHeaderBlock* block) override {
        const BmpInfoHeader& header = block->header;
        // Scan lines are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 *
        // 4 gives 16 bytes, not 15. The 64-bit type keeps width times depth from overflowing.
        const std::int64_t rowBytes =
            (static_cast<std::int64_t>(header.width) * header.bitCount + 31) / 32 * 4;
        std::uint8_t** table = image_->GetRowTable();
        for (std::int32_t i = 0; i < count; ++i) {
            // Scan 0 is the bottom row: with a height of 10, startScan 4 and i 1 give row 4. A
            // scan outside the image fails the read before the row table is indexed.
            const std::int32_t y = height_ - 1 - (startScan + i);
            if (y < 0 || y >= height_) return kResultFailed;
            const std::uint8_t* row = rows + i * rowBytes;
            for (std::int32_t x = 0; x < header.width; ++x)
                table[y][x] = static_cast<std::uint8_t>(NearestCubeIndex(PixelAt(row, x, block)));
        }
        return 0;
    }

private:
    // Multiplying by 257 spreads 0..255 over the full 16 bits, as 255 * 257 is 65535.
    static RgbColor Widened(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        return RgbColor{static_cast<std::uint16_t>(red * 257),
                        static_cast<std::uint16_t>(green * 257),
                        static_cast<std::uint16_t>(blue * 257)};
    }
    static RgbColor PixelAt(const std::uint8_t* row, std::int32_t x, const BmpHeaderBlock* block) {
        const std::uint32_t bits = block->header.bitCount;
        std::uint32_t index = 0;
        switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                index = (row[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                break;
            case 8:
                index = row[x];
                break;
            case 16: {
                // Five bits per channel, red highest, stretched to 0..255: 31 gives 255 and 16
                // gives 131.
                const std::uint32_t word = row[2 * x] | row[2 * x + 1] << 8;
                return Widened(((word >> 10) & 31) * 255 / 31, ((word >> 5) & 31) * 255 / 31,
                               (word & 31) * 255 / 31);
            }
            default: {
                // Pixels of 24 and 32 bits start with blue, green and red; the step of bits / 8
                // passes over the fourth byte of a 32-bit one.
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
                return Widened(p[2], p[1], p[0]);
            }
        }
        const std::uint8_t* colour = block->colors[index];
        return Widened(colour[2], colour[1], colour[0]);
    }

    std::int32_t height_ = 0;
};

// A JPEG or PNG file through the memory off-screen's own depth converter.
std::int32_t ReadRasterPicture(K_RasterFile* file, K_Stream* stream, K_Offscreen** picture) {
    if (!file) return kTextureNoMemory;
    file->SetLargestPicture(kLargestTexturePixels);
    if (file->OpenRead(stream) != 0) {
        file->Abort();
        return kResultFailed;
    }
    IntRect bounds;
    file->GetBounds(&bounds);
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image || image->Init(bounds, 8) != 0) {
        if (image) image->Dispose();
        file->Abort();
        return kTextureNoMemory;
    }
    K_DepthConverter* converter = image->NewDepthConverter(
        kConvertWrite, nullptr, file->BitsPerPixel(), file->ColorTable(), 0);
    std::int32_t result = kResultFailed;
    if (converter) {
        result = PumpRows(file, converter, 0, file->Height(), file->RowBytes());
        // A failing close spoils even a full set of rows: the image is then disposed below instead
        // of being handed out.
        if (converter->Close() != 0) result = kResultFailed;
        converter->Destroy();
    }
    if (file->Close() != 0) result = kResultFailed;
    if (result != 0) {
        image->Dispose();
        return result;
    }
    *picture = image;
    return 0;
}

}  // namespace

std::int32_t ReadTexturePicture(std::int32_t kind, K_Stream* file, K_Offscreen** picture) {
    *picture = nullptr;
    file->SetPosition(0);
    switch (kind) {
        case kTextureBmp: {
            K_TextureBmpReader reader;
            if (reader.Init(file) != 0) return kResultFailed;
            reader.SetLargestPicture(kLargestTexturePixels);
            const std::int32_t result = reader.Read(8);
            if (result == 0) *picture = reader.Image();
            reader.SetImage(nullptr);
            return result;
        }
        case kTextureJpeg:
            return ReadRasterPicture(NewJpegFile(), file, picture);
        case kTexturePng:
            return ReadRasterPicture(NewPngFile(), file, picture);
        default:
            return kResultFailed;
    }
}

// A BMP reader whose device steps keep the decoded rows in memory, so that the portable reader
// is tested (and fuzzed) without a display.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/bmp_reader.h"

class CapturingBmpReader : public K_BmpReader {
public:
    // Images beyond this many bytes are refused, as a device would refuse them.
    static constexpr std::int64_t kMaxImageBytes = 8 << 20;

    std::int32_t CreateImage(const IntRect& rect, std::int32_t depth) override {
        width = rect.right;
        height = rect.bottom;
        bits = depth;
        const std::int64_t row = (static_cast<std::int64_t>(width) * depth + 31) / 32 * 4;
        if (row > kMaxImageBytes || row * height > kMaxImageBytes) return -1;
        rowBytes = static_cast<std::int32_t>(row);
        scanLines.assign(static_cast<std::size_t>(height), std::vector<std::uint8_t>(rowBytes));
        return 0;
    }
    void DisposeImage() override { scanLines.clear(); }
    std::int32_t BeginPixels() override { return 0; }
    void EndPixels() override {}
    std::int32_t PutRows(std::int32_t startScan, std::int32_t count, const std::uint8_t* rows,
                         const BmpHeaderBlock* block) override {
        header = *block;
        for (std::int32_t i = 0; i < count; ++i)
            std::memcpy(scanLines.at(static_cast<std::size_t>(startScan + i)).data(),
                        rows + static_cast<std::size_t>(i) * rowBytes, rowBytes);
        return 0;
    }

    // Pixel (x, y), y from the top: an index for 1 to 8 bits, 0xRRGGBB for 24 and 32 bits, the
    // stored word for 16 bits.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* row = scanLines.at(static_cast<std::size_t>(height - 1 - y)).data();
        switch (bits) {
            case 1:
                return (row[x / 8] >> (7 - x % 8)) & 1;
            case 4:
                return (x & 1) ? row[x / 2] & 0xF : row[x / 2] >> 4;
            case 8:
                return row[x];
            case 16:
                return static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
            default: {
                const std::uint8_t* p = row + x * (bits / 8);
                return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
            }
        }
    }
    std::vector<std::uint32_t> Row(std::int32_t y) const {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t x = 0; x < width; ++x)
            pixels.push_back(Pixel(x, y));
        return pixels;
    }

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
    std::int32_t rowBytes = 0;
    std::vector<std::vector<std::uint8_t>> scanLines;
    BmpHeaderBlock header;
};

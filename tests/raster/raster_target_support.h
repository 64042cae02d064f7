// A rasteriser target in plain memory for any pixel format, with guard bytes around it: it
// becomes gRasterTarget, installs its format's procedure set, and reads and writes pixels by the
// format's own layout (4-bit: even x in the high nibble, or pixel x at bit 7 - x mod 8 of each
// plane row with plane k holding bit k).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/raster_target.h"

struct FormatCase {
    const char* name;
    std::int32_t planes, bits;
};

inline constexpr FormatCase kFormats[] = {
    {"planar4", 4, 1}, {"packed4", 1, 4}, {"16", 1, 16}, {"24", 1, 24}, {"32", 1, 32}};

class MemoryTarget {
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr std::uint8_t kGuardByte = 0xA5;

    MemoryTarget(const FormatCase& format, int width, int height, std::uint8_t background)
        : format_(format), width_(width), height_(height) {
        rowBytes_ = format.planes == 4 ? width / 8 : width * format.bits / 8;
        const std::size_t size = static_cast<std::size_t>(rowBytes_) * format.planes * height;
        memory_.assign(size + 3 * kGuard, kGuardByte);
        // Rows on 64-byte boundaries, as the drawing layer's bitmaps have them.
        const auto start = reinterpret_cast<std::uintptr_t>(memory_.data()) + kGuard;
        base_ = memory_.data() + kGuard + ((64 - start % 64) % 64);
        std::fill_n(base_, size, background);
        for (int y = 0; y < height; ++y)
            rows_.push_back(base_ + static_cast<std::size_t>(y) * rowBytes_ * format.planes);
    }

    // A target over existing pixel memory with rows of the format's length and no guard bytes.
    static MemoryTarget Over(const FormatCase& format, int width, int height,
                             std::uint8_t* pixels) {
        MemoryTarget target(format, width, 0, 0);
        target.height_ = height;
        target.base_ = pixels;
        for (int y = 0; y < height; ++y)
            target.rows_.push_back(pixels +
                                   static_cast<std::size_t>(y) * target.rowBytes_ * format.planes);
        return target;
    }

    // Makes this the draw target and installs its format's set; false when it has none.
    bool Install() {
        gRasterTarget = RasterTargetDescription{};
        gRasterTarget.map.width = static_cast<std::uint16_t>(width_);
        gRasterTarget.map.height = static_cast<std::uint16_t>(height_);
        gRasterTarget.map.rowBytes = static_cast<std::uint16_t>(rowBytes_);
        gRasterTarget.map.base = base_;
        gRasterTarget.map.planes = static_cast<std::uint16_t>(format_.planes);
        gRasterTarget.map.bitsPerPixel = static_cast<std::uint16_t>(format_.bits);
        gRasterTarget.pixelsAddressable = 1;
        gRasterTarget.rowTable = rows_.data();
        RasterPixelFormat format;
        return RasterFormatOf(format_.planes, format_.bits, &format) &&
               InstallRasterProcSet(format);
    }

    bool GuardsIntact() const {
        const std::size_t size = static_cast<std::size_t>(rowBytes_) * format_.planes * height_;
        for (const std::uint8_t* p = memory_.data(); p < base_; ++p)
            if (*p != kGuardByte) return false;
        for (const std::uint8_t* p = base_ + size; p < memory_.data() + memory_.size(); ++p)
            if (*p != kGuardByte) return false;
        return true;
    }

    std::uint32_t Get(int x, int y) const {
        const std::uint8_t* row = rows_[y];
        switch (format_.bits) {
            case 1: {
                std::uint32_t v = 0;
                for (int k = 0; k < 4; ++k)
                    v |= ((row[k * rowBytes_ + x / 8] >> (7 - x % 8)) & 1u) << k;
                return v;
            }
            case 4:
                return (x & 1) ? row[x / 2] & 15u : row[x / 2] >> 4;
            case 16:
                return row[2 * x] | row[2 * x + 1] << 8;
            case 24:
                return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
            default: {
                std::uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                return v;
            }
        }
    }

    void Put(int x, int y, std::uint32_t v) {
        std::uint8_t* row = rows_[y];
        switch (format_.bits) {
            case 1:
                for (int k = 0; k < 4; ++k) {
                    std::uint8_t& b = row[k * rowBytes_ + x / 8];
                    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
                    b = static_cast<std::uint8_t>(((v >> k) & 1) ? (b | bit) : (b & ~bit));
                }
                return;
            case 4:
                row[x / 2] = static_cast<std::uint8_t>(
                    (x & 1) ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 0x0F) | (v & 15) << 4);
                return;
            case 16:
            case 24:
            case 32:
                for (int k = 0; k < format_.bits / 8; ++k)
                    row[format_.bits / 8 * x + k] = static_cast<std::uint8_t>(v >> (8 * k));
                return;
        }
    }

    std::vector<std::uint8_t> Bytes() const {
        const std::size_t size = static_cast<std::size_t>(rowBytes_) * format_.planes * height_;
        return std::vector<std::uint8_t>(base_, base_ + size);
    }
    std::uint8_t* Row(int y) const { return rows_[y]; }
    int RowBytes() const { return rowBytes_; }

private:
    FormatCase format_;
    int width_, height_, rowBytes_ = 0;
    std::vector<std::uint8_t> memory_;
    std::uint8_t* base_ = nullptr;
    std::vector<std::uint8_t*> rows_;
};

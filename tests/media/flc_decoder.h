// A reader of the Animator chunks the movie writer uses (palette, byte run, LC, SS2): each
// frame's pixels and palette after it.  For tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/flc_encoders.h"

// Signed, so the results compare directly with the writer's sizes; the top byte is shifted as
// unsigned to keep the shift itself defined.
inline std::int32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Yields 0 to 65535 and never a negative number, so a caller that needs a signed word has to
// convert it, as the SS2 branch does.
inline std::int32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// A decoder of the chunks the writer uses: every frame's pixels after it, and the sizes of the
// frames.
struct Decoded {
    // The four lists run in parallel, one element per frame in the file, including the closing
    // frame that leads back to the first. Offsets count from the start of the file to the frame's
    // header.
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::int32_t> frameSizes;
    std::vector<std::int32_t> frameOffsets;
    std::vector<std::vector<std::uint8_t>> palettes;  // 256 x red, green, blue after each frame
};

// One image and one palette live through the whole loop, because chunks hold only what changed
// since the previous frame; copies are stored after each. The input must be well formed, as the
// writer's output is meant to be.
inline Decoded DecodeFlc(const std::vector<std::uint8_t>& file) {
    Decoded d;
    const int w = Le16(file, 8), h = Le16(file, 10);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(w * h), 0);
    std::vector<std::uint8_t> palette(768, 0);
    std::size_t at = 128;
    // Runs by the bytes left and not by the header's size or frame count, so a cancelled recording
    // whose size field is still 0 can be decoded too.
    while (at + 16 <= file.size()) {
        const std::int32_t size = Le32(file, at);
        EXPECT_EQ(Le16(file, at + 4), 0xF1FA);
        const int chunks = Le16(file, at + 6);
        d.frameOffsets.push_back(static_cast<std::int32_t>(at));
        d.frameSizes.push_back(size);
        std::size_t c = at + 16;
        for (int k = 0; k < chunks; ++k) {
            const std::int32_t chunkSize = Le32(file, c);
            const int type = Le16(file, c + 4);
            std::size_t p = c + 6;
            if (type == kFlcChunkPalette) {
                const int packets = Le16(file, p);
                p += 2;
                int entry = 0;
                for (int k2 = 0; k2 < packets; ++k2) {
                    // The skip counts from the entry after the previous packet, not from 0.
                    entry += file[p++];
                    int n = file[p++];
                    // A byte cannot hold 256, so 0 stands for the full table.
                    if (n == 0) n = 256;
                    for (int j = 0; j < 3 * n; ++j)
                        palette[3 * entry + j] = file[p++];
                    entry += n;
                }
            } else if (type == kFlcChunkByteRun) {
                for (int y = 0; y < h; ++y) {
                    // The count is not needed, since a row ends once w pixels are written.
                    ++p;  // packet count
                    for (int x = 0; x < w;) {
                        const auto n = static_cast<std::int8_t>(file[p++]);
                        // Here a positive count repeats one byte and a negative one copies: 3, 4
                        // gives 4 4 4, and 0xFD is -3 and copies three bytes. The LC and SS2
                        // branches use the opposite signs.
                        if (n > 0) {
                            for (int j = 0; j < n; ++j)
                                image[y * w + x++] = file[p];
                            ++p;
                        } else {
                            for (int j = 0; j < -n; ++j)
                                image[y * w + x++] = file[p++];
                        }
                    }
                }
            } else if (type == kFlcChunkLc) {
                int y = Le16(file, p);
                const int lines = Le16(file, p + 2);
                p += 4;
                // Row and line advance together, so an unchanged row between changed ones is
                // present as a line with zero packets.
                for (int l = 0; l < lines; ++l, ++y) {
                    const int packets = file[p++];
                    int x = 0;
                    for (int k2 = 0; k2 < packets; ++k2) {
                        x += file[p++];
                        const auto n = static_cast<std::int8_t>(file[p++]);
                        if (n > 0) {
                            for (int j = 0; j < n; ++j)
                                image[y * w + x++] = file[p++];
                        } else {
                            for (int j = 0; j < -n; ++j)
                                image[y * w + x++] = file[p];
                            ++p;
                        }
                    }
                }
            } else if (type == kFlcChunkSs2) {
                const int lines = Le16(file, p);
                p += 2;
                int y = 0;
                // Only rows with data count as lines; the gaps between them come from skip words.
                for (int l = 0; l < lines; ++y) {
                    int word = Le16(file, p);
                    p += 2;
                    while ((word & 0xC000) != 0) {
                        // Both top bits set mean a negative line count: 0xFFFF skips 0x10000 -
                        // 0xFFFF = 1 row. Otherwise the low byte is the last pixel of the current
                        // row, which two-byte packets cannot reach when the width is odd.
                        if ((word & 0xC000) == 0xC000)
                            y += 0x10000 - word;
                        else
                            image[y * w + w - 1] = static_cast<std::uint8_t>(word & 0xFF);
                        word = Le16(file, p);
                        p += 2;
                    }
                    int x = 0;
                    for (int k2 = 0; k2 < word; ++k2) {
                        x += file[p++];
                        const auto n = static_cast<std::int8_t>(file[p++]);
                        if (n > 0) {
                            // Counts are in pairs of bytes: a positive n copies 2 * n bytes, a
                            // negative one repeats a single pair -n times.
                            for (int j = 0; j < 2 * n; ++j)
                                image[y * w + x++] = file[p++];
                        } else {
                            for (int j = 0; j < -n; ++j) {
                                image[y * w + x++] = file[p];
                                image[y * w + x++] = file[p + 1];
                            }
                            p += 2;
                        }
                    }
                    ++l;
                }
            }
            // Moves by the stated size and not by p, which also steps over a padding byte and over
            // chunk types not handled here.
            c += static_cast<std::size_t>(chunkSize);
        }
        // Stored even when the frame had no chunks, which then repeats the previous picture.
        d.frames.push_back(image);
        d.palettes.push_back(palette);
        at += static_cast<std::size_t>(size);
    }
    return d;
}

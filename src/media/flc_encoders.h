// The chunk encoders of Animator movies (FLI and FLC): byte-run lines of a first frame, the line
// deltas of later frames against the frame before (LC for FLI, SS2 for FLC), palettes and the
// 128-byte file header.  All numbers little-endian.  Portable.
#pragma once

#include <cstdint>
#include <vector>

using FlcBytes = std::vector<std::uint8_t>;

inline constexpr std::int32_t kFlcChunkPalette = 4;
inline constexpr std::int32_t kFlcChunkSs2 = 7;
inline constexpr std::int32_t kFlcChunkLc = 12;
inline constexpr std::int32_t kFlcChunkByteRun = 15;
inline constexpr std::int32_t kFlcFrameType = 0xF1FA;
inline constexpr std::int32_t kFlcFrameHeaderBytes = 16;
inline constexpr std::int32_t kFlcHeaderBytes = 128;

void PutLittle16(FlcBytes* out, std::int32_t value);
void PutLittle32(FlcBytes* out, std::int32_t value);
void SetLittle16(FlcBytes* out, std::size_t at, std::int32_t value);
void SetLittle32(FlcBytes* out, std::size_t at, std::int32_t value);

// One line of n bytes as packets, appended to `out`; the number of packets.  Byte-run mode: a
// count above 0 repeats the next byte, below 0 copies that many bytes.  LC mode (`lc`): every
// packet starts with a skip byte (`skip` for the first, 0 after) and the signs are reversed.  At
// most 127 bytes a packet.
std::int32_t EncodeByteRunLine(const std::uint8_t* row, std::int32_t n, bool lc, std::int32_t skip,
                               FlcBytes* out);

// The line-delta chunk of a frame against the one before, fed row by row from the top: type 12
// (FLI: leading unchanged lines, line count, LC lines) or type 7 (FLC: line count, SS2 lines).
class FlcLineDeltaChunk {
public:
    explicit FlcLineDeltaChunk(bool flc);
    void AddRow(const std::uint8_t* current, const std::uint8_t* previous, std::int32_t n);
    // The whole chunk, padded to an even size; empty when no line changed.
    FlcBytes Finish();

private:
    void AddLcRow(const std::uint8_t* current, const std::uint8_t* previous, std::int32_t n);
    void AddSs2Row(const std::uint8_t* current, const std::uint8_t* previous, std::int32_t n);

    bool flc_;
    FlcBytes data_;
    std::int32_t lines_ = 0;
    std::int32_t pending_ = 0;    // unchanged lines since the last line written
    std::int32_t firstLine_ = 0;  // FLI: unchanged lines before the first line written
};

// The full palette chunk (one packet of 256 entries) from 256 entries of blue, green, red, 0.
FlcBytes FullPaletteChunk(const std::uint8_t* colours, bool grey);
// The palette-change chunk, or empty when no entry changed.
FlcBytes PaletteChangeChunk(const std::uint8_t* current, const std::uint8_t* previous, bool grey);

// The width and height reduced by their common factors as the header's aspect ratio.
void ReducedAspect(std::int32_t width, std::int32_t height, std::int32_t* x, std::int32_t* y);

struct FlcHeaderFields {
    bool flc = true;
    std::int32_t fileSize = 0;
    std::int32_t frames = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameRate = 1;
    std::int32_t flags = 0;
    std::int32_t frame1Offset = 0;
    std::int32_t frame2Offset = 0;
};
// The 128-byte file header.
FlcBytes FlcHeader(const FlcHeaderFields& fields);

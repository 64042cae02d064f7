// The pixel-format converters: rows of indexed pixels (1, 2, 4, 8 bits) or direct-colour pixels
// (16, 24, 32 bits) turned into another of these formats, and the inverse colour map built from
// hue, lightness and saturation that takes direct colours to a palette.  Pictures are converted
// by the depth converters; this family is kept for formats they do not cover.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

// Hue (0..254, 512 for a grey), lightness and saturation (0..255) of an 8-bit RGB colour.
struct HlsColour {
    std::int32_t hue = 0;
    std::int32_t lightness = 0;
    std::int32_t saturation = 0;
};
inline constexpr std::int32_t kNoHue = 512;

HlsColour RgbToHls(std::int32_t red, std::int32_t green, std::int32_t blue);
// (Hue, saturation and value: RgbToHsv of the colour matcher.)

// Fills the 4096 cells of `map` (indexed by the top 4 bits of red, green and blue, red highest)
// with the index of the palette colour nearest in hue, saturation and lightness.  `palette`
// holds `count` colours of 16-bit channels (at most 256).
void BuildHlsColorMap(const RgbColor* palette, std::int32_t count, std::uint8_t* map);

// The base of the four converters.  A row is converted in as many calls as its blocks need:
// each call advances both positions and answers the pixels converted; a direct pixel cut at the
// end of a source block waits in the carry.  A row starts on a fresh byte in both buffers.
class K_PixelConverter : public K_Object {
public:
    // Sets the depths, the row length and the byte order (0: red first, 16-bit pixels as
    // big-endian words; 1: the reverse byte order), then builds the table.  `colours` is the
    // colour table of indexed pixels (source or destination), null for none.  0, -1 when the
    // table cannot be allocated.
    virtual std::int32_t Init(std::int32_t sourceDepth, std::int32_t destinationDepth,
                              std::int32_t rowPixels, std::int32_t byteOrder,
                              const RgbColor* colours, std::int32_t colourCount);
    // Frees the table and the converter.
    virtual void Destroy();
    std::int32_t ConvertRow(const std::uint8_t* source, std::int32_t sourceLength,
                            std::int32_t* sourcePosition, std::uint8_t* destination,
                            std::int32_t destinationLength, std::int32_t* destinationPosition);

    std::int32_t Mode() const { return mode_; }
    std::int32_t PixelsDone() const { return pixelsDone_; }

protected:
    virtual std::int32_t BuildTable(const RgbColor* colours, std::int32_t colourCount) = 0;
    // The destination pixel for a source pixel: an index or 0x00RRGGBB.
    virtual std::uint32_t ConvertPixel(std::uint32_t pixel) const = 0;

    bool SourceIndexed() const { return sourceDepth_ <= 8; }
    bool DestinationIndexed() const { return destinationDepth_ <= 8; }
    bool ReadPixel(const std::uint8_t* source, std::int32_t length, std::int32_t* position,
                   std::uint32_t* pixel);
    void WritePixel(std::uint32_t pixel, std::uint8_t* destination, std::int32_t* position);

    K_Array* table_ = nullptr;
    std::int32_t sourceDepth_ = 0;
    std::int32_t destinationDepth_ = 0;
    std::int32_t rowPixels_ = 0;
    std::int32_t pixelsDone_ = 0;
    std::int32_t byteOrder_ = 0;
    std::int32_t mode_ = 0;
    std::int32_t shift_ = 0;        // bits already written into the current destination byte
    std::int32_t bitPosition_ = 0;  // bits already read from the current source byte
    std::uint8_t carry_[4] = {};
    std::int32_t carryCount_ = 0;
};

class K_IndexedToIndexedConverter : public K_PixelConverter {
protected:
    std::int32_t BuildTable(const RgbColor* colours, std::int32_t colourCount) override;
    std::uint32_t ConvertPixel(std::uint32_t pixel) const override;
};

class K_IndexedToDirectConverter : public K_PixelConverter {
protected:
    std::int32_t BuildTable(const RgbColor* colours, std::int32_t colourCount) override;
    std::uint32_t ConvertPixel(std::uint32_t pixel) const override;
};

class K_DirectToIndexedConverter : public K_PixelConverter {
protected:
    std::int32_t BuildTable(const RgbColor* colours, std::int32_t colourCount) override;
    std::uint32_t ConvertPixel(std::uint32_t pixel) const override;
};

class K_DirectToDirectConverter : public K_PixelConverter {
protected:
    std::int32_t BuildTable(const RgbColor* colours, std::int32_t colourCount) override;
    std::uint32_t ConvertPixel(std::uint32_t pixel) const override;
};

// Makes and initialises the converter of the pairing.  Null after showing "Cannot load an image
// of this color-complexity" for depths outside the pairings, or the memory alert.
K_PixelConverter* NewPixelConverter(std::int32_t sourceDepth, std::int32_t destinationDepth,
                                    std::int32_t rowPixels, std::int32_t byteOrder,
                                    const RgbColor* colours, std::int32_t colourCount);

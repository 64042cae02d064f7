// The pixel-format converters and the hue-lightness-saturation inverse colour map.
#include "draw/pixel_converter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/alert.h"
#include "draw/image_handler.h"

namespace {

constexpr char kUnsupportedDepthText[] = "Cannot load an image of this color-complexity";

// The upper hue limits of the twelve chromatic buckets; the thirteenth holds the greys.
constexpr std::int32_t kBucketLimits[12] = {20, 40, 60, 80, 100, 125, 145, 165, 185, 210, 230, 256};
// Bucket numbers run 0-11; slot 12 of the starts and counts arrays belongs to the greys.
constexpr std::int32_t kChromaticBuckets = 12;

// Keeps the colour's palette position, which would otherwise be lost when the records are sorted.
struct HlsRecord {
    HlsColour colour;
    std::int32_t index;
};

// Packs 0x00RRGGBB, the form in which direct pixels pass from ReadPixel through ConvertPixel to
// WritePixel. Each channel must be 0-255, since a larger one would run into its neighbour.
std::uint32_t PackRgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}

// A limit belongs to the next bucket: hue 19 is in bucket 0 and hue 20 in bucket 1. The search
// stops at bucket 11, which takes whatever lies above.
std::int32_t BucketOfHue(std::int32_t hue) {
    std::int32_t bucket = 0;
    while (bucket < kChromaticBuckets - 1 && hue >= kBucketLimits[bucket])
        ++bucket;
    return bucket;
}

// The three differences count equally: hues 10 and 14, saturations 100 and 90, lightnesses 120 and
// 125 give 4 + 10 + 5 = 19.
std::int32_t HlsDistance(const HlsColour& a, const HlsColour& b) {
    return std::abs(a.hue - b.hue) + std::abs(a.saturation - b.saturation) +
           std::abs(a.lightness - b.lightness);
}

// The grey record nearest in lightness, or -1 without greys.
std::int32_t NearestGrey(const HlsRecord* greys, std::int32_t count, std::int32_t lightness) {
    std::int32_t best = -1;
    std::int32_t bestDifference = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t difference = std::abs(greys[i].colour.lightness - lightness);
        // The strict comparison keeps the earlier record when two are equally near.
        if (best < 0 || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    // Answers the grey's palette index, not its position among the records.
    return best < 0 ? -1 : greys[best].index;
}

}  // namespace

// Takes channels of 0-255 and puts the hue on a circle of 255 steps: pure red gives 0, pure green
// (510 + 5) / 6 = 85 and pure blue (1020 + 5) / 6 = 170.
HlsColour RgbToHls(std::int32_t red, std::int32_t green, std::int32_t blue) {
    HlsColour out;
    std::int32_t high = std::max({red, green, blue});
    std::int32_t low = std::min({red, green, blue});
    out.lightness = (high + low + 1) / 2;
    // Equal channels have no hue, and leaving here also keeps the divisors below from being 0: d
    // is 0 for any grey, s for black and 510 - s for white.
    if (high == low) {
        out.hue = kNoHue;
        return out;
    }
    std::int32_t d = high - low;
    std::int32_t s = high + low;
    // The added s - 1, or 509 - s, makes the division round up. Pure red has d = s = 255 and
    // lightness 128, giving 65279 / 255 = 255.
    out.saturation = out.lightness <= 128 ? (s - 1 + 255 * d) / s : (509 - s + 255 * d) / (510 - s);
    std::int32_t hue;
    if (high == red)
        hue = ((green - blue) * 255 - 1 + d) / d;
    else if (high == green)
        hue = ((blue - red) * 255 - 1 + d) / d + 510;
    else
        hue = ((red - green) * 255 - 1 + d) / d + 1020;
    hue = (hue + 5) / 6;
    // Hues on the blue side of red come out negative and are moved up one turn: magenta gives -41,
    // which becomes 214.
    out.hue = hue < 0 ? hue + 255 : hue;
    return out;
}

// Fills 4096 bytes, one palette index for each colour of 4 bits a channel. The palette is sorted
// by hue and cut into buckets so that each cell is compared with nearby hues only. An empty
// palette gives index 0 throughout.
void BuildHlsColorMap(const RgbColor* palette, std::int32_t count, std::uint8_t* map) {
    count = std::clamp(count, 0, 256);
    HlsRecord records[256];
    for (std::int32_t i = 0; i < count; ++i)
        records[i] = {RgbToHls(palette[i].red >> 8, palette[i].green >> 8, palette[i].blue >> 8),
                      i};
    // Stable, so equal colours keep their palette order and the search below settles on the lowest
    // index of a set of duplicates.
    std::stable_sort(records, records + count, [](const HlsRecord& a, const HlsRecord& b) {
        if (a.colour.hue != b.colour.hue) return a.colour.hue < b.colour.hue;
        if (a.colour.saturation != b.colour.saturation)
            return a.colour.saturation < b.colour.saturation;
        return a.colour.lightness < b.colour.lightness;
    });
    std::int32_t starts[kChromaticBuckets + 1] = {};
    std::int32_t counts[kChromaticBuckets + 1] = {};
    std::int32_t chromatic = 0;
    // Relies on kNoHue sorting after every real hue, which puts the greys in one run at the end.
    while (chromatic < count && records[chromatic].colour.hue != kNoHue)
        ++chromatic;
    for (std::int32_t i = 0; i < chromatic; ++i)
        ++counts[BucketOfHue(records[i].colour.hue)];
    // Running sums turn the counts into first positions: counts of 3, 0 and 2 give starts 0, 3, 3
    // and 5.
    for (std::int32_t b = 1; b <= kChromaticBuckets; ++b)
        starts[b] = starts[b - 1] + counts[b - 1];
    counts[kChromaticBuckets] = count - chromatic;
    const HlsRecord* greys = records + chromatic;
    std::int32_t greyCount = count - chromatic;
    // These are the greys nearest to the two ends, not necessarily true black and white; both are
    // -1 when the palette has no grey.
    std::int32_t black = NearestGrey(greys, greyCount, 0);
    std::int32_t white = NearestGrey(greys, greyCount, 255);

    for (std::int32_t cell = 0; cell < 4096; ++cell) {
        // Multiplying by 0x11 spreads 0-15 over the full 0-255: cell 0xF80 is red 255, green 136,
        // blue 0.
        std::int32_t red = ((cell >> 8) & 15) * 0x11;
        std::int32_t green = ((cell >> 4) & 15) * 0x11;
        std::int32_t blue = (cell & 15) * 0x11;
        HlsColour colour = RgbToHls(red, green, blue);
        std::int32_t found = -1;
        if (colour.hue != kNoHue && chromatic > 0) {
            // A hue within 5 of 0 searches across the wrap: the last bucket and the first.
            bool wraps = colour.hue - 5 < 0;
            // The search covers hues from 5 below to 5 above. Hue 22 starts at 17 in bucket 0 and
            // reaches 27, so bucket 1 is added; hue 30 stays within bucket 1. As the narrowest
            // bucket is 20 wide, two are always enough.
            std::int32_t bucket = wraps ? kChromaticBuckets - 1 : BucketOfHue(colour.hue - 5);
            std::int32_t searched = counts[bucket];
            if (wraps || colour.hue + 5 >= kBucketLimits[bucket])
                searched += counts[(bucket + 1) % kChromaticBuckets];
            std::int32_t bestDistance = 0;
            for (std::int32_t k = 0; k < searched; ++k) {
                // The remainder leads from the end of the last bucket back to the first: with 8
                // chromatic records and a last bucket starting at 6, k = 2 gives record 0.
                std::int32_t i = (starts[bucket] + k) % chromatic;
                std::int32_t distance = HlsDistance(colour, records[i].colour);
                if (found < 0 || distance < bestDistance) {
                    found = i;
                    bestDistance = distance;
                }
            }
        }
        std::int32_t index;
        if (found >= 0) {
            // Gives up the hue when black or white is closer in lightness than the match. A cell
            // of lightness 17 matched with one of 60 differs by 43, more than its 17 from black,
            // so black is used; near white the test is mirrored.
            std::int32_t difference = std::abs(records[found].colour.lightness - colour.lightness);
            index = records[found].index;
            if (difference > colour.lightness && black >= 0)
                index = black;
            else if (difference > 255 - colour.lightness && white >= 0)
                index = white;
        } else {
            // Reached by grey cells and by colours whose buckets are empty. Without any grey in
            // the palette the answer is index 0.
            index = NearestGrey(greys, greyCount, colour.lightness);
            if (index < 0) index = 0;
        }
        map[cell] = static_cast<std::uint8_t>(index);
    }
}

std::int32_t K_PixelConverter::Init(std::int32_t sourceDepth, std::int32_t destinationDepth,
                                    std::int32_t rowPixels, std::int32_t byteOrder,
                                    const RgbColor* colours, std::int32_t colourCount) {
    // The settings are stored before BuildTable runs, because a subclass may read the depths
    // there.
    sourceDepth_ = sourceDepth;
    destinationDepth_ = destinationDepth;
    rowPixels_ = rowPixels;
    byteOrder_ = byteOrder;
    // These counters outlive a ConvertRow call, which is how a row can arrive in several pieces.
    pixelsDone_ = shift_ = bitPosition_ = carryCount_ = 0;
    return BuildTable(colours, colourCount);
}

// The converter deletes itself, so it must come from new, as NewPixelConverter makes it. A
// direct-to-direct converter builds no table, hence the test.
void K_PixelConverter::Destroy() {
    if (table_ != nullptr) table_->Destroy();
    delete this;
}

// Gets the next pixel as an index or as 0x00RRGGBB, and moves the position past the bytes used up.
// False means the source ran out before a whole pixel was there.
bool K_PixelConverter::ReadPixel(const std::uint8_t* source, std::int32_t length,
                                 std::int32_t* position, std::uint32_t* pixel) {
    if (SourceIndexed()) {
        if (*position >= length) return false;
        // The leftmost pixel is in the highest bits: at depth 4 the byte 0xA3 gives 0xA with shift
        // 4, then 3 with shift 0.
        std::int32_t shift = 8 - sourceDepth_ - bitPosition_;
        *pixel = (source[*position] >> shift) & ((1u << sourceDepth_) - 1);
        bitPosition_ += sourceDepth_;
        if (bitPosition_ >= 8) {
            bitPosition_ = 0;
            ++*position;
        }
        return true;
    }
    std::int32_t bytes = sourceDepth_ / 8;
    // A pixel cut by the end of the source is kept in carry_. With two bytes left of a 24-bit
    // pixel both are taken and the answer is false; the next call needs just one more.
    while (carryCount_ < bytes && *position < length)
        carry_[carryCount_++] = source[(*position)++];
    if (carryCount_ < bytes) return false;
    carryCount_ = 0;
    std::uint8_t b[4];
    // Puts the most significant byte first in b: with a byteOrder_ other than 0, the bytes 10 20
    // 30 are read as 30 20 10.
    for (std::int32_t i = 0; i < bytes; ++i)
        b[i] = carry_[byteOrder_ == 0 ? i : bytes - 1 - i];
    // 16-bit pixels hold 5 bits a channel and the top bit is ignored. The shift by 3 widens 31 to
    // 248, not 255.
    if (bytes == 2) {
        std::uint32_t word = (static_cast<std::uint32_t>(b[0]) << 8) | b[1];
        *pixel = PackRgb(((word >> 10) & 31) << 3, ((word >> 5) & 31) << 3, (word & 31) << 3);
    } else {
        std::int32_t first = bytes == 4 ? 1 : 0;  // 32-bit pixels lead with a spare byte
        *pixel = PackRgb(b[first], b[first + 1], b[first + 2]);
    }
    return true;
}

void K_PixelConverter::WritePixel(std::uint32_t pixel, std::uint8_t* destination,
                                  std::int32_t* position) {
    if (DestinationIndexed()) {
        std::uint8_t& byte = destination[*position];
        // The first pixel of a byte clears it, as the pixels are added with OR and old contents
        // would show through.
        if (shift_ == 0) byte = 0;
        // The mask cuts an index too large for the depth. At depth 2 with shift_ 2, pixel 3
        // becomes 0x30.
        byte = static_cast<std::uint8_t>(
            byte | ((pixel & ((1u << destinationDepth_) - 1)) << (8 - destinationDepth_ - shift_)));
        shift_ += destinationDepth_;
        if (shift_ >= 8) {
            shift_ = 0;
            ++*position;
        }
        return;
    }
    std::int32_t bytes = destinationDepth_ / 8;
    std::uint8_t b[4] = {};
    std::uint32_t red = (pixel >> 16) & 255, green = (pixel >> 8) & 255, blue = pixel & 255;
    // The inverse of the widening in ReadPixel: 248 >> 3 is 31 again, so 16-bit channels pass
    // through unchanged. The top bit is written as 0.
    if (bytes == 2) {
        std::uint32_t word = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        b[0] = static_cast<std::uint8_t>(word >> 8);
        b[1] = static_cast<std::uint8_t>(word);
    } else {
        // The spare leading byte of a 32-bit pixel stays 0.
        std::int32_t first = bytes == 4 ? 1 : 0;
        b[first] = static_cast<std::uint8_t>(red);
        b[first + 1] = static_cast<std::uint8_t>(green);
        b[first + 2] = static_cast<std::uint8_t>(blue);
    }
    for (std::int32_t i = 0; i < bytes; ++i)
        destination[*position + i] = b[byteOrder_ == 0 ? i : bytes - 1 - i];
    *position += bytes;
}

// Converts until the row is complete, the source is used up or the destination is full, and
// answers the number of pixels done in this call. Both positions are moved on, so the caller can
// go on with the same row after supplying more data or room.
std::int32_t K_PixelConverter::ConvertRow(const std::uint8_t* source, std::int32_t sourceLength,
                                          std::int32_t* sourcePosition, std::uint8_t* destination,
                                          std::int32_t destinationLength,
                                          std::int32_t* destinationPosition) {
    std::int32_t converted = 0;
    std::int32_t room = DestinationIndexed() ? 1 : destinationDepth_ / 8;
    // Room is tested before a pixel is read; the other way round, a pixel taken from the source
    // could find no place and be lost.
    while (pixelsDone_ < rowPixels_ && *destinationPosition + room <= destinationLength) {
        std::uint32_t pixel = 0;
        if (!ReadPixel(source, sourceLength, sourcePosition, &pixel)) break;
        WritePixel(ConvertPixel(pixel), destination, destinationPosition);
        ++pixelsDone_;
        ++converted;
    }
    if (pixelsDone_ == rowPixels_) {
        // The next row starts on fresh bytes.
        if (shift_ != 0) ++*destinationPosition;
        // Rounds up to a whole byte and no further: a 1-bit row of 3 pixels uses one byte. Wider
        // row padding is for the caller to skip.
        if (bitPosition_ != 0) ++*sourcePosition;
        shift_ = bitPosition_ = 0;
        pixelsDone_ = 0;
    }
    return converted;
}

namespace {

// Shows the out-of-memory alert itself, so the BuildTable methods just return -1 and
// NewPixelConverter adds no second alert.
K_Array* NewTable(std::int32_t bytes) {
    K_Array* table = NewArray(bytes, 1, 1);
    if (table == nullptr) ShowAlert(kPictureNoMemoryText);
    return table;
}

}  // namespace

std::int32_t K_IndexedToIndexedConverter::BuildTable(const RgbColor*, std::int32_t) {
    // No caller supplies a map between depths: indices pass unchanged (cut to the depth).
    table_ = NewTable(256);
    if (table_ == nullptr) return -1;
    auto* map = static_cast<std::uint8_t*>(table_->Data());
    for (std::int32_t i = 0; i < 256; ++i)
        map[i] = static_cast<std::uint8_t>(i);
    return 0;
}

// The value is cut to the destination depth later, by the mask in WritePixel: 200 written at 4
// bits becomes 8.
std::uint32_t K_IndexedToIndexedConverter::ConvertPixel(std::uint32_t pixel) const {
    return static_cast<const std::uint8_t*>(table_->Data())[pixel & 255];
}

std::int32_t K_IndexedToDirectConverter::BuildTable(const RgbColor* colours,
                                                    std::int32_t colourCount) {
    table_ = NewTable(256 * 4);
    if (table_ == nullptr) return -1;
    auto* entries = static_cast<std::uint32_t*>(table_->Data());
    // Takes at most 256 colours, the size of the table, and the high byte of each 16-bit channel;
    // a null `colours` ends the loop at once.
    for (std::int32_t i = 0; i < std::min(colourCount, 256) && colours != nullptr; ++i)
        entries[i] = PackRgb(colours[i].red >> 8, colours[i].green >> 8, colours[i].blue >> 8);
    return 0;
}

std::uint32_t K_IndexedToDirectConverter::ConvertPixel(std::uint32_t pixel) const {
    return static_cast<const std::uint32_t*>(table_->Data())[pixel & 255];
}

std::int32_t K_DirectToIndexedConverter::BuildTable(const RgbColor* colours,
                                                    std::int32_t colourCount) {
    table_ = NewTable(4096);
    if (table_ == nullptr) return -1;
    // A null palette is passed on as an empty one, so the map is still filled, with index 0.
    BuildHlsColorMap(colours, colours == nullptr ? 0 : colourCount,
                     static_cast<std::uint8_t*>(table_->Data()));
    return 0;
}

std::uint32_t K_DirectToIndexedConverter::ConvertPixel(std::uint32_t pixel) const {
    // Gathers the top four bits of each channel in the cell order BuildHlsColorMap uses: 0xFF8000
    // gives cell 0xF80.
    std::uint32_t cell = ((pixel >> 12) & 0xF00) | ((pixel >> 8) & 0xF0) | ((pixel >> 4) & 0xF);
    return static_cast<const std::uint8_t*>(table_->Data())[cell];
}

std::int32_t K_DirectToDirectConverter::BuildTable(const RgbColor*, std::int32_t) {
    bool sourceNarrow = sourceDepth_ == 16;
    bool destinationNarrow = destinationDepth_ == 16;
    // 3 when both depths or neither are 16 bits, 4 from 16 bits to a wider depth, 5 from a wider
    // depth to 16; so 24 to 32 gives 3.
    mode_ = sourceNarrow == destinationNarrow ? 3 : (sourceNarrow ? 4 : 5);
    return 0;
}

std::uint32_t K_DirectToDirectConverter::ConvertPixel(std::uint32_t pixel) const {
    return pixel;  // the channels are widened and narrowed as they are read and written
}

// Picks the converter class from the two depths and returns it ready for ConvertRow, or null after
// any failure. The caller ends it with Destroy.
K_PixelConverter* NewPixelConverter(std::int32_t sourceDepth, std::int32_t destinationDepth,
                                    std::int32_t rowPixels, std::int32_t byteOrder,
                                    const RgbColor* colours, std::int32_t colourCount) {
    // Depths outside these two lists, 15 for example, end in the alert below.
    auto isIndexed = [](std::int32_t d) { return d == 1 || d == 2 || d == 4 || d == 8; };
    auto isDirect = [](std::int32_t d) { return d == 16 || d == 24 || d == 32; };
    K_PixelConverter* converter = nullptr;
    if (isIndexed(sourceDepth) && isIndexed(destinationDepth))
        converter = new (std::nothrow) K_IndexedToIndexedConverter;
    else if (isIndexed(sourceDepth) && isDirect(destinationDepth))
        converter = new (std::nothrow) K_IndexedToDirectConverter;
    else if (isDirect(sourceDepth) && isIndexed(destinationDepth))
        converter = new (std::nothrow) K_DirectToIndexedConverter;
    else if (isDirect(sourceDepth) && isDirect(destinationDepth))
        converter = new (std::nothrow) K_DirectToDirectConverter;
    else {
        ShowAlert(kUnsupportedDepthText);
        return nullptr;
    }
    if (converter == nullptr) {
        ShowAlert(kPictureNoMemoryText);
        return nullptr;
    }
    if (converter->Init(sourceDepth, destinationDepth, rowPixels, byteOrder, colours,
                        colourCount) != 0) {
        // Destroy also copes with a converter whose table could not be made.
        converter->Destroy();
        return nullptr;
    }
    return converter;
}

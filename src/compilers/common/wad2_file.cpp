// Reading and building WAD2 texture files.
#include "compilers/common/wad2_file.h"

#include <cstddef>
#include <cstring>

#include "compilers/common/compiler_text.h"
#include "compilers/common/quake_palette.h"
#include "core/read_meter.h"

namespace {

// Copies the bytes out rather than casting the pointer, since a field may sit at an address not
// aligned for a 32-bit read. The caller must have checked that four bytes are there.
std::int32_t ReadLong(const std::uint8_t* at) {
    std::int32_t value;
    std::memcpy(&value, at, 4);
    return LongFromLittleEndian(value);
}

void AppendLong(std::vector<std::uint8_t>& out, std::int32_t value) {
    value = LongFromLittleEndian(value);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Always adds exactly 16 bytes, cutting a longer name and zero-padding a shorter one, so the
// fields after it keep their offsets. Case is left as given.
void AppendName(std::vector<std::uint8_t>& out, const std::string& name) {
    std::uint8_t field[kWad2NameLength] = {};
    std::memcpy(field, name.data(), name.size() < sizeof field ? name.size() : sizeof field);
    out.insert(out.end(), field, field + sizeof field);
}

// True when [offset, offset + size) lies within [0, length).
bool RangeFits(std::int64_t offset, std::int64_t size, std::int64_t length) {
    // Subtracts instead of adding offset and size, which could overflow; the earlier tests keep
    // the difference from going negative. With length 100 and offset 96, size 4 fits and 5 does
    // not; offset 100 fits only with size 0.
    return offset >= 0 && size >= 0 && offset <= length && size <= length - offset;
}

bool IsFullBright(std::uint8_t index) {
    return index >= kQuakeFullBrightStart;
}

// One level from the level above it (half its width and height).
std::vector<std::uint8_t> HalveLevel(const std::vector<std::uint8_t>& level, std::int32_t width,
                                     std::int32_t height) {
    std::int32_t w = width / 2;
    std::int32_t h = height / 2;
    std::vector<std::uint8_t> half(static_cast<std::size_t>(w) * h);
    // The last colour looked up: flat areas take the same entry again.
    int last[4] = {-1, -1, -1, -1};
    // Not used before it is set: no colour sum is negative, so the first pixel never matches the
    // -1 key and is looked up.
    std::uint8_t lastIndex = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            bool bright = false;
            for (std::int32_t k = 0; k < 4; ++k) {
                // k / 2 picks the row and k % 2 the column of the 2 x 2 block. For x = 3, y = 1
                // and width 16 the four pixels are 38, 39, 54 and 55.
                std::uint8_t index =
                    level[static_cast<std::size_t>(2 * y + k / 2) * width + 2 * x + k % 2];
                bright = bright || IsFullBright(index);
                for (int c = 0; c < 3; ++c)
                    sum[c] += kQuakePalette[index][c];
            }
            // The bright flag belongs to the key because equal sums can give different indices
            // under different search limits.
            const int key[4] = {sum[0], sum[1], sum[2], bright};
            if (std::memcmp(key, last, sizeof key) != 0) {
                int limit = bright ? kQuakePaletteSize : kQuakeFullBrightStart;
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 10 gives 3, a sum of 9
                // gives 2.
                lastIndex = static_cast<std::uint8_t>(NearestPaletteIndex(
                    (sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, limit));
                std::memcpy(last, key, sizeof key);
            }
            half[static_cast<std::size_t>(y) * w + x] = lastIndex;
        }
    }
    return half;
}

}  // namespace

// Reads at most 16 characters, so `name` needs a terminating zero only when it is shorter. Bytes
// outside a to z pass unchanged, whatever the locale.
void NormaliseWad2Name(const char* name, char out[kWad2NameLength]) {
    std::memset(out, 0, kWad2NameLength);
    for (std::int32_t k = 0; k < kWad2NameLength && name[k]; ++k) {
        char c = name[k];
        out[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

Wad2Status ReadWad2Header(const std::uint8_t* header, std::int32_t headerLength,
                          std::int64_t fileLength, Wad2Directory* directory) {
    *directory = {};
    // Tested before the full header length, so a short file that does begin with the mark counts
    // as damaged, not as another format.
    if (headerLength < 4 || std::memcmp(header, "WAD2", 4) != 0) return Wad2Status::kNotWad2;
    if (headerLength < static_cast<std::int32_t>(sizeof(Wad2Header))) return Wad2Status::kDamaged;
    const std::int32_t count = ReadLong(header + 4);
    const std::int32_t offset = ReadLong(header + 8);
    // The count is widened first because the product can exceed 32 bits: 134217728 entries of 32
    // bytes make 4294967296.
    if (count < 0 ||
        !RangeFits(offset, static_cast<std::int64_t>(count) * sizeof(Wad2Entry), fileLength))
        return Wad2Status::kDamaged;
    // Dividing the room avoids a product. `directory` is filled only after this test, so it stays
    // zeroed on every refusal.
    if (count > ReadMeter::RoomForOneRead() / kWad2EntryReadCost) return Wad2Status::kTooLarge;
    directory->count = count;
    directory->offset = offset;
    return Wad2Status::kOk;
}

// `entries` must hold `count` whole records and `count` must not be negative, as ReadWad2Header
// establishes. Kept lumps stay in directory order, but after a skipped entry a lump's index is no
// longer its entry number.
void ReadWad2Entries(const std::uint8_t* entries, std::int32_t count, std::int64_t fileLength,
                     std::vector<Wad2Lump>* lumps, std::int32_t* skipped) {
    lumps->clear();
    lumps->reserve(static_cast<std::size_t>(count));  // within the directory's charge
    *skipped = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* entry = entries + static_cast<std::size_t>(k) * sizeof(Wad2Entry);
        Wad2Lump lump;
        lump.filepos = ReadLong(entry + offsetof(Wad2Entry, filepos));
        lump.disksize = ReadLong(entry + offsetof(Wad2Entry, disksize));
        lump.type = entry[offsetof(Wad2Entry, type)];
        char name[kWad2NameLength + 1] = {};
        std::memcpy(name, entry + offsetof(Wad2Entry, name), kWad2NameLength);
        NormaliseWad2Name(name, lump.name);
        // Takes all 16 raw bytes, including any that follow the first zero; the normalised name
        // has those cleared.
        std::memcpy(lump.fileName, name, kWad2NameLength);
        if (!RangeFits(lump.filepos, lump.disksize, fileLength)) {
            ++*skipped;
            continue;
        }
        lumps->push_back(lump);
    }
}

Wad2Status ReadWad2Directory(const std::uint8_t* image, std::int32_t length,
                             std::vector<Wad2Lump>* lumps, std::int32_t* skipped) {
    // Cleared before the header is checked, so a refusal, kTooLarge included, leaves no lumps from
    // an earlier call.
    lumps->clear();
    *skipped = 0;
    Wad2Directory directory;
    const Wad2Status status = ReadWad2Header(image, length, length, &directory);
    if (status != Wad2Status::kOk) return status;
    ReadWad2Entries(image + directory.offset, directory.count, length, lumps, skipped);
    return Wad2Status::kOk;
}

bool IsWholeMipTexture(const std::uint8_t* data, std::int32_t length) {
    if (length < static_cast<std::int32_t>(sizeof(MipTexHeader))) return false;
    std::int32_t width = ReadLong(data + offsetof(MipTexHeader, width));
    std::int32_t height = ReadLong(data + offsetof(MipTexHeader, height));
    if (width <= 0 || height <= 0 || width % 16 != 0 || height % 16 != 0) return false;
    for (std::int32_t level = 0; level < kMipLevels; ++level) {
        // A 64 x 32 texture needs 2048, 512, 128 and 32 bytes. Sides that are multiples of 16
        // divide evenly down to the last level.
        std::int64_t size = (static_cast<std::int64_t>(width) >> level) * (height >> level);
        std::int32_t offset =
            ReadLong(data + offsetof(MipTexHeader, offsets) + 4 * static_cast<std::size_t>(level));
        if (offset < static_cast<std::int32_t>(sizeof(MipTexHeader)) ||
            !RangeFits(offset, size, length))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> MakeMipTextureLump(const MipTextureImage& image) {
    std::vector<std::uint8_t> lump;
    AppendName(lump, image.name);
    AppendLong(lump, image.width);
    AppendLong(lump, image.height);
    // The offsets are written before any pixels, so they must follow the order and sizes of the
    // loop below. For 16 x 16 they are 40, 296, 360 and 376, and the lump ends at 380.
    std::int32_t offset = sizeof(MipTexHeader);
    for (std::int32_t level = 0; level < kMipLevels; ++level) {
        AppendLong(lump, offset);
        offset += (image.width >> level) * (image.height >> level);
    }
    std::vector<std::uint8_t> level = image.pixels;
    // Makes the pixel count match the header: missing pixels become index 0 and extra ones are
    // dropped. HalveLevel relies on this to stay within the level.
    level.resize(static_cast<std::size_t>(image.width) * image.height);
    std::int32_t width = image.width;
    std::int32_t height = image.height;
    for (std::int32_t k = 0; k < kMipLevels; ++k) {
        lump.insert(lump.end(), level.begin(), level.end());
        if (k + 1 < kMipLevels) {
            // Needs the sides of the level above, so they are halved only afterwards.
            level = HalveLevel(level, width, height);
            width /= 2;
            height /= 2;
        }
    }
    return lump;
}

// Lumps go straight after the 12-byte header while their entries gather in a separate buffer,
// appended last. One 16 x 16 texture puts its lump at 12 and the directory at 392, 424 bytes in
// all.
std::vector<std::uint8_t> BuildWad2File(const std::vector<MipTextureImage>& textures) {
    std::vector<std::uint8_t> file = {'W', 'A', 'D', '2'};
    AppendLong(file, static_cast<std::int32_t>(textures.size()));
    AppendLong(file, 0);  // the directory offset, set below
    std::vector<std::uint8_t> directory;
    for (const MipTextureImage& texture : textures) {
        std::vector<std::uint8_t> lump = MakeMipTextureLump(texture);
        // Taken before the lump is appended, while the file's end is still where the lump will
        // start.
        AppendLong(directory, static_cast<std::int32_t>(file.size()));
        AppendLong(directory, static_cast<std::int32_t>(lump.size()));
        AppendLong(directory, static_cast<std::int32_t>(lump.size()));
        directory.push_back(kWad2TypeMipTex);
        directory.insert(directory.end(), {0, 0, 0});
        AppendName(directory, texture.name);
        file.insert(file.end(), lump.begin(), lump.end());
        // Keeps the next lump or the directory on a multiple of four; the entry's sizes do not
        // count this padding.
        while (file.size() % 4 != 0)
            file.push_back(0);
    }
    std::int32_t directoryOffset = LongFromLittleEndian(static_cast<std::int32_t>(file.size()));
    // Byte 8 is the header's `infotableofs`, written as zero earlier because the lumps' total size
    // was not yet known.
    std::memcpy(file.data() + 8, &directoryOffset, 4);
    file.insert(file.end(), directory.begin(), directory.end());
    return file;
}

#include "textures/wad2_texture_file.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "compilers/common/quake_palette.h"
#include "compilers/common/wad2_file.h"
#include "core/alert.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"

K_Array* gQuakePalette = nullptr;

namespace {

constexpr char kNotWad2[] = "This file is not a WAD2 file.";
constexpr char kNoTextures[] = "This WAD file contains no textures.";
constexpr char kNoMemory[] = "There is not enough memory allocated to complete this operation.";
// Larger files are refused rather than read into memory whole.
constexpr std::int32_t kLargestWad2File = 0x10000000;

std::int32_t ReadLittleLong(const std::uint8_t* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

bool NamesEqualIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int x = std::toupper(static_cast<unsigned char>(*a));
        const int y = std::toupper(static_cast<unsigned char>(*b));
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The texture of a directory entry when its lump holds a header and a full-size level with
// sides of at least 1, all inside the lump.
bool UsableTexture(const std::vector<std::uint8_t>& bytes, const Wad2Lump& lump,
                   K_Wad2File::Texture* texture) {
    if (lump.type != kWad2TypeMipTex ||
        lump.disksize < static_cast<std::int32_t>(sizeof(MipTexHeader)))
        return false;
    const std::uint8_t* header = bytes.data() + lump.filepos;
    const std::int32_t width = ReadLittleLong(header + offsetof(MipTexHeader, width));
    const std::int32_t height = ReadLittleLong(header + offsetof(MipTexHeader, height));
    const std::int32_t offset = ReadLittleLong(header + offsetof(MipTexHeader, offsets));
    if (width < 1 || height < 1 || offset < 0) return false;
    const std::int64_t end = static_cast<std::int64_t>(offset) +
                             static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
    if (end > lump.disksize) return false;
    std::memset(texture->name, 0, sizeof texture->name);
    std::memcpy(texture->name, lump.fileName, kWad2NameLength);
    texture->filepos = lump.filepos;
    texture->level = lump.filepos + offset;
    texture->width = width;
    texture->height = height;
    return true;
}

}  // namespace

// ---- the palette -------------------------------------------------------------------------------

std::int32_t BuildQuakePalette() {
    DisposeQuakePalette();
    gQuakePalette = NewArray(kQuakePaletteSize, sizeof(RgbColor), 1);
    if (!gQuakePalette) return kResultFailed;
    for (std::int32_t k = 0; k < kQuakePaletteSize; ++k)
        SetPaletteEntry(k, kQuakePalette[k][0], kQuakePalette[k][1], kQuakePalette[k][2]);
    return 0;
}

void SetPaletteEntry(std::int32_t entry, std::int32_t red, std::int32_t green, std::int32_t blue) {
    const RgbColor colour{static_cast<std::uint16_t>(red * 256),
                          static_cast<std::uint16_t>(green * 256),
                          static_cast<std::uint16_t>(blue * 256)};
    gQuakePalette->Set(entry, &colour);
}

void DisposeQuakePalette() {
    if (gQuakePalette) gQuakePalette->Destroy();
    gQuakePalette = nullptr;
}

// ---- K_Wad2File --------------------------------------------------------------------------------

std::int32_t K_Wad2File::Open(K_Stream* file) {
    textures_.clear();
    chosen_ = nullptr;
    if (!file) return kResultFailed;
    const std::int32_t length = file->Length();
    if (length < 0 || length > kLargestWad2File) {
        ShowAlert(kNotWad2);
        return kResultFailed;
    }
    bytes_.assign(static_cast<std::size_t>(length), 0);
    if (file->SetPosition(0) != 0 ||
        (length > 0 && file->ReadWriteBytes(bytes_.data(), length) != 0)) {
        ShowAlert(kNotWad2);
        return kResultFailed;
    }
    std::vector<Wad2Lump> lumps;
    std::int32_t skipped = 0;
    if (ReadWad2Directory(bytes_.data(), length, &lumps, &skipped) != Wad2Status::kOk) {
        ShowAlert(kNotWad2);
        return kResultFailed;
    }
    for (const Wad2Lump& lump : lumps) {
        Texture texture;
        if (UsableTexture(bytes_, lump, &texture)) textures_.push_back(texture);
    }
    if (textures_.empty()) {
        ShowAlert(kNoTextures);
        return kResultFailed;
    }
    bounds_ = IntRect{};
    if (!gQuakePalette && BuildQuakePalette() != 0) return kResultFailed;
    return 0;
}

std::int32_t K_Wad2File::FindTexture(const char* name) {
    for (const Texture& texture : textures_) {
        if (!NamesEqualIgnoringCase(texture.name, name)) continue;
        chosen_ = &texture;
        bounds_ = IntRect{0, 0, texture.width, texture.height};
        rowsToRead_ = texture.height;
        rowsRead_ = 0;
        return 0;
    }
    char text[128];
    std::snprintf(text, sizeof text, "This WAD2 file does not contain the texture \"%s\".", name);
    ShowAlert(text);
    return kResultFailed;
}

std::int32_t K_Wad2File::ReadRow(std::uint8_t* destination, std::int32_t length) {
    if (!chosen_ || rowsRead_ >= rowsToRead_) return kResultFailed;
    const std::size_t start = static_cast<std::size_t>(chosen_->level) +
                              static_cast<std::size_t>(rowsRead_) * chosen_->width;
    const std::int32_t count = length < chosen_->width ? length : chosen_->width;
    std::memcpy(destination, bytes_.data() + start, static_cast<std::size_t>(count));
    ++rowsRead_;
    return 0;
}

// ---- K_Wad2Importer ----------------------------------------------------------------------------

K_Wad2Importer::~K_Wad2Importer() {
    if (image_) image_->Dispose();
}

void K_Wad2Importer::InitForFile(K_Stream* file) {
    file_ = file;
    name_[0] = 0;
}

std::int32_t K_Wad2Importer::SetTextureName(const char* name) {
    if (std::strlen(name) > static_cast<std::size_t>(kWad2TextureNameLength)) return kResultFailed;
    std::snprintf(name_, sizeof name_, "%s", name);
    return 0;
}

std::int32_t K_Wad2Importer::Import(std::int32_t) {
    K_Wad2File wad;
    if (wad.Open(file_) != 0 || wad.FindTexture(name_) != 0) return kResultFailed;
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image || image->Init(wad.Bounds(), 8) != 0) {
        ShowAlert(kNoMemory);
        if (image) image->Dispose();
        return kResultFailed;
    }
    // The palette's colours as colour-table entries: the part of the depth conversion that an
    // 8-bit picture of the game's palette needs.
    std::uint8_t entries[kQuakePaletteSize];
    for (std::int32_t k = 0; k < kQuakePaletteSize; ++k) {
        RgbColor colour;
        gQuakePalette->Get(k, &colour);
        entries[k] = static_cast<std::uint8_t>(NearestCubeIndex(colour));
    }
    std::uint8_t** rows = image->GetRowTable();
    const std::int32_t width = SpanWidth(wad.Bounds());
    for (std::int32_t y = 0; y < wad.RowsToRead(); ++y) {
        if (wad.ReadRow(rows[y], width) != 0) {
            image->Dispose();
            return kResultFailed;
        }
        for (std::int32_t x = 0; x < width; ++x)
            rows[y][x] = entries[rows[y][x]];
    }
    if (image_) image_->Dispose();
    image_ = image;
    return wad.Close();
}

K_Offscreen* K_Wad2Importer::TakeImage() {
    K_Offscreen* image = image_;
    image_ = nullptr;
    return image;
}

// ---- listing -----------------------------------------------------------------------------------

std::int32_t K_Wad2NameList::Compare(const void* a, const void* b) {
    return CompareNames(static_cast<const Wad2NameEntry*>(a)->name,
                        static_cast<const Wad2NameEntry*>(b)->name);
}

namespace {

// The part of a listed name that sorts it.
const char* SortingPart(const char* name) {
    if (name[0] == '+') {
        const std::size_t length = std::strlen(name);
        name += length < 2 ? length : 2;
        if (name[0] == '_') ++name;
        return name;
    }
    return name[0] == '*' ? name + 1 : name;
}

}  // namespace

std::int32_t K_Wad2NameList::CompareNames(const char* a, const char* b) {
    const char* x = SortingPart(a);
    const char* y = SortingPart(b);
    for (;; ++x, ++y) {
        const int p = std::tolower(static_cast<unsigned char>(*x));
        const int q = std::tolower(static_cast<unsigned char>(*y));
        if (p != q) return p > q ? 1 : 0;
        if (p == 0) return 0;
    }
}

std::int32_t ListWad2Textures(K_Stream* file, K_Wad2NameList** list) {
    *list = nullptr;
    K_Wad2File wad;
    if (wad.Open(file) != 0) return kResultFailed;
    auto* names = new (std::nothrow) K_Wad2NameList;
    if (!names || names->Init(0, sizeof(Wad2NameEntry), 16) != 0) {
        delete names;
        return kResultFailed;
    }
    std::vector<const char*> seen;
    for (const K_Wad2File::Texture& texture : wad.Textures()) {
        if (texture.name[0] == 0) continue;
        bool already = false;
        for (const char* name : seen)
            already = already || std::strcmp(name, texture.name) == 0;
        if (already) continue;
        seen.push_back(texture.name);
        Wad2NameEntry entry{};
        std::memcpy(entry.name, texture.name, sizeof texture.name);
        entry.number = names->Count();
        names->Append(&entry);
    }
    *list = names;
    return 0;
}

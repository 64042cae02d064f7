/*
 * Reads textures out of WAD2 files and turns them into 8-bit images. OpenQuietly checks the
 * header, walks the directory and keeps the size and place of each usable texture, with an index
 * by name; FindTexture then loads one texture's full-size level, and ReadRawRow hands it out row
 * by row. K_Wad2Importer drives those steps and pumps the rows through a depth converter into an
 * offscreen. The palette in gQuakePalette is shared: it is built when a file is first opened and
 * copied into that file's colour table. The remaining functions list texture names and word the
 * alerts.
 */
#include "textures/wad2_texture_file.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "compilers/common/compiler_text.h"
#include "compilers/common/quake_palette.h"
#include "compilers/common/wad2_file.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/report_list.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/color_cube.h"
#include "draw/depth_converter.h"
#include "draw/offscreen.h"

// Null until BuildQuakePalette runs; SetPaletteEntry writes through it unchecked, so the palette
// must be built first.
K_Array* gQuakePalette = nullptr;

namespace {

constexpr const char* kNotWad2 = kNotWad2FileAlert;
constexpr const char* kNoTextures = kNoWad2TexturesAlert;
constexpr char kNoMemory[] = "There is not enough memory allocated to complete this operation.";

std::int32_t ReadLittleLong(const std::uint8_t* at) {
    // Put together unsigned, since shifting a byte of 128 or more into the top place would
    // overflow a signed value. The bytes 64, 1, 0, 0 give 64 + 256 = 320, and a top byte of 128 or
    // more gives a negative number, which UsableTexture refuses.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

// `n` bytes of the stream from `offset`, or false.
bool ReadAt(K_Stream* stream, std::int32_t offset, std::uint8_t* bytes, std::int32_t n) {
    // For no bytes the seek alone decides; an empty file thus gets as far as ReadWad2Header, which
    // judges it by its length.
    return stream->SetPosition(offset) == 0 && (n == 0 || stream->ReadWriteBytes(bytes, n) == 0);
}

// The lumps' headers, read through a window of the file: a directory's lumps mostly lie one
// after another, so that most headers are taken from the window without a read of their own,
// and a header outside it costs one read, as it would alone.
class LumpHeaderWindow {
public:
    LumpHeaderWindow(K_Stream* stream, std::int32_t length) : stream_(stream), length_(length) {}

    // The `n` bytes from `offset`, or null when they cannot be read.
    const std::uint8_t* At(std::int32_t offset, std::int32_t n) {
        // Comparing with held_ - n avoids adding to offset, which could overflow. With start_
        // 1000, held_ 4096 and n 40, offsets 1000 to 5056 are served from the window. Before the
        // first read held_ is 0, so the test sends the call to the file.
        if (offset < start_ || offset - start_ > held_ - n) {
            const std::int32_t take = std::min<std::int32_t>(kBytes, length_ - offset);
            // Emptied before the read, so that a read that fails halfway cannot leave mixed bytes
            // that a later call would take as valid.
            held_ = 0;
            if (offset < 0 || take < n || !ReadAt(stream_, offset, bytes_, take)) return nullptr;
            start_ = offset;
            held_ = take;
        }
        // Points into the window, so the bytes must be used before the next call, which may refill
        // it.
        return bytes_ + (offset - start_);
    }

private:
    static constexpr std::int32_t kBytes = 4096;
    K_Stream* stream_;
    std::int32_t length_;
    std::int32_t start_ = 0;
    std::int32_t held_ = 0;
    std::uint8_t bytes_[kBytes];
};

// The texture of a directory entry when its lump holds a header and a full-size level with
// sides of at least 1, all inside the lump; only the lump's header is read.
bool UsableTexture(LumpHeaderWindow* window, const Wad2Lump& lump, K_Wad2File::Texture* texture) {
    if (lump.type != kWad2TypeMipTex ||
        lump.disksize < static_cast<std::int32_t>(sizeof(MipTexHeader)))
        return false;
    const std::uint8_t* header = window->At(lump.filepos, sizeof(MipTexHeader));
    if (!header) return false;
    const std::int32_t width = ReadLittleLong(header + offsetof(MipTexHeader, width));
    const std::int32_t height = ReadLittleLong(header + offsetof(MipTexHeader, height));
    // The first of the offsets is that of the full-size level, counted from the start of the lump.
    const std::int32_t offset = ReadLittleLong(header + offsetof(MipTexHeader, offsets));
    if (width < 1 || height < 1 || offset < 0) return false;
    // Worked out in 64 bits: a header claiming 65536 by 65536 would come to 0 in 32 bits and pass
    // the test below. Once it has passed, width times height is no more than the lump's size,
    // which FindTexture relies on when it narrows the byte count.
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
    // Building again replaces the shared array, so a pointer to the old one must not be kept.
    // Files already open have their own copies of the colours.
    DisposeQuakePalette();
    gQuakePalette = NewArray(kQuakePaletteSize, sizeof(RgbColor), 1);
    if (!gQuakePalette) return kResultFailed;
    for (std::int32_t k = 0; k < kQuakePaletteSize; ++k)
        SetPaletteEntry(k, kQuakePalette[k][0], kQuakePalette[k][1], kQuakePalette[k][2]);
    return 0;
}

void SetPaletteEntry(std::int32_t entry, std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Widens 8-bit components to 16 bits: 255 becomes 65280. Components must lie within 0 to 255,
    // as 256 would wrap round to 0.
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

K_Wad2File* NewWad2File() {
    return new (std::nothrow) K_Wad2File;
}

std::int32_t K_Wad2File::OpenRead(K_Stream* stream) {
    const char* failure = nullptr;
    const std::int32_t result = OpenQuietly(stream, &failure);
    // A failure without a text, such as a lack of memory for the palette, is returned without an
    // alert.
    if (result != 0 && failure) ShowAlert(Wad2FailureText(stream, failure).c_str());
    return result;
}

// On failure *failure holds the text to show when the file is at fault, or null when there is no
// stream or no memory. The object is not freed on failure; the caller still has to call Abort or
// Close.
std::int32_t K_Wad2File::OpenQuietly(K_Stream* stream, const char** failure) {
    textures_.clear();
    names_.Clear();
    level_.reset();
    chosen_ = nullptr;
    mode_ = 0;
    bitsPerPixel_ = 8;
    bounds_ = IntRect{};
    *failure = nullptr;
    if (!stream) return kResultFailed;
    stream_ = stream;
    damagedEntries_ = 0;
    // The header says at once whether this is a WAD2 file, where its directory lies and whether
    // its entries fit what one read may take; the directory is read next, and of the lumps only
    // the textures' headers.
    *failure = kNotWad2;
    const std::int32_t length = stream->Length();
    if (length < 0) return kResultFailed;
    std::uint8_t header[sizeof(Wad2Header)] = {};
    // A file shorter than the header is read only as far as it goes, and the rest of the buffer
    // stays zero.
    const std::int32_t headerLength = std::min<std::int32_t>(length, sizeof header);
    Wad2Directory directory;
    if (!ReadAt(stream, 0, header, headerLength)) return kResultFailed;
    const Wad2Status status = ReadWad2Header(header, headerLength, length, &directory);
    if (status == Wad2Status::kTooLarge) *failure = kWad2TooLargeAlert;
    if (status == Wad2Status::kDamaged) *failure = kWad2DamagedAlert;
    // A directory that cannot be read leaves the text at kNotWad2, since only the two statuses
    // above change it.
    if (status != Wad2Status::kOk || !ReadTextures(stream, directory, length)) return kResultFailed;
    *failure = damagedEntries_ > 0 ? kWad2TexturesDamagedAlert : kNoTextures;
    // One usable texture is enough to open the file; damaged entries choose the text only when
    // nothing usable was found.
    if (textures_.empty()) return kResultFailed;
    *failure = nullptr;
    if (!gQuakePalette && BuildQuakePalette() != 0) return kResultFailed;
    colorTable_ = NewArray(0, sizeof(RgbColor), 16);
    if (!colorTable_ || gQuakePalette->CopyTo(colorTable_) != 0) return kResultFailed;
    return 0;
}

bool K_Wad2File::ReadTextures(K_Stream* stream, const Wad2Directory& directory,
                              std::int32_t length) {
    constexpr std::int32_t kSliceEntries = 1024;
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(kSliceEntries) * sizeof(Wad2Entry));
    std::vector<Wad2Lump> lumps;
    LumpHeaderWindow window(stream, length);
    // The directory's charge holds a texture and its name for each entry.
    textures_.reserve(static_cast<std::size_t>(directory.count));
    names_.Reserve(static_cast<std::size_t>(directory.count));
    // The directory is read in slices, so that the entry buffer stays the same size however long
    // it is: 2500 entries are read as 1024, 1024 and 452.
    for (std::int32_t first = 0; first < directory.count; first += kSliceEntries) {
        const std::int32_t count = std::min(kSliceEntries, directory.count - first);
        const std::int32_t offset =
            directory.offset + first * static_cast<std::int32_t>(sizeof(Wad2Entry));
        if (!ReadAt(stream, offset, entries.data(),
                    count * static_cast<std::int32_t>(sizeof(Wad2Entry))))
            return false;
        std::int32_t skipped = 0;
        ReadWad2Entries(entries.data(), count, length, &lumps, &skipped);
        damagedEntries_ += skipped;
        for (const Wad2Lump& lump : lumps) {
            Texture texture;
            if (!UsableTexture(&window, lump, &texture)) {
                // Lumps of other types are passed over without counting as damage; only a texture
                // that fails the checks counts.
                if (lump.type == kWad2TypeMipTex) ++damagedEntries_;
                continue;
            }
            // The index is given the size before the push, which is the place the texture is about
            // to take; swapping the two steps would shift every place by one. PlaceOf must build
            // its key with the same flag.
            names_.Add(Wad2NameIndex::KeyOf(texture.name, true),
                       static_cast<std::int32_t>(textures_.size()));
            textures_.push_back(texture);
        }
    }
    return true;
}

std::int32_t K_Wad2File::OpenWrite(K_Stream*, const IntRect&, std::int32_t, K_Array*) {
    return kResultFailed;
}

std::int32_t K_Wad2File::Close() {
    // The object frees itself here and in Abort, so no pointer to it, nor to its textures or
    // colour table, may be used afterwards. Callers close the stream themselves.
    delete this;
    return 0;
}

void K_Wad2File::Abort() {
    delete this;
}

std::int32_t K_Wad2File::PlaceOf(const char* name) const {
    // An empty name is refused, so a texture without a name cannot be reached by name.
    if (!name[0] || std::strlen(name) > static_cast<std::size_t>(kWad2TextureNameLength)) return -1;
    return names_.Find(Wad2NameIndex::KeyOf(name, true));
}

std::int32_t K_Wad2File::FindTexture(const char* name) {
    const std::int32_t place = PlaceOf(name);
    if (place < 0) {
        AlertMissingWad2Texture(name);
        return kResultFailed;
    }
    const Texture& texture = textures_[static_cast<std::size_t>(place)];
    // Refused from its header, before any of its level is read.
    if (!PictureSizeAllowed(texture.width, texture.height, largestPixels_)) {
        ShowAlert(Wad2TextureTooLargeText(texture, largestPixels_).c_str());
        return kResultFailed;
    }
    // Only the chosen texture's full-size level is read, into a block a read's meter may refuse.
    const std::size_t bytes = static_cast<std::size_t>(texture.width) * texture.height;
    level_.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!level_) {
        ShowAlert(kNoMemory);
        return kResultFailed;
    }
    // The byte count fits 32 bits because UsableTexture accepted only levels that lie inside their
    // lump.
    if (!ReadAt(stream_, texture.level, level_.get(), static_cast<std::int32_t>(bytes))) {
        level_.reset();
        ShowAlert(kNotWad2);
        return kResultFailed;
    }
    // Points into textures_, so that vector must not change while a texture is chosen; OpenQuietly
    // clears both together.
    chosen_ = &texture;
    bounds_ = IntRect{0, 0, texture.width, texture.height};
    rowBytes_ = texture.width;
    // Rows start again from the top, so one open file can deliver several textures in turn, or the
    // same one twice.
    rowsRead_ = rowsDelivered_ = 0;
    return 0;
}

std::string Wad2TextureTooLargeText(const K_Wad2File::Texture& texture,
                                    std::int64_t largestPixels) {
    char text[160];
    // The format must take the name, two 32-bit numbers and a long long in this order; a longer
    // text is cut to 159 characters.
    std::snprintf(text, sizeof text, kWad2TextureTooLargeText, texture.name, texture.width,
                  texture.height, static_cast<long long>(largestPixels));
    return text;
}

std::string Wad2FailureText(K_Stream* stream, const char* failure) {
    constexpr std::int32_t kDiskFileStreamKind = 2;
    // The cast to K_File is made only after the stream's own kind says that it is a disk file.
    const K_File* file = stream && stream->StreamKind() == kDiskFileStreamKind
                             ? static_cast<K_File*>(stream)
                             : nullptr;
    // Compared by address, so only the constant itself brings in the file's name; other texts are
    // returned as they are. The text must not be null, since a string is made from it.
    if (failure != kWad2TooLargeAlert || !file || !file->NameText()[0]) return failure;
    return std::string("The WAD2 file \"") + file->NameText() +
           "\" is larger than one read may take.";
}

void AlertMissingWad2Texture(const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, "This WAD2 file does not contain the texture \"%s\".", name);
    ShowAlert(text);
}

std::string MissingWad2TexturesText(const char* fileName, const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    return std::string("The WAD2 file \"") + fileName + "\" does not contain the texture" +
           (names.size() == 1 ? " " : "s ") + FirstFewAndCount(names) + ".";
}

std::string MissingWad2TexturesText(const std::vector<std::string>& fileNames,
                                    const std::vector<std::string>& names) {
    // A single file gets the singular wording of the other overload; with no files or no names
    // there is nothing to say, and the text is empty.
    if (fileNames.size() == 1) return MissingWad2TexturesText(fileNames[0].c_str(), names);
    if (names.empty() || fileNames.empty()) return std::string();
    return "The WAD2 files " + FirstFewAndCount(fileNames) + " do not contain the texture" +
           (names.size() == 1 ? " " : "s ") + FirstFewAndCount(names) + ".";
}

std::int32_t K_Wad2File::ReadRawRow(std::uint8_t* row, std::int32_t n) {
    if (!chosen_ || rowsRead_ >= Height()) return kResultFailed;
    const std::size_t start = static_cast<std::size_t>(rowsRead_) * chosen_->width;
    // A shorter n cuts the row, and the next call still begins at the next row: at width 64 and n
    // 16, the first call copies bytes 0 to 15 and the second starts at byte 64.
    const std::int32_t count = n < chosen_->width ? n : chosen_->width;
    std::memcpy(row, level_.get() + start, static_cast<std::size_t>(count));
    ++rowsRead_;
    return 0;
}

std::int32_t K_Wad2File::WriteRawRow(const std::uint8_t*, std::int32_t) {
    return kResultFailed;
}

// ---- K_Wad2Importer ----------------------------------------------------------------------------

K_Wad2Importer::~K_Wad2Importer() {
    DisposeImage();
}

void K_Wad2Importer::InitForFile(K_Stream* file) {
    InitForRead(file);
    // Clears the name, so SetTextureName has to be called after this; importing with an empty name
    // ends in the alert for a missing texture.
    name_[0] = 0;
}

std::int32_t K_Wad2Importer::SetTextureName(const char* name) {
    // Too long a name is refused rather than cut, since a cut one could match a different texture.
    // The name set before stays.
    if (std::strlen(name) > static_cast<std::size_t>(kWad2TextureNameLength)) return kResultFailed;
    std::snprintf(name_, sizeof name_, "%s", name);
    return 0;
}

std::int32_t K_Wad2Importer::CreateImage(const IntRect& bounds, std::int32_t) {
    DisposeImage();
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image) return kResultFailed;
    // Stored before Init, so that when Init fails DisposeImage still finds the object and frees
    // it. The image is 8 bits deep whatever depth was asked for.
    image_ = image;
    return image->Init(bounds, 8) == 0 ? 0 : kResultFailed;
}

void K_Wad2Importer::DisposeImage() {
    if (image_) image_->Dispose();
    image_ = nullptr;
}

std::int32_t K_Wad2Importer::Import(std::int32_t depth) {
    K_Wad2File* wad = NewWad2File();
    if (!wad) return kResultFailed;
    if (wad->OpenRead(file_) != 0) {
        wad->Abort();
        return kResultFailed;
    }
    const std::int32_t result = ImportFrom(wad, depth);
    wad->Close();
    return result;
}

// Leaves the reader open on success and failure alike, so that Wad2FileSet can use it for the next
// texture; Import closes the one it made.
std::int32_t K_Wad2Importer::ImportFrom(K_Wad2File* wad, std::int32_t depth) {
    // Must come before FindTexture, which checks the picture's size against this limit.
    wad->SetLargestPicture(largestPixels_);
    if (wad->FindTexture(name_) != 0) return kResultFailed;
    IntRect bounds;
    wad->GetBounds(&bounds);
    if (CreateImage(bounds, depth) != 0) {
        ShowAlert(kNoMemory);
        DisposeImage();
        return kResultFailed;
    }
    // Each palette colour becomes its nearest colour-table entry.
    K_DepthConverter* converter =
        image_->NewDepthConverter(kConvertWrite, nullptr, 8, wad->ColorTable(), 0);
    std::int32_t result = kResultFailed;
    if (converter) {
        result = PumpRows(wad, converter, 0, wad->Height(), wad->RowBytes());
        // Closing the converter can fail after every row went through, and that too counts as a
        // failed import.
        if (converter->Close() != 0) result = kResultFailed;
        converter->Destroy();
    }
    // A partly written picture is thrown away, so TakeImage returns null after a failure.
    if (result != 0) DisposeImage();
    return result;
}

K_Offscreen* K_Wad2Importer::TakeImage() {
    K_Offscreen* image = image_;
    // The caller now owns the image; clearing the pointer keeps the destructor from disposing of
    // it.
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
        // Skips the plus sign and the character after it, then one underscore: "+0_door" sorts as
        // "door" and "+1slip" as "slip". A lone "+" has no second character to skip and sorts as
        // empty text.
        name += length < 2 ? length : 2;
        if (name[0] == '_') ++name;
        return name;
    }
    return name[0] == '*' ? name + 1 : name;
}

}  // namespace

// Not a three-way comparison: 1 means that a sorts after b, and 0 covers both equal and before.
// "*lava" against "brick" gives 1, the reverse gives 0, and "+0slip" against "+1slip" gives 0 both
// ways.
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

std::int32_t ListWad2Textures(K_Stream* file, K_Wad2NameList** list, const char** failure) {
    *list = nullptr;
    K_Wad2File* wad = NewWad2File();
    if (!wad) return kResultFailed;
    const char* why = nullptr;
    if (wad->OpenQuietly(file, &why) != 0) {
        // A caller that passes failure gets the text and shows it itself; with null the alert is
        // shown here.
        if (failure) {
            *failure = why ? why : kNotWad2;
        } else if (why) {
            ShowAlert(Wad2FailureText(file, why).c_str());
        }
        wad->Abort();
        return kResultFailed;
    }
    // Room for every texture at once: growing the list a step at a time would hold it twice
    // over while it moves, past what the directory's charge allows an entry.
    const std::vector<K_Wad2File::Texture>& textures = wad->Textures();
    auto* names = new (std::nothrow) K_Wad2NameList;
    if (!names || names->Init(0, sizeof(Wad2NameEntry), 16) != 0 ||
        names->Reserve(static_cast<std::int32_t>(textures.size())) != 0) {
        delete names;
        wad->Abort();
        return kResultFailed;
    }
    // Each name as spelled once, at its first texture: the index keeps each name's first place.
    Wad2NameIndex first;
    first.Reserve(textures.size());
    for (std::size_t k = 0; k < textures.size(); ++k)
        first.Add(Wad2NameIndex::KeyOf(textures[k].name, false), static_cast<std::int32_t>(k));
    // A texture is listed only when the index answers with its own place. For "Brick", "brick",
    // "Brick" the places 0 and 1 are listed and 2 is dropped, as its name is found at 0. Letter
    // case counts here but not in PlaceOf, which finds place 0 for both spellings.
    for (std::size_t k = 0; k < textures.size(); ++k) {
        const K_Wad2File::Texture& texture = textures[k];
        if (texture.name[0] == 0 ||
            first.Find(Wad2NameIndex::KeyOf(texture.name, false)) != static_cast<std::int32_t>(k))
            continue;
        Wad2NameEntry entry{};
        std::memcpy(entry.name, texture.name, sizeof texture.name);
        // The place in the list, not in the file: skipped textures leave no gaps in the numbers.
        entry.number = names->Count();
        names->Append(&entry);
    }
    // Closing frees the textures that the reference above names, so it waits until the names have
    // been copied.
    wad->Close();
    *list = names;
    return 0;
}

bool ReadWad2TextureNames(K_File* file, std::set<std::string>* names, const char** failure) {
    K_Wad2NameList* list = nullptr;
    const bool opened = file->OpenToRead() == 0;
    if (!opened && failure) *failure = kNotWad2;
    const bool read = opened && ListWad2Textures(file, &list, failure) == 0;
    if (read) {
        // Names are added to what the set already holds, so one set can gather several files. The
        // keys are in lower case, so "Brick" and "brick" become one.
        for (std::int32_t i = 0; i < list->Count(); ++i)
            names->insert(Wad2NameKey(list->EntryAt(i).name));
        list->Destroy();
    }
    file->Close();
    return read;
}

std::string Wad2NameKey(const char* name) {
    std::string key = name;
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

/*
 * Gives a texture its image, icon and size text, whether its picture comes from a file, a WAD2
 * entry or a document. An item creates one source for its kind and passes loading and drawing on
 * to it. The file and document sources obtain a picture in their own way, then share one step that
 * resamples it into an 8-bit image, held until it is unloaded. A file source needs its path, and a
 * document source its file and store number, before an image can load. Drawing an icon loads the
 * image and releases it again, so an item whose icon is ready still has to load its image before
 * use.
 */
#include "textures/texture_item.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "core/result.h"
#include "draw/offscreen.h"
#include "textures/pict_texture_source.h"
#include "textures/texture_manager.h"
#include "textures/texture_picture_file.h"
#include "textures/texture_record.h"
#include "textures/wad2_file_set.h"
#include "textures/wad2_texture_file.h"

namespace {

// Both the writer of embedded pictures and the loader that looks them up by position use this tag;
// the loader refuses a chunk with a different one.
constexpr std::uint32_t kTagPicture = FourCC("TXPD");
constexpr std::uint32_t kTagReference = FourCC("TXRF");
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

}  // namespace

// Picture files are read through this variable, so another reader can be put in its place. The
// file source's LoadImage disposes the picture it hands back.
TexturePictureReader gTexturePictureReader = [](std::int32_t kind, K_File* file,
                                                K_Offscreen** picture) {
    return ReadTexturePicture(kind, file, picture);
};

// Rounds a side up by doubling from 2: 64 stays 64, 100 becomes 128, and 0 or 1 becomes 2. Sides
// above half the largest go straight to the largest, which also keeps the doubling from
// overflowing.
std::int32_t HeldTextureSide(std::int32_t side) {
    if (side > kLargestTextureSide / 2) return kLargestTextureSide;
    std::int32_t n = 2;
    while (n < side)
        n *= 2;
    return n;
}

IntRect FittedIconRect(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return IntRect{};
    // A double, because an integer side / width would be 0 for a picture wider than the icon.
    const double side = kTextureIconSide;
    if (height < width) {
        // The longer side fills the icon and the margin is split over the other direction. A 200 x
        // 100 picture leaves half the side as margin, so it runs from a quarter to three quarters
        // of the icon's height.
        const double margin = side - height * (side / width);
        return IntRect{0, static_cast<std::int32_t>(margin / 2), kTextureIconSide,
                       static_cast<std::int32_t>(side - margin / 2)};
    }
    const double margin = side - width * (side / height);
    return IntRect{static_cast<std::int32_t>(margin / 2), 0,
                   static_cast<std::int32_t>(side - margin / 2), kTextureIconSide};
}

// The buffer must hold kSizeTextSize bytes, whatever the length of the text.
void FormatSizeText(char* buffer, std::int32_t width, std::int32_t height) {
    std::snprintf(buffer, kSizeTextSize, "%dh x %dv", width, height);
}

namespace {

// Whether the image record at the stream's position can be a texture's picture: raw rows that
// the chunk holds, or compressed rows of sides up to 4096, so that a damaged record never asks
// for a huge image.
bool PlausiblePictureRecord(K_Stream* stream) {
    const std::int32_t start = stream->Position();
    std::int16_t width = 0, height = 0, depth = 0, kind = 0;
    std::int32_t rowBytes = 0, imageBytes = 0;
    // The reads must follow the record's field order; the chain stops at the first one that fails.
    // The sides are signed 16-bit values, so a stored side above 32767 turns negative and is
    // refused below.
    bool plausible = stream->ReadWriteValue(&width, kValueBig16) == 0 &&
                     stream->ReadWriteValue(&height, kValueBig16) == 0 &&
                     stream->ReadWriteValue(&depth, kValueBig16) == 0 &&
                     stream->ReadWriteValue(&kind, kValueBig16) == 0 &&
                     stream->ReadWriteValue(&rowBytes, kValueBig32) == 0 &&
                     stream->ReadWriteValue(&imageBytes, kValueBig32) == 0;
    if (plausible) {
        // Widened before multiplying: 200000 row bytes by 30000 rows is 6000000000, which does not
        // fit 32 bits.
        const std::int64_t rows = static_cast<std::int64_t>(rowBytes) * height;
        plausible = width > 0 && height > 0 && rowBytes >= 0 &&
                    (kind == kImageRawRows ? rows <= stream->ChunkBytesLeft()
                                           : width <= 4096 && height <= 4096);
    }
    // Back to the record's start, whatever the verdict, because the real read parses the same
    // header again.
    stream->SetPosition(start);
    return plausible;
}

}  // namespace

// Expects the stream inside the chunk, at the record's start, and leaves ending the chunk to the
// caller. On success the caller owns the picture; on failure the pointer is null.
std::int32_t ReadPictureChunk(K_Stream* stream, K_Offscreen** picture) {
    *picture = nullptr;
    if (!PlausiblePictureRecord(stream)) return kResultFailed;
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image) return kTextureNoMemory;
    const std::int32_t result =
        image->TransferStream(stream, nullptr, kImageRawRows, kLargestTexturePixels);
    if (result != 0) {
        image->Dispose();
        return result;
    }
    *picture = image;
    return 0;
}

// ---- K_TextureSource ---------------------------------------------------------------------------

std::int32_t K_TextureSource::Init() {
    imageCount_ = 1;
    image_ = nullptr;
    pictureBounds_ = IntRect{};
    return 0;
}

// Ends with delete this, so a source must come from new and its pointer is dead after the call.
void K_TextureSource::Destroy() {
    UnloadImage();
    delete this;
}

void K_TextureSource::UnloadImage() {
    if (image_) image_->Dispose();
    // A null pointer makes a second unload harmless and tells the loaders to read the picture
    // again.
    image_ = nullptr;
}

void K_TextureSource::SetKindName(const char* name) {
    CopyText(kindName_, kKindNameSize, name);
}

// Copies the picture, which stays the caller's, into a new image with rounded sides: 100 x 60 is
// held as 128 x 64. It replaces image_ without disposing it, so call it with no image held; the
// loaders here check that first.
std::int32_t K_TextureSource::HoldResampled(K_Offscreen* picture) {
    IntRect bounds;
    picture->GetBounds(&bounds);
    const IntRect held{0, 0, HeldTextureSide(SpanWidth(bounds)),
                       HeldTextureSide(SpanHeight(bounds))};
    K_MemoryOffscreen* image = NewMemoryOffscreen();
    if (!image) return kTextureNoMemory;
    if (image->Init(held, 8) != 0) {
        image->Dispose();
        return kTextureNoMemory;
    }
    // At 8 bits a pixel one byte is one pixel, so memset can lay down the white index. The row
    // bytes may exceed the width, and the fill covers that padding too.
    std::memset(image->GetPixelBase(), kCubeWhiteIndex,
                static_cast<std::size_t>(image->GetRowBytes()) * SpanHeight(held));
    picture->CopyBitsTo(image, bounds, held);
    // The members change after the last step that can fail, so a failed call leaves them as they
    // were.
    pictureBounds_ = bounds;
    image_ = image;
    return 0;
}

std::int32_t K_TextureSource::DrawIcon(K_Offscreen* icon, IntRect* iconRect) {
    return DrawHeldIcon(icon, iconRect, false);
}

// Loads the image, fits it into the icon, writes the size text and unloads. The unload also drops
// an image that was held before the call, so a caller that still needs it must load it again.
std::int32_t K_TextureSource::DrawHeldIcon(K_Offscreen* icon, IntRect* iconRect, bool pictureSize) {
    const std::int32_t result = LoadImage();
    K_MemoryOffscreen* image = GetImage(0);
    // A load can succeed without giving an image; the call then returns 0 and leaves the rectangle
    // and size text untouched.
    if (result != 0 || !image) return result;
    IntRect bounds;
    image->GetBounds(&bounds);
    *iconRect = FittedIconRect(SpanWidth(bounds), SpanHeight(bounds));
    // Without an icon the rectangle and the size text are still worked out.
    if (icon) image->CopyBitsTo(icon, bounds, *iconRect);
    // For a 100 x 60 picture held as 128 x 64 the text is "100h x 60v" with pictureSize and "128h
    // x 64v" without. The icon rectangle follows the held sides in both cases.
    const IntRect& sized = pictureSize ? pictureBounds_ : bounds;
    FormatSizeText(sizeText_, SpanWidth(sized), SpanHeight(sized));
    UnloadImage();
    return result;
}

// Works from the given picture alone: nothing is loaded, and a held image stays as it is.
std::int32_t K_TextureSource::DrawPreview(K_Offscreen* picture, K_Offscreen* icon,
                                          IntRect* iconRect) {
    if (!picture || !icon) return kResultFailed;
    IntRect bounds;
    picture->GetBounds(&bounds);
    *iconRect = FittedIconRect(SpanWidth(bounds), SpanHeight(bounds));
    FormatSizeText(sizeText_, SpanWidth(bounds), SpanHeight(bounds));
    picture->BeginDrawing();
    icon->BeginDrawing();
    picture->CopyBitsTo(icon, bounds, *iconRect);
    icon->EndDrawing();
    picture->EndDrawing();
    return 0;
}

void K_TextureSource::LockImages() {
    if (image_) image_->Lock();
}

void K_TextureSource::UnlockImages() {
    if (image_) image_->Unlock();
}

// Drops the whole lock nesting at once, for use when the number of earlier LockImages calls is not
// known.
void K_TextureSource::UnlockImagesFully() {
    while (image_ && image_->NestingCount() > 0)
        image_->Unlock();
}

// The source keeps ownership; the pointer goes stale at the next UnloadImage.
K_MemoryOffscreen* K_TextureSource::GetImage(std::int32_t index) const {
    return index == 0 ? image_ : nullptr;
}

// The original picture's bounds, not the held image's. They outlast UnloadImage, which leaves them
// set.
void K_TextureSource::GetImageBounds(IntRect* rect, std::int32_t) const {
    *rect = pictureBounds_;
}

// The held image's own rectangle, empty when no image is loaded.
void K_TextureSource::GetImageRect(IntRect* rect, std::int32_t) const {
    *rect = IntRect{};
    if (image_) image_->GetBounds(rect);
}

void K_TextureSource::GetImageSize(std::int32_t pair[2]) const {
    pair[0] = sizePair_[0];
    pair[1] = sizePair_[1];
}

void K_TextureSource::GetKindName(char* buffer) const {
    CopyText(buffer, kKindNameSize, kindName_);
}

void K_TextureSource::GetSizeText(char* buffer) const {
    CopyText(buffer, kSizeTextSize, sizeText_);
}

void K_TextureSource::GetDescription(char* buffer) const {
    CopyText(buffer, kSizeTextSize, "blah");
}

// Writes the held, resampled image, so it must be loaded first; without one the call fails before
// a chunk is begun.
std::int32_t K_TextureSource::WritePicture(K_Stream* stream) {
    if (!image_) return kResultFailed;
    std::int32_t result = stream->BeginChunk(kTagPicture);
    if (result != 0) return result;
    result = image_->TransferStream(stream, nullptr,
                                    stream->CompressionKind() != 0 ? kImagePng : kImageRawRows);
    // Ended even after a failed transfer, so that chunk begins and ends stay paired.
    stream->EndChunk();
    return result;
}

// ---- K_EmbeddedTextureSource -------------------------------------------------------------------

std::int32_t K_EmbeddedTextureSource::Init() {
    K_TextureSource::Init();
    SetKindName("Embed");
    return 0;
}

void K_EmbeddedTextureSource::Destroy() {
    // Qualified, so the base's disposal runs even if a derived class overrides UnloadImage.
    K_TextureSource::UnloadImage();
    delete this;
}

std::int32_t K_EmbeddedTextureSource::ReadPicture(K_Offscreen* picture) {
    // The first picture stays: a later call succeeds but ignores its argument until the image is
    // gone.
    if (image_) return 0;
    if (!picture) return kResultFailed;
    IntRect bounds;
    picture->GetBounds(&bounds);
    FormatSizeText(sizeText_, SpanWidth(bounds), SpanHeight(bounds));
    return HoldResampled(picture);
}

// ---- K_TextureFileSource -----------------------------------------------------------------------

std::int32_t K_TextureFileSource::Init() {
    K_TextureSource::Init();
    file_ = new (std::nothrow) K_File;
    if (!file_) return kResultNoMemory;
    // On failure file_ stays set, and Destroy releases it.
    if (file_->Init(kFileDirect, 0, 0, "", "") != 0) return kResultNoMemory;
    path_.Clear();
    textureName_[0] = 0;
    return 0;
}

void K_TextureFileSource::Destroy() {
    UnloadImage();
    if (file_) file_->Destroy();
    file_ = nullptr;
    delete this;
}

// The WAD2 source finds its texture by this name, so it has to be set before an image or icon is
// loaded.
void K_TextureFileSource::SetTextureName(const TextureRecord* record) {
    CopyText(textureName_, sizeof textureName_, record->Name());
}

std::int32_t K_TextureFileSource::OpenFile(const K_Path& path) {
    if (!file_) return 0;
    // The path goes in first because the WAD2 source's IsHeldByReader asks file_ for it.
    file_->SetPath(path);
    // A file its reader holds was found already.
    return IsHeldByReader() ? kChooseOk : file_->Choose();
}

void K_TextureFileSource::GetFilePath(K_Path* path) const {
    path->Clear();
    if (!file_) return;
    char text[kMaxPathLength];
    file_->FullPathText(text);
    path->SetText(text);
}

// Copies up to kMaxPathLength bytes where the base copies up to kSizeTextSize, so a buffer meant
// for either must hold the larger.
void K_TextureFileSource::GetDescription(char* buffer) const {
    K_Path path;
    GetFilePath(&path);
    CopyText(buffer, kMaxPathLength, path.text);
}

std::int32_t K_TextureFileSource::WriteFileReference(K_Stream* stream) {
    if (!file_) return 0;
    // The kind test has to guard the cast, since static_cast checks nothing at run time. Other
    // streams give no base file.
    const K_File* base = stream->StreamKind() == 2 ? static_cast<K_File*>(stream) : nullptr;
    std::int32_t result = stream->BeginChunk(kTagReference);
    if (result != 0) return result;
    // The leading :: reaches the free function; without it the name would find this method.
    result = ::WriteFileReference(stream, *file_, base);
    stream->EndChunk();
    return result;
}

// Opens the file, reads a full picture, holds a resampled copy and closes the file. A file that
// its reader holds is neither opened nor closed here.
std::int32_t K_TextureFileSource::LoadImage() {
    if (!file_) return kResultFailed;
    if (image_) return 0;
    // Asked once, so that the open and the close below agree.
    const bool held = IsHeldByReader();
    std::int32_t result = held ? 0 : file_->OpenToRead();
    if (result != 0) return result;
    K_Offscreen* picture = nullptr;
    result = held ? ReadHeldPicture(&picture) : ReadFilePicture(file_, &picture);
    // A reader may report success without a picture; this keeps a null pointer out of
    // HoldResampled.
    if (result == 0 && !picture) result = kTextureNoMemory;
    if (result == 0) result = HoldResampled(picture);
    if (picture) picture->Dispose();
    const std::int32_t closed = held ? 0 : file_->Close();
    // The earlier failure wins. A failed close is reported even though the image is then already
    // held.
    return result != 0 ? result : closed;
}

std::int32_t K_TextureFileSource::DrawIcon(K_Offscreen* icon, IntRect* iconRect) {
    return DrawHeldIcon(icon, iconRect, true);  // the file's own size, not the held one
}

// ---- picture files -----------------------------------------------------------------------------

std::int32_t K_PictureFileTextureSource::Init() {
    const std::int32_t result = K_TextureFileSource::Init();
    SetKindName(kind_ == kTextureBmp ? "BMP" : kind_ == kTextureJpeg ? "JPEG" : "PNG");
    return result;
}

std::int32_t K_PictureFileTextureSource::ReadFilePicture(K_File* file, K_Offscreen** picture) {
    return gTexturePictureReader(kind_, file, picture);
}

std::int32_t K_Wad2TextureSource::Init() {
    const std::int32_t result = K_TextureFileSource::Init();
    SetKindName("WAD2");
    return result;
}

// True when there is a current file set and it has read this path; otherwise the file is opened in
// the usual way.
bool K_Wad2TextureSource::IsHeldByReader() const {
    const Wad2FileSet* set = Wad2FileSet::Current();
    char path[kMaxPathLength];
    return set && file_ && file_->FullPathText(path) == 0 && set->HasRead(path);
}

std::int32_t K_Wad2TextureSource::ReadHeldPicture(K_Offscreen** picture) {
    char path[kMaxPathLength];
    if (file_->FullPathText(path) != 0) return kResultFailed;
    // Current() is used without a null test, so call this after IsHeldByReader has returned true,
    // as LoadImage does.
    return Wad2FileSet::Current()->ReadTexture(path, textureName_, picture);
}

std::int32_t K_Wad2TextureSource::ReadFilePicture(K_File* file, K_Offscreen** picture) {
    K_Wad2Importer importer;
    importer.InitForFile(file);
    // The limit and the name must be in place before Import runs.
    importer.SetLargestPicture(kLargestTexturePixels);
    if (importer.SetTextureName(textureName_) != 0) return kResultFailed;
    // The image is taken whatever the result; LoadImage disposes it in both cases.
    const std::int32_t result = importer.Import(8);
    *picture = importer.TakeImage();
    return result;
}

// ---- K_EmbeddedFileTextureSource ---------------------------------------------------------------

std::int32_t K_EmbeddedFileTextureSource::Init() {
    // Skips the file source's Init on purpose of ownership: that one would create a K_File, while
    // here file_ is borrowed from the document.
    K_TextureSource::Init();
    file_ = nullptr;
    path_.Clear();
    // -1 means no stored picture yet, and LoadImage refuses to run until a position is set.
    storeNumber = -1;
    SetKindName("Embed");
    return 0;
}

void K_EmbeddedFileTextureSource::Destroy() {
    file_ = nullptr;  // the document's, not ours
    K_TextureFileSource::Destroy();
}

void K_EmbeddedFileTextureSource::TakeDocumentFile(K_File* file, const K_Path& path) {
    // The first document file stays, while the path follows the latest call.
    if (!file_) file_ = file;
    path_.CopyFrom(path);
}

void K_EmbeddedFileTextureSource::GetFilePath(K_Path* path) const {
    path->CopyFrom(path_);
}

// Reads through a K_File of its own, opened on path_, so the document file's position is not
// disturbed. Here file_ merely shows that a document was given.
std::int32_t K_EmbeddedFileTextureSource::LoadImage() {
    if (!file_ || storeNumber == -1) return kResultFailed;
    if (image_) return 0;
    K_File document;
    if (document.Init(kFileOpenOnce, FourCC("????"), FourCC("????"), "", "") != 0)
        return kTextureNoMemory;
    document.SetPath(path_);
    std::int32_t result = document.OpenToRead();
    K_Offscreen* picture = nullptr;
    if (result == 0) {
        // The store number is the position of the picture's chunk in the document file, so it must
        // point at the chunk's tag.
        document.SetPosition(storeNumber);
        if (document.ReadChunkTag() == kTagPicture) {
            result = ReadPictureChunk(&document, &picture);
            document.EndChunk();
        } else {
            result = kResultFailed;
        }
        if (result == 0) result = HoldResampled(picture);
        if (picture) picture->Dispose();
        document.Close();
    }
    return result;
}

std::int32_t K_EmbeddedFileTextureSource::DrawIcon(K_Offscreen* icon, IntRect* iconRect) {
    // Goes past the file source's version, so the size text gives the held image's sides.
    return K_TextureSource::DrawIcon(icon, iconRect);
}

// ---- K_TextureItem -----------------------------------------------------------------------------

std::int32_t K_TextureItem::Init(std::int32_t kind) {
    kind_ = kind;
    loadCount = 0;
    icon_ = NewOffscreen();
    if (icon_ && icon_->Init(IntRect{0, 0, kTextureIconSide, kTextureIconSide}, 8, &kWhite) != 0) {
        icon_->Dispose();  // no display: an item without an icon
        icon_ = nullptr;
    }
    switch (kind) {
        case kTextureEmbedded:
            source_ = new (std::nothrow) K_EmbeddedTextureSource;
            break;
        case kTextureEmbeddedFile:
            source_ = new (std::nothrow) K_EmbeddedFileTextureSource;
            break;
        case kTextureBmp:
        case kTextureJpeg:
        case kTexturePng:
            source_ = new (std::nothrow) K_PictureFileTextureSource(kind);
            break;
        case kTextureWad2:
            source_ = new (std::nothrow) K_Wad2TextureSource;
            break;
        case kTexturePict:
            source_ = new (std::nothrow) K_PictTextureSource;
            break;
        case kTextureMovie:
            source_ = new (std::nothrow) K_MovieTextureSource;
            break;
        default:
            source_ = new (std::nothrow) K_TextureSource;
            break;
    }
    // After a failure here or in the source's Init, the item is partly built; Dispose copes with a
    // null source or icon.
    if (!source_) return kResultNoMemory;
    // This flag permits the casts to K_TextureFileSource in LoadFile and GetFileReference, so a
    // kind counted here needs a source class derived from it. The range test relies on the numeric
    // order of the kinds.
    source_->fileBased = kind == kTexturePict || kind == kTextureMovie ||
                                 (kind >= kTextureEmbeddedFile && kind <= kTextureWad2)
                             ? 1
                             : 0;
    const std::int32_t result = source_->Init();
    if (result != 0) return result;
    // File-based sources have no path yet and embedded ones no picture, so their icons are drawn
    // later.
    if (!source_->fileBased && kind != kTextureEmbedded) source_->DrawIcon(icon_, &iconRect_);
    return 0;
}

void K_TextureItem::Dispose() {
    if (source_) source_->Destroy();
    source_ = nullptr;
    // Done before the delete, while the pointer given to the manager is still valid.
    if (gTextureManager) gTextureManager->RemoveItem(this);
    if (icon_) icon_->Dispose();
    delete this;
}

// Drawing the icon also proves that the file can be read, since its result is returned. No image
// stays held afterwards; LoadImage has to fetch it again.
std::int32_t K_TextureItem::LoadFile(const K_Path& path, const TextureRecord* record) {
    auto* source = source_->fileBased ? static_cast<K_TextureFileSource*>(source_) : nullptr;
    if (!source) return kResultFailed;
    if (record) source->SetTextureName(record);
    std::int32_t result = source->OpenFile(path);
    if (result != 0) return result;
    return source->DrawIcon(icon_, &iconRect_);
}

void K_TextureItem::GetFileReference(K_Path* path) const {
    path->Clear();
    if (source_->fileBased) static_cast<K_TextureFileSource*>(source_)->GetFilePath(path);
}

void K_TextureItem::SetStoreNumber(std::int32_t number) {
    if (kind_ == kTextureEmbeddedFile)
        static_cast<K_EmbeddedFileTextureSource*>(source_)->storeNumber = number;
}

std::int32_t K_TextureItem::GetStoreNumber() const {
    if (kind_ != kTextureEmbeddedFile) return -1;
    return static_cast<K_EmbeddedFileTextureSource*>(source_)->storeNumber;
}

// Reads nothing yet: it hands over the file and its path. The picture is read by a later load,
// once SetStoreNumber has given its position.
std::int32_t K_TextureItem::ReadEmbeddedFile(K_File* documentFile) {
    if (kind_ != kTextureEmbeddedFile || !documentFile) return kResultFailed;
    char text[kMaxPathLength];
    documentFile->FullPathText(text);
    K_Path path;
    path.SetText(text);
    static_cast<K_EmbeddedFileTextureSource*>(source_)->TakeDocumentFile(documentFile, path);
    return 0;
}

std::int32_t K_TextureItem::UpdateIcon(K_Offscreen* picture) {
    if (!picture) return kResultFailed;
    if (!icon_) {
        // No display for an icon: the rectangle and size text are still the picture's.
        IntRect bounds;
        picture->GetBounds(&bounds);
        iconRect_ = FittedIconRect(SpanWidth(bounds), SpanHeight(bounds));
        return kResultFailed;
    }
    return source_->DrawPreview(picture, icon_, &iconRect_);
}

std::int32_t K_TextureItem::LoadImage() {
    const std::int32_t result = source_->LoadImage();
    // Runs after a successful load, including one that found the image already held, so it can run
    // repeatedly on the same image.
    if (result == 0) source_->PrepareImage();
    return result;
}

// K_TextureItem: one texture image with its 32 x 32 icon, shared by every record of the same
// file and owned by the texture manager; and the image sources behind it, one class per origin:
// a picture handed over from a document (kind 1), a picture at a stored place of a document file
// (4), BMP (5), JPEG (6), PNG (7) and WAD2 (9) files.  Every source holds its picture as an 8-bit
// memory off-screen whose sides are powers of two from 2 to 1024, with the picture's own bounds
// kept beside it.  Portable; the icon is a device off-screen, which only a display can make.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/path.h"
#include "core/result.h"
#include "math/int_types.h"

class K_File;
class K_MemoryOffscreen;
class K_Offscreen;
class K_Stream;
class TextureRecord;

enum TextureKind : std::int32_t {
    kTexturePict = 0,
    kTextureEmbedded = 1,
    kTextureMovie = 2,
    kTextureEmbeddedFile = 4,
    kTextureBmp = 5,
    kTextureJpeg = 6,
    kTexturePng = 7,
    kTextureWad2 = 9,
};

// Image loaders and the texture-table reader answer this for memory that cannot be had.
inline constexpr std::int32_t kTextureNoMemory = -108;
inline constexpr std::int32_t kTextureIconSide = 32;
inline constexpr std::int32_t kLargestTextureSide = 1024;
// The most pixels a picture read for a texture may declare: as many as the largest texture
// holds.  A larger picture is refused from its header (a narrower one of the same area reads and
// is held resampled).
inline constexpr std::int64_t kLargestTexturePixels =
    std::int64_t{kLargestTextureSide} * kLargestTextureSide;
inline constexpr std::int32_t kKindNameSize = 32;
inline constexpr std::int32_t kSizeTextSize = 64;

// The held side for a picture side: from 2, doubled while below it; above 512, 1024.
std::int32_t HeldTextureSide(std::int32_t side);
// The largest rectangle of the picture's proportions centred in the 32 x 32 icon.
IntRect FittedIconRect(std::int32_t width, std::int32_t height);
// "%dh x %dv" of the size, into 64 bytes.
void FormatSizeText(char* buffer, std::int32_t width, std::int32_t height);

// Reads the picture of a 'TXPD' chunk (the stream inside it) into a new 8-bit memory off-screen;
// 0 and the picture (the caller disposes it), -108 without memory, or the reader's failure (-1
// for a picture of more than kLargestTexturePixels).
std::int32_t ReadPictureChunk(K_Stream* stream, K_Offscreen** picture);

// Reads a BMP, JPEG or PNG file (the kind) as an 8-bit picture; 0 and the picture (the caller
// disposes it), or the reader's failure.  The drawing layer's picture readers by default; a
// test may count the loads through a reader of its own.
using TexturePictureReader = std::int32_t (*)(std::int32_t kind, K_File* file,
                                              K_Offscreen** picture);
extern TexturePictureReader gTexturePictureReader;

class K_TextureSource : public K_Object {
public:
    virtual std::int32_t Init();
    // Unloads the image, then frees the source.
    virtual void Destroy();
    virtual std::int32_t LoadImage() { return 0; }
    virtual void UnloadImage();
    virtual std::int32_t PrepareDraw() { return 0; }
    // Loads the image, draws it into the icon's fitted rectangle, sets the size text, unloads.
    virtual std::int32_t DrawIcon(K_Offscreen* icon, IntRect* iconRect);
    virtual std::int32_t DrawPreview(K_Offscreen* picture, K_Offscreen* icon, IntRect* iconRect);
    virtual std::int32_t ReadPicture(K_Offscreen*) { return 0; }
    virtual void PrepareImage() {}
    virtual void LockImages();
    virtual void UnlockImages();
    virtual void UnlockImagesFully();
    virtual K_MemoryOffscreen* GetImage(std::int32_t index) const;
    virtual void GetImageBounds(IntRect* rect, std::int32_t index) const;
    virtual void GetImageRect(IntRect* rect, std::int32_t index) const;
    virtual void GetImageSize(std::int32_t pair[2]) const;
    virtual void GetKindName(char* buffer) const;
    virtual void GetSizeText(char* buffer) const;
    virtual void GetDescription(char* buffer) const;
    virtual std::int32_t WriteFileReference(K_Stream*) { return 0; }
    // A 'TXPD' chunk holding the image.
    virtual std::int32_t WritePicture(K_Stream* stream);

    std::int32_t fileBased = 0;

protected:
    // Takes `picture` resampled into the held power-of-two size: 0, or -108 without memory.
    std::int32_t HoldResampled(K_Offscreen* picture);
    void SetKindName(const char* name);
    // Loads the image, draws it into the icon's fitted rectangle and unloads it; the size text
    // gives the held size, or the picture's own size with `pictureSize`.
    std::int32_t DrawHeldIcon(K_Offscreen* icon, IntRect* iconRect, bool pictureSize);

    K_MemoryOffscreen* image_ = nullptr;
    char kindName_[kKindNameSize] = {};
    char sizeText_[kSizeTextSize] = {};
    std::int32_t sizePair_[2] = {0, 0};
    IntRect pictureBounds_;
    std::int32_t imageCount_ = 1;
};

class K_EmbeddedTextureSource : public K_TextureSource {
public:
    std::int32_t Init() override;
    // The picture stays held while the item lives: unloading keeps it, destroying frees it.
    void Destroy() override;
    void UnloadImage() override {}
    // Resamples and keeps the picture, unless an image is held already.  0, -1 without a
    // picture, -108 without memory.
    std::int32_t ReadPicture(K_Offscreen* picture) override;
};

class K_TextureFileSource : public K_TextureSource {
public:
    std::int32_t Init() override;
    void Destroy() override;
    std::int32_t DrawIcon(K_Offscreen* icon, IntRect* iconRect) override;
    void GetDescription(char* buffer) const override;
    std::int32_t WriteFileReference(K_Stream* stream) override;
    // The file template: opens the file, reads the picture, holds it resampled.
    std::int32_t LoadImage() override;

    void SetTextureName(const TextureRecord* record);
    std::int32_t OpenFile(const K_Path& path);
    virtual void GetFilePath(K_Path* path) const;
    void CopyPath(const K_Path& path) { path_.CopyFrom(path); }
    K_File* File() const { return file_; }

protected:
    // Step 3 of the template: the kind's reader on the open file.
    virtual std::int32_t ReadFilePicture(K_File* file, K_Offscreen** picture) = 0;
    // Whether a reader of the kind holds the file (its directory read) already: then it is not
    // looked for again, and the picture comes from ReadHeldPicture through that reader.
    virtual bool IsHeldByReader() const { return false; }
    virtual std::int32_t ReadHeldPicture(K_Offscreen**) { return kResultFailed; }

    K_File* file_ = nullptr;
    K_Path path_ = {};
    char textureName_[64] = {};
};

class K_PictureFileTextureSource : public K_TextureFileSource {
public:
    explicit K_PictureFileTextureSource(std::int32_t kind) : kind_(kind) {}
    std::int32_t Init() override;

protected:
    std::int32_t ReadFilePicture(K_File* file, K_Offscreen** picture) override;

private:
    std::int32_t kind_;
};

class K_Wad2TextureSource : public K_TextureFileSource {
public:
    std::int32_t Init() override;

protected:
    std::int32_t ReadFilePicture(K_File* file, K_Offscreen** picture) override;
    // The file is held by the living Wad2FileSet (an import taking its textures).
    bool IsHeldByReader() const override;
    std::int32_t ReadHeldPicture(K_Offscreen** picture) override;
};

class K_EmbeddedFileTextureSource : public K_TextureFileSource {
public:
    std::int32_t Init() override;
    void Destroy() override;
    std::int32_t LoadImage() override;
    std::int32_t DrawIcon(K_Offscreen* icon, IntRect* iconRect) override;
    void GetFilePath(K_Path* path) const override;
    // The document file is not owned: the first call takes it.
    void TakeDocumentFile(K_File* file, const K_Path& path);

    std::int32_t storeNumber = -1;

protected:
    std::int32_t ReadFilePicture(K_File*, K_Offscreen**) override { return -1; }
};

class K_TextureItem : public K_Object {
public:
    // Makes the icon and the kind's source.  0, or -3 without memory.
    std::int32_t Init(std::int32_t kind);
    // Destroys the source, leaves the manager, disposes the icon, frees the item.
    void Dispose();

    // -1 for a source that is not file-based; a WAD2 source takes the record's name.
    std::int32_t LoadFile(const K_Path& path, const TextureRecord* record);
    void GetFileReference(K_Path* path) const;
    void SetStoreNumber(std::int32_t number);
    std::int32_t GetStoreNumber() const;
    std::int32_t ReadEmbeddedFile(K_File* documentFile);
    std::int32_t UpdateIcon(K_Offscreen* picture);
    std::int32_t LoadImage();
    void UnloadImage() { source_->UnloadImage(); }
    void LockImages() { source_->LockImages(); }
    void UnlockImages() { source_->UnlockImages(); }
    void UnlockImagesFully() { source_->UnlockImagesFully(); }
    std::int32_t PrepareDraw() { return source_->PrepareDraw(); }
    K_MemoryOffscreen* GetImage(std::int32_t index) const { return source_->GetImage(index); }
    void GetImageSize(std::int32_t pair[2]) const { source_->GetImageSize(pair); }
    void GetImageRect(IntRect* rect, std::int32_t index) const {
        source_->GetImageRect(rect, index);
    }
    void GetImageBounds(IntRect* rect, std::int32_t index) const {
        source_->GetImageBounds(rect, index);
    }
    void GetKindName(char* buffer) const { source_->GetKindName(buffer); }
    void GetSizeText(char* buffer) const { source_->GetSizeText(buffer); }
    void GetDescription(char* buffer) const { source_->GetDescription(buffer); }
    std::int32_t WriteFileReference(K_Stream* stream) {
        return source_->WriteFileReference(stream);
    }
    std::int32_t WritePicture(K_Stream* stream) { return source_->WritePicture(stream); }
    std::int32_t SetPicture(K_Offscreen* picture) { return source_->ReadPicture(picture); }

    std::int32_t Kind() const { return kind_; }
    K_TextureSource* Source() const { return source_; }
    K_Offscreen* Icon() const { return icon_; }
    const IntRect& IconRect() const { return iconRect_; }

    std::int32_t loadCount = 0;

private:
    std::int32_t kind_ = 0;
    K_TextureSource* source_ = nullptr;
    K_Offscreen* icon_ = nullptr;
    IntRect iconRect_;
};

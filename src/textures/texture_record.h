// What the world model needs of the textures so far: a texture record with its name, its mapping
// settings and the image it draws with, the registries of the objects, surfaces and surface
// features that use it, and the texture manager's shading tables, whose rows the faces of the
// walk view point at (row 0 full light to row 31 no light).
//
// Loading images belongs to the texture items; until they exist a record's image is attached by
// whoever holds one (AttachImage), and the user registries only count.
//
// Chunks name textures by transfer number.  Writers ask the manager for a texture's number,
// handed out from 0 in the order of first request during one transfer; readers ask for the
// record of a number in the texture list of the document being read, which the document's
// texture table then fills in.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"

inline constexpr std::int32_t kTextureNameSize = 64;
inline constexpr std::int32_t kShadeLevels = 32;
inline constexpr std::int32_t kShadingRowSize = 168;

// One texture of a document.
class TextureRecord : public K_Object {
public:
    // An empty name, no users, no image; mapping mode 0, scales 1.0, anchor mode 5 (the texture
    // tiles from the plane's foot point), the face's shading used, no background.
    void Init();
    // Frees the user lists, then the record.
    void Free();

    const char* Name() const { return name_; }
    // Copies the name, cut to 63 characters.
    void SetName(const char* name);

    // Registers or unregisters a model object, surface or surface feature as a user of the
    // texture.  Each registration is counted, so an object set on both sides is registered twice;
    // removing takes away one registration.
    void AddObjectUser(void* object) { AddUser(objectUsers_, object); }
    void RemoveObjectUser(void* object) { RemoveUser(objectUsers_, object); }
    void AddSurfaceUser(void* surface) { AddUser(surfaceUsers_, surface); }
    void RemoveSurfaceUser(void* surface) { RemoveUser(surfaceUsers_, surface); }
    void AddFeatureUser(void* feature) { AddUser(featureUsers_, feature); }
    void RemoveFeatureUser(void* feature) { RemoveUser(featureUsers_, feature); }
    // How many registrations the texture holds for `user` (all users of the kind when null).
    std::int32_t ObjectUserCount(const void* object) const {
        return CountUser(objectUsers_, object);
    }
    std::int32_t SurfaceUserCount(const void* surface) const {
        return CountUser(surfaceUsers_, surface);
    }
    std::int32_t FeatureUserCount(const void* feature) const {
        return CountUser(featureUsers_, feature);
    }

    // The image (not owned) with its rectangle and drawing bounds; a null image detaches it.
    void AttachImage(const void* image, const IntRect& rect, const IntRect& bounds);
    // The image of that index, null without one (a record has at most one image so far).
    const void* GetImage(std::int32_t index) const;
    std::int32_t GetImageCount() const { return image_ ? 1 : 0; }
    // The image's rectangle and drawing bounds; empty without an image.
    void GetImageRect(IntRect* rect, std::int32_t index) const;
    void GetImageBounds(IntRect* rect, std::int32_t index) const;
    RgbColor GetAverageColor() const { return averageColour_; }
    void SetAverageColor(const RgbColor& colour) { averageColour_ = colour; }

    // The number under which the texture travelled in transfer `serial` of the manager (see
    // TextureManager); the manager reads and sets them.
    std::int32_t TransferNumber() const { return transferNumber_; }
    std::uint32_t TransferSerial() const { return transferSerial_; }
    void SetTransferNumber(std::int32_t number, std::uint32_t serial) {
        transferNumber_ = number;
        transferSerial_ = serial;
    }

    // 1 when the side flag is non-zero, else 0; the mode is not consulted.
    static std::int32_t MirrorForSide(std::int32_t sideFlag, std::int32_t mode);

    // Mapping settings.  Mapping mode 0: coordinates from a face's 2-D outline; any other value:
    // from world points and the Quake placement.
    std::int32_t mappingMode = 0;
    // Non-zero: what lies behind a translucent face shows through and the face is painted under
    // its texture.
    std::int32_t background = 0;
    // Non-zero: the textured fill uses the face's shade row.
    std::int32_t shading = 1;
    std::int32_t mirrorH = 0;
    std::int32_t mirrorV = 0;
    Fixed uScale = kFixedOne;  // repeat factors of the texture coordinates
    Fixed vScale = kFixedOne;
    Fixed verticalScale = kFixedOne;  // multiplies the textured fill's row count
    // 5: coordinates anchor at the point of the face's plane nearest the origin, so the texture
    // stays put in the world; other values anchor at the face's reference point.
    std::int32_t anchorMode = 5;

private:
    static void AddUser(K_Array*& users, void* user);
    static void RemoveUser(K_Array* users, void* user);
    static std::int32_t CountUser(const K_Array* users, const void* user);

    char name_[kTextureNameSize] = {};  // first field: the name
    K_Array* objectUsers_ = nullptr;
    K_Array* surfaceUsers_ = nullptr;
    K_Array* featureUsers_ = nullptr;
    const void* image_ = nullptr;
    IntRect imageRect_;
    IntRect imageBounds_;
    RgbColor averageColour_;
    std::int32_t transferNumber_ = -1;
    std::uint32_t transferSerial_ = 0;
};

// The transfer number that stands for no texture.
inline constexpr std::int32_t kNoTextureNumber = -2;

// The program-wide texture manager: here only its shading tables and the transfer numbers.
class TextureManager : public K_Object {
public:
    // Builds the shading tables; 0, or -3 without memory.
    std::int32_t Init();
    // Frees the tables, then the manager.
    void Dispose();

    // Starts a transfer: every number handed out before is forgotten and numbering starts at 0;
    // readers find and make records in `documentTextures` (TextureRecord pointers, or null),
    // which owns them.
    void BeginTransfer(K_Array* documentTextures);
    // Readers find no document list any more; the numbers stay for the texture table's writer.
    void EndTransfer();
    // The texture's transfer number, handed out from the next free number on first request;
    // -2 for no texture.
    std::int32_t AssignTransferNumber(TextureRecord* texture);
    // The record with that number in the document list, made as an empty record with that
    // number (and appended to the list) when there is none yet; null for a negative number,
    // without a document list or without memory.
    TextureRecord* GetTextureByNumber(std::int32_t number);
    // Makes the 32 rows of the shading tables; 0, or -3 without memory.
    std::int32_t BuildShadingTables();
    // Row `row` (clamped to 0..31) of the tables, or null before they are built.
    const std::uint8_t* ShadingRow(std::int32_t row) const;

private:
    std::uint8_t* shadingTables_ = nullptr;
    // Numbers are valid only in the transfer whose serial the record carries, so starting a
    // transfer forgets them all without a list of the records.
    std::uint32_t transferSerial_ = 1;
    std::int32_t nextTransferNumber_ = 0;
    K_Array* documentTextures_ = nullptr;  // not owned
};

// Copies the texture's name, or the empty text for no texture, into `buffer` of `capacity`
// bytes, cut to fit and terminated; nothing for a buffer of no bytes.
void CopyTextureName(const TextureRecord* texture, char* buffer, std::int32_t capacity);

extern TextureManager* gTextureManager;

// Row `row` of gTextureManager's shading tables, or null while there is none.
const std::uint8_t* CurrentShadingRow(std::int32_t row);

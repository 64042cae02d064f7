// TextureRecord: one texture of one scene: its name, the twenty mapping settings with which
// surfaces draw it, the texture item that holds its image (shared by every record of the same
// file) and the objects, surfaces and surface features that use it.  The record loads its image
// for its first user and releases it after the last; while a texture transfer has given it a
// number it loads nothing, and ReacquireImages loads and counts once the transfer is done.
//
// The settings are the words after the name, in this order; the readers of the world model and
// the walk view name some of them by what they do with them:
//
//   word  field           the world model and walk view read it as
//   1     mappingMode     the background flag: texel 0 is transparent, the face shows through
//   2     surfaceShading  the shading flag: the face's own shade row, else the full-light level
//   3     fillOption      the mapping kind: 0 coordinates from the face's 2-D outline, else
//                         from world points and the Quake placement
//   7, 8  mirrorH/V       the fill's flipU and flipV
//   9-11  fillFlagA/B/C   the fill's mirrorU, mirrorV and exchange
//         scaleH/V        the u and v repeat factors; scaleV also multiplies a face's row count
//         tileMode        the anchor mode: 5 anchors at the plane's foot point
//
// Users register once per side they use the texture on: an object textured on both sides is
// two registrations, each loading and counting the image once.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/path.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_File;
class K_Offscreen;
class K_Stream;
class K_TextureItem;
class K_TextureList;
class TextureRecord;

inline constexpr std::int32_t kTextureNameSize = 64;
inline constexpr char kUninitializedTextureName[] = "<UNINITIALIZED>";

// The mapping settings, exactly what a document's 'TXST' chunk stores.
struct TextureSettings {
    std::int32_t mappingMode = 0;
    std::int32_t surfaceShading = 1;
    std::int32_t fillOption = 0;
    Fixed offsetH = 0;
    Fixed offsetV = 0;
    Fixed rotation = 0;
    std::int32_t mirrorH = 0;
    std::int32_t mirrorV = 0;
    std::int32_t fillFlagA = 0;
    std::int32_t fillFlagB = 0;
    std::int32_t fillFlagC = 0;
    Fixed scaleH = kFixedOne;
    Fixed scaleV = kFixedOne;
    Fixed repeatH = 10 * kFixedOne;
    Fixed repeatV = 10 * kFixedOne;
    std::int32_t sizeValue1 = 2;  // stored in 16 bits
    std::int32_t sizeValue2 = 2;
    std::int32_t tileH = 1;  // stored in 8 bits; 1 repeats, 0 fits to each side
    std::int32_t tileV = 1;
    std::int32_t tileMode = 5;  // stored in 16 bits; 5 while tiling, 0 while fitted

    bool operator==(const TextureSettings&) const = default;
};

// What the textures ask of their users, which live in the world model above them: the model
// installs these when it starts (null until then, and every call is skipped).
struct TextureUserHooks {
    // Rebuild the user's texture-dependent drawing data.
    void (*refreshObject)(void* object) = nullptr;
    void (*refreshSurface)(void* surface) = nullptr;
    void (*refreshFeature)(void* feature) = nullptr;
    // Every side of the user that uses `from` gets `to` (null: no texture); the setters move
    // the registrations between the two records.
    void (*replaceOnObject)(void* object, TextureRecord* from, TextureRecord* to) = nullptr;
    void (*replaceOnSurface)(void* surface, TextureRecord* from, TextureRecord* to) = nullptr;
    void (*replaceOnFeature)(void* feature, TextureRecord* from, TextureRecord* to) = nullptr;
    // Advances the change stamp of the scene the user's object belongs to; false without one.
    bool (*bumpChangeStamp)(void* object) = nullptr;
    // The scene host the user belongs to (null for none).
    const void* (*sceneOfObject)(void* object) = nullptr;
    const void* (*sceneOfSurface)(void* surface) = nullptr;
    const void* (*sceneOfFeature)(void* feature) = nullptr;
    // The record is about to be freed: whatever above still names it (an undo step) lets go.
    void (*releasing)(const TextureRecord* texture) = nullptr;
};
extern TextureUserHooks gTextureUserHooks;

class TextureRecord : public K_Object {
public:
    // Stores the list and appends the record to it (none: a record of no list); numbers -1,
    // counts 0, no users, no item, the default name and settings.  0, or -3 without memory.
    std::int32_t Init(K_TextureList* list);
    void SetDefaults();
    // Leaves the owning list, frees the user lists and the record; the item stays.
    void Dispose();

    const char* Name() const { return name_; }
    // Copies the name, cut to 63 characters.
    void SetName(const char* name);
    void CopyName(char buffer[kTextureNameSize]) const;
    // A name no other record of the owning list has: the name with " 2", " 3" ... in place of
    // its end, within 63 characters.
    void MakeUniqueName();
    // A record of the same list with this one's name, settings and item, then a unique name; no
    // users, hold count 0.  Null without memory.
    TextureRecord* Duplicate();
    // 1 when the side flag is non-zero, else 0; the mode is not consulted.
    static std::int32_t MirrorForSide(std::int32_t sideFlag, std::int32_t mode);

    // ---- users ----
    // Registers one use; loads the image for the first use of the item (not while a transfer
    // number is set).  0, -1 without an item (the user stays registered), or the load's result.
    std::int32_t AddObjectUser(void* object) { return AddUser(objectUsers_, object); }
    std::int32_t AddSurfaceUser(void* surface) { return AddUser(surfaceUsers_, surface); }
    std::int32_t AddFeatureUser(void* feature) { return AddUser(featureUsers_, feature); }
    // Removes one registration, unloading after the item's last use; a negative result when the
    // user was not registered.
    std::int32_t RemoveObjectUser(void* object) { return RemoveUser(objectUsers_, object); }
    std::int32_t RemoveSurfaceUser(void* surface) { return RemoveUser(surfaceUsers_, surface); }
    std::int32_t RemoveFeatureUser(void* feature) { return RemoveUser(featureUsers_, feature); }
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
    std::int32_t UserCount() const {
        return ObjectUserCount(nullptr) + SurfaceUserCount(nullptr) + FeatureUserCount(nullptr);
    }
    // Counts a use without a user entry; -1 without an item.
    std::int32_t Acquire();
    void Release();
    // Each user rebuilds its texture data; the first scene met redraws.
    void RefreshUsers();
    // Every user (of `scene` only, when given) is given no texture.
    void DetachUsers(const void* scene = nullptr) { ReplaceUsers(nullptr, scene); }
    // Every user of this texture (of `scene` only, when given) is given `other` in its place.
    void ReplaceUsers(TextureRecord* other, const void* scene = nullptr);
    // Without a scene: IsHeld; with one: 1 when any user belongs to it.
    std::int32_t IsUsedInScene(const void* scene) const;
    // After a transfer: number -1, then every registered use loads and counts the image.
    // 0, or the first failure (-108 when memory runs low).
    std::int32_t ReacquireImages();
    std::int32_t IsHeld() const { return holdCount > 0 ? 1 : 0; }

    // ---- the image, through the item ----
    // By the file's type: a BMP, JPEG, PNG or WAD2 file (looked up by this record's name); an
    // item already loaded from the same picture file is shared.  0, or the failure (the record
    // keeps its old item).
    std::int32_t AttachFileByReference(const K_Path& path);
    // Attaches as above and moves the record's counted uses to the new item (loading its image
    // when they need it), so that both items' load counts stay true.  0, or the failure (the
    // record keeps its old item and uses).
    std::int32_t ReplaceFileByReference(const K_Path& path);
    // Takes the other texture's image, name and twenty settings, when its image comes from a
    // file: a document's picture item is shared, any other file attached by its reference; the
    // record's counted uses move to the new item as ReplaceFileByReference moves them.  Then the
    // image is loaded while the record is held and the users redraw.  0, or -1 (nothing
    // changed) for a texture without a file, or the attach's or load's failure.
    std::int32_t CopyFrom(const TextureRecord& other);
    std::int32_t AttachFile(K_File* file);
    // A new item for a picture read from a document.  0 or -1.
    std::int32_t AttachEmbedded();
    // The picture at `storeNumber` of a document file: an item of the same place is shared.
    std::int32_t AttachEmbeddedFile(K_File* document, std::int32_t storeNumber);
    // Attaches as above; when the item changed and its image is not loaded, loads it, keeping
    // the old item when that fails.
    std::int32_t ReplaceFile(K_File* file);
    std::int32_t ReplaceEmbeddedFile(K_File* document, std::int32_t storeNumber);
    std::int32_t LoadImage();
    void UnloadImage();
    K_Offscreen* GetImage(std::int32_t index) const;
    std::int32_t GetImageCount() const { return GetImage(0) ? 1 : 0; }
    void GetImageRect(IntRect* rect, std::int32_t index) const;
    void GetImageBounds(IntRect* rect, std::int32_t index) const;
    void GetImageSize(std::int32_t pair[2]) const;
    std::int32_t PrepareDraw();
    void GetDescription(char* buffer) const;  // a path's room
    void GetKindName(char* buffer) const;     // 32 bytes
    void GetSizeText(char* buffer) const;     // 64 bytes
    void GetFilePath(K_Path* path) const;
    K_Offscreen* GetIcon() const;
    void GetIconRect(IntRect* rect) const;
    std::int32_t UpdateIcon(K_Offscreen* picture);
    std::int32_t SetPicture(K_Offscreen* picture);
    std::int32_t WriteFileReference(K_Stream* stream) const;
    std::int32_t WritePicture(K_Stream* stream) const;
    K_TextureItem* Item() const { return item_; }
    void SetItem(K_TextureItem* item) { item_ = item; }
    RgbColor GetAverageColor() const { return averageColour_; }
    void SetAverageColor(const RgbColor& colour) { averageColour_ = colour; }

    K_TextureList* OwningList() const { return list_; }
    std::int32_t TransferNumber() const { return transferNumber_; }
    void SetTransferNumber(std::int32_t number);
    std::int32_t SaveNumber() const { return saveNumber_; }
    std::int32_t UseCount() const { return useCount_; }
    // The list has let the record go already (K_TextureList::ReleaseAll, DisposeAll): Dispose
    // leaves it alone.
    void LeaveList() { list_ = nullptr; }

    TextureSettings settings;
    std::int32_t holdCount = 0;

private:
    std::int32_t AddUser(K_Array*& users, void* user);
    std::int32_t RemoveUser(K_Array* users, void* user);
    // Where `users` holds `user`, or kArrayNotFound.  The search goes outward from the place of
    // the last removal: the users of one change (an undo step's objects and their faces) leave in
    // the order they came or in its reverse, so each is found next to the one before.
    std::int32_t FindUser(const K_Array* users, const void* user);
    // Which of the three lists `users` is: 0 objects, 1 surfaces, 2 features.
    std::int32_t ListNumber(const K_Array* users) const;
    // Closes the gaps of removed users once they are as many as the users left, keeping their
    // order, so that a removal costs no more than a few steps however long the list.
    void CloseGaps(K_Array* users);
    std::int32_t CountUser(const K_Array* users, const void* user) const;
    std::int32_t AttachFileOfKind(std::int32_t kind, const K_Path& path);
    std::int32_t LoadReplacement(K_TextureItem* previous, std::int32_t result);
    // After the item changed from `previous`: the counted uses go with it (the new image loaded
    // when they need it).  On failure the record keeps `previous`.
    std::int32_t MoveUsesFrom(K_TextureItem* previous);

    char name_[kTextureNameSize] = {};
    K_TextureList* list_ = nullptr;
    K_TextureItem* item_ = nullptr;
    std::int32_t useCount_ = 0;
    K_Array* objectUsers_ = nullptr;
    K_Array* surfaceUsers_ = nullptr;
    K_Array* featureUsers_ = nullptr;
    std::int32_t transferNumber_ = -1;
    std::int32_t saveNumber_ = -1;
    std::int32_t reacquiring_ = 0;
    // For each list: where the last user left it, and how many places removed users left
    // empty (a removal leaves a null in its place instead of moving the users after it).
    std::int32_t lastRemovedAt_[3] = {};
    std::int32_t gaps_[3] = {};
    RgbColor averageColour_;
};

// The texture kind of a file type code: 5 BMP and DIB, 6 JPEG, 7 PNG, 9 WAD2, 0 PICT; -1 for
// any other type.
std::int32_t TextureKindOfFileType(std::uint32_t type);

// Copies the texture's name, or the empty text for no texture, into `buffer` of `capacity`
// bytes, cut to fit and terminated; nothing for a buffer of no bytes.
void CopyTextureName(const TextureRecord* texture, char* buffer, std::int32_t capacity);

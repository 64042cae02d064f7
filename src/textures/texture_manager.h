// TextureManager: the program's one owner of texture items and the broker of every texture
// transfer.  It keeps every K_TextureItem (shared by the records of one file), numbers the
// textures of the one document being written or read, reads and writes that document's texture
// table (the 'TXTB' chunk) and holds the shading tables.
//
// A transfer runs from BeginDocument to EndDocument over one texture list.  Writers ask for a
// texture's number (from 1, in the order asked); readers ask for the record of a number, made as
// a placeholder that the table then fills in.  Numbers mean nothing outside their transfer.
//
// 'TXTB' holds one 'TXTE' per numbered texture: 'TXID' (4 bytes, the number) first, 'TXNM' (the
// 64 bytes of the name), 'TXPD' (the picture) or 'TXRF' (an 'FPTH' file reference), 'TXST' (44
// bytes of settings, below); a reader also takes 'TXVD' (drop the entry).  A texture without an
// image writes no picture and no reference, so its name and settings still travel.
//
// 'TXST': mapping mode, surface shading and fill option (1 byte each), the offsets and rotation
// (16.16, 4 bytes each), the mirrors and fill flags A and B (1 byte each), the scales and repeat
// counts (16.16), the size values (2 bytes each), the tile flags (1 byte each), the tile mode
// (2 bytes) and fill flag C (1 byte; a 43-byte chunk reads it as 0).  Signed, big-endian.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/path.h"
#include "draw/shading_level.h"

class K_File;
class K_Stream;
class K_TextureItem;
class K_TextureList;
class TextureRecord;

// The transfer number that stands for no texture.
inline constexpr std::int32_t kNoTextureNumber = -2;
inline constexpr std::int32_t kTextureSettingsSize = 44;

// The import question's state while textures are added (multi-file mode, the three "all"
// answers, how deep imports are nested).
struct TextureImportChoice {
    std::int32_t multiFile = 0;
    std::int32_t useAllNew = 0;
    std::int32_t useAllOld = 0;
    std::int32_t renameAllNew = 0;
    std::int32_t importDepth = 0;
};
extern TextureImportChoice gTextureImportChoice;
// The switch over the readers' progress reports: set while a gallery builds its item icons, so
// that the world's and the texture table's readers neither report positions nor step the window.
extern std::int32_t gSuppressReadProgress;

class TextureManager : public K_Object {
public:
    // No items, no transfer, lock depth 0, numbers from 1; then the shading tables.  0, or -3
    // without memory.
    std::int32_t Init();
    // Disposes every item and the shading tables, then the manager.
    void Dispose();
    // A document window is closing: nothing to do, the items stay loaded for other documents.
    void NotifyWindowClosing() {}

    // ---- items ----
    K_TextureItem* NewItem(std::int32_t kind);
    void RemoveItem(K_TextureItem* item);
    K_TextureItem* FindItemByFile(const K_Path& path) const;
    K_TextureItem* FindEmbeddedItemByFile(const K_Path& path, std::int32_t storeNumber) const;
    std::int32_t ItemCount() const { return items_ ? items_->Count() : 0; }
    // The item at `index` (0 to ItemCount() - 1), oldest first.
    K_TextureItem* ItemAt(std::int32_t index) const;
    void LockAllImages();
    void UnlockAllImages();

    // ---- transfers ----
    void BeginDocument(K_Stream* stream, K_TextureList* list);
    void BeginLibraryDocument(K_Stream* stream, K_TextureList* list);
    // Refreshes the users of every texture of the list and clears its numbers.
    void EndDocument(K_Stream* stream);
    void EndLibraryDocument(K_Stream* stream) { EndDocument(stream); }
    K_TextureList* CurrentList() const { return list_; }
    // The current list's record of that number, else a new placeholder record given it; null
    // without a list, for -2 (or any negative number), or without memory.
    TextureRecord* GetTextureByNumber(std::int32_t number);
    // -2 for no record; a record without a number gets the next one.
    std::int32_t AssignTransferNumber(TextureRecord* record);
    TextureRecord* GetTextureBySaveNumber(std::int32_t number) const;
    TextureRecord* FindTextureByName(const char* name) const;
    // Writing: the 'TXTB' chunk; reading: every 'TXTB' chunk at the top level and inside 'FORM'
    // chunks of type 'KMDL'.
    std::int32_t TransferChunk(K_Stream* stream);
    // The contents of one 'TXTB' chunk.
    std::int32_t TransferTextureBlock(K_Stream* stream);
    std::int16_t GetEmbedTextures() const { return embedTextures_; }
    void SetEmbedTextures(std::int16_t flag) { embedTextures_ = flag; }

    static std::int32_t NamesEqual(const TextureRecord* a, const TextureRecord* b);
    static std::int32_t SameSourceFile(const TextureRecord* a, const TextureRecord* b);
    static std::int32_t SameSettings(const TextureRecord* a, const TextureRecord* b);
    static std::int32_t MergeIfSameName(TextureRecord* existing, TextureRecord* other);
    static std::int32_t MergeIfIdentical(TextureRecord* existing, TextureRecord* other);
    // Points `file` at the gallery texture file its reference resolved to; -1 when none is.
    static std::int32_t LocateMissingFile(K_File* file);
    static TextureRecord* FindGalleryTextureByFileName(const K_File* file);

    // ---- shading tables ----
    // The 32 levels of the master and current tables for the main screen's depth.  0, or -3.
    std::int32_t BuildShadingTables();
    void FreeShadingTables();
    const ShadingLevel* ShadingRow(std::int32_t row) const;
    const ShadingLevel* MasterShadingRow(std::int32_t row) const;

private:
    std::int32_t WriteTextureBlock(K_Stream* stream);
    std::int32_t ReadTextureBlock(K_Stream* stream);
    std::int32_t ReadTextureEntry(K_Stream* stream, class TextureBlockReading* block);
    std::int32_t ReadChunksFor(K_Stream* stream);

    K_Array* items_ = nullptr;
    std::int32_t lockDepth_ = 0;
    K_TextureList* list_ = nullptr;
    std::int32_t nextNumber_ = 1;
    std::int16_t embedTextures_ = 0;
    std::int32_t libraryFlag_ = 0;
    // Records numbered in this transfer outside the current list, cleared with the list's.
    K_Array* numbered_ = nullptr;
    struct ShadingStore* shading_ = nullptr;
};

extern TextureManager* gTextureManager;

// Level `row` (clamped to 0..31) of gTextureManager's current shading table, or null while
// there is none.
const ShadingLevel* CurrentShadingRow(std::int32_t row);

// The texture numbering of one clipboard transfer, from construction to destruction: over the
// given list (a document's), or over a list of its own when there is none.  A record that a read
// makes in a list of its own lives only as long as the transfer: its users are given no texture
// before it goes, so that nothing read keeps a freed record.
class TextureTransferScope {
public:
    TextureTransferScope(K_Stream* stream, K_TextureList* list);
    ~TextureTransferScope();
    TextureTransferScope(const TextureTransferScope&) = delete;
    TextureTransferScope& operator=(const TextureTransferScope&) = delete;

private:
    K_Stream* stream_;
    K_TextureList* own_ = nullptr;
    bool begun_ = false;
};

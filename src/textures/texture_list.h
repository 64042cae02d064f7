// K_TextureList: a scene's list of texture records (each scene host keeps its own;
// gTextureList and gGalleryTextureList are the program's).  The list a record was made for
// owns it.  The list files its records by name and by transfer number as they join and leave it
// and as those change, so that a read that looks up each of its entries finds it at once however
// many the list holds.  Portable.
#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/path.h"

class K_Offscreen;
class TextureListIndex;
class TextureRecord;

class K_TextureList : public K_Array {
public:
    K_TextureList();
    ~K_TextureList() override;
    using K_Array::Init;
    // An empty list of record pointers without an owner; 0, or -3 without memory.
    std::int32_t Init();
    // Frees the storage (not the records).
    void Dispose();
    // The array's changes, with the records filed and unfiled as they join and leave.
    std::int32_t Insert(std::int32_t index, const void* element) override;
    std::int32_t Delete(std::int32_t index) override;
    std::int32_t Set(std::int32_t index, const void* element) override;
    // The two records' names compared exactly: negative, 0 or positive.
    std::int32_t Compare(const void* a, const void* b) override;

    // The scene host that owns the list (not owned); null for the program's lists.
    void SetOwner(K_Object* owner) { owner_ = owner; }
    K_Object* Owner() const { return owner_; }

    TextureRecord* RecordAt(std::int32_t index) const {
        return static_cast<TextureRecord*>(PointerAt(index));
    }
    // The first record of that exact name, or null; the second form skips `except`.
    TextureRecord* FindByName(const char* name) const { return FindByNameExcept(name, nullptr); }
    TextureRecord* FindByNameExcept(const char* name, const TextureRecord* except) const;
    TextureRecord* FindByNameAndFile(const char* name, const K_Path& path) const;
    TextureRecord* FindByTransferNumber(std::int32_t number) const;
    TextureRecord* FindBySaveNumber(std::int32_t number) const;
    void ClearTransferNumbers();
    // Takes the record out of the list (searched from the end, where a read's newest records
    // stand); false when the list does not hold it.
    bool Remove(TextureRecord* record);
    // A record of the list is about to change its name or transfer number (Unfile), or has
    // changed it (Refile): it is filed again under its new keys, in its place in the list.
    void Unfile(const TextureRecord* record);
    void Refile(TextureRecord* record);
    // Over a copy of the list: each record's hold count drops by `holders`; records whose count
    // is below 1 are disposed.
    void ReleaseAll(std::int32_t holders);
    void DisposeAll();
    // The image of the first held record whose picture is embedded (kind 0 or 1), or null.
    K_Offscreen* FirstHeldPicture() const;

    // ---- adding textures from files (texture_import.cpp) ----
    // Each path (K_Path elements) in order through AddTextureFile, stopping at the first
    // failure, which alerts "Couldn't load all the textures.  Memory may be low.".  0 or that
    // failure.
    std::int32_t AddTextureFiles(const K_Array& paths);
    // One file by the type of its extension, behind its own progress window with a Stop
    // button: BMP, JPEG and PNG pictures as one texture named by the file's name, WAD2 files
    // through the "Select textures" dialog, the maker's model documents, object libraries and
    // texture libraries through their texture tables; any other type adds nothing (0).  Every
    // name conflict of the file is asked afresh: no "All" answer carries over from another file.
    std::int32_t AddTextureFile(const K_Path& path);
    // The textures the user picks from the WAD2 file at `path` (type 'WAD\0'), each added under
    // its own name.  Cancelling adds nothing and is no failure; a file that cannot be used has
    // alerted and answers -1.  `added` (may be null) receives the last record added.
    std::int32_t AddWadTextures(const char* name, const K_Path& path, std::uint32_t type,
                                TextureRecord** added);
    // A texture of the file under `name`.  When the list has a texture of that name already,
    // the user chooses: use the new file for it, keep the old one, or add the new one under a
    // unique name (with "All" forms while a texture transfer holds multi-file mode).  `added`
    // (may be null) receives the record now standing for the name, null on failure.  0, or the
    // failure of the file (nothing added, the old record untouched).
    std::int32_t AddTexture(const char* name, const K_Path& path, TextureRecord** added);

private:
    // Files every record again in list order (after a change anywhere but the end).
    void RebuildIndex();

    K_Object* owner_ = nullptr;
    std::unique_ptr<TextureListIndex> index_;
};

extern K_TextureList* gTextureList;
// Told of every record of a scene's list when a texture transfer of that scene ends, and of
// every record an import adds to it, with the list's owner (the shell lists a document's textures
// in its Textures bar); null: nobody is.
extern void (*gTextureTransferEndedHook)(K_Object* owner, TextureRecord* record);
// The textures of the galleries; empty until the galleries load theirs.
extern K_TextureList* gGalleryTextureList;

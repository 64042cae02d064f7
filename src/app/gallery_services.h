// What the shell asks of the object galleries: the icon strips, the galleries beside the program
// found at start-up and freed at shutdown, and the three gallery lists (2-D, 3-D and texture
// libraries) with each gallery's library file.  The lists are portable and live here; the
// strips belong to the galleries (src/gallery), which MZW.exe installs at start-up
// (InstallIconStripServices); until then the strip calls only note that they were made.
//
// A gallery list owns one K_File (kind 11) per gallery: the gallery named "ROOMSNHALLS" first,
// the others in name order.  Removing a gallery destroys its file object, never the file.
#pragma once

#include <cstdint>
#include <string>

#include <memory>

class K_Array;
class K_File;
class K_TextureList;

// Makes the icon strips; frees them.
void CreateIconStrips();
void FreeIconStrips();
// Lists the galleries beside the program (no library is read); frees them (the lists are
// emptied).  A second LoadGalleries before FreeGalleries does nothing.
void LoadGalleries();
void FreeGalleries();
// Whether the icon strips exist (between CreateIconStrips and FreeIconStrips).
bool IconStripsMade();
// Around loading a gallery of a kind: its strips cleared and made the current pair; afterwards
// trimmed (a 2-D gallery puts the pair back to none).  Nothing until installed.
void BeginGalleryStrips(bool side3d);
void EndGalleryStrips(bool side3d);
// The galleries' strips: MZW.exe installs them before start-up.
struct IconStripServices {
    void (*create)() = nullptr;
    void (*free)() = nullptr;
    void (*begin)(bool side3d) = nullptr;
    void (*end)(bool side3d) = nullptr;
};
void InstallIconStripServices(const IconStripServices& services);

// A list of files with a name and a current index (the type of a list's clone).
class K_FileList {
public:
    K_FileList() = default;
    explicit K_FileList(const char* titleFormat) : titleFormat_(titleFormat) {}
    K_FileList(const K_FileList&) = delete;
    K_FileList& operator=(const K_FileList&) = delete;
    virtual ~K_FileList();

    // The file array (empty), an empty name, current index -1.  0, or -4 without memory.
    std::int32_t InitFiles();
    // Destroys every file and the array.
    void FreeFiles();
    std::int32_t Count() const;
    // The file at `index`, or null outside the list.
    K_File* FileAt(std::int32_t index) const;
    // Its full path; "" outside the list.
    std::string PathAt(std::int32_t index) const;
    std::int32_t CurrentIndex() const { return currentIndex_; }
    // Returns the previous index.
    std::int32_t SetCurrentIndex(std::int32_t index);
    K_File* CurrentFile() const { return FileAt(currentIndex_); }
    // Copies at most size - 1 characters and a terminator; the count copied.
    std::int32_t GetName(char* buffer, std::int32_t size) const;
    // At most 63 characters; a null text does nothing.  0.
    std::int32_t SetName(const char* text);
    // SetName's copy without the terminator: a shorter text leaves the end of the old name.  0.
    std::int32_t CopyNameRaw(const char* text);
    // A new list of the same name, title format and current index with a kind-11 file of its
    // own for each file's path; null when the files cannot be made.  The caller owns it.
    std::unique_ptr<K_FileList> Clone() const;
    // Inserts in name order (searching from index 0) and returns the new index, negative on
    // failure; a new index at or below the current one moves the current index up by 1.  The
    // list takes the file.
    std::int32_t InsertFile(K_File* file);
    // Takes the file at `index` out of the list and returns it (the caller destroys it); null
    // outside the list.
    K_File* RemoveAt(std::int32_t index);
    // A new kind-11 file for the path, inserted with InsertFile: its index, or -1.
    std::int32_t AddFileByPath(const char* path);
    // Removes and destroys the files at the `count` ascending indices, keeping the current
    // index on its gallery where it stays (clamped to the list).  count, 0 for none, -1 for a
    // negative count or a null array.
    std::int32_t RemoveFiles(std::int32_t count, const std::int32_t* indices);
    // The gallery's title: its file name without extension, the first character as it is and
    // the others in lower case, in the list's title format ("%s 3-D Gallery" or
    // "%s 2-D Gallery"), cut to size - 1 characters.  Its length; 0 outside the list.
    std::int32_t GalleryTitle(std::int32_t index, char* buffer, std::int32_t size) const;

    // ---- the shell's conveniences ----

    // Appends a gallery by its library file's full path, keeping the order given.
    void Add(const char* path);
    // Destroys every file; the current index returns to -1.
    void Clear();
    // The index of the first gallery whose library is `file` (the same full path), or -1.
    std::int32_t FindFile(const K_File& file) const;
    // The file array (kPointerSize elements), made on first use; null when memory is short.
    K_Array* Files();

protected:
    K_Array* files_ = nullptr;
    char name_[64] = {};
    std::int32_t currentIndex_ = -1;
    const char* titleFormat_ = "%s 3-D Gallery";
};

// One gallery list: a file list with saved sub-lists (never filled in this program).
class K_GalleryList : public K_FileList {
public:
    using K_FileList::K_FileList;
    ~K_GalleryList() override;
    // The sub-list's name (as GetName copies it) and its length; 0 outside the sub-lists.
    std::int32_t SubListName(std::int32_t index, char* buffer, std::int32_t size) const;

private:
    K_Array* subLists_ = nullptr;
    std::int32_t currentSubList_ = -1;
};

// Fills `files` with one kind-11 file per library of `type` ('SLB\0') in the folder `folderName`
// beside the program, the one named `defaultName` first.  The array's count, or -1.
std::int32_t ListGalleryFiles(K_Array* files, const char* folderName, const char* defaultName,
                              std::uint32_t type);

// Adds every picture ("*.BMP", "*.DIB", "*.JPG") of the "TEXTURES" folder beside the program
// to `list` as a texture named by its file, each shown with its size in a progress window.
// The number of textures added; 0 for a null list or a missing folder.
std::int32_t LoadTexturesFolder(K_TextureList* list);

K_GalleryList& Gallery2DList();
K_GalleryList& Gallery3DList();
K_GalleryList& TextureLibraryList();
// The Gallery bar's current 2-D and 3-D gallery indices (its gallery pop-up sets them).
extern std::int32_t gGallery2DIndex;
extern std::int32_t gGallery3DIndex;

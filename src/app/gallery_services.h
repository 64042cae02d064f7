// What the shell asks of the object galleries: the icon strips, the galleries beside the program
// found at start-up and freed at shutdown, and the three gallery lists (2-D, 3-D and texture
// libraries) with each gallery's library file.  Until the galleries are built the strips are
// empty and LoadGalleries finds nothing, so the lists stay empty unless a test fills them.
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class K_File;

// Makes the icon strips; frees them.
void CreateIconStrips();
void FreeIconStrips();
// Finds and reads the galleries beside the program; frees them (the lists are emptied).
void LoadGalleries();
void FreeGalleries();
// Whether the icon strips exist (between CreateIconStrips and FreeIconStrips).
bool IconStripsMade();

// One gallery list: the full paths of its galleries' library files, in list order.
class K_GalleryList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(paths_.size()); }
    // The library path of the gallery at `index`, or null outside the list.
    const char* At(std::int32_t index) const;
    // Nothing in this program changes it.
    std::int32_t CurrentIndex() const { return -1; }
    // Appends a gallery by its library file's full path.
    void Add(const char* path) { paths_.emplace_back(path); }
    void Clear() { paths_.clear(); }
    // The index of the first gallery whose library is `file` (the same full path), or -1.
    std::int32_t FindFile(const K_File& file) const;

private:
    std::vector<std::string> paths_;
};

K_GalleryList& Gallery2DList();
K_GalleryList& Gallery3DList();
K_GalleryList& TextureLibraryList();
// The Gallery bar's current 2-D and 3-D gallery indices (its gallery pop-up sets them).
extern std::int32_t gGallery2DIndex;
extern std::int32_t gGallery3DIndex;

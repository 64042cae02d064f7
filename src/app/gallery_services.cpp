#include "app/gallery_services.h"

#include "core/file.h"

namespace {

bool gIconStripsMade = false;

}  // namespace

std::int32_t gGallery2DIndex = 0;
std::int32_t gGallery3DIndex = 0;

void CreateIconStrips() {
    gIconStripsMade = true;
}

void FreeIconStrips() {
    gIconStripsMade = false;
}

void LoadGalleries() {}

void FreeGalleries() {
    Gallery2DList().Clear();
    Gallery3DList().Clear();
    TextureLibraryList().Clear();
}

bool IconStripsMade() {
    return gIconStripsMade;
}

const char* K_GalleryList::At(std::int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return paths_[static_cast<std::size_t>(index)].c_str();
}

std::int32_t K_GalleryList::FindFile(const K_File& file) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (file.HasPath(At(i))) return i;
    return -1;
}

K_GalleryList& Gallery2DList() {
    static K_GalleryList list;
    return list;
}

K_GalleryList& Gallery3DList() {
    static K_GalleryList list;
    return list;
}

K_GalleryList& TextureLibraryList() {
    static K_GalleryList list;
    return list;
}

// read_gallery [--sizes] FILE.SLB: reads an object library as the gallery does and prints
// "KIND N items, M with icons: NAME, NAME, ...".  With --sizes, a line follows for every object
// item, read as the gallery reads it into its preview: "NAME: W x D x H", its extent along x, y
// and z (height) in whole units.  Exit status 0 when it was read whole.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"
#include "core/stream.h"
#include "gallery/gallery_item_preview.h"
#include "gallery/library_file.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "walk/model_holder.h"

namespace {

// The item's objects as the preview reads them, and the box about them; false when the item
// holds no object.
bool ItemExtent(K_LibraryFile* library, K_Stream* file, std::int32_t index, FixedVector3* size) {
    auto* holder = new K_ModelHolder;
    if (holder->Init(nullptr) != 0) {
        holder->Dispose();
        return false;
    }
    ItemPreview preview;
    preview.root = holder->Model();
    file->SetDirection(kStreamReading);
    library->SeekEntry(file, index);
    file->SetDirection(kStreamReading);
    std::uint32_t tag = 0;
    if (file->ReadWriteValue(&tag, kValueBig32) == 0 && (tag == kTagPrism || tag == kTagGroup))
        ReadItemIntoPreview(file, nullptr, &preview);
    library->LeaveEntry(file);
    FixedVector3 low{};
    FixedVector3 high{};
    for (std::int32_t i = 0; i < preview.root->ChildCount(); ++i) {
        FixedVector3 a;
        FixedVector3 b;
        preview.root->ChildAt(i)->GetBounds(&a, &b);
        low = i == 0
                  ? a
                  : FixedVector3{std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z)};
        high = i == 0 ? b
                      : FixedVector3{std::max(high.x, b.x), std::max(high.y, b.y),
                                     std::max(high.z, b.z)};
    }
    const bool any = preview.objects > 0;
    *size = FixedVector3{high.x - low.x, high.y - low.y, high.z - low.z};
    holder->Dispose();
    return any;
}

int Whole(Fixed value) {
    return static_cast<int>((value + 0x8000) >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    const bool sizes = argc == 3 && std::strcmp(argv[1], "--sizes") == 0;
    if (argc != 2 && !sizes) {
        std::fprintf(stderr, "usage: read_gallery [--sizes] FILE.SLB\n");
        return 1;
    }
    ReadFileSystemInfo();  // long file names
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    K_Path path;
    path.SetText(argv[argc - 1]);
    file->SetPath(path);
    file->SetDirection(kStreamReading);
    K_LibraryFile* library = K_LibraryFile::New();
    const std::int32_t opened = file->Open();
    const std::int32_t result = opened == 0 ? library->ReadWrite(file) : opened;
    const bool read = result == 0;
    std::string kinds;
    std::string names;
    std::string extents;
    std::int32_t withIcons = 0;
    for (std::int32_t i = 0; i < library->Count(); ++i) {
        K_LibraryItem* item = library->ItemAt(i);
        char kind[5] = {static_cast<char>(item->Kind() >> 24),
                        static_cast<char>(item->Kind() >> 16), static_cast<char>(item->Kind() >> 8),
                        static_cast<char>(item->Kind()), 0};
        if (kinds.find(kind) == std::string::npos)
            kinds += (kinds.empty() ? "" : "/") + std::string(kind);
        if (item->Icon() && item->Mask()) ++withIcons;
        const std::string name = item->Name() ? item->Name() : "";
        names += (i ? ", " : "") + name;
        FixedVector3 size;
        if (sizes && read && ItemExtent(library, file, i, &size)) {
            char line[256];
            std::snprintf(line, sizeof line, "%s: %d x %d x %d\n", name.c_str(), Whole(size.x),
                          Whole(size.y), Whole(size.z));
            extents += line;
        }
    }
    file->Close();
    std::printf("%s %d items, %d with icons: %s\n%s", kinds.c_str(), library->Count(), withIcons,
                names.c_str(), extents.c_str());
    if (!read) std::fprintf(stderr, "%s: not read (%d)\n", argv[argc - 1], result);
    const bool whole = read && library->IsEditable();
    library->Destroy();
    file->Destroy();
    return whole ? 0 : 2;
}

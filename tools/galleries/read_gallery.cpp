// read_gallery FILE.SLB: reads an object library as the gallery does and prints
// "KIND N items, M with icons: NAME, NAME, ...".  Exit status 0 when it was read whole.
#include <cstdio>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"
#include "gallery/library_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_gallery FILE.SLB\n");
        return 1;
    }
    ReadFileSystemInfo();  // long file names
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    K_Path path;
    path.SetText(argv[1]);
    file->SetPath(path);
    file->SetDirection(kStreamReading);
    K_LibraryFile* library = K_LibraryFile::New();
    const std::int32_t opened = file->Open();
    const std::int32_t result = opened == 0 ? library->ReadWrite(file) : opened;
    const bool read = result == 0;
    file->Close();
    std::string kinds;
    std::string names;
    std::int32_t withIcons = 0;
    for (std::int32_t i = 0; i < library->Count(); ++i) {
        K_LibraryItem* item = library->ItemAt(i);
        char kind[5] = {static_cast<char>(item->Kind() >> 24),
                        static_cast<char>(item->Kind() >> 16), static_cast<char>(item->Kind() >> 8),
                        static_cast<char>(item->Kind()), 0};
        if (kinds.find(kind) == std::string::npos)
            kinds += (kinds.empty() ? "" : "/") + std::string(kind);
        if (item->Icon() && item->Mask()) ++withIcons;
        names += (i ? ", " : "") + std::string(item->Name() ? item->Name() : "");
    }
    std::printf("%s %d items, %d with icons: %s\n", kinds.c_str(), library->Count(), withIcons,
                names.c_str());
    if (!read) std::fprintf(stderr, "%s: not read (%d)\n", argv[1], result);
    const bool whole = read && library->IsEditable();
    library->Destroy();
    file->Destroy();
    return whole ? 0 : 2;
}

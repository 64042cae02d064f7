// The fuzz entry over the WAD2 reader: lists a file's textures and imports each of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream.h"
#include "draw/offscreen.h"
#include "fuzz_input_scope.h"
#include "textures/wad2_texture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The limit of 1 MiB also keeps the size within the 32-bit length that ReadWriteBytes takes.
    if (size > (1u << 20)) return 0;
    FuzzInputScope scope;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (size > 0)
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size));
    stream->SetDirection(kStreamReading);
    K_Wad2NameList* list = nullptr;
    if (ListWad2Textures(stream, &list) == 0) {
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            // A new importer for each texture, so no state of one import reaches the next.
            K_Wad2Importer importer;
            importer.InitForFile(stream);
            // TakeImage is reached only when the name was found and the import succeeded. The
            // image then belongs to this loop, which must dispose of it or the leak detection
            // reports it.
            if (importer.SetTextureName(list->EntryAt(i).name) == 0 && importer.Import(8) == 0)
                importer.TakeImage()->Dispose();
        }
        list->Destroy();
    }
    stream->Destroy();
    return 0;
}

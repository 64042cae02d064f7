// The fuzz entry over the texture table reader: a 'TXTB' chunk (or chunks, or a 'FORM' of
// 'KMDL') read into a texture list, as a document's reader reads it.
#include <cstddef>
#include <cstdint>

#include "core/stream.h"
#include "fuzz_input_scope.h"
#include "fuzz_reading_stream.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzInputScope scope;
    K_Stream* stream = NewReadingStream(data, size);
    K_TextureList list;
    list.Init();
    gTextureManager->BeginDocument(stream, &list);
    // Placeholders for the first numbers, as a world that uses them makes them.
    for (std::int32_t number = 1; number <= 3; ++number)
        gTextureManager->GetTextureByNumber(number);
    gTextureManager->TransferChunk(stream);
    gTextureManager->EndDocument(stream);
    list.DisposeAll();
    stream->Destroy();
    return 0;
}

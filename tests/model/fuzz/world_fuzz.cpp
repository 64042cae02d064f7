// Fuzz entry over reading a world: any bytes are read as the world form of a document's world
// root (the payload of a document's 'ROOT' chunk).  A world that reads is written, the writing
// read back into a second document and written again: nothing read may be lost, so the two
// writings must be the same bytes, and reading what was written must succeed.
//
// The two documents are made at the first input and emptied after each use (making one costs
// more than reading most inputs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../app/fuzz/document_fuzz_support.h"
#include "../../textures/fuzz/fuzz_input_scope.h"
#include "app/document.h"
#include "app/settings.h"
#include "core/stream.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three layers in place of the default one, so that objects of layers 0 to 2 keep theirs.
void GiveLayers(K_Document* document) {
    document->EmptyLayers();
    for (std::int32_t i = 0; i < 3; ++i) {
        auto* layer = new K_Layer;
        layer->Init(nullptr);
        document->AddLayer(layer);
    }
}

struct Hosts {
    Hosts() {
        FuzzInputScope scope;  // makes the texture manager
        settings = NewLoadedSettings();
        for (K_Document*& document : documents) {
            document = NewFuzzDocument();
            GiveLayers(document);
        }
    }

    // Empties the document after a use, its layers as they were.
    void Empty(K_Document* document) const {
        if (document->EmptyScene(settings) != 0) std::abort();
        GiveLayers(document);
    }

    K_Settings* settings = nullptr;
    K_Document* documents[2] = {nullptr, nullptr};
};

// Reads the bytes into the document's world with a texture list of its own; the result.
std::int32_t ReadWorld(K_Document* document, const std::uint8_t* data, std::size_t size,
                       K_TextureList* textures) {
    gTextureManager->BeginDocument(nullptr, textures);
    K_Stream* stream = NewReadingStream(data, size);
    const std::int32_t result = document->World()->ReadWriteWorld(stream);
    stream->Destroy();
    gTextureManager->EndDocument(nullptr);
    return result;
}

Bytes WriteWorld(K_Document* document) {
    gTextureManager->BeginDocument(nullptr, nullptr);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (document->World()->ReadWriteWorld(stream) != 0) std::abort();
    Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    gTextureManager->EndDocument(nullptr);
    return bytes;
}

K_TextureList* NewTextures() {
    auto* textures = new K_TextureList;
    textures->Init();
    return textures;
}

void FreeTextures(K_TextureList* textures) {
    textures->DisposeAll();
    textures->Dispose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static const Hosts hosts;
    FuzzInputScope scope;
    K_Document* document = hosts.documents[0];
    K_TextureList* textures = NewTextures();
    if (ReadWorld(document, data, size, textures) == 0) {
        const Bytes first = WriteWorld(document);
        K_Document* copy = hosts.documents[1];
        K_TextureList* copyTextures = NewTextures();
        if (ReadWorld(copy, first.data(), first.size(), copyTextures) != 0) std::abort();
        if (WriteWorld(copy) != first) std::abort();
        hosts.Empty(copy);
        FreeTextures(copyTextures);
    }
    hosts.Empty(document);
    FreeTextures(textures);
    return 0;
}

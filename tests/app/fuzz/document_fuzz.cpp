// Fuzz entry over reading whole native documents: any bytes are read into a fresh document as a
// document file holds them (compressed or not).  A document that reads is written compressed,
// read back into a fresh document and written again, twice: the second and third writings must
// be the same bytes, and reading a writing must succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/document.h"
#include "core/stream.h"
#include "textures/texture_manager.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kLargestInput = 1u << 18;

K_Document* NewReadDocument() {
    auto* document = new K_Document;
    if (document->Init() != 0) std::abort();
    return document;
}

std::int32_t ReadDocument(K_Document* document, const std::uint8_t* data, std::size_t size) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (size > 0)
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size));
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    const std::int32_t result = document->ReadWrite(stream);
    stream->Destroy();
    return result;
}

Bytes WriteDocument(K_Document* document) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (document->ReadWrite(stream) != 0) std::abort();
    Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

Bytes ReadAndWrite(const Bytes& bytes) {
    K_Document* document = NewReadDocument();
    if (ReadDocument(document, bytes.data(), bytes.size()) != 0) std::abort();
    Bytes written = WriteDocument(document);
    document->Free();
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return 0;
    if (!gTextureManager) {
        gTextureManager = new TextureManager;
        gTextureManager->Init();
    }
    K_Document* document = NewReadDocument();
    if (ReadDocument(document, data, size) == 0) {
        const Bytes first = WriteDocument(document);
        const Bytes second = ReadAndWrite(first);
        const Bytes third = ReadAndWrite(second);
        if (second != third) std::abort();
    }
    document->Free();
    return 0;
}

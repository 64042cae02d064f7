// Fuzz entry over reading whole native documents: any bytes are read into an empty document as a
// document file holds them (compressed or not).  A document that reads is written compressed,
// read back into an empty document and written again, twice: the second and third writings must
// be the same bytes, and reading a writing must succeed.
//
// Two documents are made at the first input and emptied after each use (making one costs more
// than reading most inputs).  An emptied document must write what a new one writes: checked
// after the first use and every eighth one after it (a writing is compressed, which costs more
// than the rest of a short input), so a replay of one input checks it.
//
// Since the documents live from one input to the next, a fault can need several inputs in an
// order.  An input that starts with "SEQ " holds such a sequence, so that it replays as one seed:
// each document as a 32-bit big-endian length and its bytes, run one after the other as inputs
// of their own, with the emptied documents checked after every one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "../../textures/fuzz/fuzz_input_scope.h"
#include "app/document.h"
#include "app/settings.h"
#include "core/stream.h"
#include "document_fuzz_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kLargestInput = 1u << 18;

std::int32_t ReadDocument(K_Document* document, const std::uint8_t* data, std::size_t size) {
    K_Stream* stream = NewReadingStream(data, size);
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

// The documents and what an empty one writes.
struct Hosts {
    Hosts() {
        FuzzInputScope scope;  // makes the texture manager
        settings = NewLoadedSettings();
        for (K_Document*& document : documents)
            document = NewFuzzDocument();
        emptyWriting = WriteDocument(documents[0]);
    }

    // Empties the document after a use; it must then write as a new one.
    void Empty(K_Document* document) {
        if (document->EmptyScene(settings) != 0) std::abort();
        if ((uses++ % 8 == 0 || checkEvery) && WriteDocument(document) != emptyWriting)
            std::abort();
    }

    K_Settings* settings = nullptr;
    K_Document* documents[2] = {nullptr, nullptr};
    Bytes emptyWriting;
    std::uint32_t uses = 0;
    bool checkEvery = false;  // while a sequence runs
};

Bytes ReadAndWrite(Hosts& hosts, const Bytes& bytes) {
    K_Document* document = hosts.documents[1];
    if (ReadDocument(document, bytes.data(), bytes.size()) != 0) std::abort();
    Bytes written = WriteDocument(document);
    hosts.Empty(document);
    return written;
}

void RunDocument(Hosts& hosts, const std::uint8_t* data, std::size_t size) {
    FuzzInputScope scope;
    K_Document* document = hosts.documents[0];
    if (ReadDocument(document, data, size) == 0) {
        const Bytes first = WriteDocument(document);
        const Bytes second = ReadAndWrite(hosts, first);
        const Bytes third = ReadAndWrite(hosts, second);
        if (second != third) std::abort();
    }
    hosts.Empty(document);
}

constexpr std::uint8_t kSequenceTag[4] = {'S', 'E', 'Q', ' '};

// The documents of a sequence input, each within the input; a length past its end takes what is
// left.
std::vector<std::pair<const std::uint8_t*, std::size_t>> SequenceParts(const std::uint8_t* data,
                                                                       std::size_t size) {
    std::vector<std::pair<const std::uint8_t*, std::size_t>> parts;
    std::size_t at = sizeof kSequenceTag;
    while (at + 4 <= size) {
        const std::size_t length = static_cast<std::size_t>(data[at]) << 24 |
                                   static_cast<std::size_t>(data[at + 1]) << 16 |
                                   static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        const std::size_t taken = std::min(length, size - at);
        parts.emplace_back(data + at, taken);
        at += taken;
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return 0;
    static Hosts hosts;
    if (size < sizeof kSequenceTag || std::memcmp(data, kSequenceTag, sizeof kSequenceTag) != 0) {
        RunDocument(hosts, data, size);
        return 0;
    }
    hosts.checkEvery = true;
    for (const auto& [part, length] : SequenceParts(data, size))
        RunDocument(hosts, part, length);
    hosts.checkEvery = false;
    return 0;
}

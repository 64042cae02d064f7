// Fuzz entry over reading settings: any bytes are read as a document reads its settings, a
// settings form ('FORM' of type 'KPRF') followed by a compact 'CPRF' record.  What was read is
// written, read back into fresh settings and written again, twice: the second and third
// writings must be the same bytes (a fresh object keeps its default placements when the
// writing held none), and reading a writing must succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../textures/fuzz/fuzz_reading_stream.h"
#include "app/settings.h"
#include "core/stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kLargestInput = 1u << 16;

std::int32_t ReadSettings(K_Settings* settings, const std::uint8_t* data, std::size_t size) {
    K_Stream* stream = NewReadingStream(data, size);
    std::int32_t result = settings->Transfer(stream);
    if (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == kTagCprf) result = settings->TransferRecord(stream);
        if (tag != 0) stream->EndChunk();
    }
    stream->Destroy();
    return result;
}

Bytes WriteSettings(K_Settings* settings) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (settings->Transfer(stream) != 0) std::abort();
    if (stream->BeginChunk(kTagCprf) != 0 || settings->TransferRecord(stream) != 0) std::abort();
    stream->EndChunk();
    Bytes bytes(stream->Bytes(), stream->Bytes() + stream->Length());
    stream->Destroy();
    return bytes;
}

Bytes ReadAndWrite(const Bytes& bytes) {
    K_Settings* settings = NewSettings();
    if (!settings) std::abort();
    if (ReadSettings(settings, bytes.data(), bytes.size()) != 0) std::abort();
    Bytes written = WriteSettings(settings);
    settings->Free();
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return 0;
    K_Settings* settings = NewSettings();
    if (!settings) std::abort();
    if (ReadSettings(settings, data, size) == 0) {
        const Bytes first = WriteSettings(settings);
        const Bytes second = ReadAndWrite(first);
        if (ReadAndWrite(second) != second) std::abort();
    }
    settings->Free();
    return 0;
}

// Fuzz entry over reading an off-screen image: any bytes are the data of a 'TXPD' chunk (the
// embedded picture of a texture, as documents hold it), read into a memory buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "ui/alert_headless.h"

namespace {

// Larger pictures are refused by the reader: a buffer of their size is only memory the fuzzer
// cannot spend.
constexpr std::int64_t kMaxPixels = 4 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetHeadlessAlertEcho(false);
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    stream->BeginChunk(FourCC("TXPD"));
    std::vector<std::uint8_t> bytes(data, data + size);
    if (!bytes.empty()) stream->ReadWriteBytes(bytes.data(), static_cast<std::int32_t>(size));
    stream->EndChunk();
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    if (stream->ReadChunkTag() == FourCC("TXPD")) {
        K_MemoryOffscreen* buffer = NewMemoryOffscreen();
        buffer->Init(IntRect{0, 0, 1, 1}, 8);
        buffer->TransferStream(stream, nullptr, kImageRawRows, kMaxPixels);
        buffer->Dispose();
        stream->EndChunk();
    }
    stream->Destroy();
    ResetHeadlessAlerts();
    return 0;
}

// Fuzz entry over the BMP reader: any bytes are read as a bitmap file, the decoded rows kept in
// memory in place of a device.
#include <cstddef>
#include <cstdint>

#include "../bmp_capture.h"
#include "../picture_fixtures.h"
#include "ui/alert_headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetHeadlessAlertEcho(false);
    K_Stream* stream = StreamOf(ByteVector(data, data + size));
    auto* reader = new CapturingBmpReader;
    reader->Init(stream);
    reader->Read(8);
    reader->Free();
    stream->Destroy();
    ResetHeadlessAlerts();
    return 0;
}

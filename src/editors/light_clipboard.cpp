/*
 * Puts one light on a stream and takes lights back from it. The writer runs its transfers in a
 * fixed order and stops at the first nonzero result. The reader checks the same header before it
 * touches the list, then handles one chunk at a time. Payload and on flag travel in separate
 * chunks, so the reader remembers the light it added last and gives the flag to that one.
 */
#include "editors/light_clipboard.h"

#include <new>

#include "core/result.h"
#include "core/stream.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/light.h"

std::int32_t WriteLightClipboard(K_Stream* stream, K_Light* light) {
    if (!stream) return -1;
    // Writing answers 0 here, whereas the reader below takes 1 as a match.
    std::int32_t result = ReadWriteCheckValue(stream, kLightClipboardCheck);
    if (result == 0) result = ReadWriteFormatVersion1(stream);
    if (result != 0 || !light) return result;
    result = WriteChunk(stream, kTagLights, [&] { return light->ReadWrite(stream); });
    if (result != 0) return result;
    return WriteChunk(stream, kTagLightStates, [&] { return light->ReadWriteOnFlag(stream); });
}

std::int32_t ReadLightClipboard(K_Stream* stream, K_LightList* list, K_Light** last) {
    if (last) *last = nullptr;
    if (!stream || !list) return -1;
    // Another part's clipboard (objects, features) starts otherwise: take nothing from it.
    if (ReadWriteCheckValue(stream, kLightClipboardCheck) != 1) return -1;
    std::uint32_t version = 0;
    if (stream->ReadWriteValue(&version, kValueBig32) != 0 || version != kFormatVersion1) return -1;
    K_Light* readLast = nullptr;
    const std::int32_t result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        if (tag == kTagLights) {
            auto* light = new (std::nothrow) K_Light;
            if (!light) return kResultNoObject;
            light->Init();
            const std::int32_t read = light->ReadWrite(stream);
            if (read != 0) {
                light->Free();
                // Any failed read ends negative: 2 becomes -1, -4 stays -4.
                return read < 0 ? read : -1;
            }
            // The light is the list's only once Add succeeds; until then it is freed here.
            if (list->Add(light) < 0) {
                light->Free();
                return kResultNoObject;
            }
            readLast = light;
            if (last) *last = light;
        } else if (tag == kTagLightStates && readLast) {
            return readLast->ReadWriteOnFlag(stream) == 0 ? 0 : -1;
        }
        return 0;
    });
    return result;
}

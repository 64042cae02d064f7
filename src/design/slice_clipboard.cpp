/*
 * Carries one slice through a stream as a marker followed by tagged chunks, and adds it to an
 * object on paste. Copying empties the stream, writes the marker and lets WriteSliceChunks append
 * the chunks. Pasting checks the marker, then handles the chunks in stream order, so the units
 * must precede the slice state that is scaled by them, and a plane must precede its state. The
 * growth check at the end decides whether the added slices stay.
 */
#include "design/slice_clipboard.h"

#include <vector>

#include "core/result.h"
#include "core/stream.h"
#include "math/scale_plane.h"
#include "model/chunk_io.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/slice.h"

namespace {

constexpr std::uint32_t kTagVersion = FourCC("VERS");

// The object's effective units; 1.0 when neither it nor an ancestor has any.
void EffectiveUnits(const K_ModelObject* object, K_Scale* out) {
    out->Init();
    if (const K_Scale* units = object ? object->GetUnits() : nullptr) units->CopyTo(out);
}

}  // namespace

// Each chunk is written only if the one before succeeded, so the first failing result is the one
// returned.
std::int32_t WriteSliceChunks(K_Stream* stream, K_Slice* slice, const K_ModelObject* object) {
    if (!slice) return 0;
    K_Scale units;
    EffectiveUnits(object, &units);
    std::int32_t result =
        WriteChunk(stream, kTagVersion, [&] { return ReadWriteFormatVersion1(stream); });
    if (result == 0)
        result = WriteChunk(stream, kTagUnits, [&] { return units.ReadWrite(stream); });
    // The qualified call transfers the plane part alone; the rest of the slice follows in the
    // state chunk.
    if (result == 0)
        result =
            WriteChunk(stream, kTagSlices, [&] { return slice->K_FixedPlane::ReadWrite(stream); });
    if (result == 0)
        result =
            WriteChunk(stream, kTagSliceStates, [&] { return slice->TransferEditState(stream); });
    return result;
}

std::int32_t CopySliceToClipboard(K_Stream* stream, K_Slice* slice, const K_ModelObject* object) {
    if (!stream) return -1;
    stream->SetDirection(kStreamWriting);
    stream->SetLength(0);
    stream->SetPosition(0);
    stream->ClearFailure();
    std::uint32_t marker = kSliceClipboardMarker;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    if (result == 0) result = WriteSliceChunks(stream, slice, object);
    // Also catches a failure the stream recorded without a transfer returning it.
    if (result == 0) result = stream->Failure();
    // A failed copy leaves no half clipboard behind.
    if (result != 0) stream->SetLength(0);
    return result;
}

// Peeks at the marker and then puts position and direction back, so it can be asked at any time
// between transfers; a failure recorded earlier on the stream is cleared, however.
std::int32_t ClipboardHoldsSlice(K_Stream* stream) {
    if (!stream || stream->Length() < 4) return 0;
    const std::int32_t position = stream->Position();
    const std::int32_t direction = stream->IsWriting();
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    std::uint32_t marker = 0;
    const std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    stream->ClearFailure();
    stream->SetPosition(position);
    stream->SetDirection(direction);
    return result == 0 && marker == kSliceClipboardMarker ? 1 : 0;
}

std::int32_t PasteSliceFromClipboard(K_Stream* stream, K_ModelObject* object, K_Slice** lastRead) {
    *lastRead = nullptr;
    if (!stream || !object) return -1;
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    stream->ClearFailure();
    std::uint32_t marker = 0;
    if (stream->ReadWriteValue(&marker, kValueBig32) != 0 || marker != kSliceClipboardMarker)
        return -1;
    K_Scale objectUnits;
    EffectiveUnits(object, &objectUnits);
    // The clipboard's lengths in the object's units (1.0 until a units chunk says otherwise).
    Fixed ratio = kFixedOne;
    K_Slice* last = nullptr;
    // The slices pasted are held to the bound as one change of the object.
    const GrowthCheck growth(object);
    std::vector<K_Slice*> added;
    const std::int32_t result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        if (tag == kTagVersion) return ReadWriteFormatVersion1(stream);
        if (tag == kTagUnits) {
            K_Scale read;
            // Starts from the object's own units, then overwrites them with what the chunk holds.
            objectUnits.CopyTo(&read);
            const std::int32_t r = read.ReadWrite(stream);
            if (r != 0) return r;
            // Units without a 16.16 ratio to the object's (a damaged clipboard's) paste nothing.
            return objectUnits.FixedRatioFrom(read, &ratio);
        }
        if (tag == kTagSlices) {
            K_Slice* slice = NewSlice();
            if (!slice) return kResultNoObject;
            slice->Init(0, 0, 0, 0);
            if (const std::int32_t r = slice->K_FixedPlane::ReadWrite(stream); r != 0) {
                // The slice has not been added to the object yet, so it must be freed here.
                slice->Free();
                return r;
            }
            object->AddSlice(slice);
            added.push_back(slice);
            last = slice;
            return 0;
        }
        // A state chunk applies to the latest plane read; one that comes before any plane is
        // passed over.
        if (tag == kTagSliceStates && last) {
            const std::int32_t r = last->TransferEditState(stream);
            if (r != 0) return r;
            // Scaling waits until the state is in, so that plane and state are scaled together.
            // With clipboard units 2.0 and object units 1.0 the ratio is 2.0 and lengths double.
            last->Scale(ratio);
            object->Rebuild();
        }
        return 0;
    });
    if (!growth.Holds()) {
        // Undoes the whole paste. Each slice leaves the object first, then listeners are told
        // while its address is still valid, and only then is it freed. *lastRead stays null.
        for (K_Slice* slice : added) {
            object->RemoveSlice(slice);
            TellFreeingPartOf(object, slice);
            slice->Free();
        }
        object->Rebuild();
        return RefusePastReadBound();
    }
    *lastRead = last;
    // Every failure becomes -1. Slices added before a damaged chunk stay in the object, and
    // *lastRead still names the last of them.
    return result == 0 ? 0 : -1;
}

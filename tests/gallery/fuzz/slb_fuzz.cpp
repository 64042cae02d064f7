// Fuzz entry over the object-library file: any bytes are read as a library (pictures into the
// icon strips, and into pictures of their own), then, where the library may be edited, an item
// is renamed, written, given icons and deleted.  After each change the kept index (names and
// icon centres) must equal a fresh read and the container must be as long as the file; where it
// may not be edited every change must be refused with the bytes untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/stream.h"
#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "gallery/library_file.h"
#include "ui/alert_headless.h"

namespace {

// Turns each input into a memory stream, reads it as a library and lets IsEditable choose between
// Edit and CheckRefused. The first input byte steers the edits and the last one says where the
// icon pictures go. A broken rule ends the process through Check, which is how the fuzzer learns
// of it. The icon strips, the alerts and the static Pictures outlive a run, so the entry function
// clears the strips before reading and resets the alerts at the end. Inputs above this bound are
// skipped, which also keeps the casts of sizes to 32 bits in range.
constexpr std::size_t kLargestInput = 1u << 18;

// Leaves the stream in the reading direction, whatever it was before.
std::vector<std::uint8_t> ContentsOf(K_Stream* stream) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->Length()));
    stream->SetDirection(kStreamReading);
    if (!bytes.empty())
        stream->ReadWriteBytesAt(bytes.data(), static_cast<std::int32_t>(bytes.size()), 0);
    return bytes;
}

// Calls abort rather than assert, so the checks also hold in builds with NDEBUG.
void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInStep(K_LibraryFile* kept, K_Stream* stream) {
    const std::vector<std::uint8_t> bytes = ContentsOf(stream);
    Check(bytes.size() >= 12);
    // The length is stored with its high byte first and leaves out the first 8 bytes of the file:
    // a file of 12 bytes must say 4.
    const std::uint32_t container = static_cast<std::uint32_t>(bytes[4]) << 24 |
                                    static_cast<std::uint32_t>(bytes[5]) << 16 |
                                    static_cast<std::uint32_t>(bytes[6]) << 8 | bytes[7];
    Check(container == bytes.size() - 8);
    K_LibraryFile* fresh = K_LibraryFile::New();
    stream->SetDirection(kStreamReading);
    Check(fresh->ReadWrite(stream) == 0);
    Check(fresh->Count() == kept->Count());
    for (std::int32_t i = 0; i < kept->Count(); ++i) {
        const K_LibraryEntry* a = kept->EntryAt(i);
        const K_LibraryEntry* b = fresh->EntryAt(i);
        Check(a->Offset() == b->Offset() && a->ChunkSize() == b->ChunkSize());
        Check(a->Kind() == b->Kind());
        Check((a->Name() == nullptr) == (b->Name() == nullptr));
        // The line before has made sure that both names are null or neither is, so testing one is
        // enough for strcmp.
        Check(!a->Name() || std::strcmp(a->Name(), b->Name()) == 0);
        Check(kept->ItemAt(i)->Centre() == fresh->ItemAt(i)->Centre());
        // The item's span starts 12 bytes before Offset and is rounded up to an even length. With
        // Offset 24 and ChunkSize 5 it starts at 12 and takes (5 + 13) & ~1 = 18 bytes, so the
        // file must have at least 30.
        Check(a->Offset() - 12 + ((a->ChunkSize() + 13) & ~1) <=
              static_cast<std::int32_t>(bytes.size()));
    }
    fresh->Destroy();
}

// The bitmaps are made before the body runs, and `icons` only points to them, so they must live as
// long as it is used.
struct Pictures {
    Pictures()
        : icon(MakeIconBitmap(IntRect{0, 0, kIconSize, kIconSize}, kIconDepth)),
          mask(MakeIconBitmap(IntRect{0, 0, kIconSize, kIconSize}, kMaskDepth)) {
        icons.icon = icon;
        icons.mask = mask;
        icons.iconRect = icons.maskRect = IntRect{0, 0, kIconSize, kIconSize};
        icons.centre = IconRecord{1, 2, 3};
    }
    K_Offscreen* icon;
    K_Offscreen* mask;
    LibraryIcons icons;
};

// Every change refused, nothing written.
void CheckRefused(K_LibraryFile* library, K_Stream* stream, K_Stream* payload,
                  const Pictures& pictures) {
    const std::vector<std::uint8_t> before = ContentsOf(stream);
    Check(library->RenameEntry(stream, 0, "Fuzz") == -1);
    Check(library->WriteEntry(stream, 0, payload) == -1);
    Check(library->DeleteEntry(stream, library->Count() - 1) == -1);
    // An empty library has no item 0 to give icons to; the calls above must be refused even then,
    // with index -1 for the deletion.
    if (library->Count() > 0) Check(library->WriteItemIcons(stream, 0, pictures.icons) == -1);
    Check(ContentsOf(stream) == before);
}

// The bits of `choice` pick the path. For 5, the item is written at -1 (5 % 3 is 2), item 0 is
// renamed "Vaulted hall" and given icons, and item 0 is deleted.
void Edit(K_LibraryFile* library, K_Stream* stream, K_Stream* payload, const Pictures& pictures,
          std::uint8_t choice) {
    Check(library->WriteEntry(stream, choice % 3 == 0 ? 0 : -1, payload) == 0);
    CheckInStep(library, stream);
    // Taken after the write, so there is an item to work on even if the library came in empty.
    const std::int32_t last = library->Count() - 1;
    const std::int32_t target = choice & 1 ? 0 : last;
    Check(library->RenameEntry(stream, target, choice & 2 ? "A" : "Vaulted hall") == 0);
    CheckInStep(library, stream);
    Check(library->WriteItemIcons(stream, target, pictures.icons) == 0);
    CheckInStep(library, stream);
    Check(library->DeleteEntry(stream, choice & 4 ? 0 : last) == 0);
    CheckInStep(library, stream);
    // Count() is one past the last index and must be refused.
    Check(library->DeleteEntry(stream, library->Count()) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) return 0;
    SetHeadlessAlertEcho(false);
    static const Pictures pictures;
    MakeGalleryIconStrips();
    const bool intoStrips = size > 0 && (data[size - 1] & 1);
    gCurrentIconStrip = intoStrips ? gIconStrip3D : nullptr;
    gCurrentMaskStrip = intoStrips ? gMaskStrip3D : nullptr;
    // Cleared even when this input does not draw into them, so that no pictures stay from an
    // earlier one.
    gIconStrip3D->Clear();
    gMaskStrip3D->Clear();

    K_Stream* stream = NewMemoryStream(kStreamWriting);
    // The cast is needed because the call serves both directions; as the stream is writing, the
    // fuzzer's bytes are only read.
    if (size > 0)
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size));
    stream->SetDirection(kStreamReading);
    K_Stream* payload = NewMemoryStream(kStreamWriting);
    const std::uint8_t body[] = {'P', 'R', 'S', 'M', 'V', 'E', 'R', 'S', 0, 0, 0, 4, 1, 0, 0, 0};
    payload->ReadWriteBytes(const_cast<std::uint8_t*>(body), sizeof body);

    K_LibraryFile* library = K_LibraryFile::New();
    const std::int32_t result = library->ReadWrite(stream);
    if (library->IsEditable()) {
        // A library whose read failed must not be editable. The reverse is not asked: a read may
        // succeed and still give a library that refuses edits.
        Check(result == 0);
        CheckInStep(library, stream);
        Edit(library, stream, payload, pictures, size > 0 ? data[0] : 0);
    } else {
        CheckRefused(library, stream, payload, pictures);
    }
    library->Destroy();
    payload->Destroy();
    stream->Destroy();
    ResetHeadlessAlerts();
    return 0;
}

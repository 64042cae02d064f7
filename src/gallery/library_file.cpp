/*
 * Reads a 'CAT ' container of 'KCLP' items into an index of entries, and changes single items in
 * place in the stream. ReadWrite walks the container and makes an entry for each such item with
 * its offset and size; ReadSubChunk then fills in what the sub-chunks hold. An in-place change
 * needs the editable_ flag that ReadWrite sets. It moves the bytes, corrects the lengths enclosing
 * the change and shifts the offsets of later entries. When it breaks off midway, Failed reads the
 * index again, so entry pointers held from before are no longer valid.
 */
#include "gallery/library_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/alert.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "core/memory.h"
#include "core/progress.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"

namespace {

constexpr std::uint32_t kContainerTag = FourCC("CAT ");
constexpr std::uint32_t kFormTag = FourCC("FORM");
constexpr std::uint32_t kLibraryForm = FourCC("KCLP");
constexpr std::uint32_t kNameTag = FourCC("NAME");
constexpr std::uint32_t kVersionTag = FourCC("VERS");
constexpr std::uint32_t kIconRecordTag = FourCC("KRIF");
constexpr std::uint32_t kColourGroupTag = FourCC("CGRP");
constexpr std::uint32_t kImageTag = FourCC("BMAP");
constexpr std::uint32_t kColourMapTag = FourCC("CMAP");
constexpr std::int32_t kColourGroupVersion = 2;
constexpr std::int32_t kMaxNameLength = 255;
constexpr std::int32_t kMaxLegacyColours = 256;
constexpr std::int32_t kProgressTextLimit = 32;
constexpr IntRect kIconBounds{0, 0, kIconSize, kIconSize};

std::int32_t PaddedSize(std::int32_t length) {
    // Chunk data is padded to an even length: 5 becomes 6, while 6 stays 6.
    return (length + 1) & ~1;
}

// The item's whole size on disk from its chunk size (the bytes after the form type).
std::int32_t ItemSize(std::int32_t chunkSize) {
    // 12 bytes of tag, length and form type, plus 1 for rounding up to even: a chunk size of 31
    // gives 44, one of 30 gives 42.
    return (chunkSize + 13) & ~1;
}

// Leaves every chunk a previous transfer may have left open and forgets its failure, so that an
// operation starts from the stream's top level.
void ResetChunks(K_Stream* stream) {
    // A chunk length of -1 means that no chunk is open; TransferItems relies on the same answer.
    while (stream->ChunkLength() != -1)
        stream->PopChunk();
    stream->ClearFailure();
}

K_File* AsFile(K_Stream* stream) {
    // Null for a stream that is no file, on which callers skip the name, the read-only test and
    // the alert.
    return stream->StreamKind() == 2 ? static_cast<K_File*>(stream) : nullptr;
}

std::int32_t ReadValue(K_Stream* stream, std::uint32_t* value) {
    return stream->ReadWriteValue(value, kValueBig32);
}

std::int32_t WriteValue(K_Stream* stream, std::uint32_t value) {
    return stream->ReadWriteValue(&value, kValueBig32);
}

// The stream's direction decides between reading and writing, so ReadIconRecord and
// BuildIconRecord share one field order. A record takes three 16-bit values, 6 bytes.
std::int32_t TransferRecord(K_Stream* stream, IconRecord* record) {
    std::int32_t result = stream->ReadWriteValue(&record->x, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&record->y, kValueBig16);
    if (result == 0) result = stream->ReadWriteValue(&record->z, kValueBig16);
    return result;
}

// "Reading %s" with the file's name, a name too long for the line cut to 29 characters and
// "...".
void ShowReadingProgress(K_Stream* stream) {
    char name[kFileNameLength] = {};
    if (K_File* file = AsFile(stream)) file->NameWithExtension(name);
    if (static_cast<std::int32_t>(std::strlen("Reading %s") + std::strlen(name)) >
        kProgressTextLimit) {
        name[29] = name[30] = name[31] = '.';
        name[32] = '\0';
    }
    char text[kFileNameLength + 16];
    std::snprintf(text, sizeof text, "Reading %s", name);
    SetProgressTitle("Torvex Mazewright");
    SetProgressText1(text);
    // Progress is counted in bytes of the stream, which lets ReadItems pass its position as the
    // value.
    SetProgressMaximum(stream->Length());
    SetProgressValue(0);
    PumpProgress();
}

// Bytes too few for a chunk header at an item's end are left alone, as the item's payload.
bool HasSubChunk(K_Stream* stream) {
    return stream->ChunkBytesLeft() >= 8;
}

// The item's pictures are of its own when they are no strip cells.
bool OwnsPicture(K_Offscreen* picture, K_IconStrip* strip) {
    return picture && !strip;
}

}  // namespace

LibraryIcons CurrentPictures(const LibraryIcons& icons) {
    LibraryIcons current = icons;
    // A strip that has grown since the item was read has another bitmap, so the stored pointer may
    // be stale. The rectangle still fits, because growth copies the cells to the same place.
    if (icons.icon && icons.iconStrip) current.icon = icons.iconStrip->Bitmap();
    if (icons.mask && icons.maskStrip) current.mask = icons.maskStrip->Bitmap();
    return current;
}

// ---- entries ---------------------------------------------------------------------------------

void K_LibraryEntry::Init() {
    SetName(nullptr);
    kind_ = 0;
    offset_ = 0;
    chunkSize_ = 0;
}

void K_LibraryEntry::Free() {
    SetName(nullptr);
    delete this;
}

void K_LibraryEntry::SetName(const char* name) {
    // The old text is freed before the new one is copied, so `name` must not point into the
    // entry's own name. Null just clears it.
    if (name_) FreeBlock(name_);
    name_ = nullptr;
    if (!name) return;
    const std::size_t length = std::strlen(name);
    // The zeroed block already holds the terminator, so only the characters are copied. Without
    // memory the entry is left with no name.
    name_ = static_cast<char*>(AllocateZeroed(static_cast<std::int32_t>(length + 1)));
    if (name_) std::memcpy(name_, name, length);
}

void K_LibraryItem::Init() {
    K_LibraryEntry::Init();
    // Must come before icons_ is overwritten, or the item's own off-screens would be lost without
    // being disposed.
    DisposeOwnImages();
    icons_ = LibraryIcons{};
    ownsImages_ = false;
}

void K_LibraryItem::Free() {
    DisposeOwnImages();
    K_LibraryEntry::Free();
}

void K_LibraryItem::SetSpareRecords(IconRecord first, IconRecord second) {
    icons_.spare1 = first;
    icons_.spare2 = second;
}

void K_LibraryItem::SetIcons(const LibraryIcons& icons) {
    // Pictures the item owns are disposed unless the new set holds the same off-screen. Afterwards
    // the item owns none: whoever passed `icons` remains responsible for them.
    if (ownsImages_) {
        if (icons_.icon != icons.icon && OwnsPicture(icons_.icon, icons_.iconStrip))
            icons_.icon->Dispose();
        if (icons_.mask != icons.mask && OwnsPicture(icons_.mask, icons_.maskStrip))
            icons_.mask->Dispose();
    }
    icons_ = icons;
    ownsImages_ = false;
}

LibraryIcons K_LibraryItem::TakeImages() {
    // Hands the off-screens over to the caller: the item still points to them but will no longer
    // dispose them.
    ownsImages_ = false;
    return icons_;
}

void K_LibraryItem::AdoptIcon(K_Offscreen* icon, const IntRect& rect, K_IconStrip* strip) {
    if (ownsImages_ && OwnsPicture(icons_.icon, icons_.iconStrip)) icons_.icon->Dispose();
    icons_.icon = icon;
    icons_.iconRect = rect;
    icons_.iconStrip = strip;
    // One flag covers icon and mask. A strip picture leaves it as it is, and OwnsPicture spares
    // the strip's bitmap when the other picture is the item's own.
    if (!strip) ownsImages_ = true;
}

void K_LibraryItem::AdoptMask(K_Offscreen* mask, const IntRect& rect, K_IconStrip* strip) {
    if (ownsImages_ && OwnsPicture(icons_.mask, icons_.maskStrip)) icons_.mask->Dispose();
    icons_.mask = mask;
    icons_.maskRect = rect;
    icons_.maskStrip = strip;
    if (!strip) ownsImages_ = true;
}

void K_LibraryItem::DisposeOwnImages() {
    // Without ownership the pointers are left alone too, since the off-screens belong to a strip
    // or to the caller.
    if (!ownsImages_) return;
    if (OwnsPicture(icons_.icon, icons_.iconStrip)) icons_.icon->Dispose();
    if (OwnsPicture(icons_.mask, icons_.maskStrip)) icons_.mask->Dispose();
    icons_.icon = icons_.mask = nullptr;
    ownsImages_ = false;
}

// ---- the index -------------------------------------------------------------------------------

std::int32_t K_LibraryIndex::Init() {
    // The array holds pointers only. The entries are separate heap objects, so FreeEntries has to
    // run before the array is destroyed.
    return K_Array::Init(0, kPointerSize, 4);
}

void K_LibraryIndex::FreeEntries() {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (K_LibraryEntry* entry = EntryAt(i)) entry->Free();
    SetCount(0);
}

void K_LibraryIndex::Destroy() {
    FreeEntries();
    K_Array::Destroy();
}

K_LibraryEntry* K_LibraryIndex::EntryAt(std::int32_t index) const {
    // An index out of range gives null, which SeekEntry and WriteItemIcons use as their test for a
    // missing entry.
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<K_LibraryEntry*>(PointerAt(index));
}

K_LibraryEntry* K_LibraryIndex::NewEntry() {
    auto* entry = new (std::nothrow) K_LibraryEntry();
    if (entry) entry->Init();
    return entry;
}

std::int32_t K_LibraryIndex::ReadWrite(K_Stream* stream) {
    ResetChunks(stream);
    if (stream->IsWriting()) {
        // Writing starts an empty library: the entries are dropped, and only the container header
        // with its form type goes out. Items are added afterwards with WriteEntry.
        FreeEntries();
        std::int32_t result = stream->BeginChunk(kContainerTag);
        if (result == 0) result = WriteValue(stream, kLibraryForm);
        if (result == 0) stream->EndChunk();
        editable_ = result == 0;
        return result != 0 ? result : stream->Failure();
    }
    FreeEntries();
    editable_ = false;
    const std::int32_t length = stream->Length();
    stream->SetPosition(0);
    std::uint32_t tag = 0;
    std::uint32_t containerLength = 0;
    std::uint32_t form = 0;
    // Anything but a 'CAT ' 'KCLP' container is an empty library.
    if (ReadValue(stream, &tag) != 0 || tag != kContainerTag) return 0;
    if (ReadValue(stream, &containerLength) != 0) return 0;
    if (ReadValue(stream, &form) != 0 || form != kLibraryForm) return 0;
    // A container cut short is read as far as the stream goes.
    const std::int64_t declaredEnd = 8 + static_cast<std::int64_t>(containerLength);
    // The sum above is 64-bit so that a declared length near 4 GB cannot wrap; the stream's length
    // then bounds the end, and it fits 32 bits again.
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(declaredEnd, length));
    const std::int32_t result = ReadItems(stream, end);
    bool writable = true;
    if (K_File* file = AsFile(stream)) writable = file->IsReadOnly() == 0;
    // In-place changes add to the length field at byte 4 and append at the end of the stream. Both
    // agree only when the container ends exactly where the stream does, so one that is cut short
    // or followed by other bytes is read but not edited.
    editable_ = result == 0 && writable && declaredEnd == length;
    return result;
}

std::int32_t K_LibraryIndex::ReadItems(K_Stream* stream, std::int32_t containerEnd) {
    std::int32_t result = 0;
    while (result == 0 && stream->Position() < containerEnd) {
        std::uint32_t tag = 0;
        // The answer is false at the end and on damage alike; the test after the loop tells them
        // apart.
        if (!EnterChunk(stream, &tag)) break;
        if (stream->ChunkDataStart() + PaddedSize(stream->ChunkLength()) > containerEnd) {
            result = kStreamFailed;  // an item running past its container
        } else if (tag == kFormTag) {
            // Inserting at Count() keeps the entries in file order, which ShiftOffsets needs: it
            // takes the entries after an index to be those further on in the file.
            result = ReadItem(stream, Count());
            SetProgressValue(stream->Position());
            StepProgress(0);
        }
        stream->EndChunk();
    }
    if (result == 0 && stream->IsDamaged()) result = kStreamFailed;
    return result;
}

std::int32_t K_LibraryIndex::ReadItem(K_Stream* stream, std::int32_t index) {
    std::uint32_t form = 0;
    std::int32_t result = ReadValue(stream, &form);
    // A form of another type is passed over with result 0 and no entry. WriteEntry compares the
    // counts to notice this.
    if (result != 0 || form != kLibraryForm) return result;
    K_LibraryEntry* entry = NewEntry();
    if (!entry) return kArrayNoMemory;
    // The offset points behind the form type, 12 bytes after the 'FORM' tag: the first item of a
    // library starts at byte 12 and has offset 24. Hence the `Offset() - 12` wherever the item's
    // start is needed.
    entry->SetOffset(stream->Position());
    entry->SetChunkSize(stream->ChunkBytesLeft());
    // Version and old colour maps count for a single item, so neither may carry over from the one
    // before.
    stream->SetVersion(0);
    ResetItemState();
    std::uint32_t kind = 0;
    result = ReadValue(stream, &kind);
    entry->SetKind(kind);
    bool stop = false;
    while (result == 0 && !stop && HasSubChunk(stream)) {
        std::uint32_t tag = 0;
        if (!EnterChunk(stream, &tag)) break;
        result = ReadSubChunk(stream, tag, entry, &stop);
        stream->EndChunk();
    }
    if (result == 0 && stream->IsDamaged()) result = kStreamFailed;
    // From here the index holds the entry. After a failure before or in the insertion it belongs
    // to nobody and is freed below.
    if (result == 0) result = Insert(std::clamp(index, 0, Count()), &entry);
    if (result != 0) entry->Free();
    return result;
}

namespace {

std::int32_t ReadName(K_Stream* stream, K_LibraryEntry* entry) {
    std::uint8_t length = 0;
    std::int32_t result = stream->ReadWriteBytes(&length, 1);
    // The length byte allows at most 255 characters, and the zeroed buffer of 256 always leaves a
    // terminator.
    char text[kMaxNameLength + 1] = {};
    if (result == 0) result = stream->ReadWriteBytes(text, length);
    if (result == 0) entry->SetName(text);
    return result;
}

std::int32_t ReadVersion(K_Stream* stream) {
    std::uint32_t version = 0;
    const std::int32_t result = ReadValue(stream, &version);
    if (result == 0) stream->SetVersion(version);
    return result;
}

}  // namespace

std::int32_t K_LibraryIndex::ReadSubChunk(K_Stream* stream, std::uint32_t tag,
                                          K_LibraryEntry* entry, bool* stop) {
    if (tag == kVersionTag) return ReadVersion(stream);
    // The plain index needs no more than the name, so reading stops at it; sub-chunks behind the
    // name are not looked at.
    if (tag != kNameTag) return 0;
    *stop = true;
    return ReadName(stream, entry);
}

// ---- the library file ------------------------------------------------------------------------

K_LibraryFile* K_LibraryFile::New() {
    auto* file = new (std::nothrow) K_LibraryFile();
    if (file && file->Init() != 0) {
        file->Destroy();
        return nullptr;
    }
    return file;
}

K_LibraryItem* K_LibraryFile::ItemAt(std::int32_t index) const {
    // The cast holds because NewEntry of this class makes K_LibraryItem objects.
    return static_cast<K_LibraryItem*>(EntryAt(index));
}

K_LibraryEntry* K_LibraryFile::NewEntry() {
    auto* item = new (std::nothrow) K_LibraryItem();
    if (item) item->Init();
    return item;
}

void K_LibraryFile::Destroy() {
    DestroyLegacyColourMaps();
    K_LibraryIndex::Destroy();
}

std::int32_t K_LibraryFile::ReadWrite(K_Stream* stream) {
    // Only a progress display opened here is closed here; one that was already showing stays for
    // its owner.
    const bool opened = OpenProgressNoButton() == 0;
    ShowReadingProgress(stream);
    const std::int32_t result = K_LibraryIndex::ReadWrite(stream);
    // The maps of the last item read would otherwise remain, since ResetItemState clears them only
    // when a next item begins.
    DestroyLegacyColourMaps();
    if (opened) CloseProgress();
    return result;
}

std::int32_t K_LibraryFile::TransferItems(K_Stream* stream) {
    // Writing sends just the form type. Reading adds to the entries already present and, unlike
    // ReadWrite, starts at the current position instead of byte 0.
    if (stream->IsWriting()) return WriteValue(stream, kLibraryForm);
    std::uint32_t form = 0;
    if (ReadValue(stream, &form) != 0 || form != kLibraryForm) return 0;
    // Inside a chunk the items end with that chunk; at the top level they end with the stream.
    return ReadItems(stream, stream->ChunkLength() == -1
                                 ? stream->Length()
                                 : stream->ChunkDataStart() + stream->ChunkLength());
}

void K_LibraryFile::ResetItemState() {
    DestroyLegacyColourMaps();
}

void K_LibraryFile::DestroyLegacyColourMaps() {
    if (legacyIconColours_) legacyIconColours_->Destroy();
    if (legacyMaskColours_) legacyMaskColours_->Destroy();
    legacyIconColours_ = legacyMaskColours_ = nullptr;
}

std::int32_t K_LibraryFile::ReadSubChunk(K_Stream* stream, std::uint32_t tag, K_LibraryEntry* entry,
                                         bool*) {
    // `stop` is never set, in contrast to the plain index: the icon record may follow the name, so
    // the item is read to its end.
    if (tag == kNameTag) return ReadName(stream, entry);
    if (tag == kVersionTag) return ReadVersion(stream);
    if (tag == kIconRecordTag) return ReadIconRecord(stream, static_cast<K_LibraryItem*>(entry));
    if (tag == kColourGroupTag) return ReadLegacyColourMaps(stream);
    return 0;
}

std::int32_t K_LibraryFile::ReadLegacyColourMaps(K_Stream* stream) {
    std::uint32_t version = 0;
    std::int32_t result = ReadValue(stream, &version);
    // Another version is skipped here without an error, whereas ReadIconRecord treats it as a
    // failure.
    if (result != 0 || version != kColourGroupVersion) return result;
    DestroyLegacyColourMaps();
    legacyIconColours_ = NewArray(0, sizeof(RgbColor), 16);
    legacyMaskColours_ = NewArray(0, sizeof(RgbColor), 2);
    // If only one of the two arrays was made, the next DestroyLegacyColourMaps frees it.
    if (!legacyIconColours_ || !legacyMaskColours_) return kArrayNoMemory;
    // The order is fixed: the first map belongs to the icon, the second to the mask, and both must
    // be there.
    for (K_Array* map : {legacyIconColours_, legacyMaskColours_}) {
        std::uint32_t tag = 0;
        const bool entered = EnterChunk(stream, &tag);
        if (!entered || tag != kColourMapTag) {
            // Ends the chunk only if one was entered; otherwise the enclosing group would be ended
            // in its place.
            if (entered) stream->EndChunk();
            return kStreamFailed;
        }
        const std::int32_t entries = std::min(stream->ChunkBytesLeft() / 4, kMaxLegacyColours);
        for (std::int32_t i = 0; result == 0 && i < entries; ++i) {
            std::uint32_t v = 0;
            result = ReadValue(stream, &v);
            // Each byte moves to the high half and the low half stays zero: 0x00FF8040 gives red
            // 0xFF00, green 0x8000 and blue 0x4000.
            const RgbColor colour{static_cast<std::uint16_t>(v >> 8 & 0xFF00),
                                  static_cast<std::uint16_t>(v & 0xFF00),
                                  static_cast<std::uint16_t>(v << 8 & 0xFF00)};
            if (result == 0 && map->Append(&colour) < 0) result = kArrayNoMemory;
        }
        stream->EndChunk();
        if (result != 0) return result;
    }
    return 0;
}

namespace {

// One picture of the icon record: into the current strip's next cell, or into an off-screen of
// its own.  A refused record leaves the item without that picture.
std::int32_t ReadPicture(K_Stream* stream, K_IconStrip* strip, std::int32_t depth,
                         const K_Array* colours, K_Offscreen** picture, IntRect* rect,
                         K_IconStrip** usedStrip) {
    *picture = nullptr;
    *usedStrip = nullptr;
    if (strip) {
        IntRect cell;
        const std::int32_t result = strip->TransferCell(stream, &cell, colours, kImageRawRows);
        // The strip's bitmap is asked for only after the transfer, which may have replaced it by a
        // larger one.
        if (result == 0) {
            *picture = strip->Bitmap();
            *rect = cell;
            *usedStrip = strip;
        }
        // A refusal counts as success with `*picture` still null, so the caller goes on and adopts
        // nothing.
        return result == kIconImageRefused ? 0 : result;
    }
    K_Offscreen* own = MakeIconBitmap(kIconBounds, depth);
    if (!own) return kArrayNoMemory;
    const std::int32_t result = ReadIconImage(stream, own, kIconBounds, depth, colours);
    // The off-screen was made before the record was known to be good, so it is given back on a
    // refusal as well as on a failure.
    if (result != 0) {
        own->Dispose();
        return result == kIconImageRefused ? 0 : result;
    }
    *picture = own;
    *rect = kIconBounds;
    return 0;
}

}  // namespace

std::int32_t K_LibraryFile::ReadIconRecord(K_Stream* stream, K_LibraryItem* item) {
    // Centre, camera position, camera angles and two spare records, 5 * 6 = 30 bytes, stand before
    // the group with the pictures.
    IconRecord records[5];
    std::int32_t result = 0;
    for (IconRecord& record : records)
        if (result == 0) result = TransferRecord(stream, &record);
    if (result != 0) return result;
    std::uint32_t group = 0;
    const bool entered = EnterChunk(stream, &group);
    if (entered && group == kColourGroupTag) {
        std::uint32_t version = 0;
        result = ReadValue(stream, &version);
        if (result == 0 && version != kColourGroupVersion) result = kStreamFailed;
        // Place decides, not a tag: the first chunk of the group is the icon and the second the
        // mask. A chunk with another tag still uses up its turn, and a group that ends early just
        // leaves a picture out.
        for (std::int32_t picture = 0; result == 0 && picture < 2; ++picture) {
            std::uint32_t tag = 0;
            if (!EnterChunk(stream, &tag)) break;
            if (tag == kImageTag) {
                K_Offscreen* image = nullptr;
                IntRect rect;
                K_IconStrip* strip = nullptr;
                if (picture == 0) {
                    // The old colours serve only for a picture record that brings no 'CMAP' of its
                    // own.
                    result = ReadPicture(stream, gCurrentIconStrip, kIconDepth, legacyIconColours_,
                                         &image, &rect, &strip);
                    if (image) item->AdoptIcon(image, rect, strip);
                } else {
                    result = ReadPicture(stream, gCurrentMaskStrip, kMaskDepth, legacyMaskColours_,
                                         &image, &rect, &strip);
                    if (image) item->AdoptMask(image, rect, strip);
                }
            }
            // Ended after a failed picture too, so that the chunks opened here are closed again in
            // order.
            stream->EndChunk();
        }
        stream->EndChunk();
    } else if (entered) {
        stream->EndChunk();
    }
    if (result != 0) return result;
    // The records reach the item only when the pictures went well too, whereas the pictures were
    // adopted as they came.
    item->SetCentre(records[0]);
    item->SetCameraPosition(records[1]);
    item->SetCameraAngles(records[2]);
    item->SetSpareRecords(records[3], records[4]);
    return 0;
}

// ---- moving about an item --------------------------------------------------------------------

void K_LibraryFile::SeekEntry(K_Stream* stream, std::int32_t index) {
    ResetChunks(stream);
    K_LibraryEntry* entry = EntryAt(index);
    if (!entry) return;
    // Goes back to the 'FORM' tag and enters the chunk. Once the form type is read, the stream
    // stands at the entry's offset, where the item's kind lies. LeaveEntry ends the chunk again.
    stream->SetPosition(entry->Offset() - 12);
    stream->ReadChunkTag();
    std::uint32_t form = 0;
    ReadValue(stream, &form);
}

void K_LibraryFile::LeaveEntry(K_Stream* stream) {
    stream->EndChunk();
}

// ---- in-place changes ------------------------------------------------------------------------

bool K_LibraryFile::MayEdit(K_Stream* stream) const {
    if (!editable_) return false;
    K_File* file = AsFile(stream);
    // A stream that is no file has no read-only or open state to check, so editable_ alone
    // decides.
    return !file || (!file->IsReadOnly() && file->IsOpen());
}

bool K_LibraryFile::MayEdit(K_Stream* stream, std::int32_t index) const {
    return MayEdit(stream) && index >= 0 && index < Count();
}

void K_LibraryFile::ShiftOffsets(std::int32_t first, std::int32_t delta) {
    for (std::int32_t i = std::max(first, 0); i < Count(); ++i) {
        K_LibraryEntry* entry = EntryAt(i);
        entry->SetOffset(entry->Offset() + delta);
    }
}

std::int32_t K_LibraryFile::AddToLength(K_Stream* stream, std::int32_t position,
                                        std::int32_t delta) {
    std::uint32_t length = 0;
    // The old value has to be read first, so the direction is switched for one value. The stream
    // is left in writing direction, which the callers' next steps expect.
    stream->SetDirection(kStreamReading);
    std::int32_t result = stream->ReadWriteValueAt(&length, kValueBig32, position);
    stream->SetDirection(kStreamWriting);
    // A negative delta works through unsigned wrap-around: 100 plus the unsigned form of -20 is
    // 80.
    length += static_cast<std::uint32_t>(delta);
    if (result == 0) result = stream->ReadWriteValueAt(&length, kValueBig32, position);
    return result;
}

std::int32_t K_LibraryFile::ResizeAt(K_Stream* stream, std::int32_t position, std::int32_t delta) {
    // Set for a delta of 0 as well, because WriteEntry calls this before appending and writes
    // straight afterwards.
    stream->SetDirection(kStreamWriting);
    if (delta > 0) return stream->InsertBytes(position, delta);
    if (delta < 0) return stream->DeleteBytes(position, -delta);
    return 0;
}

std::int32_t K_LibraryFile::Failed(K_Stream* stream) {
    ResetChunks(stream);
    stream->SetDirection(kStreamReading);
    // The stream may hold a half-made change, so the index is built anew from what is really
    // there. This frees every entry; callers must not use an entry pointer after Failed.
    ReadWrite(stream);
    stream->SetDirection(kStreamWriting);
    if (K_File* file = AsFile(stream)) {
        char name[kFileNameLength] = {};
        file->NameWithExtension(name);
        char text[kFileNameLength + 32];
        std::snprintf(text, sizeof text, "Error in saving file \"%s.\"", name);
        ShowAlert(text);
    }
    return kStreamFailed;
}

std::int32_t K_LibraryFile::WriteEntry(K_Stream* stream, std::int32_t index, K_Stream* payload) {
    // An index outside the list means append; otherwise the new item goes in before the entry with
    // that index.
    const bool append = index < 0 || index >= Count();
    if (!payload || !MayEdit(stream)) return kStreamFailed;
    ResetChunks(stream);
    const std::int32_t payloadLength = payload->Length();
    // The payload starts at the item's kind, so 12 bytes of header come on top, rounded up to
    // even: 31 bytes take 44 on disk.
    const std::int32_t size = (payloadLength + 13) & ~1;
    const std::int32_t start = append ? stream->Length() : EntryAt(index)->Offset() - 12;
    if (append) index = Count();
    // Makes room in the middle of the stream; at the end nothing is inserted, and the writes below
    // lengthen it.
    std::int32_t result = ResizeAt(stream, start, append ? 0 : size);
    if (result == 0) result = stream->SetPosition(start);
    if (result == 0) result = WriteValue(stream, kFormTag);
    // The stored length counts the 4 bytes of the form type but not the pad byte.
    if (result == 0) result = WriteValue(stream, static_cast<std::uint32_t>(payloadLength + 4));
    if (result == 0) result = WriteValue(stream, kLibraryForm);
    if (result == 0 && payloadLength > 0)
        result = stream->ReadWriteBytes(const_cast<std::uint8_t*>(payload->Bytes()), payloadLength);
    if (result == 0 && (payloadLength & 1)) {
        std::uint8_t pad = 0;
        result = stream->ReadWriteBytes(&pad, 1);
    }
    if (result == 0) result = stream->Failure();
    if (result != 0) return Failed(stream);
    // The new entry is built from what is now in the file.
    stream->SetDirection(kStreamReading);
    stream->SetPosition(start);
    const std::int32_t count = Count();
    if (stream->ReadChunkTag() != kFormTag) return Failed(stream);
    result = ReadItem(stream, index);
    stream->EndChunk();
    DestroyLegacyColourMaps();
    // ReadItem also returns 0 when it makes no entry, so the count is checked as well.
    if (result != 0 || Count() != count + 1) return Failed(stream);
    // Byte 4 holds the container's length. It grows by the padded size, so that it still ends
    // where the stream ends.
    if (AddToLength(stream, 4, size) != 0) return Failed(stream);
    // Starts behind the new entry, whose offset was read from its final place; the entries after
    // it moved down by `size`.
    ShiftOffsets(index + 1, size);
    return stream->Failure() != 0 ? Failed(stream) : 0;
}

std::int32_t K_LibraryFile::DeleteEntry(K_Stream* stream, std::int32_t index) {
    if (!MayEdit(stream, index)) return kStreamFailed;
    ResetChunks(stream);
    K_LibraryEntry* entry = EntryAt(index);
    // Start and size are worked out before the bytes go, while the entry still exists.
    const std::int32_t start = entry->Offset() - 12;
    const std::int32_t size = ItemSize(entry->ChunkSize());
    if (ResizeAt(stream, start, -size) != 0) return Failed(stream);
    Delete(index);
    entry->Free();
    if (AddToLength(stream, 4, -size) != 0) return Failed(stream);
    // The following entry has taken over this index, so shifting starts here. With items at
    // offsets 24 and 68 and a size of 44, deleting the first brings the second to 24.
    ShiftOffsets(index, -size);
    return stream->Failure() != 0 ? Failed(stream) : 0;
}

K_LibraryFile::SubChunkPlace K_LibraryFile::LocateSubChunk(K_Stream* stream, std::int32_t index,
                                                           std::uint32_t tag,
                                                           std::uint32_t followed) {
    SubChunkPlace place;
    stream->SetDirection(kStreamReading);
    SeekEntry(stream, index);
    stream->SetVersion(0);
    // SeekEntry has left the stream at the entry's offset, so 12 bytes back lies the 'FORM' tag.
    place.itemStart = stream->Position() - 12;
    std::uint32_t kind = 0;
    ReadValue(stream, &kind);
    // The fallback place for a new sub-chunk is directly behind the kind; the loop moves it behind
    // 'VERS' or the tag `followed` when it meets them.
    place.insertion = stream->Position();
    // Every sub-chunk is passed: of a tag the item holds twice, the reader keeps the last.
    while (HasSubChunk(stream)) {
        std::uint32_t found = 0;
        if (!EnterChunk(stream, &found)) break;
        if (found == kVersionTag) ReadVersion(stream);
        if (found == tag) {
            // Points to the tag, 8 bytes before the data, so the caller can overwrite the chunk
            // together with its header.
            place.insertion = stream->ChunkDataStart() - 8;
            place.dataLength = stream->ChunkLength();
            place.found = true;
        }
        stream->EndChunk();
        // After 'VERS': at its padded end, so that a longer 'VERS' stays whole.
        if (!place.found && (found == kVersionTag || found == followed))
            place.insertion = stream->Position();
    }
    LeaveEntry(stream);
    // Has to be taken before ResetChunks, which clears the failure.
    place.readWell = !stream->IsDamaged() && stream->Failure() == 0;
    ResetChunks(stream);
    return place;
}

std::int32_t K_LibraryFile::RenameEntry(K_Stream* stream, std::int32_t index, const char* name) {
    if (!name || !MayEdit(stream, index)) return kStreamFailed;
    // A name of more than 255 bytes is cut, as its length must fit one byte.
    const auto length =
        static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(name), kMaxNameLength));
    const SubChunkPlace place = LocateSubChunk(stream, index, kNameTag, kVersionTag);
    if (!place.readWell) return Failed(stream);
    const std::int32_t itemStart = place.itemStart, insertion = place.insertion;
    const bool found = place.found;
    const std::int32_t oldSize = PaddedSize(place.dataLength);
    // Length byte and text, rounded up to even: 4 or 5 characters both take 6 bytes. The padding
    // counts as part of the chunk here, and ReadName goes by the length byte.
    const std::int32_t newSize = (length + 2) & ~1;
    // An existing chunk changes only by the difference in its data: from 5 to 10 characters, 12 -
    // 6 = 6 bytes. A new one needs 8 more for its header, 12 + 8 = 20.
    const std::int32_t delta = found ? newSize - oldSize : newSize + 8;
    std::uint8_t data[kMaxNameLength + 2] = {};
    data[0] = static_cast<std::uint8_t>(length);
    std::memcpy(data + 1, name, static_cast<std::size_t>(length));
    // Bytes are added or removed at the start of the chunk. That may hit its old header or text,
    // which does no harm, since header and data are both written again below.
    std::int32_t result = ResizeAt(stream, insertion, delta);
    if (result == 0) result = stream->SetPosition(insertion);
    if (result == 0) result = WriteValue(stream, kNameTag);
    if (result == 0) result = WriteValue(stream, static_cast<std::uint32_t>(newSize));
    if (result == 0) result = stream->ReadWriteBytes(data, newSize);
    // Two lengths enclose the name: the item's, 4 bytes after its start, and the container's at
    // byte 4.
    if (result == 0) result = AddToLength(stream, itemStart + 4, delta);
    if (result == 0) result = AddToLength(stream, 4, delta);
    if (result == 0) result = stream->Failure();
    if (result != 0) return Failed(stream);
    char cut[kMaxNameLength + 1] = {};
    std::memcpy(cut, name, static_cast<std::size_t>(length));
    // The entry changes only after the stream has taken everything; after Failed this index may
    // hold a different object.
    K_LibraryEntry* entry = EntryAt(index);
    entry->SetName(cut);
    entry->SetChunkSize(entry->ChunkSize() + delta);
    ShiftOffsets(index + 1, delta);
    return 0;
}

namespace {

std::int32_t WritePicture(K_Stream* chunk, K_Offscreen* picture, IntRect rect, K_IconStrip* strip,
                          std::int32_t depth) {
    std::int32_t result = chunk->BeginChunk(kImageTag);
    if (result != 0) return result;
    // The strip comes first because it uses its present bitmap, while `picture` may be from before
    // a growth. It also refuses a rectangle that is no used cell.
    if (strip)
        result = strip->TransferCell(chunk, &rect, nullptr, kImageRawRows);
    else if (picture)
        result = WriteIconImage(chunk, picture, rect, depth, nullptr);
    else
        result = kStreamFailed;  // no picture to store
    chunk->EndChunk();
    return result;
}

// The whole 'KRIF' chunk of the icons, in a memory stream; null when it cannot be built.
K_Stream* BuildIconRecord(const LibraryIcons& icons) {
    // Building in memory gives the chunk's size before the file is touched, and a picture that
    // cannot be written leaves the file as it was.
    K_Stream* chunk = NewMemoryStream(kStreamWriting);
    if (!chunk) return nullptr;
    IconRecord records[5] = {icons.centre, icons.cameraPosition, icons.cameraAngles, icons.spare1,
                             icons.spare2};
    std::int32_t result = chunk->BeginChunk(kIconRecordTag);
    for (IconRecord& record : records)
        if (result == 0) result = TransferRecord(chunk, &record);
    // The group lies inside the icon record and encloses both pictures, icon first, in the order
    // ReadIconRecord expects.
    if (result == 0) result = chunk->BeginChunk(kColourGroupTag);
    if (result == 0) result = WriteValue(chunk, kColourGroupVersion);
    if (result == 0)
        result = WritePicture(chunk, icons.icon, icons.iconRect, icons.iconStrip, kIconDepth);
    if (result == 0)
        result = WritePicture(chunk, icons.mask, icons.maskRect, icons.maskStrip, kMaskDepth);
    if (result == 0) {
        // Ends the group first and then the icon record around it.
        chunk->EndChunk();
        chunk->EndChunk();
    }
    if (result == 0) result = chunk->Failure();
    if (result != 0) {
        chunk->Destroy();
        return nullptr;
    }
    return chunk;
}

}  // namespace

std::int32_t K_LibraryFile::WriteItemIcons(K_Stream* stream, std::int32_t index,
                                           const LibraryIcons& icons) {
    K_LibraryItem* item = ItemAt(index);
    if (!item) return kStreamFailed;
    const bool editable = MayEdit(stream, index);
    K_Stream* chunk = editable ? BuildIconRecord(icons) : nullptr;
    if (!chunk) {
        // The item takes the pictures even though nothing was stored, so this failure result does
        // not mean that the item is unchanged.
        item->SetIcons(icons);
        return kStreamFailed;
    }
    // A first icon record goes behind the name, or behind 'VERS' when that comes later.
    const SubChunkPlace place = LocateSubChunk(stream, index, kIconRecordTag, kNameTag);
    const std::int32_t itemStart = place.itemStart, insertion = place.insertion;
    const bool found = place.found, readWell = place.readWell;
    // The whole old chunk with its header; the value is used only when one was found.
    const std::int32_t oldSize = 8 + PaddedSize(place.dataLength);
    const std::int32_t chunkLength = chunk->Length();
    // The old size is even, so rounding the difference has the same effect as padding the new
    // chunk: 105 - 100 gives 6, and 95 - 100 gives -4.
    const std::int32_t delta = PaddedSize(found ? chunkLength - oldSize : chunkLength);
    std::int32_t result = readWell ? ResizeAt(stream, insertion, delta) : kStreamFailed;
    if (result == 0) result = stream->SetPosition(insertion);
    if (result == 0)
        result = stream->ReadWriteBytes(const_cast<std::uint8_t*>(chunk->Bytes()), chunkLength);
    if (result == 0) result = AddToLength(stream, itemStart + 4, delta);
    if (result == 0) result = AddToLength(stream, 4, delta);
    if (result == 0) result = stream->Failure();
    chunk->Destroy();
    if (result != 0) {
        // This frees the entries, so `item` must not be used any more and the index is asked
        // again.
        Failed(stream);
        // The index was read again: the entry (when it is still there) takes the pictures.
        if (K_LibraryItem* again = ItemAt(index)) again->SetIcons(icons);
        return kStreamFailed;
    }
    item->SetIcons(icons);
    item->SetChunkSize(item->ChunkSize() + delta);
    // Entries behind this one moved by `delta`. Its own offset stays, because the change lies
    // after the item's start.
    ShiftOffsets(index + 1, delta);
    return 0;
}

/*
 * Carries the textures of a scene through a save or a read, and keeps the items that hold their
 * images. A transfer starts with BeginDocument, which sets the current list and restarts the
 * numbering, and ends with EndDocument, which takes the numbers back; TextureTransferScope pairs
 * the two. In a write, AssignTransferNumber must have numbered the textures in use before the
 * table goes out, because the table holds numbered records only. In a read, each entry finds or
 * makes the record of its number, fills it, and then keeps, merges or drops it. Trouble with
 * referenced files is gathered for a whole table and shown in one alert.
 */
#include "textures/texture_manager.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/alert.h"
#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "core/path.h"
#include "core/progress.h"
#include "core/report_list.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "textures/wad2_file_set.h"
#include "textures/wad2_texture_file.h"

TextureManager* gTextureManager = nullptr;
TextureImportChoice gTextureImportChoice;
// While nonzero, neither progress step below moves the bar or asks whether the user cancelled.
std::int32_t gSuppressReadProgress = 0;

namespace {

constexpr std::uint32_t kTagTable = FourCC("TXTB");
constexpr std::uint32_t kTagEntry = FourCC("TXTE");
constexpr std::uint32_t kTagNumber = FourCC("TXID");
constexpr std::uint32_t kTagName = FourCC("TXNM");
constexpr std::uint32_t kTagPicture = FourCC("TXPD");
constexpr std::uint32_t kTagReference = FourCC("TXRF");
constexpr std::uint32_t kTagSettings = FourCC("TXST");
constexpr std::uint32_t kTagVoid = FourCC("TXVD");
constexpr std::uint32_t kTagForm = FourCC("FORM");
constexpr std::uint32_t kFormModel = FourCC("KMDL");
constexpr std::uint32_t kCreatorKpro = FourCC("Kpro");
// The stream kinds that matter here: a memory stream gets pictures in place of file references,
// and only a disk stream may be cast to K_File.
constexpr std::int32_t kMemoryStreamKind = 1;
constexpr std::int32_t kDiskFileKind = 2;

// ---- 'TXST' ------------------------------------------------------------------------------------

class SettingsBytes {
public:
    // Works on the caller's buffer from its first byte on and checks no bound: the widths put or
    // taken must add up to no more than the buffer holds.
    explicit SettingsBytes(std::uint8_t* bytes) : bytes_(bytes) {}
    // Most significant byte first, whatever the machine's own order: 258 in 2 bytes is written as
    // 1, then 2. Bits above `width` bytes are lost.
    void Put(std::int32_t value, std::int32_t width) {
        for (std::int32_t k = width - 1; k >= 0; --k)
            bytes_[at_++] = static_cast<std::uint8_t>(value >> (8 * k));
    }
    // Sign-extended from `width` bytes.
    std::int32_t Take(std::int32_t width) {
        // Gathered unsigned, so that shifting a high bit up is well defined; the sign is dealt
        // with afterwards.
        std::uint32_t value = 0;
        for (std::int32_t k = 0; k < width; ++k)
            value = value << 8 | bytes_[at_++];
        // For one byte 0xFF, `sign` is 0x80 and the mask ~0xFF sets the upper 24 bits, which gives
        // -1; 0x7F has no sign bit and stays 127. Four bytes fill the value already and need no
        // extension.
        const std::uint32_t sign = 1u << (8 * width - 1);
        if (width < 4 && (value & sign)) value |= ~((sign << 1) - 1);
        return static_cast<std::int32_t>(value);
    }

private:
    std::uint8_t* bytes_;
    std::int32_t at_ = 0;
};

// The record's settings as 'TXST' holds them, each field with its width; one list for both
// directions.
template <typename Visit>
void VisitSettings(TextureSettings& s, const Visit& visit) {
    // The order and the widths are the stored layout, so changing either makes existing data read
    // wrongly. The widths add up to 44 bytes. fillFlagC has to stay last, because ReadSettings
    // accepts a chunk that lacks just that byte.
    visit(s.mappingMode, 1);
    visit(s.surfaceShading, 1);
    visit(s.fillOption, 1);
    visit(s.offsetH, 4);
    visit(s.offsetV, 4);
    visit(s.rotation, 4);
    visit(s.mirrorH, 1);
    visit(s.mirrorV, 1);
    visit(s.fillFlagA, 1);
    visit(s.fillFlagB, 1);
    visit(s.scaleH, 4);
    visit(s.scaleV, 4);
    visit(s.repeatH, 4);
    visit(s.repeatV, 4);
    visit(s.sizeValue1, 2);
    visit(s.sizeValue2, 2);
    visit(s.tileH, 1);
    visit(s.tileV, 1);
    visit(s.tileMode, 2);
    visit(s.fillFlagC, 1);
}

std::int32_t WriteSettings(K_Stream* stream, const TextureSettings& settings) {
    std::uint8_t bytes[kTextureSettingsSize];
    SettingsBytes out(bytes);
    // VisitSettings takes its fields by non-const reference, to serve reading too, so the constant
    // settings are visited through a copy.
    TextureSettings copy = settings;
    VisitSettings(copy, [&](std::int32_t& field, std::int32_t width) { out.Put(field, width); });
    std::int32_t result = stream->BeginChunk(kTagSettings);
    if (result == 0) result = stream->ReadWriteBytes(bytes, sizeof bytes);
    stream->EndChunk();
    return result;
}

// A chunk under 43 bytes leaves the settings as they are; one of 43 reads fill flag C as 0.
std::int32_t ReadSettings(K_Stream* stream, TextureSettings* settings) {
    // Returns 0 in every case: settings that are too short or cannot be read cost the entry
    // nothing but its settings.
    const std::int32_t length = stream->ChunkBytesLeft();
    if (length < kTextureSettingsSize - 1) return 0;
    // Zeroed, so that the last byte of a 43-byte chunk, which is not read, gives 0. Bytes beyond
    // the known size are left unread in the chunk.
    std::uint8_t bytes[kTextureSettingsSize] = {};
    const std::int32_t count = length < kTextureSettingsSize ? length : kTextureSettingsSize;
    // The settings are touched only after the whole read succeeded, so a failure cannot leave them
    // half replaced.
    if (stream->ReadWriteBytes(bytes, count) != 0) return 0;
    SettingsBytes in(bytes);
    VisitSettings(*settings,
                  [&](std::int32_t& field, std::int32_t width) { field = in.Take(width); });
    return 0;
}

// ---- entries -----------------------------------------------------------------------------------

std::int32_t WriteNumberChunk(K_Stream* stream, std::int32_t number) {
    std::int32_t result = stream->BeginChunk(kTagNumber);
    if (result == 0) result = stream->ReadWriteValue(&number, kValueBig32);
    stream->EndChunk();
    return result;
}

std::int32_t WriteNameChunk(K_Stream* stream, const TextureRecord* record) {
    char name[kTextureNameSize];
    record->CopyName(name);
    std::int32_t result = stream->BeginChunk(kTagName);
    if (result == 0) result = stream->ReadWriteBytes(name, sizeof name);
    stream->EndChunk();
    return result;
}

// The picture of the record, loaded for the write when no user holds it.
std::int32_t WriteRecordPicture(K_Stream* stream, TextureRecord* record) {
    // The record must have an item; WriteEntry checks that before it calls.
    K_TextureItem* item = record->Item();
    const bool loadedHere = !record->GetImage(0);
    if (loadedHere) {
        const std::int32_t result = record->LoadImage();
        if (result != 0) return result;
    }
    const std::int32_t result = record->WritePicture(stream);
    // Unloaded only when this call loaded it and the item's load count is 0, so a write leaves no
    // extra image in memory and takes none from a user.
    if (loadedHere && item->loadCount == 0) record->UnloadImage();
    return result;
}

// The number goes first because ReadTextureEntry skips whatever stands before it. The name
// follows, then the picture or file reference if the record has an item, then the settings.
std::int32_t WriteEntry(K_Stream* stream, TextureRecord* record, bool asPicture) {
    std::int32_t result = stream->BeginChunk(kTagEntry);
    if (result != 0) return result;
    result = WriteNumberChunk(stream, record->TransferNumber());
    if (result == 0) result = WriteNameChunk(stream, record);
    // Kept apart from `result`, so that a picture or reference that fails still lets the settings
    // be written and the entry be closed; the failure is returned after that.
    std::int32_t imageResult = 0;
    if (result == 0 && record->Item()) {
        const std::int32_t kind = record->Item()->Kind();
        // Items of the two embedded kinds write their picture even when `asPicture` is false; the
        // others then write a reference to their file.
        imageResult = asPicture || kind == kTextureEmbedded || kind == kTextureEmbeddedFile
                          ? WriteRecordPicture(stream, record)
                          : record->WriteFileReference(stream);
    }
    if (result == 0) result = WriteSettings(stream, record->settings);
    stream->EndChunk();
    return result != 0 ? result : imageResult;
}

// The position step of a read, unless the galleries suppress it.  -2 when the user cancelled.
std::int32_t StepReadProgress(const K_Stream* stream) {
    // During an import this step stands aside for StepImportProgress, so of the two calls in
    // ReadTextureBlock one at most moves the bar. Here the bar's value is the plain stream
    // position.
    if (gSuppressReadProgress) return 0;
    if (gTextureImportChoice.importDepth > 0) return 0;
    SetProgressValue(stream->Position());
    return StepProgress(0) != 0 ? kResultCancelled : 0;
}

// The counterpart for imports, with the bar in percent: position 500 of 2000 shows 25. The product
// is taken in 64 bits, since a position of 30,000,000 times 100 no longer fits in 32.
std::int32_t StepImportProgress(K_Stream* stream) {
    if (gSuppressReadProgress || gTextureImportChoice.importDepth <= 0) return 0;
    const std::int32_t length = stream->Length();
    if (stream->Position() > 0 && length > 0)
        SetProgressValue(static_cast<std::int32_t>(static_cast<std::int64_t>(stream->Position()) *
                                                   100 / length));
    return StepProgress(0) != 0 ? kResultCancelled : 0;
}

bool IsKproFile(K_Stream* stream) {
    // The kind is tested first because the cast to K_File holds for disk streams only.
    return stream->StreamKind() == kDiskFileKind &&
           static_cast<K_File*>(stream)->CreatorCode() == kCreatorKpro;
}

}  // namespace

// ---- life --------------------------------------------------------------------------------------

std::int32_t TextureManager::Init() {
    // Both arrays are asked for before either is checked. After a failure one of them may be null,
    // which Dispose allows for.
    items_ = NewArray(0, kPointerSize, 4);
    numbered_ = NewArray(0, kPointerSize, 4);
    lockDepth_ = 0;
    list_ = nullptr;
    nextNumber_ = 1;
    embedTextures_ = 0;
    libraryFlag_ = 0;
    if (!items_ || !numbered_) return kResultNoMemory;
    // The gallery list belongs to the program and not to one manager: it is made when there is
    // none, and an existing one is used as it is.
    if (!gGalleryTextureList) {
        auto* gallery = new (std::nothrow) K_TextureList;
        if (!gallery || gallery->Init() != 0) return kResultNoMemory;
        gGalleryTextureList = gallery;
    }
    return BuildShadingTables();
}

// Deletes the manager itself at the end, so it must have been made with new, and no pointer to it
// may be used afterwards.
void TextureManager::Dispose() {
    while (items_ && items_->Count() > 0) {
        auto* item = static_cast<K_TextureItem*>(items_->PointerAt(0));
        // Taking the item out before disposing it shortens the array on each round, so the loop
        // ends whatever the item's own Dispose does.
        items_->Delete(0);  // whichever manager is the program's
        item->UnlockImagesFully();
        item->Dispose();
    }
    if (items_) items_->Destroy();
    if (numbered_) numbered_->Destroy();
    FreeShadingTables();
    // The gallery list goes with whichever manager is disposed; the pointer is cleared so that a
    // later Init makes a new one.
    if (gGalleryTextureList) {
        gGalleryTextureList->DisposeAll();
        gGalleryTextureList->Dispose();
        gGalleryTextureList = nullptr;
    }
    if (gTextureManager == this) gTextureManager = nullptr;
    delete this;
}

// ---- items -------------------------------------------------------------------------------------

K_TextureItem* TextureManager::NewItem(std::int32_t kind) {
    // The item enters the array before its Init runs. Null means that memory ran out or that the
    // item could not be set up.
    auto* item = new (std::nothrow) K_TextureItem;
    if (!item) return nullptr;
    if (items_->AppendPointer(item) < 0 || item->Init(kind) != 0) {
        item->Dispose();
        return nullptr;
    }
    return item;
}

void TextureManager::RemoveItem(K_TextureItem* item) {
    // Takes the item out of the array without disposing it; an item that is not there is ignored.
    const std::int32_t index = items_ ? items_->FindPointer(item) : -1;
    if (index >= 0) items_->Delete(index);
}

K_TextureItem* TextureManager::ItemAt(std::int32_t index) const {
    return static_cast<K_TextureItem*>(items_->PointerAt(index));
}

// Paths are compared as exact text, so two spellings of one file, such as a difference in case,
// count as two files. The first match wins.
K_TextureItem* TextureManager::FindItemByFile(const K_Path& path) const {
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
        auto* item = static_cast<K_TextureItem*>(items_->PointerAt(i));
        K_Path own;
        item->GetFileReference(&own);
        if (std::strcmp(own.text, path.text) == 0) return item;
    }
    return nullptr;
}

K_TextureItem* TextureManager::FindEmbeddedItemByFile(const K_Path& path,
                                                      std::int32_t storeNumber) const {
    // One file can hold several textures, so the store number has to agree as well as the path. It
    // is tested first, which spares fetching the path of items that cannot match.
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
        auto* item = static_cast<K_TextureItem*>(items_->PointerAt(i));
        if (item->Kind() != kTextureEmbeddedFile || item->GetStoreNumber() != storeNumber) continue;
        K_Path own;
        item->GetFileReference(&own);
        if (std::strcmp(own.text, path.text) == 0) return item;
    }
    return nullptr;
}

void TextureManager::LockAllImages() {
    // Locks nest: only the step from 0 to 1 locks the images, and a further call just raises the
    // depth. Each call needs its UnlockAllImages.
    if (++lockDepth_ != 1) return;
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
        auto* item = static_cast<K_TextureItem*>(items_->PointerAt(i));
        // Items without a loaded image are passed over, here and in the unlocking.
        if (item->loadCount > 0) item->LockImages();
    }
}

void TextureManager::UnlockAllImages() {
    // A call without a matching lock changes nothing, so the depth never falls below 0. After two
    // locks the first unlock only counts down and the second releases the images.
    if (lockDepth_ <= 0 || --lockDepth_ != 0) return;
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
        auto* item = static_cast<K_TextureItem*>(items_->PointerAt(i));
        if (item->loadCount > 0) item->UnlockImages();
    }
}

// ---- transfers ---------------------------------------------------------------------------------

void TextureManager::BeginDocument(K_Stream*, K_TextureList* list) {
    // Old transfer numbers have to go before the count restarts at 1, or a leftover number could
    // equal a new one and users would get the wrong texture.
    list_ = list;
    if (list_) list_->ClearTransferNumbers();
    numbered_->SetCount(0);
    nextNumber_ = 1;
    // Multi-file mode lasts until EndDocument; the \"All\" answers start out unset, so none
    // carries over from an earlier transfer.
    gTextureImportChoice.multiFile = 1;
    gTextureImportChoice.useAllNew = gTextureImportChoice.useAllOld = 0;
    gTextureImportChoice.renameAllNew = 0;
}

void TextureManager::BeginLibraryDocument(K_Stream* stream, K_TextureList* list) {
    BeginDocument(stream, list);
    // Makes ReadTextureEntry leave missing files missing, without a look among the gallery
    // textures; EndDocument clears it.
    libraryFlag_ = 1;
}

void TextureManager::EndDocument(K_Stream*) {
    gTextureImportChoice.multiFile = gTextureImportChoice.useAllNew = 0;
    gTextureImportChoice.useAllOld = gTextureImportChoice.renameAllNew = 0;
    libraryFlag_ = 0;
    // The users are refreshed while the record still has its transfer number; after that the
    // number returns to -1, which stands for none.
    for (std::int32_t i = 0; list_ && i < list_->Count(); ++i) {
        TextureRecord* record = list_->RecordAt(i);
        record->RefreshUsers();
        record->SetTransferNumber(-1);
    }
    // A second pass, so that the hook sees the list only after all its records have been refreshed
    // and have given up their numbers. A list without an owner reports nothing.
    for (std::int32_t i = 0;
         gTextureTransferEndedHook && list_ && list_->Owner() && i < list_->Count(); ++i)
        gTextureTransferEndedHook(list_->Owner(), list_->RecordAt(i));
    // Records from outside the list were not reached by the loop above. The array holds bare
    // pointers, so a record numbered in this transfer has to live until here.
    for (std::int32_t i = 0; i < numbered_->Count(); ++i)
        static_cast<TextureRecord*>(numbered_->PointerAt(i))->SetTransferNumber(-1);
    numbered_->SetCount(0);
    list_ = nullptr;
}

TextureRecord* TextureManager::GetTextureByNumber(std::int32_t number) {
    // Finds the record of that number or makes an empty one for it. Users may therefore ask for a
    // texture before its table entry is read: the entry later fills the same record. Null without
    // a current list, for a negative number or without memory.
    if (!list_ || number < 0) return nullptr;
    if (TextureRecord* record = list_->FindByTransferNumber(number)) return record;
    auto* record = new (std::nothrow) TextureRecord;
    if (!record) return nullptr;
    if (record->Init(list_) != 0) {
        record->Dispose();
        return nullptr;
    }
    record->SetTransferNumber(number);
    return record;
}

std::int32_t TextureManager::AssignTransferNumber(TextureRecord* record) {
    if (!record) return kNoTextureNumber;
    // Numbered once per transfer: the first record asked for gets 1, the next new one 2, and
    // asking again for the first gives 1 again.
    if (record->TransferNumber() == -1) {
        record->SetTransferNumber(nextNumber_++);
        // A record of another list, or any record when there is no current list, is remembered
        // here; otherwise WriteTextureBlock would not write it and EndDocument would not reset its
        // number.
        if (record->OwningList() != list_ || !list_) numbered_->AppendPointer(record);
    }
    return record->TransferNumber();
}

TextureRecord* TextureManager::GetTextureBySaveNumber(std::int32_t number) const {
    return list_ ? list_->FindBySaveNumber(number) : nullptr;
}

TextureRecord* TextureManager::FindTextureByName(const char* name) const {
    return list_ ? list_->FindByName(name) : nullptr;
}

std::int32_t TextureManager::TransferChunk(K_Stream* stream) {
    // A write puts the table in a chunk of its own. A read instead walks all the chunks at the
    // stream's present level and takes the tables it finds.
    if (stream->IsWriting()) {
        std::int32_t result = stream->BeginChunk(kTagTable);
        if (result != 0) return result;
        result = TransferTextureBlock(stream);
        stream->EndChunk();
        return result;
    }
    return ReadChunksFor(stream);
}

std::int32_t TextureManager::ReadChunksFor(K_Stream* stream) {
    std::int32_t result = 0;
    // Ends at the first failure or when no chunk is left, which a tag of 0 tells. More than one
    // table may be read on the way.
    for (std::uint32_t tag; result == 0 && (tag = stream->ReadChunkTag()) != 0;) {
        if (tag == kTagForm) {
            std::uint32_t type = 0;
            // A model form is entered by recursion, since its tables lie one level down. Forms of
            // other types are passed over by the EndChunk below.
            if (stream->ReadWriteValue(&type, kValueBig32) == 0 && type == kFormModel)
                result = ReadChunksFor(stream);
        } else if (tag == kTagTable) {
            result = ReadTextureBlock(stream);
        }
        stream->EndChunk();
    }
    return result;
}

std::int32_t TextureManager::TransferTextureBlock(K_Stream* stream) {
    // Handles the entries alone: the caller has opened the table's chunk and closes it, as
    // TransferChunk does.
    return stream->IsWriting() ? WriteTextureBlock(stream) : ReadTextureBlock(stream);
}

std::int32_t TextureManager::WriteTextureBlock(K_Stream* stream) {
    // A memory stream carries the pictures themselves, as does any stream while embedding is
    // switched on.
    const bool asPicture = embedTextures_ != 0 || stream->StreamKind() == kMemoryStreamKind;
    // The list's own records come first, then those numbered from outside it.
    std::vector<TextureRecord*> records;
    for (std::int32_t i = 0; list_ && i < list_->Count(); ++i)
        records.push_back(list_->RecordAt(i));
    for (std::int32_t i = 0; i < numbered_->Count(); ++i)
        records.push_back(static_cast<TextureRecord*>(numbered_->PointerAt(i)));
    for (TextureRecord* record : records) {
        // No number means that nothing in this transfer asked for the texture, so it is left out
        // of the table.
        if (record->TransferNumber() == -1) continue;
        const std::int32_t result = WriteEntry(stream, record, asPicture);
        if (result != 0) return result;
    }
    return 0;
}

// What the reading of one 'TXTB' block keeps from entry to entry: the file object every
// reference is read into, the numbers taken, what it learnt of the WAD2 files the references
// name, so that each file's directory is read once, and what it has to report.  However many
// files are gone, refused or unusable, and however many textures a file lacks, the reading
// shows one alert at its end, naming the first few of each kind and counting the rest.
class TextureBlockReading {
public:
    ~TextureBlockReading() {
        if (referenceFile) referenceFile->Destroy();
    }

    // Whether the WAD2 file the reference file names holds a texture of that name.  A file that
    // cannot be read holds nothing and is noted once as unusable.  Each file's directory is read
    // once, into the block's set of files, through which the textures' images are read while
    // the block is.
    bool Holds(const char* path, const char* name) {
        // insert tells whether the path is new, so each file is opened, and its trouble noted, at
        // the first question only. Putting an unusable path in reported_ also keeps NoteLacking
        // from blaming the file for single textures.
        if (wadsOpened_.insert(path).second) {
            const Wad2FileSet::Opened opened = wads_.Open(path);
            if (opened != Wad2FileSet::Opened::kOk) {
                reported_.insert(path);
                NoteUnusable(path, opened);
            }
        }
        return wads_.Holds(path, name);
    }
    // A WAD2 file that could not be used, under its true cause: not there, not opened (with the
    // system's reason), not WAD2, damaged, too large, empty of textures, or short of memory.
    void NoteUnusable(const char* path, Wad2FileSet::Opened opened) {
        using Opened = Wad2FileSet::Opened;
        const std::string name = FileNamePart(path);
        switch (opened) {
            case Opened::kMissing:
                gone_.push_back(name);
                break;
            case Opened::kNotOpened:
                notOpened_.push_back("The texture file \"" + name +
                                     "\" was not opened: " + wads_.SystemReason(path) + ".");
                break;
            case Opened::kNoTextures:
                empty_.push_back(name);
                break;
            case Opened::kTooLarge:
                tooLarge_.push_back(name);
                break;
            case Opened::kDamaged:
                damaged_.push_back(name);
                break;
            case Opened::kTexturesDamaged:
                texturesDamaged_.push_back(name);
                break;
            case Opened::kNoMemory:
                noMemory_.push_back(name);
                break;
            // An outcome without a case of its own is reported as not being a WAD2 file.
            default:
                notWad2_.push_back(name);
                break;
        }
    }
    // A texture the WAD2 file at `path` lacks; a file that could not be read is reported as
    // such instead.
    void NoteLacking(const char* path, const char* name) {
        if (reported_.contains(path)) return;
        // The map groups the missing names by file but sorts by path; lackingOrder_ keeps the
        // order in which the files first came up, for the alert.
        auto [at, added] = lacking_.try_emplace(path);
        if (added) lackingOrder_.push_back(path);
        at->second.push_back(name);
    }
    // A file that is gone (by the path the reference named), once.
    void NoteGone(const char* path) {
        // Shares reported_ with the unusable files, so a path already reported there is not listed
        // a second time as gone.
        if (reported_.insert(path).second) gone_.push_back(FileNamePart(path));
    }
    // A reference that was not followed, once for each file name and reason.
    void NoteRefused(const ReferenceRefusal& refusal) {
        // Reason 2 for \"a.wad\" gives the key \"2:a.wad\": the same file refused for another
        // reason is a separate report, while a repeat is dropped.
        const std::string key = std::to_string(refusal.reason) + ":" + refusal.fileName;
        if (reported_.insert(key).second) refused_.push_back(refusal);
    }
    // Whether a picture file was tried before and could not be used: each alerts once.
    bool FailedBefore(const char* path) const { return failedPictures_.contains(path); }
    void NoteFailed(const char* path) { failedPictures_.insert(path); }

    // The one alert for everything noted, when anything was.
    void Report() const {
        // Each kind of trouble adds its lines or nothing at all; if the text is still empty at the
        // end, no alert appears.
        std::string text;
        AddLine(&text, ListSentence(gone_, "The texture file %s could not be found.",
                                    "The texture files %s could not be found."));
        AddLine(&text, ListSentence(notWad2_, "The texture file %s is not a WAD2 file.",
                                    "The texture files %s are not WAD2 files."));
        AddFirstFew(
            &text, notOpened_, [](const std::string& sentence) { return sentence; },
            " more texture files were not opened.");
        AddLine(&text,
                ListSentence(damaged_,
                             "The WAD2 file %s is damaged: its directory does not fit the file.",
                             "The WAD2 files %s are damaged: their directories do not fit the "
                             "files."));
        AddLine(&text,
                ListSentence(texturesDamaged_, "Every texture of the WAD2 file %s is damaged.",
                             "Every texture of the WAD2 files %s is damaged."));
        AddLine(&text, ListSentence(
                           noMemory_, "The WAD2 file %s was not read: there was not enough memory.",
                           "The WAD2 files %s were not read: there was not enough memory."));
        AddLine(&text, ListSentence(tooLarge_, "The WAD2 file %s is larger than one read may take.",
                                    "The WAD2 files %s are larger than one read may take."));
        AddLine(&text, ListSentence(empty_, "The WAD2 file %s contains no textures.",
                                    "The WAD2 files %s contain no textures."));
        AddFirstFew(&text, refused_, RefusedSentence,
                    " more texture file references were not followed.");
        AddFirstFew(
            &text, lackingOrder_,
            [this](const std::string& path) {
                // The lookup cannot fail, because NoteLacking enters a path in lackingOrder_ just
                // when it adds it to lacking_.
                return MissingWad2TexturesText(FileNamePart(path.c_str()), lacking_.at(path));
            },
            " more WAD2 files do not contain every texture named from them.");
        if (!text.empty()) ShowAlert(text.c_str());
    }

    // Set by ReadTextureBlock, owned here and destroyed with the block. Each reference is read
    // into this one object, so it names a file only until the next reference.
    K_File* referenceFile = nullptr;
    // The numbers that entries of this table have claimed; a later entry with the same number is
    // refused.
    std::unordered_set<std::int32_t> seenNumbers;

private:
    // An empty line is skipped, and the line break goes only between lines, so the text neither
    // starts nor ends with one.
    static void AddLine(std::string* text, const std::string& line) {
        if (line.empty()) return;
        if (!text->empty()) *text += "\n";
        *text += line;
    }
    // A sentence for each of the first few items, then one line that counts the rest.
    template <typename Item, typename SentenceOf>
    static void AddFirstFew(std::string* text, const std::vector<Item>& items,
                            SentenceOf sentenceOf, const char* restText) {
        // With two items more than kReportFirstFew, the first ones get a sentence each and the
        // last line reads \"And 2\" followed by `restText`, which therefore starts with a space.
        for (std::size_t k = 0; k < items.size() && k < kReportFirstFew; ++k)
            AddLine(text, sentenceOf(items[k]));
        if (items.size() > kReportFirstFew)
            AddLine(text, "And " + std::to_string(items.size() - kReportFirstFew) + restText);
    }
    // The sentence for a list of file names, "" for none.
    static std::string ListSentence(const std::vector<std::string>& names, const char* one,
                                    const char* many) {
        if (names.empty()) return std::string();
        const std::string list = FirstFewAndCount(names);
        char text[kMaxPathLength + 128];
        // `one` and `many` serve as format strings and must each hold exactly one %s. A list too
        // long for the buffer is cut off, not overrun.
        std::snprintf(text, sizeof text, names.size() == 1 ? one : many, list.c_str());
        return text;
    }
    static std::string RefusedSentence(const ReferenceRefusal& refusal) {
        char text[kMaxValueTextLength + 128];
        // A refusal may come without a file name; the sentence then leaves the name out and gives
        // the reason alone.
        if (refusal.fileName[0]) {
            std::snprintf(text, sizeof text, "The texture file \"%s\" was not followed: %s",
                          refusal.fileName, ReferenceRefusalText(refusal.reason));
        } else {
            std::snprintf(text, sizeof text, "A texture file reference was not followed: %s",
                          ReferenceRefusalText(refusal.reason));
        }
        return text;
    }

    Wad2FileSet wads_;
    std::set<std::string> wadsOpened_;
    // Holds plain paths as well as the reason-and-name keys of NoteRefused.
    std::set<std::string> reported_;
    std::set<std::string> failedPictures_;
    std::vector<std::string> gone_;
    std::vector<std::string> notWad2_;
    std::vector<std::string> empty_;
    std::vector<std::string> tooLarge_;
    std::vector<std::string> notOpened_;  // whole sentences, each with its file's reason
    std::vector<std::string> damaged_;
    std::vector<std::string> texturesDamaged_;
    std::vector<std::string> noMemory_;
    std::vector<ReferenceRefusal> refused_;
    std::map<std::string, std::vector<std::string>> lacking_;
    std::vector<std::string> lackingOrder_;
};

namespace {

// Gives the record the image of the file its reference was read into.  A WAD2 file is asked
// first whether it holds the texture: one it lacks keeps its name and users without an image,
// and what went wrong is noted for the block's one report: the file the reference named when
// the default texture file stood in for it (`gone`, or `refusal` when the reference was not
// followed), else the file that lacks the texture.  A picture file that could not be used is
// tried once.
void AttachReferencedFile(TextureRecord* record, TextureBlockReading* block, const K_Path* gone,
                          const ReferenceRefusal& refusal) {
    // The full path serves as the key for everything the block remembers about the file.
    char path[kMaxPathLength] = {};
    block->referenceFile->FullPathText(path);
    K_Path held;
    std::uint32_t type = 0;
    if (held.SetText(path) == 0) held.ExtensionCode(&type);
    if (TextureKindOfFileType(type) != kTextureWad2) {
        // Files of other types are handed straight to the record. A failure is remembered by path,
        // so a hundred entries naming one bad picture try it once.
        if (block->FailedBefore(path)) return;
        if (record->AttachFile(block->referenceFile) != 0) block->NoteFailed(path);
        return;
    }
    // A reference not followed is reported whether the default file holds the texture or not.
    const bool refused = refusal.reason != kReferenceNotRefused;
    // Noted before the texture is looked for, because a default file that holds the texture would
    // otherwise hide the refusal.
    if (refused) block->NoteRefused(refusal);
    if (block->Holds(path, record->Name())) {
        record->AttachFile(block->referenceFile);
        return;
    }
    // The refusal has been noted already; naming the default file as lacking the texture too would
    // blame a file the document never named.
    if (refused) return;
    // A path in `gone` means that the default file stood in, so the report names the file the
    // document asked for.
    if (gone && gone->text[0]) {
        block->NoteGone(gone->text);
    } else {
        block->NoteLacking(path, record->Name());
    }
}

}  // namespace

std::int32_t TextureManager::ReadTextureBlock(K_Stream* stream) {
    // One per table: the open WAD2 files and the notes for the alert last until this call returns.
    TextureBlockReading block;
    block.referenceFile = NewFile(kFileDirect, 0, 0, "", "");
    if (!block.referenceFile) return kTextureNoMemory;
    std::int32_t result = 0;
    for (std::uint32_t tag; result == 0 && (tag = stream->ReadChunkTag()) != 0;) {
        if (tag == kTagEntry) result = ReadTextureEntry(stream, &block);
        // Closed after a failed entry too, so the stream leaves the chunk it entered.
        stream->EndChunk();
        if (result == 0) result = StepReadProgress(stream);
        if (result == 0) result = StepImportProgress(stream);
    }
    // Damage counts only when nothing else went wrong, so a cancel or an earlier failure keeps its
    // own result.
    if (result == 0 && stream->IsDamaged()) result = kResultFailed;
    // Runs after a cancel or failure as well: what was noted up to then is still shown.
    block.Report();
    return result;
}

std::int32_t TextureManager::ReadTextureEntry(K_Stream* stream, TextureBlockReading* block) {
    // Set by the entry's number; until then there is nothing to fill. `match` is a record already
    // in the list under the same name, which takes over the users at the end.
    TextureRecord* record = nullptr;
    TextureRecord* match = nullptr;
    // Says the record is not worth keeping. Unlike `refused`, it does not stop the reading, and a
    // name matched later can take it back.
    bool drop = false;
    bool refused = false;  // a structural fault no later sub-chunk can undo
    bool referenceFound = false;
    bool foundThroughGallery = false;
    std::int32_t r = 0;
    for (std::uint32_t tag; r == 0 && !refused && (tag = stream->ReadChunkTag()) != 0;) {
        if (tag == kTagNumber) {
            std::int32_t number = -1;
            if (record || stream->ReadWriteValue(&number, kValueBig32) != 0) {
                refused = !record;  // a second number in one entry is skipped
            } else if (!block->seenNumbers.insert(number).second) {
                refused = true;  // an earlier entry took it
            } else {
                // A negative number or a lack of memory gives no record, which refuses the entry.
                record = GetTextureByNumber(number);
                refused = !record;
            }
        } else if (!record) {
            // Sub-chunks before 'TXID' name no record: skipped.
        } else if (tag == kTagName) {
            char name[kTextureNameSize] = {};
            // At most one byte less than the buffer is read, so the zeroed buffer always ends in a
            // 0 even if the stored name has none.
            const std::int32_t left = stream->ChunkBytesLeft();
            stream->ReadWriteBytes(name, left < kTextureNameSize - 1 ? left : kTextureNameSize - 1);
            // A record that already has its file stands on its own, and the textures of a Kpro
            // disk file are not matched by name either.
            if (!referenceFound && !foundThroughGallery && !IsKproFile(stream)) {
                // The record being read is left out of the search, so it cannot be merged into
                // itself.
                match = list_->FindByNameExcept(name, record);
                // The matching record can serve the users, so trouble with an earlier part of this
                // entry no longer matters.
                if (match) drop = false;
            }
            record->SetName(name);
        } else if (tag == kTagPicture) {
            // Failing here sets `r`, which ends the whole table and not just this entry.
            if (record->AttachEmbedded() != 0) {
                r = kTextureNoMemory;
            } else {
                K_Offscreen* picture = nullptr;
                r = ReadPictureChunk(stream, &picture);
                if (r == 0) {
                    record->SetPicture(picture);
                    record->UpdateIcon(picture);
                } else {
                    drop = true;
                }
                // Released on both paths, since a failed read may have left a picture behind.
                if (picture) picture->Dispose();
            }
        } else if (tag == kTagReference) {
            // Looked for beside the document first, then where it was when written; the
            // default texture file stands in for a file that is gone.
            const bool onDisk = stream->StreamKind() == kDiskFileKind;
            K_Path named;
            ReferenceRefusal refusal;
            std::int32_t found = kResultFailed;
            // The reference is a chunk inside this one and has its own EndChunk. With any other
            // tag there, `found` stays a failure.
            if (stream->ReadChunkTag() == kFileReferenceTag) {
                found =
                    PointAtReferencedFile(stream, onDisk ? static_cast<K_File*>(stream) : nullptr,
                                          block->referenceFile, &named, &refusal);
                stream->EndChunk();
            }
            // With no file found, AttachReferencedFile may not run and report the refusal, so it
            // is noted here. Noting it twice does no harm, as repeats are dropped.
            if (found < 0 && refusal.reason != kReferenceNotRefused) block->NoteRefused(refusal);
            if (found < 0 && !libraryFlag_ && LocateMissingFile(block->referenceFile) == 0) {
                // The record now has a gallery file of its own, so the match is given up, and the
                // flag keeps a later name from setting a new one.
                foundThroughGallery = true;
                match = nullptr;
                found = kReferenceFound;
            }
            if (found >= 0) {
                referenceFound = true;
                // A file of no usable kind, or without the texture, leaves the record without
                // an image: it keeps its name and users and draws untextured.
                AttachReferencedFile(record, block, found == kReferenceDefault ? &named : nullptr,
                                     refusal);
            } else {
                drop = true;
            }
        } else if (tag == kTagSettings) {
            ReadSettings(stream, &record->settings);
        } else if (tag == kTagVoid) {
            drop = true;
        }
        stream->EndChunk();
        if (r == 0) r = StepReadProgress(stream);
    }
    // An entry refused before it had a record leaves nothing to clean up. `r` is still 0 then, so
    // the table reads on with the next entry.
    if (!record) return r;
    if (r != 0 || drop || refused) {
        // The users let go before the record is disposed, so none keeps a pointer to it. A dropped
        // or refused entry returns 0 unless `r` holds a failure.
        record->DetachUsers();
        record->Dispose();
    } else if (match) {
        // The users move to the record already in the list; the one just read goes, with its image
        // and settings.
        MergeIfSameName(match, record);
        record->Dispose();
    } else {
        r = record->ReacquireImages();
        // The hold that keeps the record in the list: ReleaseAll disposes records whose count
        // falls below 1. If the images cannot be had again, the hold is not taken and the failure
        // is returned.
        if (r == 0) ++record->holdCount;
    }
    return r;
}

// ---- comparisons -------------------------------------------------------------------------------

std::int32_t TextureManager::NamesEqual(const TextureRecord* a, const TextureRecord* b) {
    return std::strcmp(a->Name(), b->Name()) == 0 ? 1 : 0;
}

std::int32_t TextureManager::SameSourceFile(const TextureRecord* a, const TextureRecord* b) {
    K_Path first, second;
    a->GetFilePath(&first);
    b->GetFilePath(&second);
    return std::strcmp(first.text, second.text) == 0 ? 1 : 0;
}

std::int32_t TextureManager::SameSettings(const TextureRecord* a, const TextureRecord* b) {
    return a->settings == b->settings ? 1 : 0;
}

std::int32_t TextureManager::MergeIfSameName(TextureRecord* existing, TextureRecord* other) {
    // 1 tells that the users of `other` now use `existing`. `other` itself is left for the caller
    // to dispose.
    if (!NamesEqual(existing, other)) return 0;
    other->ReplaceUsers(existing);
    return 1;
}

std::int32_t TextureManager::MergeIfIdentical(TextureRecord* existing, TextureRecord* other) {
    if (!NamesEqual(existing, other)) return 0;
    // With two records named \"Brick\", the same file and equal settings merge them and give 1; a
    // difference in either renames `other` and gives 0, so both stay.
    if (SameSourceFile(existing, other) && SameSettings(existing, other))
        return MergeIfSameName(existing, other);
    other->MakeUniqueName();
    return 0;
}

std::int32_t TextureManager::LocateMissingFile(K_File* file) {
    if (!gGalleryTextureList) return kResultFailed;
    char tried[kMaxPathLength];
    // Taken before the search, because a match changes the file's path.
    file->FullPathText(tried);
    for (std::int32_t i = 0; i < gGalleryTextureList->Count(); ++i) {
        const TextureRecord* record = gGalleryTextureList->RecordAt(i);
        // Records without an item or without a file have no path to compare.
        if (!record->Item() || !record->Item()->Source()->fileBased) continue;
        K_Path path;
        record->GetFilePath(&path);
        // The whole path must agree as exact text. The file object is changed only on a match, and
        // 0 then depends on Choose succeeding.
        if (std::strcmp(path.text, tried) == 0) {
            file->SetPath(path);
            return file->Choose();
        }
    }
    return kResultFailed;
}

// Unlike LocateMissingFile, compares just the name with its extension, so a file of that name in
// any folder matches. The first one wins.
TextureRecord* TextureManager::FindGalleryTextureByFileName(const K_File* file) {
    if (!gGalleryTextureList) return nullptr;
    char wanted[kMaxPathLength];
    file->NameWithExtension(wanted);
    for (std::int32_t i = 0; i < gGalleryTextureList->Count(); ++i) {
        TextureRecord* record = gGalleryTextureList->RecordAt(i);
        if (!record->Item() || !record->Item()->Source()->fileBased) continue;
        K_Path path;
        record->GetFilePath(&path);
        char name[kMaxPathLength];
        path.GetFileName(name);
        if (std::strcmp(name, wanted) == 0) return record;
    }
    return nullptr;
}

const ShadingLevel* CurrentShadingRow(std::int32_t row) {
    // Null while there is no manager, as before its start or after its Dispose.
    return gTextureManager ? gTextureManager->ShadingRow(row) : nullptr;
}

// ---- TextureTransferScope --------------------------------------------------------------------

TextureTransferScope::TextureTransferScope(K_Stream* stream, K_TextureList* list)
    : stream_(stream) {
    // Without a list the scope makes one of its own, so that the textures of the transfer have
    // somewhere to go; the destructor frees it.
    if (!list) {
        own_ = new (std::nothrow) K_TextureList;
        if (own_ && own_->Init() != 0) {
            own_->Dispose();
            own_ = nullptr;
        }
        list = own_;
    }
    // begun_ makes sure that the destructor ends only a transfer this scope began. Without a
    // manager, or without memory for the list, the scope does nothing.
    if (gTextureManager && list) {
        gTextureManager->BeginDocument(stream, list);
        begun_ = true;
    }
}

TextureTransferScope::~TextureTransferScope() {
    // Must come before the scope's own list is freed, because EndDocument still walks that list.
    if (begun_ && gTextureManager) gTextureManager->EndDocument(stream_);
    if (!own_) return;
    // Takes the first record each time, relying on its Dispose to take it out of the list. The
    // users are detached first, so none is left pointing to a freed record.
    while (own_->Count() > 0) {
        TextureRecord* record = own_->RecordAt(0);
        record->DetachUsers();
        record->Dispose();
    }
    own_->Dispose();
}

#include "textures/texture_list.h"

#include <cstring>
#include <vector>

#include "core/result.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"

K_TextureList* gTextureList = nullptr;
void (*gTextureTransferEndedHook)(K_Object*, TextureRecord*) = nullptr;
K_TextureList* gGalleryTextureList = nullptr;

std::int32_t K_TextureList::Init() {
    owner_ = nullptr;
    return K_Array::Init(0, kPointerSize, 4) == 0 ? 0 : kResultNoMemory;
}

void K_TextureList::Dispose() {
    Destroy();
}

std::int32_t K_TextureList::Compare(const void* a, const void* b) {
    const auto* first = *static_cast<TextureRecord* const*>(a);
    const auto* second = *static_cast<TextureRecord* const*>(b);
    return std::strcmp(first->Name(), second->Name());
}

TextureRecord* K_TextureList::FindByNameExcept(const char* name,
                                               const TextureRecord* except) const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        TextureRecord* record = RecordAt(i);
        if (record != except && std::strcmp(record->Name(), name) == 0) return record;
    }
    return nullptr;
}

TextureRecord* K_TextureList::FindByNameAndFile(const char* name, const K_Path& path) const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        TextureRecord* record = RecordAt(i);
        K_Path own;
        record->GetFilePath(&own);
        if (std::strcmp(record->Name(), name) == 0 && std::strcmp(own.text, path.text) == 0)
            return record;
    }
    return nullptr;
}

TextureRecord* K_TextureList::FindByTransferNumber(std::int32_t number) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (RecordAt(i)->TransferNumber() == number) return RecordAt(i);
    return nullptr;
}

TextureRecord* K_TextureList::FindBySaveNumber(std::int32_t number) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (RecordAt(i)->SaveNumber() == number) return RecordAt(i);
    return nullptr;
}

void K_TextureList::ClearTransferNumbers() {
    for (std::int32_t i = 0; i < Count(); ++i)
        RecordAt(i)->SetTransferNumber(-1);
}

namespace {

std::vector<TextureRecord*> CopyOfRecords(const K_TextureList& list) {
    std::vector<TextureRecord*> records;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        records.push_back(list.RecordAt(i));
    return records;
}

}  // namespace

void K_TextureList::ReleaseAll(std::int32_t holders) {
    for (TextureRecord* record : CopyOfRecords(*this)) {
        record->holdCount -= holders;
        if (record->holdCount < 1) record->Dispose();
    }
}

K_Offscreen* K_TextureList::FirstHeldPicture() const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TextureRecord* record = RecordAt(i);
        const K_TextureItem* item = record->Item();
        if (item && (item->Kind() == kTexturePict || item->Kind() == kTextureEmbedded) &&
            record->IsHeld())
            return record->GetImage(0);
    }
    return nullptr;
}

void K_TextureList::DisposeAll() {
    for (TextureRecord* record : CopyOfRecords(*this))
        record->Dispose();
}

#include "textures/texture_record.h"

#include <cstring>
#include <initializer_list>

#include "core/memory.h"
#include "core/result.h"

TextureManager* gTextureManager = nullptr;

// ---- TextureRecord ---------------------------------------------------------------------------

void TextureRecord::Init() {
    name_[0] = 0;
    objectUsers_ = surfaceUsers_ = featureUsers_ = nullptr;
    image_ = nullptr;
    imageRect_ = imageBounds_ = IntRect{};
    averageColour_ = RgbColor{};
    mappingMode = 0;
    background = 0;
    shading = 1;
    mirrorH = mirrorV = 0;
    uScale = vScale = verticalScale = kFixedOne;
    anchorMode = 5;
    transferNumber_ = -1;
    transferSerial_ = 0;
}

void TextureRecord::Free() {
    for (K_Array* users : {objectUsers_, surfaceUsers_, featureUsers_}) {
        if (users) users->Destroy();
    }
    delete this;
}

void TextureRecord::SetName(const char* name) {
    const std::size_t length = name ? strnlen(name, kTextureNameSize - 1) : 0;
    std::memcpy(name_, name ? name : "", length);
    name_[length] = 0;
}

void TextureRecord::AddUser(K_Array*& users, void* user) {
    if (!user) return;
    if (!users) users = NewArray(0, kPointerSize, 4);
    if (users) users->AppendPointer(user);
}

void TextureRecord::RemoveUser(K_Array* users, void* user) {
    if (!users) return;
    const std::int32_t index = users->FindPointer(user);
    if (index >= 0) users->Delete(index);
}

std::int32_t TextureRecord::CountUser(const K_Array* users, const void* user) {
    if (!users) return 0;
    if (!user) return users->Count();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < users->Count(); ++i)
        count += users->PointerAt(i) == user;
    return count;
}

void TextureRecord::AttachImage(const void* image, const IntRect& rect, const IntRect& bounds) {
    image_ = image;
    imageRect_ = image ? rect : IntRect{};
    imageBounds_ = image ? bounds : IntRect{};
}

const void* TextureRecord::GetImage(std::int32_t index) const {
    return index == 0 ? image_ : nullptr;
}

void TextureRecord::GetImageRect(IntRect* rect, std::int32_t index) const {
    *rect = GetImage(index) ? imageRect_ : IntRect{};
}

void TextureRecord::GetImageBounds(IntRect* rect, std::int32_t index) const {
    *rect = GetImage(index) ? imageBounds_ : IntRect{};
}

std::int32_t TextureRecord::MirrorForSide(std::int32_t sideFlag, std::int32_t) {
    return sideFlag != 0 ? 1 : 0;
}

void CopyTextureName(const TextureRecord* texture, char* buffer, std::int32_t capacity) {
    if (!buffer || capacity <= 0) return;
    const char* name = texture ? texture->Name() : "";
    const std::size_t length = strnlen(name, static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

// ---- TextureManager --------------------------------------------------------------------------

std::int32_t TextureManager::Init() {
    shadingTables_ = nullptr;
    documentTextures_ = nullptr;
    transferSerial_ = 1;
    nextTransferNumber_ = 0;
    return BuildShadingTables();
}

void TextureManager::Dispose() {
    FreeBlock(shadingTables_);
    delete this;
}

void TextureManager::BeginTransfer(K_Array* documentTextures) {
    if (++transferSerial_ == 0) transferSerial_ = 1;
    nextTransferNumber_ = 0;
    documentTextures_ = documentTextures;
}

void TextureManager::EndTransfer() {
    documentTextures_ = nullptr;
}

std::int32_t TextureManager::AssignTransferNumber(TextureRecord* texture) {
    if (!texture) return kNoTextureNumber;
    if (texture->TransferSerial() != transferSerial_)
        texture->SetTransferNumber(nextTransferNumber_++, transferSerial_);
    return texture->TransferNumber();
}

TextureRecord* TextureManager::GetTextureByNumber(std::int32_t number) {
    if (number < 0 || !documentTextures_) return nullptr;
    for (std::int32_t i = 0; i < documentTextures_->Count(); ++i) {
        auto* record = static_cast<TextureRecord*>(documentTextures_->PointerAt(i));
        if (record && record->TransferSerial() == transferSerial_ &&
            record->TransferNumber() == number)
            return record;
    }
    auto* record = new (std::nothrow) TextureRecord;
    if (!record) return nullptr;
    record->Init();
    record->SetTransferNumber(number, transferSerial_);
    if (documentTextures_->AppendPointer(record) < 0) {
        record->Free();
        return nullptr;
    }
    return record;
}

std::int32_t TextureManager::BuildShadingTables() {
    if (shadingTables_) return 0;
    shadingTables_ = static_cast<std::uint8_t*>(
        AllocateZeroed(static_cast<std::size_t>(kShadeLevels) * kShadingRowSize));
    return shadingTables_ ? 0 : kResultNoMemory;
}

const std::uint8_t* TextureManager::ShadingRow(std::int32_t row) const {
    if (!shadingTables_) return nullptr;
    if (row < 0) row = 0;
    if (row > kShadeLevels - 1) row = kShadeLevels - 1;
    return shadingTables_ + static_cast<std::size_t>(row) * kShadingRowSize;
}

const std::uint8_t* CurrentShadingRow(std::int32_t row) {
    return gTextureManager ? gTextureManager->ShadingRow(row) : nullptr;
}

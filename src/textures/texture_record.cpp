#include "textures/texture_record.h"

#include <cstring>

#include "core/memory.h"

TextureManager* gTextureManager = nullptr;

// ---- TextureRecord ---------------------------------------------------------------------------

void TextureRecord::Init() {
    name_[0] = 0;
    objectUsers_ = nullptr;
}

void TextureRecord::Free() {
    if (objectUsers_) objectUsers_->Destroy();
    delete this;
}

void TextureRecord::SetName(const char* name) {
    const std::size_t length = name ? strnlen(name, kTextureNameSize - 1) : 0;
    std::memcpy(name_, name ? name : "", length);
    name_[length] = 0;
}

void TextureRecord::AddObjectUser(void* object) {
    if (!object) return;
    if (!objectUsers_) objectUsers_ = NewArray(0, kPointerSize, 4);
    if (objectUsers_) objectUsers_->AppendPointer(object);
}

void TextureRecord::RemoveObjectUser(void* object) {
    if (!objectUsers_) return;
    const std::int32_t index = objectUsers_->FindPointer(object);
    if (index >= 0) objectUsers_->Delete(index);
}

std::int32_t TextureRecord::ObjectUserCount(const void* object) const {
    if (!objectUsers_) return 0;
    if (!object) return objectUsers_->Count();
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < objectUsers_->Count(); ++i)
        count += objectUsers_->PointerAt(i) == object;
    return count;
}

// ---- TextureManager --------------------------------------------------------------------------

std::int32_t TextureManager::Init() {
    shadingTables_ = nullptr;
    return BuildShadingTables();
}

void TextureManager::Dispose() {
    FreeBlock(shadingTables_);
    delete this;
}

std::int32_t TextureManager::BuildShadingTables() {
    if (shadingTables_) return 0;
    shadingTables_ = static_cast<std::uint8_t*>(
        AllocateZeroed(static_cast<std::size_t>(kShadeLevels) * kShadingRowSize));
    return shadingTables_ ? 0 : -3;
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

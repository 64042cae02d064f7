#include "textures/texture_list.h"

#include "core/result.h"

K_TextureList* gTextureList = nullptr;

std::int32_t K_TextureList::Init() {
    return K_Array::Init(0, kPointerSize, 16) == 0 ? 0 : kResultNoMemory;
}

void K_TextureList::Dispose() {
    Destroy();
}

void K_TextureList::ReleaseAll(std::int32_t) {
    // The records keep no holder counts yet: letting go empties the list.
    SetCount(0);
}

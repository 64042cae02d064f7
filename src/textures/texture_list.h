// K_TextureList: the program's list of the textures it knows (gTextureList), made at start-up
// and disposed at shutdown.  So far an empty list of TextureRecord pointers.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"

class K_TextureList : public K_Array {
public:
    using K_Array::Init;
    // An empty list; 0, or -3 without memory.
    std::int32_t Init();
    // Frees the list (not the records, which their documents own).
    void Dispose();
};

extern K_TextureList* gTextureList;

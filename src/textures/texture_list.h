// K_TextureList: the program's list of the textures it knows (gTextureList), made at start-up
// and disposed at shutdown, and the lists each scene host owns.  So far a list of TextureRecord
// pointers with its owner.  Portable.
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
    // The scene host that owns the list (not owned); null for the program's list.
    void SetOwner(K_Object* owner) { owner_ = owner; }
    K_Object* Owner() const { return owner_; }
    // Lets go of every texture, dropping `holders` holders of each, and empties the list.
    void ReleaseAll(std::int32_t holders);

private:
    K_Object* owner_ = nullptr;
};

extern K_TextureList* gTextureList;

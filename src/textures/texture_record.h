// What the world model needs of the textures so far: a texture record with its name and the
// registry of the objects that use it, and the texture manager's shading tables, whose rows the
// faces of the walk view point at (row 0 full light to row 31 no light).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"

inline constexpr std::int32_t kTextureNameSize = 64;
inline constexpr std::int32_t kShadeLevels = 32;
inline constexpr std::int32_t kShadingRowSize = 168;

// One texture of a document.
class TextureRecord : public K_Object {
public:
    // An empty name and no users.
    void Init();
    // Frees the user list, then the record.
    void Free();

    const char* Name() const { return name_; }
    // Copies the name, cut to 63 characters.
    void SetName(const char* name);

    // Registers or unregisters a model object as a user of the texture; each registration is
    // counted, so an object set on both sides is registered twice.
    void AddObjectUser(void* object);
    void RemoveObjectUser(void* object);
    // How many registrations the texture holds for `object` (all objects when null).
    std::int32_t ObjectUserCount(const void* object) const;

private:
    char name_[kTextureNameSize] = {};  // first field: the name
    K_Array* objectUsers_ = nullptr;
};

// The program-wide texture manager: here only its shading tables.
class TextureManager : public K_Object {
public:
    // Builds the shading tables; 0, or -3 without memory.
    std::int32_t Init();
    // Frees the tables, then the manager.
    void Dispose();
    // Makes the 32 rows of the shading tables; 0, or -3 without memory.
    std::int32_t BuildShadingTables();
    // Row `row` (clamped to 0..31) of the tables, or null before they are built.
    const std::uint8_t* ShadingRow(std::int32_t row) const;

private:
    std::uint8_t* shadingTables_ = nullptr;
};

extern TextureManager* gTextureManager;

// Row `row` of gTextureManager's shading tables, or null while there is none.
const std::uint8_t* CurrentShadingRow(std::int32_t row);

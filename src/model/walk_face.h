// K_WalkFace: one drawable polygon of a built object, held by the object's walk node.  It keeps
// a copy of the polygon's vertex index list, its normal in object and in world orientation
// (16-bit vectors of length 256), the effective colours and opacity of both sides, the colours
// after lighting and the shade-table rows of both sides, and links the polygon to its K_Surface
// when it has one.
//
// The inner side (0) looks against the normal into the object and is lit by the object's lights;
// the outer side (2) looks along the normal and is lit by the parent's lights (the object's own
// when it has no parent).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/int_types.h"

class K_ModelObject;
class K_Surface;
class K_Transform;
struct WalkNode;
struct WalkBox;

// Scales a vector to length 256: the components are first halved together until each lies
// within 0x3FFF, then divided by the integer root of the sum of squares (truncating).  A vector
// whose root is 0 gives (0, 0, 0).
void NormaliseTo256(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t out[3]);

class K_WalkFace : public K_Object {
public:
    // Binds the face to its node, surface and polygon, copies the index list and computes the
    // normal.  0, or -1 when the polygon has no usable normal or an index lies outside the
    // object's vertices (the node then destroys the face); -3 without memory.
    std::int32_t Init(WalkNode* node, K_Surface* surface, std::int16_t polygonIndex,
                      const K_Array* vertexIndices);
    // Frees every array the face owns, then the face.
    void Destroy();

    // The world normal through the inverse scale `a`, the shear `s` and the rotation `b` (each
    // may be null), the index list reversed when `reverse` is set, then the lighting.
    void UpdateOrientation(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                           std::int32_t reverse);
    // The same without the lighting.
    void UpdateNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                      std::int32_t reverse);
    void TransformNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b);
    // Effective colours and opacity from the surface or the object, the lit colours and the
    // shade rows of both sides (row 31 and black for a side without lights).
    void ComputeLighting();

    // Widens `box` by the face's vertices: local (mode 1) or world (other modes), rounded out to
    // whole units.
    void ExtendBounds(WalkBox* box, std::int32_t mode) const;
    std::int32_t HasVertex(std::int16_t index) const;
    // The face's points in world coordinates, refreshed from the object's world vertices.
    K_Array* GetWorldPoints();
    // Drops what the face caches for drawing.
    void ReleaseCaches();

    WalkNode* Node() const { return node_; }
    K_ModelObject* Object() const;
    K_Surface* Surface() const { return surface_; }
    void SetSurface(K_Surface* surface) { surface_ = surface; }
    std::int16_t PolygonIndex() const { return polygonIndex_; }
    K_Array* VertexIndices() const { return vertexIndices_; }
    const std::int16_t* LocalNormal() const { return localNormal_; }
    const std::int16_t* WorldNormal() const { return worldNormal_; }
    // Side 0 the inner, any other side the outer value.
    RgbColor Colour(std::int32_t side) const { return colour_[side == 0 ? 0 : 1]; }
    RgbColor LitColour(std::int32_t side) const { return litColour_[side == 0 ? 0 : 1]; }
    const std::uint8_t* ShadeEntry(std::int32_t side) const {
        return shadeEntry_[side == 0 ? 0 : 1];
    }
    std::uint16_t Opacity() const { return opacity_; }

private:
    std::int32_t ComputeNormal();

    WalkNode* node_ = nullptr;
    K_Surface* surface_ = nullptr;
    std::int16_t polygonIndex_ = 0;
    K_Array* vertexIndices_ = nullptr;  // 16-bit indices into the object's vertices
    K_Array* worldPoints_ = nullptr;    // 12-byte points
    RgbColor colour_[2];
    std::uint8_t paletteIndex_[2] = {};
    std::int16_t localNormal_[3] = {};
    std::int16_t worldNormal_[3] = {};
    RgbColor litColour_[2];
    std::uint16_t opacity_ = 0;
    K_Array* outline2D_ = nullptr;
    K_Array* textureCoords_[2] = {};
    K_Array* textureCoordsAlt_[2] = {};
    const std::uint8_t* shadeEntry_[2] = {};
    K_Array* clipList_[2] = {};  // the current list and the face's own array
    K_Array* vertexLights_[2] = {};
    K_Array* vertexShades_[2] = {};
    K_Array* drawIndices_[2] = {};  // the list drawn this frame and the face's own array
    std::uint8_t facing_ = 0;
    std::uint8_t hidden_ = 0;
};

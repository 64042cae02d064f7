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
#include "math/fixed_vector.h"
#include "math/int_types.h"

struct ShadingLevel;

class K_Camera;
class K_ClipRegion;
class K_LightList;
class K_ModelObject;
class K_Surface;
class K_Transform;
class TextureRecord;
struct WalkNode;
struct WalkBox;
struct WalkTint;

// Scales a vector to length 256: the components are first halved together until each lies
// within 0x3FFF (or, for a short vector, doubled together until the largest reaches 0x2000, so
// that the integer root is exact enough), then divided by the integer root of the sum of squares
// (truncating).  (0, 0, 0) stays (0, 0, 0).
void NormaliseTo256(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t out[3]);

// Widens `box` to hold the point: each coordinate's whole part (rounded down) lowers the
// minimum, rounded up it raises the maximum.
void WidenBox(WalkBox* box, const FixedVector3& point);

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
    // Effective colours and opacity from the surface or the object, the lit colours, palette
    // entries and shade rows of both sides (row 31 and black for a side without lights), the
    // surface's features relit, and, while both sides have lights, the per-vertex shade levels
    // of each smooth-shaded side from the normals of the node's faces that meet there.
    void ComputeLighting();
    // ComputeLighting in two steps: what the design views and the features show (colours,
    // opacity, palette entries, the features relit), and the shading only the walk view reads
    // (lit colours, shade rows, per-vertex shade levels), which a node relighting all its faces
    // leaves until first asked for (WalkNode::EnsureShaded).
    void ComputeColours();
    void ComputeShading();

    // The cosine of the angle between two 16-bit vectors (each divided by its length when that
    // is not 0).
    static double NormalCosine(const std::int16_t a[3], const std::int16_t b[3]);
    // The vector divided by its length (unchanged when that is 0), and the cosine of two such:
    // NormalCosine in two steps, for a normal met many times.
    static void UnitNormal(const std::int16_t normal[3], double unit[3]);
    static double UnitCosine(const double u[3], const double w[3]);

    // ---- what the face shows on each side (0 inner, 2 outer; other sides give null or 0) ----
    // The surface's override texture while it overrides the side, else the object's texture.
    TextureRecord* GetTexture(std::int32_t side) const;
    // The surface's flag while it overrides the side's shading, else the object's.
    std::int32_t IsSmoothShaded(std::int32_t side) const;
    // Sets the flag where IsSmoothShaded reads it.
    void SetSmoothShading(std::uint8_t flag, std::int32_t side);
    // The per-vertex texture coordinates of the side: the surface's while it overrides the
    // side's texture, else the face's own; created empty on first use, and made then when a
    // refresh left them to be made.  The Alt form gives the second set.
    K_Array* GetTextureCoords(std::int32_t side);
    K_Array* GetTextureCoordsAlt(std::int32_t side);
    // Per-vertex shade levels (16.16, 0 full light to 31 no light) and the renderer's per-vertex
    // shade values of a smooth-shaded side, created empty on first use; null when the side is not
    // smooth shaded.
    K_Array* GetVertexLights(std::int32_t side);
    K_Array* GetVertexShades(std::int32_t side);
    // The polygon in its surface frame (FixedPoint2): the surface's outline while the surface
    // overrides a texture, else the face's own copy, built on first use.
    K_Array* GetOutline2D();
    void BuildOutline2D();
    // Copies into `frame` the frame of the face's surface, or for a face without one the frame
    // that a surface bound to its polygon would have (the identity without a first vertex).
    void GetSurfaceFrame(K_Transform* frame) const;
    // Recomputes the texture coordinates of each side whose texture has an image, by the Quake
    // mapping through the surface's frame (or the one GetSurfaceFrame gives): those of an
    // overriding surface and the face's own that exist at once; own coordinates that nobody has
    // asked for yet are made when GetTextureCoords is first asked for them, with what holds
    // then.
    void RefreshTextureCoords();

    // Widens `box` by the face's vertices: local (mode 1) or world (other modes), rounded out to
    // whole units, and by the points of its surface's features.
    void ExtendBounds(WalkBox* box, std::int32_t mode) const;
    std::int32_t HasVertex(std::int16_t index) const;
    // The face's points in world coordinates, refreshed from the object's world vertices.
    K_Array* GetWorldPoints();
    // Drops what the face caches for drawing.
    void ReleaseCaches();

    // Keeps the part of the face whose vertices have a distance of 0 or more: `distances` holds
    // one double per object vertex.  Crossing points are found among, or added to, the object's
    // local vertices; each cut edge is appended to `cutEdges` (32-bit: exit index x 65536 + entry
    // index).  1 when the cut face keeps at least three distinct vertices, else 0.
    std::int32_t ClipByPlane(const K_Array* distances, K_Array* cutEdges);
    // The point where the edge from a (distance da) to b (distance db) crosses the plane.
    static FixedVector3 CutPoint(const FixedVector3& a, const FixedVector3& b, double da,
                                 double db);
    // The index of the object's local vertex equal to `point`, appended when there is none; -1
    // when the vertex list is full or memory is short.
    std::int32_t FindOrAddVertex(const FixedVector3& point);

    // The walk view's drawing of the face: pass 1 the face, what is seen through it and the
    // both-sides features; pass 0 the viewed side's features; pass 2 only what lies behind the
    // face, the far side's features last to first.  `inside` 1 when the inner side is seen.
    // 0 when a clip region could not be made, else 1.
    std::int32_t DrawInWalkView(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                                std::int32_t pass, const WalkTint& tint);
    // Draws one side of the face under the tint: what lies behind it when it is translucent
    // (the view node's tree, the covering entries' trees, the starting face's far side), then
    // the face's paint and its texture.  For a face drawn for itself the starting face is the
    // face; for a linked face drawn through another, that face and its inside flag.  0 when a
    // clip region could not be made.
    std::int32_t DrawSide(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                          WalkNode* viewNode, std::int32_t uncovered, const K_Array* covering,
                          WalkNode* sourceNode, std::int32_t linkCount, K_WalkFace* startFace,
                          std::int32_t startInside, const WalkTint& tint);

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
    // The shading, made first if the node left it for later.
    RgbColor LitColour(std::int32_t side) const;
    const ShadingLevel* ShadeEntry(std::int32_t side) const;
    std::uint16_t Opacity() const { return opacity_; }
    std::uint8_t PaletteIndex(std::int32_t side) const { return paletteIndex_[side == 0 ? 0 : 1]; }
    K_Array* DrawIndices() const { return drawIndices_[0]; }
    std::uint8_t Facing() const { return facing_; }
    void SetFacing(std::uint8_t facing) { facing_ = facing; }
    std::uint8_t IsHidden() const { return hidden_; }
    void SetHidden(std::uint8_t hidden) { hidden_ = hidden; }

private:
    std::int32_t ComputeNormal();
    // The per-vertex shade levels of both sides, by the inner and the outer side's lights.
    void ComputeVertexLights(const K_LightList* lights[2]);
    // GetVertexLights without making the node's shading first.
    K_Array* VertexLightList(std::int32_t side);
    void EnsureShaded() const;
    // The face's array of one kind for a side, created with `elementSize` on first use.
    static K_Array* OwnArray(K_Array*& slot, std::int32_t elementSize);
    // The same for an array the face holds in itself (`list`), which `slot` then points to.
    static K_Array* OwnList(K_Array*& slot, K_Array& list, std::int32_t elementSize);
    // Fills *coords (created when null) with the side's texture coordinates; nothing when the
    // side's texture has no image.
    void MakeTextureCoords(std::int32_t side, K_Array** coords);

    WalkNode* node_ = nullptr;
    K_Surface* surface_ = nullptr;
    std::int16_t polygonIndex_ = 0;
    K_Array* vertexIndices_ = nullptr;  // 16-bit indices into the object's vertices
    K_Array* worldPoints_ = nullptr;    // 12-byte points, made on first use
    RgbColor colour_[2];
    std::uint8_t paletteIndex_[2] = {};
    std::int16_t localNormal_[3] = {};
    std::int16_t worldNormal_[3] = {};
    RgbColor litColour_[2];
    std::uint16_t opacity_ = 0;
    K_Array* outline2D_ = nullptr;
    K_Array* textureCoords_[2] = {};
    K_Array* textureCoordsAlt_[2] = {};
    const ShadingLevel* shadeEntry_[2] = {};
    K_Array* vertexLights_[2] = {};
    K_Array* vertexShades_[2] = {};
    K_Array* drawIndices_[2] = {};  // the list drawn this frame and the face's own array
    std::uint8_t facing_ = 0;
    std::uint8_t hidden_ = 0;
    std::uint8_t pendingCoords_ = 0;  // bit 0 inner, bit 1 outer: own coordinates to make
    // The arrays every face has, or every smooth-shaded one, held in the face itself: a large
    // shape makes tens of thousands of faces, and each array of its own would cost two blocks.
    // vertexIndices_, drawIndices_[1] and vertexLights_ point to them once they are set up.
    K_Array indexList_;
    K_Array drawList_;
    K_Array vertexLightLists_[2];
};

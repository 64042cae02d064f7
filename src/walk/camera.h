// K_Camera: the eye of the walk view.  So far the part that the world model's walk drawing
// reads: the render options with the face-drawing mask, the eye's position, and the steps that
// take a surface feature's outline to the screen.  Turning the eye, the lens, clipping against
// the view planes and the frame renderer come with the walk view; until then the eye looks along
// +y without turning, only what lies behind it is cut away, and a drawn object tree is recorded.
//
// Also the vocabulary of the walk drawing: the render option bits, the tint that translucent
// polygons in front of a thing add up to, and the pending hit record of a walk-view hit test.
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/object.h"
#include "math/int_types.h"

class K_ClipRegion;
class K_ModelHolder;
class K_ModelObject;
class K_SurfaceFeature;
class K_WalkFace;
struct WalkNode;

// Render option bits (K_Camera::SetRenderFlags).
enum WalkRenderFlag : std::uint32_t {
    kWalkSeeIn = 0x1,
    kWalkSeeOut = 0x2,
    kWalkSeeThrough = 0x4,
    kWalkDrawOutlines = 0x8,
    kWalkFillFaces = 0x10,
    kWalkLighting = 0x20,
    kWalkUnshaded = 0x40,
    kWalkMonochrome = 0x80,
    kWalkBlackOutlines = 0x100,
    kWalkBlendedTranslucency = 0x200,
    kWalkDithering = 0x400,
    kWalkMeasuring = 0x800,
    kWalkTextures = 0x1000,
    kWalkSmoothShading = 0x2000,
};

// What the translucent polygons in front of a thing add up to, accumulated front to back: the
// colour channels already weighted by their opacities, and the share of the view they cover.
struct WalkTint {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t opacity = 0;
    bool operator==(const WalkTint&) const = default;
};

// The product of two 16-bit fractions, (a b + 0x7FFF) >> 16, and a sum clamped to 0xFFFF.
std::uint16_t MultiplyFractions(std::uint32_t a, std::uint32_t b);
std::uint16_t ClampedSum(std::uint32_t a, std::uint32_t b);
// Three quarters of each channel (h = c / 2, then h + h / 2): the edge colour of a fill.
RgbColor ThreeQuarters(const RgbColor& fill);

// Whether a hit-test pass's record names a surface too clear to be hit (a feature, or the
// node's face of that polygon, whose opacity is below 0x1000); InitCameraBuffers installs it as
// the drawing layer's gHitRecordIsClear.
struct HitRecord;
bool WalkHitRecordIsClear(const HitRecord& record);

// A camera-space point: x to the right, depth forward, z up, in 1/64 model unit, and a flag word
// (negative: clipped away).
struct CameraPoint {
    std::int32_t x = 0;
    std::int32_t depth = 0;
    std::int32_t z = 0;
    std::int32_t flags = 0;
};
static_assert(sizeof(CameraPoint) == 16);

class K_Camera : public K_Object {
public:
    // The holder's camera at the origin, all render options off.
    void Init(K_ModelHolder* holder);
    // Frees the camera.
    void Dispose();

    // Unpacks the option bits and derives the face-drawing mask (8 with fill, 4 with outlines,
    // 0x10 with dithering, 0x20 while measuring, 0x40 with smooth shading).
    void SetRenderFlags(std::uint32_t flags);
    // The packed option bits ANDed with the mask.
    std::uint32_t GetRenderFlags(std::uint32_t mask) const;
    // Whether the option bit (one WalkRenderFlag) is on.
    bool Has(std::uint32_t flag) const { return (GetRenderFlags(flag) & flag) != 0; }
    std::uint16_t FaceMask() const { return faceMask_; }
    K_ModelHolder* Holder() const { return holder_; }

    // The eye in whole model units.
    void SetPosition(std::int16_t x, std::int16_t y, std::int16_t z);

    // World points (FixedVector3) into camera points (CameraPoint) of `out`.
    void TransformPointArray(const K_Array* worldPoints, K_Array* out) const;
    // Cuts a feature's camera-space polygon to what lies in front of the eye, carrying its
    // texture coordinates (8-byte pairs, null when untextured) into `walkCoords`.  0 when nothing
    // is left.
    std::int32_t ClipFeaturePolygon(K_Array* points, const K_Array* textureCoords,
                                    K_Array* walkCoords) const;
    // Projects camera points into the vertex records (ProjectedVertex) of `out`.
    void ProjectPointArray(const K_Array* points, K_Array* out) const;

    // Draws the object tree of a walk node into the region, tinted: what lies behind an opening.
    // The walk view's frame renderer will draw it; so far the request is recorded in DrawnTrees.
    struct TreeRequest {
        WalkNode* node = nullptr;
        K_ClipRegion* region = nullptr;
        WalkNode* source = nullptr;
        K_WalkFace* face = nullptr;
        WalkTint tint;
    };
    void DrawObjectTree(WalkNode* node, K_ClipRegion* region, WalkNode* source, K_WalkFace* face,
                        const WalkTint& tint);
    const std::vector<TreeRequest>& DrawnTrees() const { return drawnTrees_; }

private:
    K_ModelHolder* holder_ = nullptr;
    std::uint32_t options_ = 0;
    std::uint16_t faceMask_ = 0;
    std::int16_t position_[3] = {};
    std::vector<TreeRequest> drawnTrees_;
};

// The device points (ToDevicePoints, in gDevicePoints) of projected vertex records, taken in
// order or, with `indices` (16-bit), by index; `forward` as ToDevicePoints takes it.  Null
// without the scratch arrays or memory.
K_Array* ScreenPolygon(const K_Array* records, const K_Array* indices, std::int32_t forward);

// The first pass over a node in a frame: non-zero when it can be seen.  Until the frame renderer
// culls nodes, every node counts as visible.
std::int32_t DrawNodeVisibility(WalkNode* node, K_Camera* camera);

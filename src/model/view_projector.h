// K_ViewProjector: one object shown as a turnable 3-D picture in a 2-D pane (the tumble view and
// the small preview panes).  The object's local vertices are taken into a scaled view space once
// (Transform), turned by a 2.14 rotation into world pixels whenever the rotation changes
// (ApplyRotation), and the faces whose turned normals point at the viewer are drawn and hit
// tested.  K_GlyphProjector adds six letter glyphs on the faces of a preview box.
//
// Drawing goes through the drawing layer's outline canvas (gOutlineCanvas): nothing is drawn
// while none is installed.  Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_ModelObject;
class K_WalkFace;
struct FixedRotation;
struct ViewRecord;
struct WalkNode;

// Draw flags.
enum ViewProjectorFlags : std::int16_t {
    kProjectorFill = 1,
    kProjectorFrame = 2,
    kProjectorHighlight = 4,
};

// Receives the face numbers of HighlightAllFaces.
class FaceNumberCollector {
public:
    virtual ~FaceNumberCollector() = default;
    virtual void CollectFace(std::int32_t faceNumber) = 0;
};

class K_ViewProjector {
public:
    K_ViewProjector() = default;
    virtual ~K_ViewProjector();
    K_ViewProjector(const K_ViewProjector&) = delete;
    K_ViewProjector& operator=(const K_ViewProjector&) = delete;

    // Four empty lists, no object or view, direction zero, draw flags 3, dirty.  0, or -3 when a
    // list cannot be made.
    virtual std::int32_t Init();
    // Frees the lists and the projector (made with new).
    virtual void Free();
    // Called after each face is drawn with the face's position in the list; nothing here.
    virtual void AfterFace(std::int32_t index);
    // Builds the view-space vertices, the radius and the face normals; clears the dirty flag.
    virtual void Transform();

    // The object and view are not owned.  Set the dirty flag after either, the view's scale or
    // the object's geometry changed.
    void SetObject(K_ModelObject* object) { object_ = object; }
    void SetViewRecord(ViewRecord* view) { view_ = view; }
    void SetDirection(Fixed x, Fixed y, Fixed z);
    void SetDrawFlags(std::int16_t flags) { drawFlags_ = flags; }
    void SetDirty(std::int16_t flag) { dirty_ = flag; }
    K_ModelObject* Object() const { return object_; }
    ViewRecord* View() const { return view_; }
    const Fixed* Direction() const { return direction_; }
    std::int16_t DrawFlags() const { return drawFlags_; }
    std::int16_t Dirty() const { return dirty_; }
    // The bounding radius in pixels.
    std::int32_t Radius() const { return radius_; }

    // Turns the vertices and the normals by the rotation; Transform first when dirty.  Nothing
    // without an object.
    virtual void ApplyRotation(const FixedRotation& rotation);
    // Draws every face that faces the viewer with the draw flags.
    void Draw();
    // Draws one face (-1: every facing face) with the draw flags, or with frame and highlight
    // when `highlight` is set.
    void DrawFace(std::int32_t faceNumber, std::int32_t highlight);
    // Every face of the object in list order drawn highlighted, its number then handed to the
    // collector.
    void HighlightAllFaces(FaceNumberCollector* collector);
    // The number of the facing face whose projected polygon holds the world-pixel point; the
    // last such face in list order; -1 when none.
    std::int32_t FrontFaceAt(std::int32_t h, std::int32_t v) const;
    // The scale at which the diagonal of the object's box fits the rectangle's shorter side (a
    // flat box with no diagonal counts as 1 unit long).
    Fixed ScaleToFit(const IntRect& rect) const;

    // The turned vertex in world pixels, the turned normal's depth (negative: facing).
    IntPoint ProjectedPoint(std::int32_t vertex) const;
    std::int16_t FaceDepth(std::int32_t face) const;
    std::int32_t FaceCount() const;
    // The normal of a face after the object's scale and shear, three 16-bit values.
    void FaceNormal(std::int32_t face, std::int16_t out[3]) const;

protected:
    // r(p) = (p + 8192) >> 14, of a 2.14 product.
    static std::int32_t RoundRotated(std::int64_t product);
    // A view-space point turned into world pixels.
    static IntPoint RotatePoint(const std::int32_t point[3], const FixedRotation& rotation);
    WalkNode* Node() const;
    // The face loop of Draw and DrawFace.
    void DrawFaces(std::int32_t faceNumber, std::int16_t flags);
    void DrawOneFace(const K_WalkFace* face, std::int16_t flags);

    K_ModelObject* object_ = nullptr;
    ViewRecord* view_ = nullptr;
    K_Array* viewVertices_ = nullptr;  // ScaledPoint4
    K_Array* projected_ = nullptr;     // IntPoint
    K_Array* faceNormals_ = nullptr;   // three 16-bit values
    K_Array* faceDepths_ = nullptr;    // 16-bit
    Fixed direction_[3] = {};
    std::int16_t drawFlags_ = kProjectorFill | kProjectorFrame;
    std::int16_t dirty_ = 1;
    std::int32_t radius_ = 0;
};

// The projector of a preview box with a letter glyph on each face.
class K_GlyphProjector : public K_ViewProjector {
public:
    ~K_GlyphProjector() override;
    std::int32_t Init() override;
    void Free() override;
    // The glyph of face index 0 to 5 in the current pen; others draw nothing.
    void AfterFace(std::int32_t index) override;
    // The base, then the glyph points scaled (the object's scale and shear do not apply).
    void Transform() override;
    void ApplyRotation(const FixedRotation& rotation) override;
    // Appends the 36 glyph points of a box with these half sizes; each call appends 36 more.
    // 0, or -3 without memory.
    std::int32_t BuildGlyphs(Fixed halfX, Fixed halfY, Fixed halfZ);
    // Forgets every glyph: the faces draw no letters.
    void ClearGlyphs();
    std::int32_t GlyphPointCount() const { return glyphPoints_ ? glyphPoints_->Count() : 0; }
    IntPoint ProjectedGlyphPoint(std::int32_t index) const;

private:
    K_Array* glyphPoints_ = nullptr;      // FixedVector3
    K_Array* glyphViewPoints_ = nullptr;  // ScaledPoint4
    K_Array* glyphProjected_ = nullptr;   // IntPoint
};

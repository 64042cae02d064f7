// K_EditableFeature: the surface feature of a document object.  Beside the feature it keeps one
// projected outline per design view, the face drawing and the outline as the surface editor
// shows it while a surface editor has its surface open, its lock and hide state there, and an
// optional picture.  Its edits keep the character of its outline: a rectangle (kind 2) stays a
// rectangle with edges along the feature's axes, a regular polygon (kind 3) stays regular around
// the feature's origin.  Nothing of this is stored in files.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/surface.h"
#include "model/surface_feature.h"

class K_Offscreen;
struct FaceDrawing;
struct OutlineDrawContext;
struct ScreenOutline;
struct ViewRecord;

// State bits in the surface editor.
enum FeatureStateBits : std::uint8_t {
    kFeatureLocked = 0x01,
    kFeatureHidden = 0x02,
};

// Which features a hit test or a rectangle takes: 1 only locked, 2 only hidden, 4 only those
// that are neither, 7 every feature.
enum FeaturePickMode : std::int32_t {
    kPickLocked = 1,
    kPickHidden = 2,
    kPickPlain = 4,
    kPickAll = 7,
};

class K_EditableFeature : public K_SurfaceFeature {
public:
    // No outlines, face drawing, editor points, owner link or picture, state bits 0; then the
    // feature's own Init.
    void Init() override;
    // Frees the outlines, the face drawing, the editor points and the picture, then the feature.
    void Dispose() override;
    void SetKind(std::int16_t kind) override { K_SurfaceFeature::SetKind(kind); }
    // The feature's update, then every view outline is rebuilt from the world outline and the
    // editor items are brought up to date.
    void Update() override;
    // Flags every view outline with `flag`; with a face drawing and an owner, recomputes the
    // editor points and flags the face drawing.
    void UpdateSubItems(std::int32_t flag);

    // ---- design views ----
    // Makes the outline of the view's slot (null slots before it) and builds it.  0, or -3
    // without memory.
    std::int32_t AddViewOutline(ViewRecord* view);
    void FreeViewOutline(const ViewRecord* view);
    ScreenOutline* ViewOutline(std::int32_t number) const;
    // Nothing when hidden; otherwise draws the view's outline with the feature's kind in the
    // context's kind word for the call.
    void DrawInView(OutlineDrawContext* context);

    // ---- the surface editor ----
    // Makes the face drawing for the view and the editor points, when there is no drawing.
    // 0, or -3 without memory.
    std::int32_t EnsureDrawHelper(ViewRecord* view);
    void FreeDrawHelper();
    void SetDrawSide(std::int32_t side);
    std::int32_t GetDrawSide() const;
    // Nothing when hidden; else the face drawing draws, in its locked look when locked.
    void Draw();
    FaceDrawing* Drawing() const { return drawing_; }
    K_Array* EditorPoints() const { return editorPoints_; }
    void SetStateBits(std::uint8_t bits) { stateBits_ = bits; }
    std::uint8_t GetStateBits() const { return stateBits_; }
    void SetOwnerLink(std::int32_t link) { ownerLink_ = link; }
    std::int32_t OwnerLink() const { return ownerLink_; }
    // The feature owns the picture from now on (a previous one is disposed).
    void SetPicture(K_Offscreen* picture);
    K_Offscreen* Picture() const { return picture_; }
    // Forwarders to the face drawing (nothing, or 0 / -1, without one).
    void SetHitPart(std::int32_t part);
    std::int32_t GetHitPart() const;
    std::int32_t GetHitIndex() const;
    IntPoint ReferenceOffset(std::int32_t part) const;

    // Whether the mode takes this feature.
    std::int32_t TakesPart(std::int32_t mode) const;
    // The feature when the face drawing is hit at the screen point (a vertex moves the surface
    // point onto it, an edge onto the edge), else null.  ProbeHit records no hit.
    K_EditableFeature* HitTest(IntPoint* screen, FixedPoint2* surfacePoint, std::int32_t argument,
                               std::int32_t vertexAndEdge, std::int32_t mode);
    K_EditableFeature* ProbeHit(IntPoint* screen, FixedPoint2* surfacePoint, std::int32_t argument,
                                std::int32_t vertexAndEdge, std::int32_t mode);
    // 0 when the mode excludes the feature, else whether the rectangle meets the face drawing.
    std::int32_t InRect(const IntRect& rect, std::int32_t mode) const;
    // The bounds of the outline placed in the surface, and of the editor points; both start at
    // minimum 32767.0 and maximum -32767.0.
    void GetOutlineBounds(FixedPoint2* minimum, FixedPoint2* maximum) const;
    void GetPointBounds(FixedPoint2* minimum, FixedPoint2* maximum) const;

    // ---- edits in surface coordinates (offsets taken into the feature's own) ----
    std::int32_t Translate(Fixed dx, Fixed dy);
    // Moves the feature's origin by the offset while its outline stays where it was.
    void MoveReference(Fixed dx, Fixed dy);
    // Each returns the index the edited vertex or edge has afterwards; DeleteVertex -1 when
    // fewer than four points exist.
    std::int32_t DragVertex(Fixed x, Fixed y, std::int32_t i);
    std::int32_t DragEdge(Fixed x, Fixed y, std::int32_t i);
    std::int32_t InsertVertex(Fixed x, Fixed y, std::int32_t i);
    std::int32_t DeleteVertex(FixedPoint2* out, std::int32_t i);
    // Moves vertex i by d keeping the outline's kind; reverses an outline that ends up
    // counter-clockwise.  The index of the moved vertex afterwards.
    std::int32_t MoveShapeVertex(FixedPoint2 d, std::int32_t i);

private:
    FixedPoint2 ToFeatureOffset(Fixed x, Fixed y) const;
    K_EditableFeature* Hit(IntPoint* screen, FixedPoint2* surfacePoint, std::int32_t argument,
                           std::int32_t vertexAndEdge, std::int32_t mode, bool record);
    void RecomputeEditorPoints();

    K_Array* viewOutlines_ = nullptr;  // ScreenOutline pointers by view number, owned
    K_Array* editorPoints_ = nullptr;  // FixedPoint2
    std::int32_t ownerLink_ = 0;
    FaceDrawing* drawing_ = nullptr;
    K_Offscreen* picture_ = nullptr;
    std::uint8_t stateBits_ = 0;
};

// Grows `minimum` and `maximum` by the point.
void GrowFixedBounds(FixedPoint2* minimum, FixedPoint2* maximum, const FixedPoint2& point);

// Calls `action` with each editable feature of the surface's three feature lists, side by side
// and in list order; features of other kinds are passed over.
template <typename Action>
void ForEachEditableFeature(const K_Surface* surface, const Action& action) {
    for (std::int32_t side = 0; side < 3; ++side) {
        const K_Array* list = surface->FeatureList(side);
        for (std::int32_t k = 0; list && k < list->Count(); ++k)
            if (auto* feature = dynamic_cast<K_EditableFeature*>(
                    static_cast<K_SurfaceFeature*>(list->PointerAt(k))))
                action(feature);
    }
}

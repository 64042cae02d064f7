// K_EditableSurface: the surface of every document object.  While the surface editor shows it,
// it carries a face drawing and its outline as the object's scale and shear show it, and its
// features (K_EditableFeature records) carry drawings of their own; it answers the editor's hit
// tests and selections, moves features between its lists, and hands its features and the
// polygons linked with it to the export writers.
//
// A view of the surface editor shows the feature list of its side (0 the inner, 2 the outer)
// together with the both-sides list (1).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "math/transform.h"
#include "model/surface.h"

class K_EditableFeature;
class K_ExportWriter;
struct FaceDrawing;
struct ViewRecord;

// Points of a surface's plane as its object's scale and shear distort them, without the
// object's rotation and position: into the surface frame (moved to the origin), through the
// scale and shear, and back.
class ScaledPlaneMapping {
public:
    explicit ScaledPlaneMapping(const K_Surface& surface);
    FixedPoint2 Map(const FixedPoint2& point) const;

private:
    K_Transform frame_;
    K_Transform scaleShear_;
};

class K_EditableSurface : public K_Surface {
public:
    // Frees the face drawing and the projected points, then the surface.
    void Dispose() override;
    // The surface's AddFeature; then, while a drawing exists, the feature gets a face drawing
    // for the drawing's view and the side code of its list.
    std::int32_t AddFeature(K_SurfaceFeature* feature, std::int32_t side) override;
    // A new zero-filled K_EditableFeature; null without memory.
    K_SurfaceFeature* NewFeature() override;

    // ---- feature lists ----
    // The first side code (0, 1, 2) whose list holds the feature, or -1; its index there.
    std::int32_t FeatureListOf(const K_SurfaceFeature* feature) const;
    std::int32_t IndexOfFeature(const K_SurfaceFeature* feature) const;
    // Moves the feature to the end of the list of `side`.
    void SetFeatureSide(K_SurfaceFeature* feature, std::int32_t side);
    // Moves the feature by `step` places within its list.
    void MoveFeatureBy(K_SurfaceFeature* feature, std::int32_t step);

    // ---- the surface editor's view ----
    // 0, or -3 without memory (nothing is attached then).
    std::int32_t AttachDrawing(ViewRecord* view);
    void DetachDrawing();
    // The projected points as the object's scale and shear show the outline; the drawing's
    // rebuild flag becomes `mode`; every feature updates its own items.
    void UpdateDrawing(std::int32_t mode);
    void Draw();
    void PaintVertexHandles();
    void FrameVertexHandles();
    void PaintSmallVertexHandles();
    FaceDrawing* Drawing() const { return drawing_; }
    K_Array* ProjectedPoints() const { return projectedPoints_; }

    // ---- hit tests and selection ----
    // This surface when its face drawing is hit, else null.
    K_EditableSurface* HitTestFace(IntPoint* point, std::int32_t options);
    // The topmost feature hit: the viewed side's list from its last feature to its first, then
    // the both-sides list the same way; null when none.  ProbeFeatureAt records no hit.
    K_EditableFeature* FindFeatureAt(IntPoint* point, FixedPoint2* surfacePoint,
                                     std::int32_t options, std::int32_t mode);
    K_EditableFeature* ProbeFeatureAt(IntPoint* point, FixedPoint2* surfacePoint,
                                      std::int32_t options, std::int32_t mode);
    // Marks (hit part 8) and appends every feature of the both-sides and the viewed side's list
    // whose state bits are 0.
    void SelectAllFeatures(K_Array* list);
    // Marks and appends the features the rectangle takes for the mode; whether the surface's
    // own face meets the rectangle.
    std::int32_t SelectFeaturesInRect(K_Array* list, const IntRect& rect, std::int32_t mode);
    // With showAll every feature is shown in the walk view again; otherwise the features' state
    // bits lose `mask`.
    void ClearFeatureStates(std::uint8_t mask, std::int32_t showAll);

    // ---- bounds ----
    // The outline through the object's 2-D scale and x shear, from minimum 0x7FFF0000 and
    // maximum 0x80010000.
    void GetOutlineExtent(FixedPoint2* minimum, FixedPoint2* maximum) const;
    // That extent widened by the features' editor points, in whole units with the vertical axis
    // up: left = minimum x, top = maximum y, right = maximum x, bottom = minimum y.
    void GetBounds(IntRect* rect) const;

    // ---- export ----
    // The polygons of both covering lists, then the surface's features, then the features of
    // the linked surfaces.  0.
    std::int32_t EmitFeatures(K_ExportWriter* writer);

private:
    // The side code a view of the drawing shows (0 without a drawing).
    std::int32_t ViewedSide() const;
    K_EditableFeature* Find(IntPoint* point, FixedPoint2* surfacePoint, std::int32_t options,
                            std::int32_t mode, bool record);
    template <typename Action>
    void ForEachFeature(const Action& action) const;

    FaceDrawing* drawing_ = nullptr;
    K_Array* projectedPoints_ = nullptr;  // FixedPoint2
};

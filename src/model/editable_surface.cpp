/*
 * Keeps a surface's editor display in step with its outline and features, answers picks on them,
 * and feeds them to the export writer. Attaching a drawing creates the face drawing and the
 * projected points, gives the editable features drawings for the same view, and then projects the
 * outline; detaching undoes all of it. Updates, drawing and picking share that one drawing, whose
 * view also decides which one-sided feature list is searched beside the both-sides list. Export
 * uses neither the drawing nor the projected points, but reads the covering links and the feature
 * lists directly.
 */
#include "model/editable_surface.h"

#include <new>

#include "core/result.h"
#include "model/editable_feature.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "quake/writer/export_writer.h"

namespace {

// The list hands out untyped pointers, so the entry is first cast to K_SurfaceFeature, the type it
// was stored as; only then can dynamic_cast tell whether it is editable. Other kinds of feature
// give null, which callers must check.
K_EditableFeature* EditableAt(const K_Array* list, std::int32_t i) {
    return dynamic_cast<K_EditableFeature*>(static_cast<K_SurfaceFeature*>(list->PointerAt(i)));
}

// Opacities strictly above this are exported as fully opaque: 0xF001 becomes 0xFFFF, while 0xF000
// itself goes out unchanged.
constexpr std::uint16_t kOpaque = 0xF000;

}  // namespace

// ---- the scaled plane ------------------------------------------------------------------------

ScaledPlaneMapping::ScaledPlaneMapping(const K_Surface& surface) {
    // Both transforms are initialised first because either may get nothing more: the surface can
    // lack a frame, and the object or its world transform can be missing.
    frame_.Init();
    scaleShear_.Init();
    if (surface.Frame()) surface.Frame()->CopyTo(&frame_);
    // Dropping the position makes the mapping work about the frame's origin, so scale and shear
    // change the shape without also shifting it by the surface's place in the object.
    frame_.SetPosition({0, 0, 0});
    const K_ModelObject* object = surface.Owner();
    if (object && object->WorldTransform()) {
        scaleShear_.StoreScale(object->WorldTransform()->LoadScale());
        scaleShear_.StoreShear(object->WorldTransform()->LoadShear());
    }
}

// Scale and shear are given along the object's axes, not the surface's, hence the detour through
// the frame. With scale (2, 1, 1), no shear, and a frame whose x axis runs along the object's z
// and whose y axis runs along its x, the point (3, 4) becomes (3, 8). Any depth the distortion
// adds is dropped on the way back.
FixedPoint2 ScaledPlaneMapping::Map(const FixedPoint2& point) const {
    const FixedVector3 inObject = frame_.LocalToWorld({point.x, point.y, 0});
    const FixedVector3 back = frame_.WorldToLocal(scaleShear_.LocalToWorld(inObject));
    return {back.x, back.y};
}

// ---- features --------------------------------------------------------------------------------

template <typename Action>
void K_EditableSurface::ForEachFeature(const Action& action) const {
    // Visits the lists in the order 0, 1, 2 and passes over null lists and features that are not
    // editable. Counts are read again at each step, so an action must not add, remove or move
    // features.
    for (std::int32_t side = 0; side < 3; ++side) {
        const K_Array* list = FeatureList(side);
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            if (K_EditableFeature* feature = EditableAt(list, i)) action(feature, side);
    }
}

void K_EditableSurface::Dispose() {
    // The owner is told while the surface is still whole, before anything is freed.
    TellFreeingPartOf(Owner(), this);
    // Must precede the base Dispose, since detaching walks the feature lists to free each
    // feature's drawing.
    DetachDrawing();
    K_Surface::Dispose();
}

std::int32_t K_EditableSurface::AddFeature(K_SurfaceFeature* feature, std::int32_t side) {
    const std::int32_t result = K_Surface::AddFeature(feature, side);
    auto* editable = dynamic_cast<K_EditableFeature*>(feature);
    // Gives a feature that arrives while a drawing exists the same two steps AttachDrawing gives
    // those already present. A refused feature, or one that is not editable, gets neither.
    if (result == 0 && drawing_ && editable) {
        editable->EnsureDrawHelper(drawing_->view);
        editable->SetDrawSide(side);
    }
    return result;
}

// The nothrow form returns null on failure where plain new would throw. Init is not run here.
K_SurfaceFeature* K_EditableSurface::NewFeature() {
    return new (std::nothrow) K_EditableFeature;
}

std::int32_t K_EditableSurface::FeatureListOf(const K_SurfaceFeature* feature) const {
    for (std::int32_t side = 0; side < 3; ++side) {
        const K_Array* list = FeatureList(side);
        if (PlaceInList(list, feature) >= 0) return side;
    }
    return -1;
}

// The index counts within one list only, so it identifies a feature only together with
// FeatureListOf: the first entries of lists 0 and 2 both give 0.
std::int32_t K_EditableSurface::IndexOfFeature(const K_SurfaceFeature* feature) const {
    const std::int32_t side = FeatureListOf(feature);
    return side < 0 ? -1 : PlaceInList(FeatureList(side), feature);
}

void K_EditableSurface::SetFeatureSide(K_SurfaceFeature* feature, std::int32_t side) {
    const std::int32_t current = FeatureListOf(feature);
    // A feature found in none of the lists is ignored, not added.
    if (current < 0) return;
    RemoveFeature(feature, current);
    // Goes through this class's AddFeature, so an open drawing also gets the new side code. Naming
    // the current side moves the feature to the end of its own list.
    AddFeature(feature, side);
}

void K_EditableSurface::MoveFeatureBy(K_SurfaceFeature* feature, std::int32_t step) {
    const std::int32_t side = FeatureListOf(feature);
    if (side >= 0) MoveFeature(feature, step, side);
}

// ---- the surface editor's view ---------------------------------------------------------------

std::int32_t K_EditableSurface::AttachDrawing(ViewRecord* view) {
    // Clears any earlier drawing first. It also frees the features' drawings, which matters
    // because EnsureDrawHelper makes one only where there is none and would otherwise keep the old
    // view.
    DetachDrawing();
    drawing_ = NewFaceDrawing();
    projectedPoints_ = NewArray(0, sizeof(FixedPoint2), 4);
    // The order of the tests keeps Init from being called on a null drawing. Detaching then cleans
    // up whichever of the two was made.
    if (!drawing_ || !projectedPoints_ || drawing_->Init() != 0) {
        DetachDrawing();
        return kResultNoMemory;
    }
    drawing_->AttachSurface(this);
    drawing_->SetView(view);
    ForEachFeature([&](K_EditableFeature* feature, std::int32_t side) {
        feature->EnsureDrawHelper(view);
        feature->SetDrawSide(side);
    });
    // Comes last, when the drawing, the point array and the features' drawings all exist to be
    // filled.
    UpdateDrawing(1);
    return 0;
}

// Pointers are nulled after freeing, so it can be called repeatedly or after a half-finished
// attach.
void K_EditableSurface::DetachDrawing() {
    if (drawing_) drawing_->Free();
    drawing_ = nullptr;
    if (projectedPoints_) projectedPoints_->Destroy();
    projectedPoints_ = nullptr;
    ForEachFeature([](K_EditableFeature* feature, std::int32_t) { feature->FreeDrawHelper(); });
}

void K_EditableSurface::UpdateDrawing(std::int32_t mode) {
    if (drawing_ && projectedPoints_ && Outline()) {
        const ScaledPlaneMapping mapping(*this);
        // The array is emptied and refilled in outline order, so projected point i belongs to
        // outline point i.
        projectedPoints_->SetCount(0);
        for (std::int32_t i = 0; i < Outline()->Count(); ++i) {
            FixedPoint2 point;
            Outline()->Get(i, &point);
            const FixedPoint2 shown = mapping.Map(point);
            projectedPoints_->Append(&shown);
        }
        drawing_->SetRebuild(mode);
    }
    // Runs even when the surface has no drawing or no outline.
    ForEachFeature(
        [&](K_EditableFeature* feature, std::int32_t) { feature->UpdateSubItems(mode); });
}

void K_EditableSurface::Draw() {
    if (!drawing_) return;
    drawing_->Draw(0);
    ForEachFeature([](K_EditableFeature* feature, std::int32_t) { feature->Draw(); });
}

void K_EditableSurface::PaintVertexHandles() {
    if (drawing_) drawing_->PaintVertexHandles();
}

void K_EditableSurface::FrameVertexHandles() {
    if (drawing_) drawing_->FrameVertexHandles();
}

void K_EditableSurface::PaintSmallVertexHandles() {
    if (drawing_) drawing_->PaintSmallVertexHandles();
}

// ---- hit tests and selection -----------------------------------------------------------------

std::int32_t K_EditableSurface::ViewedSide() const {
    return drawing_ && drawing_->view ? drawing_->view->SurfaceSide() : 0;
}

K_EditableSurface* K_EditableSurface::HitTestFace(IntPoint* point, std::int32_t options) {
    if (!drawing_) return nullptr;
    return drawing_->HitTest(point, options, 1) != kFacePartNone ? this : nullptr;
}

K_EditableFeature* K_EditableSurface::Find(IntPoint* point, FixedPoint2* surfacePoint,
                                           std::int32_t options, std::int32_t mode, bool record) {
    // Searching from the end of each list finds later features first. This is the reverse of the
    // order in which the selection methods below append: both-sides list first, each from its
    // start.
    for (const std::int32_t side : {ViewedSide(), 1}) {
        const K_Array* list = FeatureList(side);
        for (std::int32_t i = list ? list->Count() - 1 : -1; i >= 0; --i) {
            K_EditableFeature* feature = EditableAt(list, i);
            if (!feature) continue;
            K_EditableFeature* hit = record
                                         ? feature->HitTest(point, surfacePoint, options, 1, mode)
                                         : feature->ProbeHit(point, surfacePoint, options, 1, mode);
            if (hit) return hit;
        }
    }
    return nullptr;
}

K_EditableFeature* K_EditableSurface::FindFeatureAt(IntPoint* point, FixedPoint2* surfacePoint,
                                                    std::int32_t options, std::int32_t mode) {
    return Find(point, surfacePoint, options, mode, true);
}

K_EditableFeature* K_EditableSurface::ProbeFeatureAt(IntPoint* point, FixedPoint2* surfacePoint,
                                                     std::int32_t options, std::int32_t mode) {
    return Find(point, surfacePoint, options, mode, false);
}

void K_EditableSurface::SelectAllFeatures(K_Array* list) {
    for (const std::int32_t side : {1, ViewedSide()}) {
        const K_Array* features = FeatureList(side);
        for (std::int32_t i = 0; features && i < features->Count(); ++i) {
            K_EditableFeature* feature = EditableAt(features, i);
            // Any state bit, locked or hidden, keeps a feature out.
            if (!feature || feature->GetStateBits() != 0) continue;
            feature->SetHitPart(8);
            list->AppendPointer(feature);
        }
    }
}

std::int32_t K_EditableSurface::SelectFeaturesInRect(K_Array* list, const IntRect& rect,
                                                     std::int32_t mode) {
    for (const std::int32_t side : {1, ViewedSide()}) {
        const K_Array* features = FeatureList(side);
        for (std::int32_t i = 0; features && i < features->Count(); ++i) {
            K_EditableFeature* feature = EditableAt(features, i);
            if (!feature || !feature->InRect(rect, mode)) continue;
            feature->SetHitPart(8);
            list->AppendPointer(feature);
        }
    }
    // Tells only about the surface's own face; whether features were taken shows in the list
    // alone. Without a drawing it is 0, and the viewed side falls back to list 0.
    return drawing_ ? drawing_->IntersectsRect(rect) : 0;
}

// The two modes exclude each other: showAll ignores the mask and leaves the state bits alone.
// Otherwise bits 3 with mask 2 become 1, so a locked and hidden feature stays locked.
void K_EditableSurface::ClearFeatureStates(std::uint8_t mask, std::int32_t showAll) {
    ForEachFeature([&](K_EditableFeature* feature, std::int32_t) {
        if (showAll)
            feature->SetWalkHidden(0);
        else
            feature->SetStateBits(static_cast<std::uint8_t>(feature->GetStateBits() & ~mask));
    });
}

// ---- bounds ----------------------------------------------------------------------------------

void K_EditableSurface::GetOutlineExtent(FixedPoint2* minimum, FixedPoint2* maximum) const {
    *minimum = {0x7FFF0000, 0x7FFF0000};
    *maximum = {static_cast<Fixed>(0x80010000u), static_cast<Fixed>(0x80010000u)};
    // Works in two dimensions with the object's x and y scale, without the surface frame that
    // ScaledPlaneMapping passes through. Scale (2, 3) without shear takes (1, -1) to (2, -3).
    K_Transform scratch;
    scratch.Init();
    const K_ModelObject* object = Owner();
    if (object && object->WorldTransform()) {
        const FixedVector3 scale = object->WorldTransform()->LoadScale();
        scratch.SetScale2D(scale.x, scale.y);
        scratch.SetShear2D(object->WorldTransform()->LoadShear().x);
    }
    // The limits start inverted so that the first point sets both. With no outline points they
    // stay inverted, minimum above maximum.
    for (std::int32_t i = 0; Outline() && i < Outline()->Count(); ++i) {
        FixedPoint2 point;
        Outline()->Get(i, &point);
        GrowFixedBounds(minimum, maximum, scratch.LocalToWorld2D(point));
    }
}

void K_EditableSurface::GetBounds(IntRect* rect) const {
    FixedPoint2 minimum;
    FixedPoint2 maximum;
    GetOutlineExtent(&minimum, &maximum);
    ForEachFeature([&](K_EditableFeature* feature, std::int32_t) {
        FixedPoint2 low;
        FixedPoint2 high;
        feature->GetPointBounds(&low, &high);
        GrowFixedBounds(&minimum, &maximum, low);
        GrowFixedBounds(&minimum, &maximum, high);
    });
    *rect = {minimum.x >> 16, maximum.y >> 16, maximum.x >> 16, minimum.y >> 16};
}

// ---- export ----------------------------------------------------------------------------------

std::int32_t K_EditableSurface::EmitFeatures(K_ExportWriter* writer) {
    // One scratch array serves every polygon and is destroyed before the features are written.
    K_Array* points = NewArray(0, sizeof(FixedVector3), 8);
    for (std::int32_t i = 0; points && i < 2; ++i) {
        const K_Array* covering = Covering(i);
        for (std::int32_t k = 0; covering && k < covering->Count(); ++k) {
            const auto& link = *static_cast<const SurfaceLink*>(covering->ElementAt(k));
            const K_WalkFace* face = link.surface ? link.surface->FaceAt(0) : nullptr;
            // A polygon needs the link's object, the first face of the linked surface and the
            // object's world vertices; a link lacking one is passed over.
            if (!link.object || !face || !link.object->WorldVertices()) continue;
            const RgbColor colour =
                link.surface ? link.surface->GetColour(2) : link.object->GetColour(2);
            const std::uint16_t opacity =
                link.surface ? link.surface->GetOpacity() : link.object->GetOpacity();
            if (writer->GatherByIndex(link.object->WorldVertices(), face->VertexIndices(),
                                      points) != 0)
                continue;
            const bool opaque = opacity > kOpaque;
            // The last argument is 1 for covering list 0 and 2 for list 1.
            writer->AddPolygon(points,
                               {colour.red, colour.green, colour.blue,
                                static_cast<std::uint16_t>(opaque ? 0xFFFF : opacity)},
                               opaque ? 1000 : 1, i + 1);
        }
    }
    if (points) points->Destroy();
    // Takes every entry, editable or not, unlike ForEachFeature. The surface's own features pass 3
    // as the last argument, those of linked surfaces below pass 1.
    for (std::int32_t k = 0; k < 3; ++k) {
        const K_Array* list = FeatureList(k);
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            static_cast<K_SurfaceFeature*>(list->PointerAt(i))->ExportTo(writer, k, 3);
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        const K_Array* covering = Covering(i);
        for (std::int32_t k = 0; covering && k < covering->Count(); ++k) {
            const auto& link = *static_cast<const SurfaceLink*>(covering->ElementAt(k));
            // A link without a surface has no features to give, so its loop ends at once. The side
            // passed on is the feature's list in the linked surface, not the covering list.
            for (std::int32_t side = 0; link.surface && side < 3; ++side) {
                const K_Array* list = link.surface->FeatureList(side);
                for (std::int32_t f = 0; list && f < list->Count(); ++f)
                    static_cast<K_SurfaceFeature*>(list->PointerAt(f))->ExportTo(writer, side, 1);
            }
        }
    }
    return 0;
}

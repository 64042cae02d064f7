/*
 * Makes, replays and reverses the undo records of surface, feature and ruler edits. Two families
 * of plain functions give the undo code a new record for an action code and let it set or read the
 * record's targets through untyped pointers. Apply then does the edit on those targets and returns
 * kResultFailed when the target it needs is missing. Many Applies exchange the stored value with
 * the current one, so a second run of the same record restores the old state; records that hold
 * points, a rotation, an offset or a direction rely on Invert between two runs. Clones copy the
 * parameters, but only some copy the targets, and the others must be given theirs before they can
 * be applied.
 */
#include "model/surface_undo_records.h"

#include <new>
#include <utility>

#include "core/array.h"
#include "core/result.h"
#include "math/angles.h"
#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/ruler_record.h"

namespace {

// Gives null when memory runs out, because of the nothrow new. Init is not run here.
template <typename Record>
K_UndoRecord* Make() {
    return new (std::nothrow) Record;
}

// The record class of a kind-2 action code, or null.
K_UndoRecord* MakeSurfaceRecord(std::int16_t code) {
    switch (code) {
        case ActMove:
        case ActInsertPoint:
        case ActDeletePoint:
        case ActMoveEdge:
        case ActMovePoint:
        case ActMoveReference:
            return Make<K_SurfacePointUndoRecord>();
        case ActRotateAbout:
        case ActSetRotation:
            return Make<K_SurfaceTransformUndoRecord>();
        case ActScaleAbout:
        case ActSetScale:
            return Make<K_SurfaceAxisUndoRecord>();
        case ActColour:
            return Make<K_SurfaceColourUndoRecord>();
        case ActChangeSide:
            return Make<K_FeatureListUndoRecord>();
        case ActInsert:
        case ActRemove:
            return Make<K_FeatureInsertUndoRecord>();
        case ActHide:
        case ActShow:
        case ActLock:
        case ActUnlock:
        case ActNoRender:
        case ActRender:
        case ActRigid:
            return Make<K_FeatureFlagsUndoRecord>();
        case ActOutlineKind:
            return Make<K_FeatureKindUndoRecord>();
        // Opacity has its own class, K_FeatureColourUndoRecord, although its name suggests colour;
        // ActColour is served by K_SurfaceColourUndoRecord.
        case ActOpacity:
            return Make<K_FeatureColourUndoRecord>();
        case ActReorder:
            return Make<K_FeatureOrderUndoRecord>();
        case ActNameBlock:
        case ActDataBlock:
            return Make<K_FeatureBlockUndoRecord>();
        case ActSides:
            return Make<K_FeatureSidesUndoRecord>();
        case ActTexture:
            return Make<K_SurfaceTextureUndoRecord>();
        case ActShading:
            return Make<K_SurfaceValueUndoRecord>();
        default:
            return nullptr;
    }
}

K_UndoRecord* MakeRulerRecord(std::int16_t code) {
    if (code != ActRulerOrigin && code != ActAddGuide && code != ActRemoveGuide) return nullptr;
    return Make<K_RulerUndoRecord>();
}

// The downcast is unchecked, so the record must come from MakeSurfaceRecord, whose classes all
// derive from K_SurfaceUndoRecord. The void pointers must have been made from exactly
// K_EditableSurface* and K_EditableFeature*, since a cast back from void* makes no base-class
// adjustment.
void AttachSurface(K_UndoRecord* record, void* surface, void* feature) {
    static_cast<K_SurfaceUndoRecord*>(record)->SetTargets(static_cast<K_EditableSurface*>(surface),
                                                          static_cast<K_EditableFeature*>(feature));
}

void* SurfaceFeature(K_UndoRecord* record) {
    return static_cast<K_SurfaceUndoRecord*>(record)->Feature();
}

// A surface's read is its object's: the surface, its features and their lists.
const K_ModelObject* SurfaceGrown(K_UndoRecord* record) {
    const K_EditableSurface* surface = static_cast<K_SurfaceUndoRecord*>(record)->Surface();
    return surface ? surface->Owner() : nullptr;
}

// The ruler family has a single target, so the third argument is ignored.
void AttachRuler(K_UndoRecord* record, void* target, void*) {
    static_cast<K_RulerUndoRecord*>(record)->SetTarget(static_cast<RulerRecord*>(target));
}

void* RulerTarget(K_UndoRecord* record) {
    return static_cast<K_RulerUndoRecord*>(record)->GetTarget();
}

}  // namespace

const UndoRecordFamily& SurfaceUndoFamily() {
    // Built once, on the first call, and shared by reference afterwards. The functions are matched
    // to the family's fields by position, so their order must follow that of UndoRecordFamily.
    static const UndoRecordFamily family{MakeSurfaceRecord, AttachSurface, SurfaceFeature,
                                         SurfaceGrown};
    return family;
}

const UndoRecordFamily& RulerUndoFamily() {
    // The last entry is null because ruler records have no model object to report; it must be
    // tested before it is called.
    static const UndoRecordFamily family{MakeRulerRecord, AttachRuler, RulerTarget, nullptr};
    return family;
}

// ---- K_SurfaceUndoRecord ---------------------------------------------------------------------

K_UndoRecord* K_SurfaceUndoRecord::Init() {
    K_UndoRecord::Init();
    surface_ = nullptr;
    feature_ = nullptr;
    return this;
}

// Hands back a blank initialised record and copies nothing from this one. The derived classes
// override it to carry their own fields over.
K_UndoRecord* K_SurfaceUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceUndoRecord;
    return copy ? copy->Init() : nullptr;
}

void K_SurfaceUndoRecord::NameEach(UndoNames* names) const {
    names->Name(surface_);
    names->Name(feature_);
    // A record may hold only a feature. Its owner then stands in for the surface, so that the
    // surface and the object above it are still named.
    const K_Surface* surface = surface_ ? surface_ : (feature_ ? feature_->Owner() : nullptr);
    if (!surface) return;
    names->Name(surface);
    NameObject(names, surface->Owner());
}

void K_SurfaceUndoRecord::SetTargets(K_EditableSurface* surface, K_EditableFeature* feature) {
    surface_ = surface;
    feature_ = feature;
}

// Shared first step of the derived Clones; copy must not be null. Init has to come first, since it
// clears the targets and would wipe them if it ran after SetTargets. Without withTargets the clone
// stays unattached, and its Apply fails until SetTargets is called.
K_UndoRecord* K_SurfaceUndoRecord::FinishClone(K_SurfaceUndoRecord* copy, bool withTargets) const {
    copy->Init();
    copy->actionCode_ = actionCode_;
    copy->subIndex_ = subIndex_;
    copy->stepKind_ = stepKind_;
    if (withTargets) copy->SetTargets(surface_, feature_);
    return copy;
}

// ---- K_SurfacePointUndoRecord ----------------------------------------------------------------

void K_SurfacePointUndoRecord::SetPoints(Fixed fromX, Fixed fromY, Fixed toX, Fixed toY) {
    from_ = {fromX, fromY};
    to_ = {toX, toY};
}

// Needs a feature; a surface alone is not enough for point edits.
std::int32_t K_SurfacePointUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    // The points are kept rather than the offset, so exchanging them reverses the move. From (10,
    // 10) to (13, 8) gives dx 3 and dy -2; with the points exchanged it gives -3 and 2.
    const Fixed dx = FixedSub(to_.x, from_.x);
    const Fixed dy = FixedSub(to_.y, from_.y);
    switch (actionCode_) {
        case ActMove:
            feature_->Translate(dx, dy);
            return 0;
        case ActInsertPoint:
            feature_->InsertVertex(to_.x, to_.y, subIndex_);
            return 0;
        case ActDeletePoint:
            // The point goes by address together with its index. The same to_ field is what
            // ActInsertPoint reads when the deletion is reversed.
            feature_->DeleteVertex(&to_, subIndex_);
            return 0;
        case ActMoveEdge:
            // The index that the drag returns replaces the stored one, so the reverse drag
            // addresses the edge by its number after this edit, not before it. ActMovePoint does
            // the same for a vertex.
            subIndex_ = static_cast<std::int16_t>(feature_->DragEdge(dx, dy, subIndex_));
            return 0;
        case ActMovePoint:
            subIndex_ = static_cast<std::int16_t>(feature_->DragVertex(dx, dy, subIndex_));
            return 0;
        case ActMoveReference:
            feature_->MoveReference(dx, dy);
            return 0;
        default:
            return kResultFailed;
    }
}

std::int32_t K_SurfacePointUndoRecord::Invert() {
    InvertPointEdit(&actionCode_, &subIndex_, &from_, &to_);
    return 0;
}

K_UndoRecord* K_SurfacePointUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfacePointUndoRecord;
    return copy ? FinishPointClone(copy) : nullptr;
}

// The targets are left out on purpose of the flag: point, transform and axis clones all come
// through here and start without a surface or feature.
K_UndoRecord* K_SurfacePointUndoRecord::FinishPointClone(K_SurfacePointUndoRecord* copy) const {
    FinishClone(copy, false);
    copy->from_ = from_;
    copy->to_ = to_;
    return copy;
}

// ---- K_SurfaceTransformUndoRecord ------------------------------------------------------------

void K_SurfaceTransformUndoRecord::SetValues(Fixed first, Fixed second) {
    first_ = first;
    second_ = second;
}

// The rotation stays rigid as the object's scale and shear show the surface: it is made in the
// frame where the object's distortion is undone.
void K_SurfaceTransformUndoRecord::RotateRigidly() {
    const K_ModelObject* object = surface_->Owner();
    K_Transform s;
    s.Init();
    // Without an object or a world transform s stays as Init left it, and no distortion is taken
    // into account.
    if (object && object->WorldTransform()) {
        s.SetScale(object->WorldTransform()->GetScale());
        s.SetShear(object->WorldTransform()->GetShear());
    }
    K_Transform f;
    f.Init();
    if (surface_->Frame()) surface_->Frame()->CopyTo(&f);
    // Only the frame's orientation and shape matter here. Its position would bring an unwanted
    // shift into G, and the centre of rotation is handled separately through from_.
    f.SetPosition({});
    K_Transform g;
    g.Init();
    f.CopyTo(&g);
    g.Append(s);
    g.AppendInverse(f);
    K_Transform h;
    h.Init();
    g.CopyTo(&h);
    h.RotateAbout2D(second_, 0, 0);
    h.AppendInverse(g);
    K_Transform* placement = feature_->Placement();
    // Moves the centre of rotation to the origin, applies H there and moves it back. The order
    // matters, because H turns about the origin.
    placement->TranslateBack2D(from_.x, from_.y);
    placement->Append(h);
    placement->Translate2D(from_.x, from_.y);
    // The placement was changed directly, not through a method of the feature, so the feature has
    // to be updated here.
    feature_->Update();
}

std::int32_t K_SurfaceTransformUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    switch (actionCode_) {
        case ActRotateAbout:
            // The distortion can only be found through the surface. A record with a feature alone
            // falls back to a plain rotation about the same centre.
            if (surface_) {
                RotateRigidly();
            } else {
                feature_->RotateAbout(second_, from_.x, from_.y);
            }
            return 0;
        case ActSetRotation:
            // Saves the rotation that is about to be replaced, so that Invert has the former value
            // at hand. It must be read before SetRotation.
            first_ = feature_->Placement()->GetRotation2D();
            feature_->SetRotation(second_);
            return 0;
        default:
            return K_SurfacePointUndoRecord::Apply();
    }
}

// Replaces the point version rather than extending it: from_ is not exchanged with to_, so the
// centre of an ActRotateAbout stays the same in both directions.
std::int32_t K_SurfaceTransformUndoRecord::Invert() {
    InvertRotation(actionCode_, &first_, &second_, FixedNegate);
    return 0;
}

K_UndoRecord* K_SurfaceTransformUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceTransformUndoRecord;
    if (!copy) return nullptr;
    FinishPointClone(copy);
    copy->SetValues(first_, second_);
    return copy;
}

// ---- K_SurfaceAxisUndoRecord -----------------------------------------------------------------

void K_SurfaceAxisUndoRecord::SetValues(Fixed xFactor, Fixed yFactor, Fixed centreX,
                                        Fixed centreY) {
    xFactor_ = xFactor;
    yFactor_ = yFactor;
    centreX_ = centreX;
    centreY_ = centreY;
    // SetValues has no shear argument, so each call resets the shear. Whoever needs another value
    // must set shear_ afterwards, as Clone does.
    shear_ = 0;
}

// Both scale cases leave the record ready for the opposite edit. The inherited Invert only
// exchanges from_ and to_ for these codes, and neither case reads those points.
std::int32_t K_SurfaceAxisUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    switch (actionCode_) {
        case ActScaleAbout:
            feature_->ScaleAbout(xFactor_, yFactor_, centreX_, centreY_);
            // The factors become their reciprocals after use while the centre stays. A factor of 2
            // becomes 0.5, and the next Apply shrinks by 0.5 and turns it into 2 again.
            xFactor_ = FixedDiv(kFixedOne, xFactor_);
            yFactor_ = FixedDiv(kFixedOne, yFactor_);
            return 0;
        case ActSetScale: {
            // The new values are taken into locals first, because the fields are overwritten with
            // the placement's current scale and shear before the new ones are set.
            const Fixed x = xFactor_;
            const Fixed y = yFactor_;
            const Fixed shear = shear_;
            K_Transform* placement = feature_->Placement();
            xFactor_ = placement->GetScale2D().x;
            yFactor_ = placement->GetScale2D().y;
            shear_ = placement->GetShear2D();
            // The shear goes straight into the placement, and the feature's own SetScale follows
            // as the last change.
            placement->SetShear2D(shear);
            feature_->SetScale(x, y);
            return 0;
        }
        default:
            return K_SurfacePointUndoRecord::Apply();
    }
}

K_UndoRecord* K_SurfaceAxisUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceAxisUndoRecord;
    if (!copy) return nullptr;
    FinishPointClone(copy);
    copy->SetValues(xFactor_, yFactor_, centreX_, centreY_);
    // Must follow SetValues, which has just set the shear to 0.
    copy->shear_ = shear_;
    return copy;
}

// ---- K_SurfaceColourUndoRecord ---------------------------------------------------------------

void K_SurfaceColourUndoRecord::SetColour(const RgbColor& colour, std::int16_t side) {
    colour_ = colour;
    side_ = side;
}

// Exchanges the stored and current colours, so a second Apply restores the first. The feature wins
// when both targets are set, and the surface is then left alone.
std::int32_t K_SurfaceColourUndoRecord::Apply() {
    if (feature_) {
        const RgbColor read = feature_->GetColour();
        // Colour and opacity are set by one call, so the current opacity is passed back to keep it
        // unchanged.
        feature_->SetColour(colour_, feature_->GetOpacity());
        colour_ = read;
        side_ = 1;
        return 0;
    }
    if (!surface_) return kResultFailed;
    const RgbColor read = surface_->GetColour(side_);
    surface_->SetColour(colour_, surface_->GetOpacity(), side_);
    colour_ = read;
    return 0;
}

K_UndoRecord* K_SurfaceColourUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceColourUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->SetColour(colour_, side_);
    return copy;
}

// ---- K_FeatureColourUndoRecord ---------------------------------------------------------------

std::int32_t K_FeatureColourUndoRecord::Apply() {
    if (feature_) {
        const std::uint16_t read = feature_->GetOpacity();
        feature_->SetColour(feature_->GetColour(), static_cast<std::uint16_t>(opacity_));
        opacity_ = read;
        return 0;
    }
    if (!surface_) return kResultFailed;
    const std::uint16_t read = surface_->GetOpacity();
    surface_->SetColour(surface_->GetColour(1), static_cast<std::uint16_t>(opacity_), 1);
    opacity_ = read;
    return 0;
}

K_UndoRecord* K_FeatureColourUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureColourUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->opacity_ = opacity_;
    return copy;
}

// ---- K_SurfaceTextureUndoRecord --------------------------------------------------------------

void K_SurfaceTextureUndoRecord::SetTexture(TextureRecord* texture, std::int16_t side) {
    texture_ = texture;
    side_ = side;
}

// Exchanges texture pointers, again with the feature before the surface. Only the pointer is kept,
// so the texture has to outlive the record.
std::int32_t K_SurfaceTextureUndoRecord::Apply() {
    if (feature_) {
        TextureRecord* read = feature_->GetTexture();
        feature_->SetTexture(texture_);
        texture_ = read;
        side_ = 1;
        return 0;
    }
    if (!surface_) return kResultFailed;
    TextureRecord* read = surface_->GetTexture(side_);
    surface_->SetTexture(texture_, side_);
    texture_ = read;
    return 0;
}

void K_SurfaceTextureUndoRecord::NameEach(UndoNames* names) const {
    // The texture is a further object that this record points to, so it is named in addition to
    // the usual targets.
    names->Name(texture_);
    K_SurfaceUndoRecord::NameEach(names);
}

K_UndoRecord* K_SurfaceTextureUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceTextureUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->SetTexture(texture_, side_);
    return copy;
}

// ---- K_SurfaceValueUndoRecord ----------------------------------------------------------------

void K_SurfaceValueUndoRecord::SetValues(std::uint16_t flag, std::int16_t side) {
    flag_ = flag;
    side_ = side;
}

std::int32_t K_SurfaceValueUndoRecord::Apply() {
    // With a feature set there is nothing to change: the record clears its values and reports
    // success, even if a surface is set too.
    if (feature_) {
        flag_ = 0;
        side_ = 0;
        return 0;
    }
    if (!surface_) return kResultFailed;
    const std::uint8_t read = surface_->GetSmoothShading(side_);
    surface_->SetSmoothShading(static_cast<std::uint8_t>(flag_), side_);
    // The object is rebuilt after the flag has changed, so that the rebuild sees the new value. A
    // surface without an owner just keeps the flag.
    if (K_ModelObject* object = surface_->Owner()) object->Rebuild();
    flag_ = read;
    return 0;
}

K_UndoRecord* K_SurfaceValueUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SurfaceValueUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->SetValues(flag_, side_);
    return copy;
}

// ---- K_FeatureKindUndoRecord -----------------------------------------------------------------

std::int32_t K_FeatureKindUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    const std::int16_t read = feature_->GetKind();
    feature_->SetKind(kind_);
    kind_ = read;
    return 0;
}

K_UndoRecord* K_FeatureKindUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureKindUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->kind_ = kind_;
    return copy;
}

// ---- K_FeatureListUndoRecord -----------------------------------------------------------------

std::int32_t K_FeatureListUndoRecord::Apply() {
    if (!feature_ || !surface_) return kResultFailed;
    // Both values describe the old list, so they must be read before SetFeatureSide changes it.
    const std::int32_t read = surface_->FeatureListOf(feature_);
    const std::int32_t index = surface_->IndexOfFeature(feature_);
    surface_->SetFeatureSide(feature_, side_);
    // Back at the index it had in that list, when the record knows it (after its first Apply).
    if (subIndex_ >= 0)
        surface_->MoveFeatureBy(feature_, subIndex_ - surface_->IndexOfFeature(feature_));
    side_ = read;
    subIndex_ = static_cast<std::int16_t>(index);
    return 0;
}

K_UndoRecord* K_FeatureListUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureListUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, true);
    copy->side_ = side_;
    return copy;
}

// ---- K_FeatureInsertUndoRecord ---------------------------------------------------------------

void K_FeatureInsertUndoRecord::Destroy() {
    if (feature_ && !feature_->Owner()) feature_->Dispose();
    feature_ = nullptr;
    K_SurfaceUndoRecord::Destroy();
}

std::int32_t K_FeatureInsertUndoRecord::Apply() {
    if (!feature_ || !surface_) return kResultFailed;
    if (actionCode_ == ActInsert) {
        surface_->AddFeature(feature_, side_);
        // Back at the index it was taken from (the record of a removal keeps it).
        if (subIndex_ >= 0)
            surface_->MoveFeatureBy(feature_, subIndex_ - surface_->IndexOfFeature(feature_));
        feature_->UpdateSubItems(1);
        feature_->SetHitPart(kPartObject);
        return 0;
    }
    if (actionCode_ == ActRemove) {
        // The list and index can only be looked up while the feature is still in the surface. They
        // are what a later ActInsert uses to put it back.
        side_ = surface_->FeatureListOf(feature_);
        subIndex_ = static_cast<std::int16_t>(surface_->IndexOfFeature(feature_));
        surface_->RemoveFeature(feature_, side_);
        feature_->SetHitPart(0);
        return 0;
    }
    return kResultFailed;
}

// Only the code changes. side_ and subIndex_ stay, because the opposite edit works on the same
// place.
std::int32_t K_FeatureInsertUndoRecord::Invert() {
    actionCode_ = InverseActionCode(actionCode_);
    return 0;
}

K_UndoRecord* K_FeatureInsertUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureInsertUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, true);
    copy->side_ = side_;
    return copy;
}

// ---- K_FeatureFlagsUndoRecord ----------------------------------------------------------------

std::int32_t K_FeatureFlagsUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    const std::uint8_t f = feature_->GetStateBits();
    std::uint8_t bits = f;
    // The hit part goes with the state: hiding and locking set it to 0, while showing and
    // unlocking set it to kPartObject.
    std::int32_t part = 0;
    switch (actionCode_) {
        case ActHide:
            bits = f | kFeatureHidden;
            break;
        case ActShow:
            bits = f ^ kFeatureHidden;
            part = kPartObject;
            break;
        case ActLock:
            bits = f | kFeatureLocked;
            break;
        case ActUnlock:
            bits = f ^ kFeatureLocked;
            part = kPartObject;
            break;
        case ActNoRender:
            feature_->SetWalkHidden(1);
            // The walk-view cases return at once, so the state bits and the hit part are not
            // touched.
            return 0;
        case ActRender:
            feature_->SetWalkHidden(0);
            return 0;
        default:
            return kResultFailed;
    }
    feature_->SetStateBits(bits);
    feature_->SetHitPart(part);
    return 0;
}

std::int32_t K_FeatureFlagsUndoRecord::Invert() {
    actionCode_ = InverseActionCode(actionCode_);
    return 0;
}

K_UndoRecord* K_FeatureFlagsUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureFlagsUndoRecord;
    return copy ? FinishClone(copy, false) : nullptr;
}

// ---- K_FeatureOrderUndoRecord ----------------------------------------------------------------

std::int32_t K_FeatureOrderUndoRecord::Apply() {
    if (!feature_ || !surface_) return kResultFailed;
    const std::int32_t index = surface_->IndexOfFeature(feature_);
    if (restoring_) {
        if (savedIndex_ >= 0) surface_->MoveFeatureBy(feature_, savedIndex_ - index);
    } else {
        savedIndex_ = index;
        surface_->MoveFeatureBy(feature_, offset_);
    }
    return 0;
}

// Flips the direction only; offset_ and savedIndex_ are kept, so the move can be done and undone
// repeatedly.
std::int32_t K_FeatureOrderUndoRecord::Invert() {
    restoring_ = restoring_ ? 0 : 1;
    return 0;
}

K_UndoRecord* K_FeatureOrderUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureOrderUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, true);
    copy->offset_ = offset_;
    copy->savedIndex_ = savedIndex_;
    copy->restoring_ = restoring_;
    return copy;
}

// ---- K_FeatureBlockUndoRecord ----------------------------------------------------------------

void K_FeatureBlockUndoRecord::SetBlock(const void* bytes, std::int32_t count) {
    saved_.Free();
    saved_ = SavedBytes::CopyOf(bytes, count);
}

void K_FeatureBlockUndoRecord::Destroy() {
    saved_.Free();
    K_SurfaceUndoRecord::Destroy();
}

std::int32_t K_FeatureBlockUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    const bool name = actionCode_ == ActNameBlock;
    // Copies the current block before it is replaced or freed below; afterwards it could no longer
    // be saved.
    const SavedBytes read =
        SavedBytes::CopyOf(name ? feature_->GetNameArray() : feature_->GetDataArray());
    // Saved bytes of none mean the feature had no block: it gets none back, not an empty one.
    if (name) {
        saved_.bytes ? (void)feature_->SetName(saved_.bytes, saved_.count) : feature_->FreeName();
    } else {
        saved_.bytes ? (void)feature_->SetData(saved_.bytes, saved_.count) : feature_->FreeData();
    }
    // The old bytes have been handed to the feature by now, so they can be freed and the copy of
    // the former block takes their place.
    saved_.Free();
    saved_ = read;
    return 0;
}

K_UndoRecord* K_FeatureBlockUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureBlockUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    // SetBlock makes a new copy, so the two records never free the same bytes.
    copy->SetBlock(saved_.bytes, saved_.count);
    return copy;
}

// ---- K_FeatureSidesUndoRecord ----------------------------------------------------------------

std::int32_t K_FeatureSidesUndoRecord::Apply() {
    if (!feature_) return kResultFailed;
    if (actionCode_ != ActSides) return 0;
    K_Array* outline = feature_->Outline();
    const std::int32_t c = outline ? outline->Count() : 0;
    // Nothing is done, and success is returned, when the count already matches, when fewer than 3
    // points are asked for, or when there is no first point to start from.
    if (c == count_ || count_ < 3 || c < 1) return 0;
    FixedPoint2 p;
    outline->Get(0, &p);
    MakeFixedCirclePoints(outline, 0, 0, p.x, p.y, count_);
    feature_->Update();
    count_ = c;
    return 0;
}

K_UndoRecord* K_FeatureSidesUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_FeatureSidesUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy, false);
    copy->count_ = count_;
    return copy;
}

// ---- K_RulerUndoRecord -----------------------------------------------------------------------

void K_RulerUndoRecord::SetGuide(std::uint8_t axis, std::uint8_t orientation, std::int32_t value) {
    axis_ = axis;
    orientation_ = orientation;
    value_ = value;
}

void K_RulerUndoRecord::Destroy() {
    // The action code alone decides ownership; the list is not searched. Under ActRemoveGuide the
    // guide is taken to be out of its list and is freed here.
    if (actionCode_ == ActRemoveGuide && target_) target_->Free();
    target_ = nullptr;
    K_UndoRecord::Destroy();
}

std::int32_t K_RulerUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    switch (actionCode_) {
        case ActRulerOrigin:
            // axis_ is a bit mask: 1 moves the horizontal origin, 2 the vertical one, and 3 moves
            // both by the same offset.
            if (axis_ & 1) target_->SetOriginH(FixedAdd(target_->OriginH(), offset_));
            if (axis_ & 2) target_->SetOriginV(FixedAdd(target_->OriginV(), offset_));
            return 0;
        case ActAddGuide:
            if (guideList_) guideList_->AppendPointer(target_);
            return 0;
        case ActRemoveGuide:
            if (guideList_) {
                // A guide that is no longer in the list is skipped and still counts as success.
                const std::int32_t at = guideList_->FindPointer(target_);
                if (at >= 0) guideList_->Delete(at);
            }
            return 0;
        default:
            return kResultFailed;
    }
}

// An origin move keeps its code and negates the offset: 5 takes an origin from 10 to 15, then -5
// takes it back to 10. The guide codes turn into each other instead.
std::int32_t K_RulerUndoRecord::Invert() {
    if (actionCode_ == ActRulerOrigin) {
        offset_ = FixedNegate(offset_);
    } else {
        actionCode_ = InverseActionCode(actionCode_);
    }
    return 0;
}

void K_RulerUndoRecord::NameEach(UndoNames* names) const {
    names->Name(target_);
    names->Name(guideList_);
}

// This class does not derive from K_SurfaceUndoRecord, so it copies the common fields itself. The
// guide list is shared with the copy, but target_ is not copied and must be set before Apply can
// work.
K_UndoRecord* K_RulerUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_RulerUndoRecord;
    if (!copy) return nullptr;
    copy->Init();
    copy->actionCode_ = actionCode_;
    copy->subIndex_ = subIndex_;
    copy->stepKind_ = stepKind_;
    copy->guideList_ = guideList_;
    copy->offset_ = offset_;
    copy->SetGuide(axis_, orientation_, value_);
    return copy;
}

// Edit targets: the base's values, copies and revert copy, and the loaders and hand-backs of the
// object, surface and feature targets.
#include "model/edit_target.h"

#include <new>

#include "math/transform.h"
#include "model/attachment.h"
#include "model/document_growth.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/surface_feature.h"

namespace {

// A deep copy of `list`, or null when there is none or the copy fails.
K_AttachmentList* CopyList(const K_AttachmentList* list) {
    if (!list) return nullptr;
    auto* copy = new (std::nothrow) K_AttachmentList;
    if (!copy) return nullptr;
    copy->InitCopy(*list);
    // A copy that comes out incomplete is destroyed whole, so the caller gets either a full list
    // or null.
    if (!copy->IsValid()) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

// A copy of the holder's list, or an empty list with an empty name when it has none.
K_AttachmentList* CopyOrEmptyList(const K_AttachmentList* list) {
    // Null for an existing list means that its copy failed; Apply then has nothing to hand over
    // and leaves the thing's own list in place. An empty list, by contrast, does replace it.
    return list ? CopyList(list) : NewAttachmentList("");
}

FixedVector3 VectorOf(const EditTargetTriple& values) {
    return FixedVector3{values.x, values.y, values.z};
}

EditTargetTriple TripleOf(const FixedVector3& vector) {
    return EditTargetTriple{vector.x, vector.y, vector.z};
}

}  // namespace

// ---- K_EditTarget ------------------------------------------------------------------------------

void K_EditTarget::Init() {
    side_ = 2;
    // The pointers are cleared without a release, so this belongs on a fresh target or after
    // ReleaseOwned; on a loaded one the transform, lists and revert copy would leak.
    transform_ = nullptr;
    backColour_ = frontColour_ = RgbColor{};
    backSmooth_ = frontSmooth_ = 0;
    colourIndex_ = 0xFFFF;
    offsetX_ = offsetY_ = rotation_ = 0;
    scaleX_ = scaleY_ = 1.0;
    rigid_ = 0;
    attachments_ = secondAttachments_ = nullptr;
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        boundsMin_[axis] = 32767;
        boundsMax_[axis] = -32767;
    }
    levels_ = 1;
    profile_ = axis_ = 0;
    revertCopy_ = nullptr;
}

void K_EditTarget::DropList(K_AttachmentList** list) {
    if (*list) (*list)->Destroy();
    *list = nullptr;
}

void K_EditTarget::ReleaseOwned() {
    if (transform_) transform_->Free();
    transform_ = nullptr;
    DropList(&attachments_);
    DropList(&secondAttachments_);
    // A revert copy lives only as long as its target.
    if (revertCopy_) revertCopy_->Free();
    revertCopy_ = nullptr;
}

void K_EditTarget::Free() {
    ReleaseOwned();
    delete this;
}

// Gives the receiver its own copies, so either target can be freed without the other. A target
// must not be copied onto itself: the steps below would free the very transform and lists they are
// about to read.
void K_EditTarget::CopyTo(K_EditTarget* other) const {
    if (!other || other == this) return;
    if (other->transform_) other->transform_->Free();
    other->transform_ = nullptr;
    if (transform_) {
        other->transform_ = new (std::nothrow) K_Transform;
        if (other->transform_) {
            other->transform_->Init();
            transform_->CopyTo(other->transform_);
        }
    }
    other->backColour_ = backColour_;
    other->frontColour_ = frontColour_;
    other->backSmooth_ = backSmooth_;
    other->frontSmooth_ = frontSmooth_;
    other->colourIndex_ = colourIndex_;
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        other->boundsMin_[axis] = boundsMin_[axis];
        other->boundsMax_[axis] = boundsMax_[axis];
    }
    other->levels_ = levels_;
    other->profile_ = profile_;
    other->axis_ = axis_;
    DropList(&other->attachments_);
    DropList(&other->secondAttachments_);
    other->attachments_ = CopyList(attachments_);
    other->secondAttachments_ = CopyList(secondAttachments_);
    if (other->revertCopy_) other->revertCopy_->Free();
    other->revertCopy_ = nullptr;
}

std::int32_t K_EditTarget::Apply() {
    return 0;
}

K_EditTarget* K_EditTarget::NewSameKind() const {
    return new (std::nothrow) K_EditTarget;
}

// The first call fixes the state that Revert goes back to. With x at 1, a save, a move to 3 and a
// second save that answers 0, Revert still gives 1.
std::int32_t K_EditTarget::SaveState() {
    if (revertCopy_) return 0;
    // The virtual call makes the copy of the target's own class, which the casts in the derived
    // SaveState methods depend on. It comes zero-filled, so CopyTo finds no stray pointers to free
    // in it.
    K_EditTarget* copy = NewSameKind();
    if (!copy) return 0;
    copy->Init();
    CopyTo(copy);
    revertCopy_ = copy;
    return 1;
}

// The copy is kept, so a target can be reverted more than once. The side, the texture alignment
// and the rigid flag, which CopyTo leaves out, keep their edited values.
std::int32_t K_EditTarget::Revert() {
    if (!revertCopy_) return 0;
    // CopyTo releases the receiver's revert copy: keep ours across the copy.
    K_EditTarget* copy = revertCopy_;
    revertCopy_ = nullptr;
    copy->CopyTo(this);
    revertCopy_ = copy;
    return 1;
}

std::int32_t K_EditTarget::HasSide() const {
    return 0;
}

std::int32_t K_EditTarget::GetSide() const {
    return side_;
}

void K_EditTarget::SetSide(std::int32_t side) {
    side_ = side;
}

std::int32_t K_EditTarget::GetPosition(EditTargetTriple* out) const {
    if (!transform_ || !out) return 0;
    *out = TripleOf(transform_->GetPosition());
    return 1;
}

std::int32_t K_EditTarget::GetRotation(EditTargetTriple* out) const {
    if (!transform_ || !out) return 0;
    *out = TripleOf(transform_->GetRotation());
    return 1;
}

std::int32_t K_EditTarget::GetShear(EditTargetTriple* out) const {
    if (!transform_ || !out) return 0;
    *out = TripleOf(transform_->GetShear());
    return 1;
}

std::int32_t K_EditTarget::GetScale(EditTargetTriple* out) const {
    if (!transform_ || !out) return 0;
    *out = TripleOf(transform_->GetScale());
    return 1;
}

std::int32_t K_EditTarget::SetPosition(const EditTargetTriple* values) {
    if (!transform_ || !values) return 0;
    transform_->StorePosition(VectorOf(*values));
    return 1;
}

std::int32_t K_EditTarget::SetRotation(const EditTargetTriple* values) {
    if (!transform_ || !values) return 0;
    transform_->StoreRotation(VectorOf(*values));
    return 1;
}

std::int32_t K_EditTarget::SetShear(const EditTargetTriple* values) {
    if (!transform_ || !values) return 0;
    transform_->StoreShear(VectorOf(*values));
    return 1;
}

std::int32_t K_EditTarget::SetScale(const EditTargetTriple* values) {
    if (!transform_ || !values) return 0;
    transform_->StoreScale(VectorOf(*values));
    return 1;
}

QuakeAlignment K_EditTarget::GetTextureAlignment() const {
    return QuakeAlignment{offsetX_, offsetY_, rotation_, scaleX_, scaleY_};
}

void K_EditTarget::SetTextureAlignment(const QuakeAlignment& alignment) {
    offsetX_ = alignment.offsetX;
    offsetY_ = alignment.offsetY;
    rotation_ = alignment.rotation;
    scaleX_ = alignment.scaleX;
    scaleY_ = alignment.scaleY;
}

// ---- K_ObjectEditTarget ------------------------------------------------------------------------

void K_ObjectEditTarget::Init() {
    object_ = nullptr;
}

// The object is referred to, not owned, so there is nothing to release beyond what the base holds.
void K_ObjectEditTarget::Free() {
    K_EditTarget::Free();
}

K_EditTarget* K_ObjectEditTarget::NewSameKind() const {
    return new (std::nothrow) K_ObjectEditTarget;
}

std::int32_t K_ObjectEditTarget::SaveState() {
    const std::int32_t made = K_EditTarget::SaveState();
    // CopyTo works on the base's fields and does not carry the object pointer, so the link is
    // added here.
    if (made) static_cast<K_ObjectEditTarget*>(revertCopy_)->object_ = object_;
    return made;
}

// A target can be loaded again, as the earlier lists and transform are released first. The second
// list stays null: an object supplies one.
void K_ObjectEditTarget::LoadFromObject(K_ObjectNode* object) {
    if (!object) return;
    DropList(&attachments_);
    DropList(&secondAttachments_);
    attachments_ = CopyOrEmptyList(object->GetAttachments());
    if (transform_) transform_->Free();
    transform_ = new (std::nothrow) K_Transform;
    if (transform_) {
        transform_->Init();
        if (object->WorldTransform()) object->WorldTransform()->CopyTo(transform_);
    }
    // Side 2 is the front and side 0 the back, here and in ApplyToObject.
    frontColour_ = object->GetColour(2);
    backColour_ = object->GetColour(0);
    frontSmooth_ = object->GetSmoothShading(2);
    backSmooth_ = object->GetSmoothShading(0);
    object_ = object;
    const WalkBox& bounds = object->WorldBounds();
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        boundsMin_[axis] = bounds.minimum[axis];
        boundsMax_[axis] = bounds.maximum[axis];
    }
    levels_ = object->Segments();
    profile_ = object->Form();
    // The axis is held as a signed byte: 255 would become -1 here. ApplyToObject compares in the
    // same signed form and casts -1 back to 255 when it writes.
    axis_ = static_cast<std::int8_t>(object->GetAxis());
    // This keeps the masked bit itself, so test it for nonzero rather than for 1.
    rigid_ = object->OwnFlags() & kNodeRigid;
}

// Putting back is a full Apply on `before`, with a check of its own. That one starts from the
// grown thing and ends with the smaller, so it finds no growth and the nesting stops there. The
// alert comes last, once the document is back.
std::int32_t K_EditTarget::KeepOrPutBack(const GrowthCheck& check, K_EditTarget* before) {
    // The answer is taken before anything is put back, because the put-back changes what the check
    // measures.
    const bool holds = check.Holds();
    // Put back from what the thing held before, which only takes the document back.
    if (!holds && before) before->Apply();
    if (before) before->Free();
    return holds ? 1 : RefusePastReadBound();
}

std::int32_t K_ObjectEditTarget::Apply() {
    if (!object_) return 0;
    // The present values are loaded into a second target before the change, for KeepOrPutBack to
    // apply if the document no longer fits.
    auto* before = static_cast<K_ObjectEditTarget*>(NewSameKind());
    if (before) {
        before->Init();
        before->LoadFromObject(object_);
    }
    // This measures the object as it stands now, so it has to be made before ApplyToObject runs.
    const GrowthCheck check(object_);
    ApplyToObject();
    return KeepOrPutBack(check, before);
}

void K_ObjectEditTarget::ApplyToObject() {
    // The object owns the list from here on. Clearing the pointer keeps Free from destroying it,
    // and a second Apply then leaves the object's list alone.
    if (attachments_) {
        object_->TakeAttachments(attachments_);
        attachments_ = nullptr;
    }
    DropList(&secondAttachments_);
    // Rotation and scale are compared and written, but not the position: SetPosition moved the
    // object when the value was set.
    if (transform_ && object_->WorldTransform()) {
        const K_Transform& world = *object_->WorldTransform();
        const FixedVector3 rotation = transform_->GetRotation();
        const FixedVector3 scale = transform_->GetScale();
        if (!(rotation == world.GetRotation()))
            object_->SetRotation(rotation.x, rotation.y, rotation.z);
        if (!(scale == world.GetScale())) object_->SetScale(scale.x, scale.y, scale.z);
    }
    // A change to either side writes both, with the opacity read once beforehand so that both are
    // given the same value.
    if (!(object_->GetColour(2) == frontColour_) || !(object_->GetColour(0) == backColour_)) {
        const std::uint16_t opacity = object_->GetOpacity();
        object_->SetColour(frontColour_, opacity, 2);
        object_->SetColour(backColour_, opacity, 0);
    }
    object_->SetSmoothShading(frontSmooth_, 2);
    object_->SetSmoothShading(backSmooth_, 0);
    // The shape fields only where they changed: each change rebuilds the object.
    if (object_->IsPrism()) {
        const auto levels = static_cast<std::int16_t>(levels_);
        const auto profile = static_cast<std::int8_t>(profile_);
        // One call carries both values: going from 3 levels to 5 with the same profile costs one
        // SetPrismForm call, not two changes.
        if (levels != object_->Segments() || profile != object_->Form())
            object_->SetPrismForm(profile, levels);
        if (static_cast<std::int8_t>(axis_) != static_cast<std::int8_t>(object_->GetAxis()))
            object_->SetAxis(static_cast<std::uint8_t>(axis_));
    }
}

// The move does not wait for Apply, so Revert brings back the target's own position without moving
// the object. Unlike the base, this answers 1 even without a transform, as long as values are
// given.
std::int32_t K_ObjectEditTarget::SetPosition(const EditTargetTriple* values) {
    if (!values) return 0;
    if (transform_) transform_->StorePosition(VectorOf(*values));
    if (object_) object_->SetPosition(values->x, values->y, values->z);
    return 1;
}

// ---- K_SurfaceEditTarget -----------------------------------------------------------------------

void K_SurfaceEditTarget::Init() {
    surface_ = nullptr;
}

void K_SurfaceEditTarget::Free() {
    K_EditTarget::Free();
}

K_EditTarget* K_SurfaceEditTarget::NewSameKind() const {
    return new (std::nothrow) K_SurfaceEditTarget;
}

std::int32_t K_SurfaceEditTarget::SaveState() {
    const std::int32_t made = K_EditTarget::SaveState();
    if (made) static_cast<K_SurfaceEditTarget*>(revertCopy_)->surface_ = surface_;
    return made;
}

std::int32_t K_SurfaceEditTarget::HasSide() const {
    return 1;
}

void K_SurfaceEditTarget::LoadFromSurface(K_Surface* surface) {
    if (!surface) return;
    surface_ = surface;
    DropList(&attachments_);
    DropList(&secondAttachments_);
    // No transform is made, so the position, rotation, shear and scale calls answer 0 after this
    // load.
    attachments_ = CopyOrEmptyList(surface->GetAttachments());
    secondAttachments_ = CopyOrEmptyList(surface->GetExtraAttachments());
}

std::int32_t K_SurfaceEditTarget::Apply() {
    if (!surface_) return 0;
    auto* before = static_cast<K_SurfaceEditTarget*>(NewSameKind());
    if (before) {
        before->Init();
        before->LoadFromSurface(surface_);
    }
    // A surface is measured through its owner, and this must happen before the lists change hands.
    const GrowthCheck check(surface_->Owner());
    // A list that could not be copied on loading is null here, and the surface then keeps the one
    // it has.
    if (attachments_) surface_->TakeAttachments(attachments_);
    if (secondAttachments_) surface_->TakeExtraAttachments(secondAttachments_);
    attachments_ = secondAttachments_ = nullptr;
    return KeepOrPutBack(check, before);
}

// ---- K_FeatureEditTarget -----------------------------------------------------------------------

void K_FeatureEditTarget::Init() {
    feature_ = nullptr;
}

void K_FeatureEditTarget::Free() {
    K_EditTarget::Free();
}

K_EditTarget* K_FeatureEditTarget::NewSameKind() const {
    return new (std::nothrow) K_FeatureEditTarget;
}

std::int32_t K_FeatureEditTarget::SaveState() {
    const std::int32_t made = K_EditTarget::SaveState();
    if (made) static_cast<K_FeatureEditTarget*>(revertCopy_)->feature_ = feature_;
    return made;
}

void K_FeatureEditTarget::LoadFromFeature(K_SurfaceFeature* feature) {
    if (!feature) return;
    feature_ = feature;
    DropList(&attachments_);
    DropList(&secondAttachments_);
    attachments_ = CopyOrEmptyList(feature->GetAttachments());
}

std::int32_t K_FeatureEditTarget::Apply() {
    if (!feature_) return 0;
    auto* before = static_cast<K_FeatureEditTarget*>(NewSameKind());
    if (before) {
        before->Init();
        before->LoadFromFeature(feature_);
    }
    // The check needs the object two steps up, from the feature to its surface and on to that
    // surface's owner; a feature without a surface gives it null.
    const GrowthCheck check(feature_->Owner() ? feature_->Owner()->Owner() : nullptr);
    if (attachments_) feature_->TakeAttachments(attachments_);
    attachments_ = nullptr;
    // A feature takes one list, so a second one is dropped rather than handed over.
    DropList(&secondAttachments_);
    return KeepOrPutBack(check, before);
}

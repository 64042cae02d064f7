/*
 * Carries out object edits as undo records and offers the undo system one family of functions for
 * making, attaching and querying them. Applying a record performs its edit on the attached target
 * and leaves behind what the opposite step needs: either the values just displaced, or values that
 * Invert turns round. The transform and offset records build on the point edit record, overriding
 * Replay for their own codes and passing the rest down, while Apply wraps Replay with the
 * detaching of children and the change of container. A clone carries the edit's values but no
 * target, so it must be attached before it can be applied.
 */
#include "model/object_undo_records.h"

#include <new>
#include <utility>

#include "core/array.h"
#include "core/result.h"
#include "math/transform.h"
#include "model/object_node.h"

namespace {

// The record class of a kind-1 action code; null for the codes that kind has no record for
// (19 comes into being only by inverting a 12).
K_UndoRecord* MakeObjectRecord(std::int16_t code) {
    // Null also comes back when the allocation fails. Init is not called here, so the caller has
    // to do that before using the record.
    switch (code) {
        case ActMove:
        case ActInsertPoint:
        case ActDeletePoint:
        case ActMoveEdge:
        case ActMovePoint:
        case ActMoveLowCorner:
        case ActMoveReference:
        case ActMoveHighCorner:
        case ActExchangeExtents:
            return new (std::nothrow) K_PointEditUndoRecord;
        case ActRotateAbout:
        case ActSetRotation:
            return new (std::nothrow) K_TransformUndoRecord;
        case ActScaleAbout:
        case ActSetScale:
            return new (std::nothrow) K_TransformAxisUndoRecord;
        case ActSetOffsets:
            return new (std::nothrow) K_OffsetsUndoRecord;
        case ActColour:
            return new (std::nothrow) K_ColourUndoRecord;
        case ActInsert:
        case ActRemove:
            return new (std::nothrow) K_InsertRemoveUndoRecord;
        case ActConnect:
            return new (std::nothrow) K_ConnectUndoRecord;
        case ActPrismForm:
            return new (std::nothrow) K_PrismFormUndoRecord;
        case ActHide:
        case ActShow:
        case ActLock:
        case ActUnlock:
        case ActNoRender:
        case ActRender:
        case ActRigid:
            return new (std::nothrow) K_NodeFlagsUndoRecord;
        case ActOutlineKind:
            return new (std::nothrow) K_OutlineKindUndoRecord;
        case ActRefile:
            return new (std::nothrow) K_RefileUndoRecord;
        case ActFlipApex:
            return new (std::nothrow) K_IndexUndoRecord;
        case ActNameBlock:
        case ActDataBlock:
            return new (std::nothrow) K_BlockUndoRecord;
        case ActChangeSlice:
        case ActFlipSlice:
        case ActAddSlice:
        case ActRemoveSlice:
            return new (std::nothrow) K_SliceUndoRecord;
        case ActSides:
        case ActSegments:
            return new (std::nothrow) K_CountUndoRecord;
        case ActTexture:
            return new (std::nothrow) K_TextureUndoRecord;
        case ActShading:
            return new (std::nothrow) K_ShadingUndoRecord;
        default:
            return nullptr;
    }
}

// The casts here and in the other two accessors are unchecked, so the record must be one that this
// family made and the target an object node.
void AttachObject(K_UndoRecord* record, void* target, void*) {
    static_cast<K_ObjectUndoRecord*>(record)->AttachTarget(static_cast<K_ObjectNode*>(target));
}

void* ObjectTarget(K_UndoRecord* record) {
    return static_cast<K_ObjectUndoRecord*>(record)->GetTarget();
}

FixedVector3 Negated(const FixedVector3& v) {
    return {FixedNegate(v.x), FixedNegate(v.y), FixedNegate(v.z)};
}

// Turns scale factors into those that undo them: (2, 0.5, 1) gives (0.5, 2, 1).
FixedVector3 Reciprocals(const FixedVector3& v) {
    return {FixedDiv(kFixedOne, v.x), FixedDiv(kFixedOne, v.y), FixedDiv(kFixedOne, v.z)};
}

// Changes the target's world placement and carries the change into its local transform, for
// an object inside a parent.
template <typename Change>
void ChangeWorldPlacement(K_ObjectNode* target, const Change& change) {
    // The change is made on a copy of the world transform, and appending the inverse of the
    // parent's world transform leaves the part relative to the parent. With plain shifts, a parent
    // at x 10 and an object at world x 15 moved to 18 give a local x of 8. The target must have a
    // parent, which the callers test first.
    K_Transform work;
    work.Init();
    target->WorldTransform()->CopyTo(&work);
    change(&work);
    work.AppendInverse(*target->Parent()->WorldTransform());
    work.CopyTo(target->LocalTransform());
    target->UpdateTransform();
}

const K_ModelObject* ObjectGrown(K_UndoRecord* record) {
    return static_cast<K_ObjectUndoRecord*>(record)->GetTarget();
}

}  // namespace

const UndoRecordFamily& ObjectUndoFamily() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that hold on to it.
    static const UndoRecordFamily family{MakeObjectRecord, AttachObject, ObjectTarget, ObjectGrown};
    return family;
}

// ---- K_ObjectUndoRecord ----------------------------------------------------------------------

K_UndoRecord* K_ObjectUndoRecord::Init() {
    K_UndoRecord::Init();
    target_ = nullptr;
    container_ = nullptr;
    detachedChildren_ = nullptr;
    for (K_Array*& list : faceLinks_)
        list = nullptr;
    // Mode 1 leaves the children attached while the edit is replayed; mode 0 makes
    // K_PointEditUndoRecord::Apply take them off first.
    mode_ = 1;
    return this;
}

void K_ObjectUndoRecord::Destroy() {
    FreeFaceLinks(faceLinks_);
    // Only the list goes here; the child nodes in it are not destroyed.
    if (detachedChildren_) detachedChildren_->Destroy();
    K_UndoRecord::Destroy();
}

std::int32_t K_ObjectUndoRecord::AfterApply() {
    if (!target_) return 0;
    target_->UpdateContainer();
    target_->RelinkFaces();
    return 0;
}

K_UndoRecord* K_ObjectUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_ObjectUndoRecord;
    return copy ? FinishClone(copy) : nullptr;
}

// Init leaves the target, the detached children and the face links null, and they are not copied:
// the lists are freed by the record that holds them, so two records must not share them.
K_UndoRecord* K_ObjectUndoRecord::FinishClone(K_ObjectUndoRecord* copy) const {
    copy->Init();
    copy->actionCode_ = actionCode_;
    copy->subIndex_ = subIndex_;
    copy->stepKind_ = stepKind_;
    copy->container_ = container_;
    copy->mode_ = mode_;
    return copy;
}

void NameObject(UndoNames* names, const K_ModelObject* object) {
    if (!object) return;
    names->Name(object);
    names->Name(object->Owner());
}

void K_ObjectUndoRecord::NameEach(UndoNames* names) const {
    NameObject(names, target_);
    NameObject(names, container_);
    for (std::int32_t i = 0; detachedChildren_ && i < detachedChildren_->Count(); ++i)
        NameObject(names, static_cast<K_ModelObject*>(detachedChildren_->PointerAt(i)));
    for (const K_Array* links : faceLinks_)
        for (std::int32_t k = 0; links && k < links->Count(); ++k)
            names->Name(static_cast<const SelectionRef*>(links->PointerAt(k))->item);
}

std::int32_t K_ObjectUndoRecord::AttachTarget(K_ObjectNode* object) {
    target_ = object;
    // An object cannot be filed inside itself, so a container equal to the new target is dropped
    // and ApplyContainerRule then does nothing.
    if (container_ == object) container_ = nullptr;
    return 0;
}

// Fills lists with new arrays without freeing what was there. If one allocation fails nothing is
// collected, and the entries may be a mix of null and empty arrays; RestoreFaceLinks and
// FreeFaceLinks accept both.
void K_ObjectUndoRecord::GatherFaceLinks(K_Array* lists[3]) const {
    for (std::int32_t r = 0; r < 3; ++r)
        lists[r] = NewArray(0, kPointerSize, 4);
    if (lists[0] && lists[1] && lists[2]) target_->CollectFaceLinks(lists);
}

// Puts back the links this record kept, then takes ownership of the gathered ones for the next
// step in the opposite direction. The caller must not free the gathered lists afterwards.
void K_ObjectUndoRecord::RestoreFaceLinks(K_Array* gathered[3]) {
    if (faceLinks_[0] || faceLinks_[1] || faceLinks_[2]) target_->LinkFaceList(faceLinks_);
    FreeFaceLinks(faceLinks_);
    for (std::int32_t r = 0; r < 3; ++r)
        faceLinks_[r] = gathered[r];
}

// Each list owns its SelectionRef entries, so they are freed before the array. The slots are set
// to null so that a second call does no harm.
void K_ObjectUndoRecord::FreeFaceLinks(K_Array* lists[3]) {
    for (std::int32_t r = 0; r < 3; ++r) {
        K_Array* list = lists[r];
        for (std::int32_t k = 0; list && k < list->Count(); ++k)
            SelectionRef::Free(static_cast<SelectionRef*>(list->PointerAt(k)));
        if (list) list->Destroy();
        lists[r] = nullptr;
    }
}

// Swaps containers rather than just setting one: an object in A with container_ B ends up in B
// with container_ A, so the next Apply takes it back. The current container is read before the
// object is removed from its parent, since removal would lose it.
void K_ObjectUndoRecord::ApplyContainerRule() {
    if (!container_) return;
    K_ModelObject* current = target_->GetContainer();
    if (container_ == current) return;
    if (K_ModelObject* parent = target_->Parent()) parent->RemoveChild(target_);
    container_->AddChild(target_);
    container_ = static_cast<K_ObjectNode*>(current);
}

std::int32_t K_ObjectUndoRecord::PlaceInParent() const {
    // The qualified name calls the K_ModelObject version directly, even if a derived class
    // overrides it.
    return target_->K_ModelObject::PlaceInParent();
}

// The place is the index wanted in the finished list, so it needs no adjusting after the delete:
// moving B to 3 in A B C D gives A C D, then A C D B. A missing parent, an index out of range or
// an unchanged place leaves the list alone.
void K_ObjectUndoRecord::MoveToPlace(std::int32_t place) const {
    K_Array* siblings = target_->Parent() ? target_->Parent()->Children() : nullptr;
    if (!siblings || place < 0 || place >= siblings->Count()) return;
    const std::int32_t now = PlaceInParent();
    if (now < 0 || place == now) return;
    K_ObjectNode* node = target_;
    siblings->Delete(now);
    siblings->Insert(place, &node);
    K_ModelObject::NoteFilingChange();
}

// ---- K_PointEditUndoRecord -------------------------------------------------------------------

void K_PointEditUndoRecord::SetPoints(Fixed fromX, Fixed fromY, Fixed fromZ, Fixed toX, Fixed toY,
                                      Fixed toZ) {
    from_ = {fromX, fromY, fromZ};
    to_ = {toX, toY, toZ};
}

// In mode 0 the children are held in a temporary list while the edit and the container change run,
// then put back whatever Replay returned, so a failed edit does not lose them. If that list cannot
// be allocated, the children stay attached and go through the edit with the object.
std::int32_t K_PointEditUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    K_Array* children = nullptr;
    if (mode_ == 0 && target_->ChildCount() > 0) {
        children = NewArray(0, kPointerSize, 4);
        if (children) {
            for (std::int32_t i = 0; i < target_->ChildCount(); ++i)
                children->AppendPointer(target_->ChildAt(i));
            target_->RemoveChildren(children);
        }
    }
    const std::int32_t result = Replay();
    ApplyContainerRule();
    if (children) {
        target_->AddChildren(children);
        children->Destroy();
    }
    return result;
}

std::int32_t K_PointEditUndoRecord::Replay() {
    // Moves are relative: a point going from x 2 to x 5 gives d.x = 3. Inserting, deleting and
    // exchanging extents use the stored points themselves instead.
    const FixedVector3 d{FixedSub(to_.x, from_.x), FixedSub(to_.y, from_.y),
                         FixedSub(to_.z, from_.z)};
    switch (actionCode_) {
        case ActMove:
            return target_->MoveBy(d), 0;
        case ActInsertPoint:
            target_->InsertPoint(to_, subIndex_);
            return 0;
        case ActDeletePoint:
            // The point is passed by address, so the call can write the deleted position into to_
            // for a later insertion.
            target_->DeletePoint(&to_, subIndex_);
            return 0;
        case ActMoveEdge:
            // The edit may renumber edges or points, so the index it returns replaces the stored
            // one; the opposite step must address the element under its new number.
            subIndex_ = static_cast<std::int16_t>(target_->MoveEdge(d, subIndex_));
            return 0;
        case ActMovePoint:
            subIndex_ = static_cast<std::int16_t>(target_->MovePoint(d, subIndex_));
            return 0;
        case ActMoveLowCorner:
            target_->MoveCorners(d, FixedVector3{});
            return 0;
        case ActMoveReference:
            target_->MoveReference(d);
            return 0;
        case ActMoveHighCorner:
            target_->MoveCorners(FixedVector3{}, d);
            return 0;
        case ActExchangeExtents:
            target_->ExchangeExtents(&from_, &to_);
            return 0;
        default:
            return kResultFailed;
    }
}

std::int32_t K_PointEditUndoRecord::Invert() {
    InvertPointEdit(&actionCode_, &subIndex_, &from_, &to_);
    return 0;
}

K_UndoRecord* K_PointEditUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_PointEditUndoRecord;
    return copy ? FinishPointClone(copy) : nullptr;
}

K_UndoRecord* K_PointEditUndoRecord::FinishPointClone(K_PointEditUndoRecord* copy) const {
    FinishClone(copy);
    copy->from_ = from_;
    copy->to_ = to_;
    return copy;
}

// ---- K_TransformUndoRecord -------------------------------------------------------------------

void K_TransformUndoRecord::SetTransformValues(const FixedVector3& first,
                                               const FixedVector3& second) {
    first_ = first;
    second_ = second;
}

K_UndoRecord* K_TransformUndoRecord::Init() {
    K_PointEditUndoRecord::Init();
    placements_ = nullptr;
    return this;
}

void K_TransformUndoRecord::Destroy() {
    FreePlacements(placements_);
    placements_ = nullptr;
    K_PointEditUndoRecord::Destroy();
}

bool K_TransformUndoRecord::ChangesAboutCentre() const {
    return actionCode_ == ActRotateAbout || actionCode_ == ActScaleAbout;
}

// The first rotation or scaling about a centre saves the local transforms and computes the edit;
// each later Apply swaps the saved transforms with the current ones, so repeated undo and redo
// gather no rounding error. With a container change pending, or if the copies could not be made,
// the edit is computed by Replay instead.
std::int32_t K_TransformUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    if (!ChangesAboutCentre() || container_) return K_PointEditUndoRecord::Apply();
    if (placements_) {
        ExchangePlacements();
        return 0;
    }
    placements_ = CopyPlacements();
    return K_PointEditUndoRecord::Apply();
}

void K_TransformUndoRecord::NameEach(UndoNames* names) const {
    // Nodes sit at the even indices and their transform copies at the odd ones, so stepping by two
    // names the nodes alone.
    for (std::int32_t i = 0; placements_ && i + 1 < placements_->Count(); i += 2)
        NameObject(names, static_cast<K_ModelObject*>(placements_->PointerAt(i)));
    K_PointEditUndoRecord::NameEach(names);
}

// Lists the target first and then its children, each followed by an owned copy of its local
// transform; three children make eight entries. The result is complete or null, never partial.
// Children are included because their local transforms change too when they are detached for the
// edit and put back.
K_Array* K_TransformUndoRecord::CopyPlacements() const {
    const std::int32_t children = target_->ChildCount();
    K_Array* list = NewArray(0, kPointerSize, 2 * (children + 1));
    for (std::int32_t i = 0; list && i <= children; ++i) {
        K_ModelObject* node = i == 0 ? target_ : target_->ChildAt(i - 1);
        auto* copy = new (std::nothrow) K_Transform;
        if (copy) {
            copy->Init();
            node->LocalTransform()->CopyTo(copy);
        }
        if (!copy || list->AppendPointer(node) < 0 || list->AppendPointer(copy) < 0) {
            // A copy that did not reach the list would be missed by FreePlacements, so it is freed
            // here; one already in the list must not be freed twice.
            if (copy && list->FindPointer(copy) < 0) copy->Free();
            FreePlacements(list);
            return nullptr;
        }
    }
    return list;
}

void K_TransformUndoRecord::ExchangePlacements() {
    // Children that re-filing brought in since keep their world placement: they are taken off
    // for the exchange and put back after it.
    K_Array* newcomers = NewArray(0, kPointerSize, 4);
    for (std::int32_t i = 0; newcomers && i < target_->ChildCount(); ++i) {
        K_ModelObject* child = target_->ChildAt(i);
        // The search covers nodes and copies alike, but a child's address can only match a node
        // entry.
        if (placements_->FindPointer(child) < 0) newcomers->AppendPointer(child);
    }
    if (newcomers) target_->RemoveChildren(newcomers);
    K_Transform current;
    current.Init();
    for (std::int32_t i = 0; i + 1 < placements_->Count(); i += 2) {
        auto* node = static_cast<K_ModelObject*>(placements_->PointerAt(i));
        // A child that re-filing took elsewhere stays where it is.
        if (node != target_ && node->Parent() != target_) continue;
        auto* kept = static_cast<K_Transform*>(placements_->PointerAt(i + 1));
        // A three-way swap through current: the node gets the kept transform and the record keeps
        // the displaced one, ready for the next Apply.
        node->LocalTransform()->CopyTo(&current);
        kept->CopyTo(node->LocalTransform());
        current.CopyTo(kept);
    }
    // The target's transforms are brought up to date before the newcomers return, because they are
    // to keep their world placement under the new one.
    target_->UpdateTransform();
    if (newcomers) {
        target_->AddChildren(newcomers);
        newcomers->Destroy();
    }
}

void K_TransformUndoRecord::FreePlacements(K_Array* list) {
    // Starts at 1 to free the copies and leave the nodes, which the list does not own. A trailing
    // node whose copy was never appended is passed over correctly.
    for (std::int32_t i = 1; list && i < list->Count(); i += 2)
        static_cast<K_Transform*>(list->PointerAt(i))->Free();
    if (list) list->Destroy();
}

std::int32_t K_TransformUndoRecord::Replay() {
    switch (actionCode_) {
        case ActRotateAbout:
            // Without a parent the target can be turned directly; inside one, the turn about from_
            // has to be made in world space and converted back to a local transform.
            if (!target_->Parent()) {
                target_->RotateAbout(second_, from_);
            } else {
                ChangeWorldPlacement(target_,
                                     [&](K_Transform* work) { work->RotateAbout(second_, from_); });
            }
            return 0;
        case ActSetRotation:
            // The local rotation is what SetRotation sets, so it is what comes back.
            first_ = target_->LocalTransform()->GetRotation();
            target_->SetRotation(second_.x, second_.y, second_.z);
            return 0;
        default:
            return K_PointEditUndoRecord::Replay();
    }
}

std::int32_t K_TransformUndoRecord::Invert() {
    // Passes both value sets together with Negated, the function that gives the opposite of a set
    // of angles.
    InvertRotation(actionCode_, &first_, &second_, Negated);
    return 0;
}

K_UndoRecord* K_TransformUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_TransformUndoRecord;
    if (!copy) return nullptr;
    FinishPointClone(copy);
    copy->first_ = first_;
    copy->second_ = second_;
    return copy;
}

// ---- K_TransformAxisUndoRecord ---------------------------------------------------------------

std::int32_t K_TransformAxisUndoRecord::Replay() {
    switch (actionCode_) {
        case ActScaleAbout:
            if (!target_->Parent()) {
                target_->ScaleAbout(first_, second_);
            } else {
                ChangeWorldPlacement(target_,
                                     [&](K_Transform* work) { work->ScaleAbout(first_, second_); });
            }
            // Nothing kept to put back: the undo scales by the reciprocals.
            if (!placements_) first_ = Reciprocals(first_);
            return 0;
        case ActSetScale: {
            // The local scale and shear: what SetScale sets, and what the next Apply restores.
            const FixedVector3 scale = first_;
            const FixedVector3 shear = shear_;
            first_ = target_->LocalTransform()->GetScale();
            shear_ = target_->LocalTransform()->GetShear();
            target_->LocalTransform()->StoreShear(shear);
            target_->SetScale(scale.x, scale.y, scale.z);
            return 0;
        }
        default:
            // Goes straight to the point edits, so a rotation code in this record fails instead of
            // being replayed.
            return K_PointEditUndoRecord::Replay();
    }
}

K_UndoRecord* K_TransformAxisUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_TransformAxisUndoRecord;
    if (!copy) return nullptr;
    // The saved placements are not copied, as they refer to the original target and its children;
    // the clone saves its own on its first Apply about a centre.
    FinishPointClone(copy);
    copy->first_ = first_;
    copy->second_ = second_;
    copy->shear_ = shear_;
    return copy;
}

// ---- K_OffsetsUndoRecord ---------------------------------------------------------------------

void K_OffsetsUndoRecord::SetOffsets(Fixed a, Fixed b, Fixed c, Fixed d) {
    offsets_[0] = a;
    offsets_[1] = b;
    offsets_[2] = c;
    offsets_[3] = d;
}

std::int32_t K_OffsetsUndoRecord::Replay() {
    if (actionCode_ != ActSetOffsets) return K_PointEditUndoRecord::Replay();
    const Fixed current[4] = {target_->Offset1().x, target_->Offset1().y, target_->Offset2().x,
                              target_->Offset2().y};
    Fixed d[4];
    for (std::int32_t i = 0; i < 4; ++i) {
        // The shape takes differences while the record holds absolute values. With 5 stored and 2
        // current, d is 3 and 2 is kept; the next Apply finds 5, adds -3 and keeps 5 again.
        d[i] = FixedSub(offsets_[i], current[i]);
        offsets_[i] = current[i];
    }
    target_->AddToShapeValues(d[0], d[1], d[2], d[3]);
    return 0;
}

K_UndoRecord* K_OffsetsUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_OffsetsUndoRecord;
    if (!copy) return nullptr;
    // Copies the fields of the base classes; the offsets belong to this class and are added below.
    FinishPointClone(copy);
    for (std::int32_t i = 0; i < 4; ++i)
        copy->offsets_[i] = offsets_[i];
    return copy;
}

/*
 * Adds to the base object a layer, flags of its own, a selection and one outline per view. Init
 * creates the outline array and must run first, while Dispose frees the outlines before the base
 * class tears down the rest. Changes of shape or transform go through the base class and then
 * refresh the outlines. Layer, flag and removal calls pass down the tree of children, but a
 * layer's lock and hide bits are merged in only when the display flags are asked for. Lock, rigid,
 * layer, light and slice states are saved as tagged chunks, which ReadExtraChunk reads back.
 */
#include "model/object_node.h"

#include <new>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "model/chunk_tags.h"
#include "model/editable_surface.h"
#include "model/layer.h"
#include "model/light.h"
#include "model/screen_outline.h"
#include "model/slice.h"
#include "model/view_record.h"
#include "walk/model_holder.h"

namespace {

// One chunk holding one 16-bit value.
std::int32_t WriteWordChunk(K_Stream* stream, std::uint32_t tag, std::int16_t value) {
    // A chunk that fails to open is not closed, but one that has opened is closed even if writing
    // its value fails.
    std::int32_t result = stream->BeginChunk(tag);
    if (result != 0) return result;
    result = stream->ReadWriteValue(&value, kValueBig16);
    stream->EndChunk();
    return result;
}

// The view kinds that see an outline's points in reverse order: bottom, front and left.
bool SeesOutlineReversed(std::int32_t viewKind) {
    return viewKind == 2 || viewKind == 3 || viewKind == 6;
}

}  // namespace

K_ObjectNode* NewObjectNode() {
    return new (std::nothrow) K_ObjectNode;
}

void K_ObjectNode::Init(K_ModelHolder* owner) {
    K_ModelObject::Init(owner);
    viewOutlines_ = NewArray(0, kPointerSize, 4);
    layer_ = nullptr;
    selectionState_ = kPartNone;
    selectedPart_ = -1;
    hitFace_ = -1;
    ownFlags_ = 0;
    outlineKind_ = 1;
}

void K_ObjectNode::Dispose() {
    // Told first, while the object and its outlines are still whole.
    TellFreeingPartOf(this, this);
    // The array holds only pointers, so each outline is freed before the array goes.
    for (std::int32_t i = 0; viewOutlines_ && i < viewOutlines_->Count(); ++i)
        if (ScreenOutline* outline = ViewOutline(i)) outline->Free();
    if (viewOutlines_) viewOutlines_->Destroy();
    viewOutlines_ = nullptr;
    K_ModelObject::Dispose();
}

void K_ObjectNode::Rebuild() {
    K_ModelObject::Rebuild();
    RefreshOutlines(1);
}

void K_ObjectNode::UpdateTransform() {
    K_ModelObject::UpdateTransform();
    // Follows the base update, so that the outlines are made from the new transform. Rebuild
    // passes a fixed 1 here, while a transform passes whether the object is tilted.
    RefreshOutlines(IsTilted());
}

K_FixedPlane* K_ObjectNode::NewSlicePlane() {
    return NewSlice();
}

K_Surface* K_ObjectNode::NewSurface() {
    return new (std::nothrow) K_EditableSurface;
}

// Null means either an index out of range or a plane that is not a K_Slice. TransferSliceStates
// relies on the second case.
K_Slice* K_ObjectNode::SliceAt(std::int32_t i) const {
    if (!slicePlanes_ || i < 0 || i >= slicePlanes_->Count()) return nullptr;
    return dynamic_cast<K_Slice*>(static_cast<K_FixedPlane*>(slicePlanes_->PointerAt(i)));
}

// ---- layer and flags -------------------------------------------------------------------------

void K_ObjectNode::SetLayer(K_Layer* layer, std::int32_t recurse) {
    layer_ = layer;
    // Groups always hand the layer on to their children; other objects do so only when recurse is
    // 1.
    if (recurse != 1 && !IsGroup()) return;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        static_cast<K_ObjectNode*>(ChildAt(i))->SetLayer(layer, recurse);
}

void K_ObjectNode::ApplyLayerVisibility(const K_Layer* layer) {
    // Objects on other layers keep their display flag, but the walk still goes through their
    // children.
    if (layer_ && layer_ == layer)
        K_ModelObject::SetDisplayFlags((layer->GetFlags() & kLayerRender) ? 0 : 1);
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        static_cast<K_ObjectNode*>(ChildAt(i))->ApplyLayerVisibility(layer);
}

// Replaces the whole flag byte, so a caller must pass the bits it wants to keep along with the new
// one. A group gives the same byte to its children, and non-geometric objects ignore the call.
void K_ObjectNode::SetOwnFlags(std::uint8_t flags) {
    if (IsNonGeometric()) return;
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            static_cast<K_ObjectNode*>(ChildAt(i))->SetOwnFlags(flags);
    }
    ownFlags_ = flags;
}

void K_ObjectNode::ClearOwnFlags(std::uint8_t mask, std::int32_t renderSwitch) {
    if (!IsWorld()) {
        if (renderSwitch) {
            // Display is turned on only where the object's layer renders. In this mode the mask is
            // not used.
            if (layer_ && (layer_->GetFlags() & kLayerRender)) K_ModelObject::SetDisplayFlags(0);
        } else {
            ownFlags_ = static_cast<std::uint8_t>(ownFlags_ & ~mask);
        }
    }
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        static_cast<K_ObjectNode*>(ChildAt(i))->ClearOwnFlags(mask, renderSwitch);
}

std::int32_t K_ObjectNode::GetDisplayFlags() const {
    std::int32_t flags = IsWorld() ? 3 : 0;
    // The layer's bits are added at each call and not stored here, so a change to the layer shows
    // at once in all its objects.
    if (layer_) flags |= layer_->GetFlags() & (kLayerLock | kLayerHide);
    return flags | ownFlags_;
}

std::int32_t K_ObjectNode::GetSelectedPointForView(const ViewRecord* view) const {
    if (!SeesOutlineReversed(view->Kind())) return selectedPart_;
    const std::int32_t n = OutlinePointCount();
    // Reversal sends vertex i to n - 1 - i: with four points, vertex 1 becomes 2.
    if (selectionState_ == kPartVertex) return n - 1 - selectedPart_;
    // An edge is named by its first point, and reversal makes its other end the first. With four
    // points edge 0 becomes 2, while the closing edge 3 gives -1 and wraps round to 3.
    const std::int32_t edge = n - selectedPart_ - 2;
    return edge < 0 ? n - 1 : edge;
}

// ---- outlines --------------------------------------------------------------------------------

ScreenOutline* K_ObjectNode::ViewOutline(std::int32_t number) const {
    if (!viewOutlines_ || number < 0 || number >= viewOutlines_->Count()) return nullptr;
    return static_cast<ScreenOutline*>(viewOutlines_->PointerAt(number));
}

// Takes ownership of the outline, freeing it if the array is missing or cannot grow. With a
// negative number it is not taken and stays with the caller. A null outline empties the slot.
std::int32_t K_ObjectNode::SetViewOutline(std::int32_t number, ScreenOutline* outline) {
    if (number < 0) return kArrayBadIndex;
    if (!viewOutlines_ ||
        (number >= viewOutlines_->Count() && viewOutlines_->SetCount(number + 1) != kArrayOk)) {
        if (outline) outline->Free();
        return kArrayNoMemory;
    }
    if (ScreenOutline* old = ViewOutline(number)) old->Free();
    viewOutlines_->Set(number, &outline);
    return 0;
}

// ---- deletion --------------------------------------------------------------------------------

std::int32_t K_ObjectNode::NotifyRemoved() {
    // The children report before their parent, so the owner hears of each object in the subtree.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        static_cast<K_ObjectNode*>(ChildAt(i))->NotifyRemoved();
    if (owner_) owner_->ObjectChanged(this, kObjectGoingAway);
    return 1;
}

// Takes the object out of the tree but keeps it alive, so the caller must hold on to it or dispose
// of it. DeleteFromParent does the same and then disposes of it.
std::int32_t K_ObjectNode::Detach() {
    if (parent_) parent_->RemoveChild(this);
    NotifyRemoved();
    selectionState_ = kPartNone;
    return 0;
}

void K_ObjectNode::DeleteFromParent() {
    if (parent_) parent_->RemoveChild(this);
    NotifyRemoved();
    Dispose();
}

void K_ObjectNode::DeleteLayerObjects(const K_Layer* layer) {
    if (ChildCount() > 0) {
        // A copy, so that deletions do not disturb the walk.
        K_Array* copy = NewArray(0, kPointerSize, 8);
        if (copy && children_->CopyTo(copy) == kArrayOk) {
            for (std::int32_t i = 0; i < copy->Count(); ++i)
                static_cast<K_ObjectNode*>(copy->PointerAt(i))->DeleteLayerObjects(layer);
        }
        if (copy) copy->Destroy();
    }
    // The children have been dealt with by now. The world root is never deleted, and a null layer
    // deletes nothing.
    if (!layer || layer_ != layer || IsWorld()) return;
    // Children still here may be on other layers, so they are given a new home before their parent
    // is disposed of. After the next call this object must not be used.
    RehomeChildren();
    DeleteFromParent();
}

// ---- chunks ----------------------------------------------------------------------------------

std::int32_t K_ObjectNode::WriteStateChunks(K_Stream* stream) {
    if (IsWorld()) return K_ModelObject::WriteStateChunks(stream);
    // ReadExtraChunk tests these values against the same flag masks, so the 1 here and the 4 below
    // must go on carrying those bits.
    WriteWordChunk(stream, kTagLock, (ownFlags_ & kNodeLocked) ? 1 : 0);
    WriteWordChunk(stream, kTagRigid, (ownFlags_ & kNodeRigid) ? 4 : 0);
    const std::int32_t result =
        WriteWordChunk(stream, kTagLayerNumber, layer_ ? layer_->Number() : 0);
    return result == 0 ? K_ModelObject::WriteStateChunks(stream) : result;
}

std::int32_t K_ObjectNode::WriteLightChunks(K_Stream* stream) {
    std::int32_t result = K_ModelObject::WriteLightChunks(stream);
    if (result == 0 && !IsGroup() && lights_) {
        result = stream->BeginChunk(kTagLightStates);
        if (result == 0) {
            result = lights_->ReadWriteOnFlags(stream);
            stream->EndChunk();
        }
    }
    // Slice states are left out for the world root and for groups, and a failure in the light
    // chunk stops them from being written.
    if (result == 0 && !IsWorld() && !IsGroup() && slicePlanes_) {
        result = stream->BeginChunk(kTagSliceStates);
        if (result == 0) {
            result = TransferSliceStates(stream);
            stream->EndChunk();
        }
    }
    return result;
}

std::int32_t K_ObjectNode::ReadExtraChunk(K_Stream* stream, std::uint32_t tag) {
    std::int16_t value = 0;
    std::int32_t result = 0;
    switch (tag) {
        case kTagLock:
        case kTagRigid:
            result = stream->ReadWriteValue(&value, kValueBig16);
            // Reading only ever sets the flag; a stored 0 leaves it as it was.
            if (result == 0 && tag == kTagLock && (value & kNodeLocked)) ownFlags_ |= kNodeLocked;
            if (result == 0 && tag == kTagRigid && (value & kNodeRigid)) ownFlags_ |= kNodeRigid;
            return result;
        case kTagLayerNumber:
            result = stream->ReadWriteValue(&value, kValueBig16);
            if (result == 0) ReadLayerNumber(value);
            return result;
        case kTagLightStates:
            return lights_ ? lights_->ReadWriteOnFlags(stream) : 0;
        case kTagSliceStates:
            return TransferSliceStates(stream);
        default:
            return K_ModelObject::ReadExtraChunk(stream, tag);
    }
}

// Every object but the world root needs a layer (drawing, saving and export read it), so a
// number that names none gives the document's first layer.
void K_ObjectNode::ReadLayerNumber(std::int16_t number) {
    layer_ = owner_ ? owner_->LayerAt(number) : nullptr;
    if (!layer_ && owner_) layer_ = owner_->LayerAt(0);
    // Brings the display flag into line with the layer, as ApplyLayerVisibility does for a layer
    // that does not render.
    if (layer_ && !(layer_->GetFlags() & kLayerRender)) K_ModelObject::SetDisplayFlags(1);
}

std::int32_t K_ObjectNode::TransferSliceStates(K_Stream* stream) {
    const std::int32_t slices = SliceCount() > 0 ? SliceCount() : 0;
    // The count is stored in 16 bits, so 40000 slices would be written as 32767.
    std::int16_t count = static_cast<std::int16_t>(slices < INT16_MAX ? slices : INT16_MAX);
    std::int32_t result = stream->ReadWriteValue(&count, kValueBig16);
    // When reading, count comes from the stream and may differ from the slices the object has.
    // With 5 stored and 3 present, only 3 entries are read.
    for (std::int32_t i = 0; result == 0 && i < count && i < slices; ++i) {
        // A plain plane among the slices has no entry of its own: a blank entry keeps the
        // places of the others.
        K_Slice blank;
        K_Slice* slice = SliceAt(i);
        result = (slice ? slice : &blank)->TransferEditState(stream);
    }
    return result;
}

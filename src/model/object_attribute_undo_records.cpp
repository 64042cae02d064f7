// The kind-1 records that exchange an object's attributes, its place in the tree, its links, its
// prism form and its slices.
#include <new>
#include <utility>

#include "core/array.h"
#include "core/result.h"
#include "math/angles.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/slice.h"
#include "model/surface.h"

// ---- K_ColourUndoRecord ----------------------------------------------------------------------

void K_ColourUndoRecord::SetColour(const RgbColor& colour, std::uint16_t opacity,
                                   std::int16_t side) {
    colour_ = colour;
    opacity_ = opacity;
    side_ = side;
}

// Swaps the saved colour and opacity with the target's, so applying the record twice brings the
// first state back. The side is not exchanged, because it names which colour the swap works on.
std::int32_t K_ColourUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // Both old values are read before SetColour overwrites them; only then can they take the place
    // of the new ones in the record.
    const RgbColor colour = target_->GetColour(side_);
    const std::uint16_t opacity = target_->GetOpacity();
    target_->SetColour(colour_, opacity_, side_);
    colour_ = colour;
    opacity_ = opacity;
    return 0;
}

// Returns null when memory runs out, without having touched this record. The fields of this class
// are copied by hand after FinishClone has taken the copy.
K_UndoRecord* K_ColourUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_ColourUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetColour(colour_, opacity_, side_);
    return copy;
}

// ---- K_TextureUndoRecord ---------------------------------------------------------------------

namespace {

// Side 0 gives the inner bit and side 2 the outer bit; every other value, such as 1 or -1, gives
// both.
std::uint16_t TextureBitsOfSide(std::int32_t side) {
    if (side == 0) return kSurfaceInnerTexture;
    if (side == 2) return kSurfaceOuterTexture;
    return kSurfaceInnerTexture | kSurfaceOuterTexture;
}

}  // namespace

void K_TextureUndoRecord::SetTexture(TextureRecord* texture, std::int16_t side) {
    texture_ = texture;
    side_ = side;
}

// Lists the target and, if it is a group, everything below it, level by level. The vector is both
// the result and the queue: the loop runs on until no object adds children. A target that is not a
// group gives itself alone, even if it has children, and the target must not be null.
std::vector<K_ObjectNode*> K_TextureUndoRecord::ReachedObjects() const {
    std::vector<K_ObjectNode*> reached{target_};
    if (!target_->IsGroup()) return reached;
    for (std::size_t k = 0; k < reached.size(); ++k) {
        // The pointer is copied out of the vector, and the loop goes by index, because push_back
        // may move the vector's storage while the children are being added.
        const K_ObjectNode* object = reached[k];
        for (std::int32_t i = 0; i < object->ChildCount(); ++i)
            reached.push_back(static_cast<K_ObjectNode*>(object->ChildAt(i)));
    }
    return reached;
}

// Collects the faces that carry a texture of their own on this side and clears those textures, so
// that the object's texture can show there. Each entry keeps the slot number rather than the
// surface pointer, and the bits say which of its two textures GiveFaceTextures is to put back.
std::vector<K_TextureUndoRecord::FaceTexture> K_TextureUndoRecord::TakeFaceTextures(
    K_ObjectNode* object) const {
    std::vector<FaceTexture> faces;
    const K_Array* slots = object->SurfaceSlots();
    const std::uint16_t bits = TextureBitsOfSide(side_);
    for (std::int32_t i = 0; slots && i < slots->Count(); ++i) {
        K_Surface* surface = object->FindSurface(i);
        if (!surface || !(surface->Flags() & bits)) continue;
        faces.push_back({i,
                         static_cast<std::uint16_t>(surface->Flags() & bits),
                         {surface->OverrideTexture(0), surface->OverrideTexture(2)}});
        // The clearing comes last, after the flags and both textures have been saved in the entry.
        surface->ClearTextureOverride(side_);
    }
    return faces;
}

// The counterpart of TakeFaceTextures: finds each face again by its slot number and sets only the
// sides whose bit was recorded. A slot that no longer has a surface is passed over.
void K_TextureUndoRecord::GiveFaceTextures(K_ObjectNode* object,
                                           const std::vector<FaceTexture>& faces) const {
    for (const FaceTexture& face : faces) {
        K_Surface* surface = object->FindSurface(face.polygon);
        if (!surface) continue;
        if (face.bits & kSurfaceInnerTexture) surface->SetTextureOverride(face.textures[0], 0);
        if (face.bits & kSurfaceOuterTexture) surface->SetTextureOverride(face.textures[1], 2);
    }
    // One refresh serves all the faces, and an empty list needs none.
    if (!faces.empty()) object->RefreshTextureCoords();
}

// Exchanges texture and face textures object by object, so each member of a group gets back its
// own earlier texture and not one shared by the whole group.
std::int32_t K_TextureUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // The list is built on the first Apply only. Later ones reuse it, since it then holds what
    // each object had before, and the same objects must be visited even if the tree has changed.
    if (objects_.empty()) {
        for (K_ObjectNode* object : ReachedObjects())
            objects_.push_back({object, texture_, {}});
    }
    for (ObjectTexture& held : objects_) {
        // The old state is taken in full before the new texture is set. On the first Apply
        // held.faces is empty, so the faces lose their own textures; the next Apply gives those
        // back and saves an empty list again if no face has gained one since.
        TextureRecord* texture = held.object->GetTexture(side_);
        std::vector<FaceTexture> faces = TakeFaceTextures(held.object);
        held.object->SetTexture(held.texture, side_);
        // The faces' own textures stand on the object's again, as they stood before.
        GiveFaceTextures(held.object, held.faces);
        held.texture = texture;
        held.faces = std::move(faces);
    }
    return 0;
}

std::int32_t K_TextureUndoRecord::AfterApply() {
    return 0;
}

// Passes on each object and texture pointer the record holds, including those gathered by Apply,
// and then lets the base class name its own. A pointer field added to this record belongs here
// too.
void K_TextureUndoRecord::NameEach(UndoNames* names) const {
    names->Name(texture_);
    for (const ObjectTexture& held : objects_) {
        NameObject(names, held.object);
        names->Name(held.texture);
        for (const FaceTexture& face : held.faces) {
            names->Name(face.textures[0]);
            names->Name(face.textures[1]);
        }
    }
    K_ObjectUndoRecord::NameEach(names);
}

K_UndoRecord* K_TextureUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_TextureUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetTexture(texture_, side_);
    // The gathered list goes along, so that a clone of an applied record gives back the same
    // textures instead of gathering the objects afresh.
    copy->objects_ = objects_;
    return copy;
}

// ---- K_ShadingUndoRecord ---------------------------------------------------------------------

void K_ShadingUndoRecord::SetShading(std::uint8_t flag, std::int16_t side) {
    flag_ = flag;
    side_ = side;
}

std::int32_t K_ShadingUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    const std::uint8_t flag = target_->GetSmoothShading(side_);
    target_->SetSmoothShading(flag_, side_);
    // The rebuild has to follow the change of flag, so that it works from the new shading.
    target_->Rebuild();
    flag_ = flag;
    return 0;
}

K_UndoRecord* K_ShadingUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_ShadingUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetShading(flag_, side_);
    return copy;
}

// ---- K_OutlineKindUndoRecord -----------------------------------------------------------------

std::int32_t K_OutlineKindUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // The current kind changes places with the saved one, which makes the same Apply serve for
    // both undo and redo.
    const std::int16_t kind = target_->GetOutlineKind();
    target_->SetOutlineKind(kind_);
    kind_ = kind;
    return 0;
}

K_UndoRecord* K_OutlineKindUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_OutlineKindUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->kind_ = kind_;
    return copy;
}

// ---- K_RefileUndoRecord ----------------------------------------------------------------------

// The parent, not the nearest solid, is what is read and restored, so that an object filed out
// of a group goes back into that group.  An object read from a .MAP file stays where it is
// filed, and such an object takes no other in (see KeepsImportedFiling).
std::int32_t K_RefileUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    K_ModelObject* parent = target_->Parent();
    // If there is no container or parent, or either object keeps its imported filing, nothing
    // moves, the record stays unchanged and the result is still success.
    if (container_ && parent && !target_->KeepsImportedFiling() &&
        !container_->KeepsImportedFiling()) {
        // The place must be read while the target is still under its old parent. For example, a
        // target at place 2 in A, with B and place 0 saved, ends at place 0 in B while the record
        // holds A and 2 for the way back.
        const std::int32_t place = PlaceInParent();
        target_->Reparent(container_);
        // The place counts within the new parent, so this can only follow Reparent.
        MoveToPlace(place_);
        container_ = static_cast<K_ObjectNode*>(parent);
        place_ = place;
    }
    return 0;
}

K_UndoRecord* K_RefileUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_RefileUndoRecord;
    return copy ? FinishClone(copy) : nullptr;
}

// ---- K_ConnectUndoRecord ---------------------------------------------------------------------

void K_ConnectUndoRecord::SetOther(K_ObjectNode* object, std::int32_t polygon) {
    other_ = object;
    otherPolygon_ = polygon;
}

// Does what the action code says and saves nothing about the earlier state. Unlike the records
// that swap values, this one is reversed only by Invert changing the code before the next Apply.
std::int32_t K_ConnectUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    if (actionCode_ == ActConnect) {
        target_->ConnectSurfaces(subIndex_, other_, otherPolygon_);
    } else if (actionCode_ == ActDisconnect) {
        target_->DisconnectSurfaces(subIndex_, other_, otherPolygon_, -1);
    } else {
        return kResultFailed;
    }
    return 0;
}

std::int32_t K_ConnectUndoRecord::Invert() {
    actionCode_ = InverseActionCode(actionCode_);
    return 0;
}

void K_ConnectUndoRecord::NameEach(UndoNames* names) const {
    // The record points to a second object besides the target, and the base class does not know of
    // it.
    NameObject(names, other_);
    K_ObjectUndoRecord::NameEach(names);
}

K_UndoRecord* K_ConnectUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_ConnectUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetOther(other_, otherPolygon_);
    return copy;
}

// ---- K_IndexUndoRecord -----------------------------------------------------------------------

std::int32_t K_IndexUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // The way back does not ask CanApply again, since the answer may have changed by then. It
    // flips only if the forward run did, as a second flip cancels the first.
    if (inverted_) {
        if (flipped_) target_->FlipApex();
        return 0;
    }
    // A selector of -1 flips without a test; for other selectors CanApply decides. The outcome is
    // kept in flipped_ for the inverted run.
    flipped_ = selector_ == -1 || target_->CanApply(selector_) != 0;
    if (flipped_) target_->FlipApex();
    return 0;
}

std::int32_t K_IndexUndoRecord::Invert() {
    inverted_ = !inverted_;
    return 0;
}

K_UndoRecord* K_IndexUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_IndexUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->selector_ = selector_;
    copy->inverted_ = inverted_;
    // The outcome of the forward run must go along, or an inverted clone would not know whether
    // there is a flip to cancel.
    copy->flipped_ = flipped_;
    return copy;
}

// ---- K_CountUndoRecord -----------------------------------------------------------------------

std::int32_t K_CountUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    if (actionCode_ == ActSides) {
        const std::int32_t c = target_->OutlinePointCount();
        // An outline needs at least three points. A smaller count, or the count it already has,
        // leaves both the target and the record as they are.
        if (c == count_ || count_ < 3) return 0;
        // Point 0 is read before the outline changes length, because the new circle is worked out
        // from it.
        const FixedPoint2 p = target_->OutlinePoint(0);
        // Brings the outline to count_ points: with 8 points and a count of 12, four are appended;
        // with 12 and a count of 8, the last four are removed.
        if (c < count_) {
            target_->AppendOutlinePoints(count_ - c);
        } else {
            target_->RemoveTrailingOutlinePoints(c - count_);
        }
        // The points are all laid out afresh here, so the appended ones need no values of their
        // own before this. The outline must already have count_ points.
        MakeFixedCirclePoints(target_->Outline(), 0, 0, p.x, p.y, count_);
        target_->Rebuild();
        count_ = c;
    } else if (actionCode_ == ActSegments) {
        const std::int32_t c = target_->Segments();
        // An equal count skips the dome change, and storing it back below then alters nothing.
        if (c != count_) target_->SetDomeSegments(count_);
        count_ = c;
    }
    return 0;
}

K_UndoRecord* K_CountUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_CountUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->count_ = count_;
    return copy;
}

// ---- K_BlockUndoRecord -----------------------------------------------------------------------

void K_BlockUndoRecord::SetBlock(const void* bytes, std::int32_t count) {
    // The old bytes are released before the new ones are copied, so the bytes passed in must not
    // lie in this record's own saved block.
    saved_.Free();
    saved_ = SavedBytes::CopyOf(bytes, count);
}

void K_BlockUndoRecord::Destroy() {
    // The saved bytes belong to the record and have to be freed before the base class destroys it.
    saved_.Free();
    K_ObjectUndoRecord::Destroy();
}

std::int32_t K_BlockUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // Every action code other than ActNameBlock is treated as the data block.
    const bool name = actionCode_ == ActNameBlock;
    // The target's block is copied first, because the calls below replace or free it.
    const SavedBytes read =
        SavedBytes::CopyOf(name ? target_->GetNameBlock() : target_->GetDataBlock());
    // Saved bytes of none mean the object had no block: it gets none back, not an empty one.
    if (name) {
        saved_.bytes ? (void)target_->SetNameBlock(saved_.bytes, saved_.count)
                     : target_->FreeNameBlock();
    } else {
        saved_.bytes ? (void)target_->SetDataBlock(saved_.bytes, saved_.count)
                     : target_->FreeDataBlock();
    }
    saved_.Free();
    // The record takes over the bytes of the copy, which is why read is not freed here.
    saved_ = read;
    return 0;
}

K_UndoRecord* K_BlockUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_BlockUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetBlock(saved_.bytes, saved_.count);
    return copy;
}

// ---- K_NodeFlagsUndoRecord -------------------------------------------------------------------

std::int32_t K_NodeFlagsUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // These are the combined flags, the object's own together with those its layer adds, and not
    // ownFlags_ alone.
    const auto f = static_cast<std::uint8_t>(target_->GetDisplayFlags());
    // Hiding, locking and making rigid also drop the selection, while each way back selects the
    // object as a whole. The two render actions leave the selection alone.
    switch (actionCode_) {
        case ActHide:
            target_->SetOwnFlags(f | kNodeHidden);
            target_->SetSelectionState(kPartNone);
            return 0;
        case ActShow:
            target_->SetOwnFlags(f ^ kNodeHidden);
            target_->SetSelectionState(kPartObject);
            return 0;
        case ActLock:
            target_->SetOwnFlags(f | kNodeLocked);
            target_->SetSelectionState(kPartNone);
            return 0;
        case ActUnlock:
            target_->SetOwnFlags(f ^ kNodeLocked);
            target_->SetSelectionState(kPartObject);
            return 0;
        case ActRigid:
            // No code clears the rigid flag, so the record keeps the flags it replaced for UNDO.
            if (restoring_) {
                target_->SetOwnFlags(savedFlags_);
                target_->SetSelectionState(kPartObject);
            } else {
                // The object's own flags are saved rather than f, so that the layer's bits do not
                // come back as the object's own.
                savedFlags_ = target_->OwnFlags();
                target_->SetOwnFlags(f | kNodeRigid);
                target_->SetSelectionState(kPartNone);
            }
            return 0;
        case ActNoRender:
            target_->SetDisplayFlags(1);
            return 0;
        case ActRender:
            target_->SetDisplayFlags(0);
            return 0;
        default:
            return kResultFailed;
    }
}

// The rigid action keeps its code and switches between setting and restoring; the others change to
// their inverse code. Redoing the rigid action saves the flags anew.
std::int32_t K_NodeFlagsUndoRecord::Invert() {
    if (actionCode_ == ActRigid) {
        restoring_ = restoring_ ? 0 : 1;
    } else {
        actionCode_ = InverseActionCode(actionCode_);
    }
    return 0;
}

K_UndoRecord* K_NodeFlagsUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_NodeFlagsUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->savedFlags_ = savedFlags_;
    copy->restoring_ = restoring_;
    return copy;
}

// ---- K_InsertRemoveUndoRecord ----------------------------------------------------------------

void K_InsertRemoveUndoRecord::Destroy() {
    // While a container is saved the target is out of the model and the record owns it.
    if (container_ && target_) {
        target_->Dispose();
        // Cleared so that the base Destroy does not meet a pointer to an object already disposed
        // of.
        target_ = nullptr;
    }
    K_ObjectUndoRecord::Destroy();
}

std::int32_t K_InsertRemoveUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    // Other codes are refused before any links are gathered, since each gathering must be matched
    // by the restore at the end.
    if (actionCode_ != ActInsert && actionCode_ != ActRemove) return kResultFailed;
    K_Array* gathered[3];
    GatherFaceLinks(gathered);
    // This comes before the target enters or leaves the tree, and is done for both actions when
    // the mode is 0.
    if (mode_ == 0) target_->RehomeChildren();
    if (actionCode_ == ActInsert) {
        target_->RefreshViewsAction();
        if (container_) container_->AddChild(target_);
        // The place is one among the parent's children, so the target has to be added first.
        MoveToPlace(place_);
        target_->SetSelectionState(kPartObject);
        // A null container marks the target as part of the model again, and Destroy then leaves it
        // alone.
        container_ = nullptr;
    } else {
        // The parent and the place there, so that UNDO puts the object back where it was.
        container_ = static_cast<K_ObjectNode*>(target_->Parent());
        place_ = PlaceInParent();
        // Detach cuts the tie to the parent, so parent and place had to be read above. The object
        // itself stays alive, held by the record.
        target_->Detach();
        target_->SetSelectionState(kPartNone);
    }
    RestoreFaceLinks(gathered);
    return 0;
}

std::int32_t K_InsertRemoveUndoRecord::Invert() {
    actionCode_ = InverseActionCode(actionCode_);
    return 0;
}

K_UndoRecord* K_InsertRemoveUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_InsertRemoveUndoRecord;
    return copy ? FinishClone(copy) : nullptr;
}

// ---- K_PrismFormUndoRecord -------------------------------------------------------------------

void K_PrismFormUndoRecord::SetValues(std::int8_t form, std::int16_t segments,
                                      std::int16_t request) {
    form_ = form;
    segments_ = segments;
    request_ = request;
}

// R is 0 after an Apply that needs no fresh request (neither -1 nor the double request 3), so
// that UNDO and redo land on the forms the record went between.
std::int32_t K_PrismFormUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    const std::int32_t f = target_->Form();
    const std::int32_t s = target_->Segments();
    const bool twoDomes = f == kFormDoubleDome || f == kFormSegmentedDoubleDome;
    std::int32_t form = form_;
    std::int16_t next = 0;
    // With no saved form to go to, or with request -1, the new form depends on the one the target
    // has now. Once an Apply has stored a real form, that form decides instead.
    if (request_ == -1 || form_ == -1) {
        next = twoDomes ? 3 : 4;
        if (request_ == 4) {
            // Request 4 turns form 5 into 4 and form 3 into 2; request 3 below does the reverse.
            // Other forms stay as they are, so only a different segment count can still cause a
            // change.
            form = f == 5 ? 4 : f == 3 ? 2 : f;
        } else if (request_ == 3) {
            form = f == 4 ? 5 : f == 2 ? 3 : f;
        } else {
            // A target that has two domes keeps two: a saved form 2 becomes 3, and 4 becomes 5.
            // The request stays -1, so the next Apply looks at the target again.
            if (twoDomes && form == 2) form = 3;
            if (twoDomes && form == 4) form = 5;
            next = -1;
        }
    } else if (request_ == 3) {
        if (form == 2) form = 3;
        if (form == 4) form = 5;
    }
    if (form < kFormFlat) return 0;
    // Nothing would change, so the record keeps its form, segments and request instead of storing
    // the target's.
    if (form == f && segments_ == s) return 0;
    target_->SetPrismForm(form, segments_);
    // The form and segments read at the start are stored, not those just set, so the next Apply
    // goes back to them.
    form_ = static_cast<std::int8_t>(f);
    segments_ = static_cast<std::int16_t>(s);
    request_ = next;
    return 0;
}

K_UndoRecord* K_PrismFormUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_PrismFormUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    copy->SetValues(form_, segments_, request_);
    return copy;
}

// ---- K_SliceUndoRecord -----------------------------------------------------------------------

void K_SliceUndoRecord::SetPointPairs(Fixed a, Fixed b, Fixed c, Fixed d) {
    first_ = {a, b};
    second_ = {c, d};
}

void K_SliceUndoRecord::SetPlane(Fixed a, Fixed b, Fixed c, Fixed d) {
    plane_[0] = a;
    plane_[1] = b;
    plane_[2] = c;
    plane_[3] = d;
}

// Copies position, point pairs and plane into the record, which is enough for LoadSlice to fill a
// new slice after this one is freed.
void K_SliceUndoRecord::SaveSlice(const K_Slice* slice) {
    slice->GetPosition(&position_);
    slice->GetPointPairs(&first_, &second_);
    SetPlane(slice->a, slice->b, slice->c, slice->d);
}

void K_SliceUndoRecord::LoadSlice(K_Slice* slice) const {
    slice->SetPosition(position_);
    slice->SetPointPairs(first_, second_);
    slice->SetPlane(plane_[0], plane_[1], plane_[2], plane_[3]);
}

std::int32_t K_SliceUndoRecord::ExchangeSlice() {
    switch (actionCode_) {
        case ActChangeSlice: {
            if (!slice_) return kResultFailed;
            FixedVector3 position;
            FixedPoint2 first;
            FixedPoint2 second;
            slice_->GetPosition(&position);
            slice_->GetPointPairs(&first, &second);
            // Held in locals because LoadSlice overwrites the slice from the record. The record's
            // own fields may change only after that call has read them.
            const Fixed plane[4] = {slice_->a, slice_->b, slice_->c, slice_->d};
            LoadSlice(slice_);
            position_ = position;
            first_ = first;
            second_ = second;
            SetPlane(plane[0], plane[1], plane[2], plane[3]);
            target_->Rebuild();
            return 0;
        }
        case ActFlipSlice:
            if (!slice_) return kResultFailed;
            // The negated plane is taken from the record, not from the slice, and the record is
            // left as it is. With (1, 0, 0, 5) saved, the slice gets (-1, 0, 0, -5); Invert then
            // negates the saved plane, so the next Apply sets (1, 0, 0, 5) again.
            slice_->SetPlane(FixedNegate(plane_[0]), FixedNegate(plane_[1]), FixedNegate(plane_[2]),
                             FixedNegate(plane_[3]));
            target_->Rebuild();
            return 0;
        case ActAddSlice: {
            K_Slice* slice = NewSlice();
            if (!slice) return kResultNoMemory;
            slice->Init(plane_[0], plane_[1], plane_[2], plane_[3]);
            // Init has set only the plane; this adds the saved position and point pairs.
            LoadSlice(slice);
            target_->AddSlice(slice);
            // Remembered so that the inverse action knows which slice to remove.
            slice_ = slice;
            return 0;
        }
        case ActRemoveSlice:
            if (!slice_) return kResultFailed;
            target_->RemoveSlice(slice_);
            // The slice may have changed since it was added, so its present values are saved while
            // it still exists.
            SaveSlice(slice_);
            // Has to come before Free, while the slice pointer is still good.
            TellFreeingPartOf(target_, slice_);
            slice_->Free();
            slice_ = nullptr;
            return 0;
        default:
            return kResultFailed;
    }
}

std::int32_t K_SliceUndoRecord::Apply() {
    if (!target_) return kResultFailed;
    K_Array* gathered[3];
    GatherFaceLinks(gathered);
    // The result is held back so that the face links are restored and the container rule is
    // applied even when the exchange fails.
    const std::int32_t result = ExchangeSlice();
    RestoreFaceLinks(gathered);
    ApplyContainerRule();
    return result;
}

std::int32_t K_SliceUndoRecord::Invert() {
    // A flip is its own opposite, so the code stays and the saved values are turned round instead.
    if (actionCode_ == ActFlipSlice) {
        SetPlane(FixedNegate(plane_[0]), FixedNegate(plane_[1]), FixedNegate(plane_[2]),
                 FixedNegate(plane_[3]));
        std::swap(first_, second_);
    } else {
        actionCode_ = InverseActionCode(actionCode_);
    }
    return 0;
}

void K_SliceUndoRecord::NameEach(UndoNames* names) const {
    names->Name(slice_);
    K_ObjectUndoRecord::NameEach(names);
}

K_UndoRecord* K_SliceUndoRecord::Clone() {
    auto* copy = new (std::nothrow) K_SliceUndoRecord;
    if (!copy) return nullptr;
    FinishClone(copy);
    // The clone points to the same slice; no second slice is made.
    copy->slice_ = slice_;
    copy->position_ = position_;
    copy->first_ = first_;
    copy->second_ = second_;
    for (std::int32_t i = 0; i < 4; ++i)
        copy->plane_[i] = plane_[i];
    return copy;
}

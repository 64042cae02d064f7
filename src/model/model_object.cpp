// K_ModelObject: creation and disposal, the plain attributes, statistics and predicates.
#include "model/model_object.h"

#include <cstring>
#include <vector>

#include "core/result.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/byte_block.h"
#include "model/free_notice.h"
#include "model/light.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"
#include "walk/model_holder.h"
#include "walk/walk_node_index.h"

namespace {

// The lowest opacity at which SetColour lets the two sides differ: 0xF000 still colours the named
// side alone, 0xEFFF colours both.
constexpr std::uint16_t kOpaque = 0xF000;

// Null without memory; Init stores the result untested, and HasStorage finds the gap afterwards.
K_Transform* NewIdentityTransform() {
    auto* transform = new (std::nothrow) K_Transform;
    if (transform) transform->Init();
    return transform;
}

// Takes the member itself by reference, so that it is null afterwards and a second call on the
// same member does nothing. It destroys only the array: objects that the elements point to must be
// freed first.
void DestroyArray(K_Array*& array) {
    if (array) array->Destroy();
    array = nullptr;
}

}  // namespace

K_ModelObject* NewPlainModelObject() {
    return new (std::nothrow) K_ModelObject;
}

// Overwrites the pointers without freeing what they held, so it is meant for a fresh object. It
// reports no lack of memory: the caller asks HasStorage, and on 0 may only call Dispose, which
// copes with the null members. The kind stays unbuilt, and SetColour and SetTexture do nothing,
// until InitPrism, InitMesh, MakeWorld or MakeGroup gives another.
void K_ModelObject::Init(K_ModelHolder* owner) {
    kind_ = kKindUnbuilt;
    owner_ = owner;
    parent_ = nullptr;
    children_ = nullptr;
    lights_ = nullptr;
    units_ = nullptr;
    nameBlock_ = dataBlock_ = nullptr;
    displayFlags_ = outlineKind_ = 0;
    axis_ = 0;
    form_ = 0;
    segments_ = 0;
    extent1_ = extent2_ = 0;
    offset1_ = offset2_ = FixedPoint2{};
    outline_ = NewArray(0, sizeof(FixedPoint2), 1);  // a mesh never fills it
    meshVertices_ = meshPolygons_ = slicePlanes_ = nullptr;
    innerColour_ = outerColour_ = RgbColor{};
    opacity_ = 0;
    surfaces_ = nullptr;
    sourcePlanes_ = nullptr;
    innerTexture_ = outerTexture_ = nullptr;
    innerSmooth_ = outerSmooth_ = 0;
    attachments_ = NewAttachmentList("");
    localTransform_ = NewIdentityTransform();
    worldTransform_ = NewIdentityTransform();
    localBounds_ = worldBounds_ = WalkBox{};
    for (std::int32_t k = 0; k < 3; ++k) {
        localBounds_.minimum[k] = localBounds_.maximum[k] = 0;
        worldBounds_.minimum[k] = worldBounds_.maximum[k] = 0;
    }
    localVertices_ = NewArray(0, sizeof(FixedVector3), 8);
    worldVertices_ = NewArray(0, sizeof(FixedVector3), 8);
    walkNodeList_ = nullptr;
    walkNode_ = nullptr;
    // The walk view's work records start with room for one: they grow to the vertex count when
    // the object is first drawn, and an object never drawn (a level just imported) keeps little.
    cameraVertices_ = NewArray(0, 16, 1);
    projectedPoints_ = NewArray(0, 14, 1);
    anchorCache_ = nullptr;
}

namespace {

// Depth first: the object's own nodes, then each child's whole subtree, so that Dispose can hand
// over the nodes of everything that goes in one list.
void CollectWalkNodes(const K_ModelObject* object, std::vector<WalkNode*>* nodes) {
    for (std::int32_t i = 0; i < object->WalkNodeCount(); ++i)
        nodes->push_back(object->WalkNodeAt(i));
    for (std::int32_t i = 0; i < object->ChildCount(); ++i) {
        if (const K_ModelObject* child = object->ChildAt(i)) CollectWalkNodes(child, nodes);
    }
}

}  // namespace

void TellFreeingPartOf(const K_ModelObject* object, const void* part) {
    TellFreeingPartOfTree(object ? object->Owner() : nullptr, part);
}

// Works from the outside in: listeners are told while the object is still whole, it leaves its
// parent, the children go, then its own parts. It ends with delete this, so the object must come
// from new and no pointer to it may be used afterwards. Each part is tested for null, because an
// object whose Init ran out of memory is disposed here as well.
void K_ModelObject::Dispose() {
    TellFreeingPartOf(this, this);
    NoteFilingChange();
    // An object still in a tree leaves it first, so that no list keeps a pointer to it.
    if (parent_) parent_->RemoveChild(this);
    if (ChildCount() > 0) {
        // The contacts among the objects that go together are dropped at once: one by one, each
        // would be searched for in its neighbour's list.
        std::vector<WalkNode*> nodes;
        CollectWalkNodes(this, &nodes);
        WalkNode::ClearContactsAmong(nodes);
    }
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        K_ModelObject* child = ChildAt(i);
        if (!child) continue;
        // Without a parent the child skips the RemoveChild step of its own Dispose. Otherwise it
        // would take itself out of children_ while this loop counts through that list.
        child->parent_ = nullptr;
        child->Dispose();
    }
    DestroyArray(children_);
    delete nodeIndex_;
    nodeIndex_ = nullptr;
    DisposeLights();
    if (units_) {
        units_->Free();
        // Cleared before NoteUnitsMoved, which looks the units up through GetUnits: that prefers
        // the object's own record and would come upon the freed one.
        units_ = nullptr;
        NoteUnitsMoved();
    }
    DestroyArray(nameBlock_);
    DestroyArray(dataBlock_);
    if (attachments_) attachments_->Destroy();
    attachments_ = nullptr;
    // A null texture passes the unbuilt test in StoreTexture, so an object of any kind is taken
    // off the user lists of both its texture records before it is freed.
    StoreTexture(nullptr, 1);
    DestroyArray(outline_);
    FreeMesh();
    if (slicePlanes_) {
        for (std::int32_t i = 0; i < slicePlanes_->Count(); ++i) {
            auto* plane = static_cast<K_FixedPlane*>(slicePlanes_->PointerAt(i));
            if (!plane) continue;
            // Each plane is announced by its own address before it is freed, since a listener may
            // hold the plane rather than the object.
            TellFreeingPartOf(this, plane);
            plane->Free();
        }
    }
    DestroyArray(slicePlanes_);
    DisposeSurfaces();
    DestroyArray(sourcePlanes_);
    if (localTransform_) localTransform_->Free();
    if (worldTransform_) worldTransform_->Free();
    localTransform_ = worldTransform_ = nullptr;
    DestroyArray(localVertices_);
    DestroyArray(worldVertices_);
    FreeWalkNodes();
    DestroyArray(cameraVertices_);
    DestroyArray(projectedPoints_);
    DestroyArray(anchorCache_);
    delete this;
}

// Leaves both members null, so it may run on an object without a mesh, or twice, as when InitMesh
// and later Dispose call it.
void K_ModelObject::FreeMesh() {
    DestroyArray(meshVertices_);
    // The elements are followed as pointers only when they have the size of one; an array with any
    // other element size is destroyed without looking inside.
    if (meshPolygons_ && meshPolygons_->ElementSize() == kPointerSize) {
        for (std::int32_t i = 0; i < meshPolygons_->Count(); ++i) {
            if (auto* indices = static_cast<K_Array*>(meshPolygons_->PointerAt(i)))
                indices->Destroy();
        }
    }
    DestroyArray(meshPolygons_);
}

void K_ModelObject::DisposeSurfaces() {
    if (!surfaces_) return;
    // The surfaces linked with these find what is left uncovered once, after all are gone.
    const K_Surface::LinkBatch batch;
    for (std::int32_t i = 0; i < surfaces_->Count(); ++i) {
        auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i));
        if (!surface) continue;
        // The links are cut while the surface still exists, so that its partners are not left
        // linked to freed memory.
        surface->Disconnect(nullptr, nullptr, -1);
        surface->Dispose();
    }
    // The batch is still open here: it ends when the function returns, after the last surface is
    // freed and surfaces_ is null.
    DestroyArray(surfaces_);
}

K_FixedPlane* K_ModelObject::NewSlicePlane() {
    return new (std::nothrow) K_FixedPlane;
}

K_Surface* K_ModelObject::NewSurface() {
    return new (std::nothrow) K_Surface;
}

std::int32_t K_ModelObject::ReadExtraChunk(K_Stream*, std::uint32_t) {
    return 0;
}

std::int32_t K_ModelObject::WriteStateChunks(K_Stream*) {
    return 0;
}

std::int32_t K_ModelObject::WriteLightChunks(K_Stream*) {
    return 0;
}

// Resets the colours, opacity, offsets and segment count, so nothing of an earlier shape's look
// survives. Forms 4 and 5 start with one segment too; SetPrismForm or SetDomeSegments gives them
// more. The shape is stored and Rebuild run before it is judged, so on failure the object is
// already a prism.
std::int32_t K_ModelObject::InitPrism(std::int32_t axis, std::int32_t form, const K_Array* points,
                                      Fixed extent1, Fixed extent2) {
    kind_ = kKindPrism;
    outlineKind_ = 1;
    axis_ = static_cast<std::uint8_t>(axis);
    form_ = static_cast<std::int8_t>(form);
    segments_ = 1;
    extent1_ = extent1;
    extent2_ = extent2;
    innerColour_ = outerColour_ = RgbColor{};
    opacity_ = 0xFFFF;
    offset1_ = offset2_ = FixedPoint2{};
    // Points that are null or have another element size are not copied and the outline stays as it
    // was. On a new object it is then empty, and with fewer than 3 points the result is the
    // failure code.
    if (outline_ && points && points->ElementSize() == outline_->ElementSize())
        points->CopyTo(outline_);
    Rebuild();
    return IsValid() ? 0 : kResultFailed;
}

std::int32_t K_ModelObject::HasStorage() const {
    return outline_ && attachments_ && localTransform_ && worldTransform_ && localVertices_ &&
           worldVertices_ && cameraVertices_;
}

std::int32_t K_ModelObject::InitMesh(K_Array* vertices, K_Array* polygons) {
    kind_ = kKindMesh;
    innerColour_ = outerColour_ = RgbColor{};
    opacity_ = 0xFFFF;
    // A mesh given before is freed, unless it is the very one given again.
    if (meshVertices_ == vertices) meshVertices_ = nullptr;
    // The two arrays are compared separately: the same vertices given with new polygons free only
    // the old polygons. Without these tests FreeMesh would destroy an array that is stored again
    // just below.
    if (meshPolygons_ == polygons) meshPolygons_ = nullptr;
    FreeMesh();
    meshVertices_ = vertices;
    meshPolygons_ = polygons;
    Rebuild();
    return IsValid() ? 0 : kResultFailed;
}

void K_ModelObject::MakeWorld() {
    kind_ = kKindWorld;
    Rebuild();
}

// Changes only the kind and keeps the stored attributes. A group is not non-geometric (0x0200 >> 8
// is 2, not 0xFF), so its colour, opacity and textures can be set and read, while the world root
// answers black, 0 and null.
void K_ModelObject::MakeGroup() {
    kind_ = kKindGroup;
    Rebuild();
}

// ---- predicates ------------------------------------------------------------------------------

std::int32_t K_ModelObject::IsFlatPrism() const {
    // The kind is tested as well because InitMesh, MakeWorld and MakeGroup leave form_ as it was:
    // a former flat prism still holds form 1.
    return IsPrism() && form_ == kFormFlat;
}

std::int32_t K_ModelObject::IsSingleSegmentDome() const {
    return IsPrism() && (form_ == kFormDome || form_ == kFormDoubleDome);
}

std::int32_t K_ModelObject::IsMultiSegmentDome() const {
    return IsPrism() && (form_ == kFormSegmentedDome || form_ == kFormSegmentedDoubleDome);
}

// A flat prism answers 1 as well, so the count does not tell whether there is a dome: forms 1, 2
// and 4 give 1, forms 3 and 5 give 2.
std::int32_t K_ModelObject::DomeCount() const {
    if (!IsPrism()) return 0;
    return form_ == kFormDoubleDome || form_ == kFormSegmentedDoubleDome ? 2 : 1;
}

std::int32_t K_ModelObject::HasOutlineKind3() const {
    return IsPrism() && outlineKind_ == 3;
}

std::int32_t K_ModelObject::HasShapeOffsets() const {
    return offset1_.x != 0 || offset1_.y != 0 || offset2_.x != 0 || offset2_.y != 0;
}

std::int32_t K_ModelObject::HasScale() const {
    // An exact comparison on all three axes: a factor one fixed-point step away from 1.0 already
    // counts as a scale.
    return localTransform_ &&
           !(localTransform_->GetScale() == FixedVector3{kFixedOne, kFixedOne, kFixedOne});
}

std::int32_t K_ModelObject::HasRotation() const {
    return localTransform_ && !(localTransform_->GetRotation() == FixedVector3{});
}

// ---- colours, opacity, shading, textures -----------------------------------------------------

void K_ModelObject::SetColour(const RgbColor& colour, std::uint16_t opacity, std::int32_t side) {
    if (IsUnbuilt()) return;
    // A translucent object has one colour for both sides: opacity 0x8000 with side 0 also
    // overwrites the outer colour, and a later opaque call does not bring the old one back. An
    // opaque call with a side other than 0, 1 or 2 changes the opacity alone.
    if (side == 1 || opacity < kOpaque) {
        innerColour_ = outerColour_ = colour;
    } else if (side == 0) {
        innerColour_ = colour;
    } else if (side == 2) {
        outerColour_ = colour;
    }
    opacity_ = opacity;
    UpdateSurfaces();
}

RgbColor K_ModelObject::GetColour(std::int32_t side) const {
    if (IsNonGeometric()) return RgbColor{};
    return side == 0 ? innerColour_ : outerColour_;
}

std::uint16_t K_ModelObject::GetOpacity() const {
    return IsNonGeometric() ? 0 : opacity_;
}

// Only stores the flags: unlike SetColour it tests no kind and updates no surfaces. Any side other
// than 0 and 1 means the outer one.
void K_ModelObject::SetSmoothShading(std::uint8_t flag, std::int32_t side) {
    if (side == 1) {
        innerSmooth_ = outerSmooth_ = flag;
    } else if (side == 0) {
        innerSmooth_ = flag;
    } else {
        outerSmooth_ = flag;
    }
}

std::uint8_t K_ModelObject::GetSmoothShading(std::int32_t side) const {
    return side == 0 ? innerSmooth_ : outerSmooth_;
}

TextureRecord* K_ModelObject::GetTexture(std::int32_t side) const {
    if (IsNonGeometric()) return nullptr;
    return side == 0 ? innerTexture_ : outerTexture_;
}

// The one place here that changes the texture slots, so that each slot holding a record matches
// one AddObjectUser call. A texture set on both sides is registered twice, and clearing side 0
// then takes back one registration while the outer side keeps its own.
void K_ModelObject::StoreTexture(TextureRecord* texture, std::int32_t side) {
    if (IsUnbuilt() && texture) return;
    TextureRecord** slots[2] = {&innerTexture_, &outerTexture_};
    for (std::int32_t k = 0; k < 2; ++k) {
        // Slot 0 is the inner side (side 0) and slot 1 the outer (side 2). Other values except 1
        // touch neither slot, whereas GetTexture takes them for the outer side.
        const bool concerned = side == 1 || (k == 0 ? side == 0 : side == 2);
        TextureRecord*& slot = *slots[k];
        // Setting the record already in the slot is skipped, so it is never released and
        // registered again.
        if (!concerned || slot == texture) continue;
        if (slot) slot->RemoveObjectUser(this);
        slot = texture;
        if (slot) slot->AddObjectUser(this);
    }
}

void K_ModelObject::SetTexture(TextureRecord* texture, std::int32_t side) {
    if (IsUnbuilt()) return;
    StoreTexture(texture, side);
    RefreshTextureCoords();
}

void K_ModelObject::GetTextureName(std::int32_t side, char* buffer, std::int32_t capacity) const {
    // For the world root or an unbuilt object the buffer is left untouched, not even terminated,
    // so the caller must fill it beforehand.
    if (!IsNonGeometric()) CopyTextureName(GetTexture(side), buffer, capacity);
}

double K_ModelObject::TextureUnitsScale() const {
    const K_Scale* units = GetUnits();
    // Without a record, 100 model units count as 2.54 metres.
    return units ? units->Value() : 0.0254;
}

void K_ModelObject::RefreshTextureCoords() {
    // walkNode_ is set only while there is exactly one node; otherwise the first of the list is
    // taken. With no node the loop does not run and the change stamp stays.
    WalkNode* node = walkNode_ ? walkNode_ : WalkNodeAt(0);
    bool textured = false;
    for (std::int32_t i = 0; node && i < node->FaceCount(); ++i) {
        K_WalkFace* face = node->FaceAt(i);
        // The face is bound to its polygon's surface before its coordinates are computed.
        // FindSurface never creates one, so refreshing adds no surfaces.
        if (K_Surface* surface = FindSurface(face->PolygonIndex())) face->SetSurface(surface);
        face->RefreshTextureCoords();
        textured = textured || face->GetTexture(0) || face->GetTexture(2);
    }
    // Moves the stamp once for the whole object rather than once a face, and not at all when no
    // face has a texture, so that the walk view keeps its clipped faces.
    if (textured) TextureCoordsChanged();
}

void K_ModelObject::TextureCoordsChanged() {
    if (owner_) owner_->BumpChangeStamp();
}

// ---- blocks, display flags, anchor -----------------------------------------------------------

std::int32_t K_ModelObject::SetNameBlock(const void* bytes, std::int32_t length) {
    return SetByteBlock(nameBlock_, bytes, length);
}

std::int32_t K_ModelObject::SetDataBlock(const void* bytes, std::int32_t length) {
    return SetByteBlock(dataBlock_, bytes, length);
}

void K_ModelObject::FreeNameBlock() {
    FreeByteBlock(nameBlock_);
}

void K_ModelObject::FreeDataBlock() {
    FreeByteBlock(dataBlock_);
}

std::int32_t K_ModelObject::CopyNameBlock(void* buffer, std::int32_t capacity) const {
    return CopyByteBlock(nameBlock_, buffer, capacity);
}

std::int32_t K_ModelObject::CopyDataBlock(void* buffer, std::int32_t capacity) const {
    return CopyByteBlock(dataBlock_, buffer, capacity);
}

void K_ModelObject::SetDisplayFlags(std::int16_t flags) {
    displayFlags_ = flags;
    // The word passes down through groups only: a prism or mesh inside takes it but does not hand
    // it to its own children, and on the world root it changes the root alone.
    if (!IsGroup()) return;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->SetDisplayFlags(flags);
}

void K_ModelObject::SetAnchor(const char* text) {
    // The cached copy would no longer match the new text. An array got from GetAnchorText is
    // therefore invalid after this call.
    DestroyArray(anchorCache_);
    SetAnchorText(attachments_, text);
}

K_Array* K_ModelObject::GetAnchorText() {
    DestroyArray(anchorCache_);
    anchorCache_ = CopyAnchorText(attachments_);
    return anchorCache_;
}

std::int32_t K_ModelObject::HasAnchor() const {
    return HoldsAnchor(attachments_);
}

std::int32_t K_ModelObject::HasAttachments() const {
    return HoldsAttachments(attachments_);
}

void K_ModelObject::TakeAttachments(K_AttachmentList* list) {
    // Giving back the list already held must do nothing: it would be destroyed and then stored
    // again.
    if (!list || list == attachments_) return;
    if (attachments_) attachments_->Destroy();
    attachments_ = list;
}

// ---- statistics ------------------------------------------------------------------------------

void K_ModelObject::CollectStatistics(ModelStatistics* record, std::int32_t clear,
                                      std::int32_t recurse) const {
    // Only the outermost call may clear: the recursion passes 0, since a child that cleared would
    // wipe the sums of the siblings before it.
    if (clear) *record = ModelStatistics{};
    if (recurse) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            ChildAt(i)->CollectStatistics(record, 0, 1);
    }
    ++record->objects;
    if (IsWorld()) ++record->worldRoots;
    if (IsGroup()) ++record->groups;
    if (IsPrism()) ++record->prisms;
    if (IsMesh()) ++record->meshes;
    record->polygons += PolygonCount();
    record->faces += FaceCount();
    record->slices += SliceCount();
    // Slots are null for polygons without a surface, and the list itself may be missing, so both
    // are tested.
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (auto* surface = static_cast<const K_Surface*>(surfaces_->PointerAt(i)))
            record->features += surface->FeatureCount();
    }
}

// For a world holding one group with two prisms and a mesh the answer is 3 with 0 and 5 otherwise.
// Groups left out of the count are still searched, and an unbuilt object is counted either way.
std::int32_t K_ModelObject::CountObjects(std::int32_t includeGroups) const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        count += ChildAt(i)->CountObjects(includeGroups);
    if (includeGroups || (!IsWorld() && !IsGroup())) ++count;
    return count;
}

#include "model/surface.h"

#include <cmath>

#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/model_object.h"
#include "model/walk_face.h"

namespace {

constexpr std::uint16_t kOpaque = 0xF000;
constexpr Fixed kHalfTurn = 0x3243F;

std::int32_t SideSlot(std::int32_t side) {
    return side == 0 ? 0 : 1;
}

std::uint16_t ColourBit(std::int32_t side) {
    return side == 0 ? kSurfaceInnerColour : kSurfaceOuterColour;
}

const SurfaceLink* LinkAt(const K_Array* links, std::int32_t i) {
    return static_cast<const SurfaceLink*>(links->ElementAt(i));
}

bool Contains(const K_Array* objects, const K_ModelObject* object) {
    return objects && objects->FindPointer(object) >= 0;
}

}  // namespace

void K_Surface::Init(K_ModelObject* owner) {
    owner_ = owner;
    for (K_Array*& list : connections_)
        list = nullptr;
    frame_ = new (std::nothrow) K_Transform;
    if (frame_) frame_->Init();
    flags_ = 0;
    colour_[0] = colour_[1] = RgbColor{};
    opacity_ = 0;
    innerLinkCount_ = 0;
    viewObject_ = nullptr;
    uncovered_[0] = uncovered_[1] = 1;
    extraAttachments_ = NewAttachmentList("");
    attachments_ = NewAttachmentList("");
    quakeOffsetX_ = quakeOffsetY_ = quakeRotation_ = 0;
    quakeScaleX_ = quakeScaleY_ = 1.0;
    MatchSideColours();
}

void K_Surface::Dispose() {
    for (K_Array*& list : connections_) {
        if (list) list->Destroy();
        list = nullptr;
    }
    if (frame_) frame_->Free();
    if (outline_) outline_->Destroy();
    if (extraAttachments_) extraAttachments_->Destroy();
    if (attachments_) attachments_->Destroy();
    for (K_Array* list : features_) {
        if (list) list->Destroy();
    }
    ClearFaces();
    for (K_Array* list : covering_) {
        if (list) list->Destroy();
    }
    if (anchorText_) anchorText_->Destroy();
    delete this;
}

RgbColor K_Surface::GetColour(std::int32_t side) const {
    if (flags_ & ColourBit(side)) return colour_[SideSlot(side)];
    return owner_ ? owner_->GetColour(side) : RgbColor{};
}

std::uint16_t K_Surface::GetOpacity() const {
    if (flags_ & kSurfaceColourMask) return opacity_;
    return owner_ ? owner_->GetOpacity() : 0;
}

void K_Surface::MatchSideColours() {
    if (!owner_ || owner_->GetOpacity() >= kOpaque) return;
    const bool inner = flags_ & kSurfaceInnerColour;
    const bool outer = flags_ & kSurfaceOuterColour;
    if (inner == outer) return;
    if (inner) colour_[1] = colour_[0];
    if (outer) colour_[0] = colour_[1];
    flags_ |= kSurfaceInnerColour | kSurfaceOuterColour;
}

std::int32_t K_Surface::FeatureCount() const {
    std::int32_t count = 0;
    for (const K_Array* list : features_)
        count += list ? list->Count() : 0;
    return count;
}

void K_Surface::ScaleFeatures(Fixed) {}

void K_Surface::AddFace(K_WalkFace* face) {
    if (faceList_) {
        faceList_->AppendPointer(face);
        return;
    }
    if (!face_) {
        face_ = face;
        return;
    }
    faceList_ = NewArray(0, kPointerSize, 4);
    if (!faceList_) return;
    faceList_->AppendPointer(face_);
    faceList_->AppendPointer(face);
    face_ = nullptr;
}

void K_Surface::RemoveFace(K_WalkFace* face) {
    if (face_ == face) face_ = nullptr;
    if (!faceList_) return;
    for (std::int32_t at = faceList_->FindPointer(face); at >= 0; at = faceList_->FindPointer(face))
        faceList_->Delete(at);
}

void K_Surface::ClearFaces() {
    if (faceList_) {
        faceList_->Destroy();
        faceList_ = nullptr;
    } else {
        face_ = nullptr;
    }
}

std::int32_t K_Surface::FaceCount() const {
    if (faceList_) return faceList_->Count();
    return face_ ? 1 : 0;
}

K_WalkFace* K_Surface::FaceAt(std::int32_t i) const {
    if (faceList_) return static_cast<K_WalkFace*>(faceList_->PointerAt(i));
    return i == 0 ? face_ : nullptr;
}

// ---- frame and outline -----------------------------------------------------------------------

void K_Surface::SetGeometry(const std::int16_t normal[3], const K_Array* vertexIndices,
                            const K_Array* vertices) {
    std::int16_t first = 0;
    FixedVector3 origin;
    if (!vertexIndices || !vertices || vertexIndices->Get(0, &first) != kArrayOk ||
        vertices->Get(first, &origin) != kArrayOk)
        return;
    SetFrame(origin.x, origin.y, origin.z, normal);
    BuildOutline(vertexIndices, vertices);
}

void K_Surface::SetFrame(Fixed x, Fixed y, Fixed z, const std::int16_t normal[3]) {
    if (!frame_) return;
    frame_->Reset();
    const FixedVector3 centre{};
    const double nx = normal[0];
    const double ny = normal[1];
    const double nz = normal[2];
    if (normal[0] != 0 || normal[1] != 0) {
        const double r = SafeSqrt(ny * ny + nx * nx);
        const double tilt = std::atan2(r, nz);
        const double heading = std::atan2(nx, -ny);
        frame_->RotateAbout({DoubleToFixed(tilt), 0, 0}, centre);
        frame_->RotateAbout({0, 0, DoubleToFixed(heading)}, centre);
    } else if (normal[2] < 0) {
        frame_->RotateAbout({0, kHalfTurn, 0}, centre);
    }
    frame_->Translate({x, y, z});
}

void K_Surface::BuildOutline(const K_Array* vertexIndices, const K_Array* vertices) {
    if (!frame_ || !vertexIndices || !vertices) return;
    if (!outline_) outline_ = NewArray(0, sizeof(FixedPoint2), 4);
    if (!outline_) return;
    outline_->SetCount(0);
    Fixed lowX = 0;
    Fixed lowY = 0;
    for (std::int32_t k = 0; k < vertexIndices->Count(); ++k) {
        std::int16_t index = 0;
        FixedVector3 vertex;
        vertexIndices->Get(k, &index);
        if (vertices->Get(index, &vertex) != kArrayOk) continue;
        const FixedVector3 local = frame_->WorldToLocal(vertex);
        const FixedPoint2 point{local.x, local.y};
        if (outline_->Count() == 0 || FixedCompare(point.x, lowX) < 0) lowX = point.x;
        if (outline_->Count() == 0 || FixedCompare(point.y, lowY) < 0) lowY = point.y;
        outline_->Append(&point);
    }
    for (std::int32_t k = 0; k < outline_->Count(); ++k) {
        auto* point = static_cast<FixedPoint2*>(outline_->ElementAt(k));
        point->x = FixedSub(point->x, lowX);
        point->y = FixedSub(point->y, lowY);
    }
    K_Transform moved;
    moved.Translate2D(lowX, lowY);
    moved.Append(*frame_);
    moved.CopyTo(frame_);
}

// ---- links -----------------------------------------------------------------------------------

std::int32_t K_Surface::RelationTo(const K_ModelObject* object) const {
    if (!owner_ || !object) return kRelationNone;
    if (owner_->Parent() == object->Parent()) return kRelationSibling;
    if (owner_->Parent() == object) return kRelationParent;
    if (object->Parent() == owner_) return kRelationChild;
    return kRelationNone;
}

const K_Array* K_Surface::Connections(std::int32_t relation) const {
    return relation >= 0 && relation < 3 ? connections_[relation] : nullptr;
}

std::int32_t K_Surface::IsConnected(const K_ModelObject* object, const K_Surface* surface,
                                    std::int32_t relation) const {
    if (!object && surface) object = surface->Owner();
    if (!object) {
        if (relation >= 0) return Connections(relation) != nullptr;
        return connections_[0] || connections_[1] || connections_[2];
    }
    const std::int32_t actual = RelationTo(object);
    if (actual < 0 || (relation >= 0 && relation != actual)) return 0;
    const K_Array* links = connections_[actual];
    if (!links) return 0;
    for (std::int32_t i = 0; i < links->Count(); ++i) {
        const SurfaceLink* link = LinkAt(links, i);
        if (link->object == object && (!surface || link->surface == surface)) return 1;
    }
    return 0;
}

void K_Surface::Connect(K_ModelObject* object, K_Surface* surface) {
    const std::int32_t relation = RelationTo(object);
    if (relation < 0 || !surface) return;
    if (!connections_[relation]) connections_[relation] = NewArray(0, sizeof(SurfaceLink), 4);
    if (!connections_[relation]) return;
    const SurfaceLink link{object, surface};
    if (connections_[relation]->Append(&link) < 0) return;
    if (!surface->IsConnected(owner_, this, -1)) surface->Connect(owner_, this);
}

void K_Surface::Disconnect(const K_ModelObject* object, const K_Surface* surface,
                           std::int32_t relation) {
    if (!object && surface) object = surface->Owner();
    for (std::int32_t r = 0; r < 3; ++r) {
        if (relation < 0 || relation == r) RemoveLinksWhere(r, object, surface, nullptr);
    }
}

void K_Surface::DisconnectMissing(const K_Array* objects, std::int32_t relation) {
    for (std::int32_t r = 0; r < 3; ++r) {
        if (relation < 0 || relation == r) RemoveLinksWhere(r, nullptr, nullptr, objects);
    }
}

void K_Surface::RemoveLinksTo(const K_Surface* surface) {
    for (std::int32_t r = 0; r < 3; ++r)
        RemoveLinksWhere(r, nullptr, surface, nullptr);
}

// Removes the links of one relation that match the object and surface (when given), or, with
// `keep`, whose object is not in it; the linked surfaces drop their side too.
void K_Surface::RemoveLinksWhere(std::int32_t relation, const K_ModelObject* object,
                                 const K_Surface* surface, const K_Array* keep) {
    K_Array*& links = connections_[relation];
    for (std::int32_t i = links ? links->Count() - 1 : -1; links && i >= 0; --i) {
        if (i >= links->Count()) continue;
        const SurfaceLink link = *LinkAt(links, i);
        const bool matches =
            keep ? !Contains(keep, link.object)
                 : (!object || link.object == object) && (!surface || link.surface == surface);
        if (!matches) continue;
        links->Delete(i);
        // The linked surface drops its side by identity, so that no stale link survives even
        // when the two objects are no longer related as they were when linked.
        if (link.surface) link.surface->RemoveLinksTo(this);
    }
    if (links && links->Count() == 0) {
        links->Destroy();
        links = nullptr;
    }
}

void K_Surface::UpdateViewpoints() {
    const K_Array* inner = covering_[0];
    viewSource_ = owner_;
    if (inner && inner->Count() > innerLinkCount_)
        viewSource_ = LinkAt(inner, innerLinkCount_)->object;
    viewObject_ = viewSource_ ? viewSource_->Parent() : nullptr;
    while (viewObject_ && viewObject_->IsGroup())
        viewObject_ = viewObject_->Parent();
}

void K_Surface::UpdateLinkedViewpoints() {
    const K_Array* children = connections_[kRelationChild];
    for (std::int32_t i = 0; children && i < children->Count(); ++i) {
        const SurfaceLink link = *LinkAt(children, i);
        if (link.surface) link.surface->UpdateViewpoints();
        if (link.object) link.object->UpdateViewpoints();
        children = connections_[kRelationChild];
    }
}

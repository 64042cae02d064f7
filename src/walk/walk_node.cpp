#include "walk/walk_node.h"

#include <cmath>
#include <cstdlib>

#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"

namespace {

std::int16_t ClampToShort(std::int64_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<std::int16_t>(value);
}

// A 16.16 coordinate rounded to whole units, halves up.
std::int32_t RoundToWhole(Fixed value) {
    return (value >> 16) + ((value & 0xFFFF) >= 0x8000 ? 1 : 0);
}

bool BoxIsEmpty(const WalkBox& box) {
    return box.minimum[0] > box.maximum[0];
}

bool BoxesOverlap(const WalkBox& a, const WalkBox& b) {
    if (BoxIsEmpty(a) || BoxIsEmpty(b)) return false;
    for (std::int32_t k = 0; k < 3; ++k) {
        if (b.minimum[k] > a.maximum[k] || b.maximum[k] < a.minimum[k]) return false;
    }
    return true;
}

void RemoveContactsWith(WalkNode* node, const WalkNode* other) {
    if (!node->contacts) return;
    for (std::int32_t i = node->contacts->Count() - 1; i >= 0; --i) {
        const auto* contact = static_cast<const WalkContact*>(node->contacts->ElementAt(i));
        if (contact->other == other) node->contacts->Delete(i);
    }
}

bool AppendContact(WalkNode* node, WalkNode* other) {
    if (!node->contacts) node->contacts = NewArray(0, sizeof(WalkContact), 4);
    if (!node->contacts) return false;
    WalkContact contact;
    contact.other = other;
    return node->contacts->Append(&contact) >= 0;
}

}  // namespace

void UniteWalkBoxes(WalkBox* box, const WalkBox& other) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (other.minimum[k] < box->minimum[k]) box->minimum[k] = other.minimum[k];
        if (other.maximum[k] > box->maximum[k]) box->maximum[k] = other.maximum[k];
    }
}

WalkNode* WalkNode::New(K_ModelObject* object) {
    auto* node = new (std::nothrow) WalkNode;
    if (!node) return nullptr;
    node->object = object;
    node->faces = NewArray(0, kPointerSize, 4);
    if (!node->faces) {
        delete node;
        return nullptr;
    }
    return node;
}

void WalkNode::Free() {
    UnlinkAll();
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        if (K_WalkFace* face = FaceAt(i)) face->Destroy();
    }
    if (faces) faces->Destroy();
    if (contained) contained->Destroy();
    if (contacts) contacts->Destroy();
    delete this;
}

std::int32_t WalkNode::AddFace(const K_Array* vertexIndices, std::int16_t polygonIndex,
                               K_Surface* surface) {
    auto* face = new (std::nothrow) K_WalkFace;
    if (!face) return -3;
    const std::int32_t result = face->Init(this, surface, polygonIndex, vertexIndices);
    if (result != 0) {
        face->Destroy();
        return result;
    }
    if (faces->AppendPointer(face) < 0) {
        face->Destroy();
        return -3;
    }
    if (surface) surface->AddFace(face);
    return 0;
}

K_WalkFace* WalkNode::FaceAt(std::int32_t i) const {
    return faces ? static_cast<K_WalkFace*>(faces->PointerAt(i)) : nullptr;
}

K_WalkFace* WalkNode::FindFaceByIndex(std::int32_t polygonIndex) const {
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        K_WalkFace* face = FaceAt(i);
        if (face && face->PolygonIndex() == polygonIndex) return face;
    }
    return nullptr;
}

void WalkNode::ComputeBounds(std::int32_t mode) {
    WalkBox box;
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ExtendBounds(&box, mode);
    std::int16_t centre[3] = {};
    if (FaceCount() > 0) {
        for (std::int32_t k = 0; k < 3; ++k)
            centre[k] = static_cast<std::int16_t>((box.minimum[k] + box.maximum[k]) >> 1);
    }
    if (mode == kWalkLocalBox) {
        localBox = box;
        for (std::int32_t k = 0; k < 3; ++k)
            localCentre[k] = centre[k];
        return;
    }
    worldBox = box;
    std::int64_t squared = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        worldCentre[k] = centre[k];
        const std::int64_t d = FaceCount() > 0 ? box.maximum[k] - centre[k] : 0;
        squared += d * d;
    }
    radius = ClampToShort(static_cast<std::int64_t>(std::ceil(std::sqrt(double(squared)))));
}

void WalkNode::ExtendBounds(WalkBox* box, std::int32_t mode) const {
    UniteWalkBoxes(box, mode == kWalkLocalBox ? localBox : worldBox);
}

void WalkNode::UpdateTransform() {
    const K_Transform* placement = object->WorldTransform();
    const FixedVector3 scale = placement->GetScale();
    const FixedVector3 shear = placement->GetShear();
    const FixedVector3 rotation = placement->GetRotation();
    const std::uint8_t mirrored = ((scale.x < 0) + (scale.y < 0) + (scale.z < 0)) & 1;
    const std::int32_t reverse = mirrored != mirror;
    mirror = mirrored;

    K_Transform inverseScale;
    K_Transform shearOnly;
    K_Transform rotationOnly;
    const bool scaled = !(scale == FixedVector3{kFixedOne, kFixedOne, kFixedOne});
    if (scaled) {
        inverseScale.SetScale({FixedDiv(kFixedOne, scale.x), FixedDiv(kFixedOne, scale.y),
                               FixedDiv(kFixedOne, scale.z)});
    }
    shearOnly.SetShear(shear);
    rotationOnly.SetRotation(rotation);
    const K_Transform* a = scaled ? &inverseScale : nullptr;
    const K_Transform* s = shear == FixedVector3{} ? nullptr : &shearOnly;
    const K_Transform* b = rotation == FixedVector3{} ? nullptr : &rotationOnly;
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->UpdateNormal(a, s, b, reverse);
    // Smooth shading averages neighbouring faces' normals: light only when all are turned.
    RelightFaces();
}

std::int32_t WalkNode::ContainsPoint(std::int16_t x, std::int16_t y, std::int16_t z) const {
    if (object && object->IsWorld()) return kWalkInside;
    const std::int16_t point[3] = {x, y, z};
    std::int64_t squared = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        if (point[k] < worldBox.minimum[k] || point[k] > worldBox.maximum[k]) return kWalkOutside;
        const std::int64_t d = point[k] - worldCentre[k];
        squared += d * d;
    }
    if (squared > static_cast<std::int64_t>(radius) * radius) return kWalkOutside;
    if (FaceCount() == 0) return kWalkOutside;

    const K_Array* vertices = object->WorldVertices();
    bool onBoundary = false;
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        const K_WalkFace* face = FaceAt(i);
        std::int16_t first = 0;
        if (face->VertexIndices()->Get(0, &first) != kArrayOk) continue;
        FixedVector3 corner;
        if (vertices->Get(first, &corner) != kArrayOk) continue;
        const std::int32_t d[3] = {RoundToWhole(corner.x) - x, RoundToWhole(corner.y) - y,
                                   RoundToWhole(corner.z) - z};
        const std::int16_t* n = face->WorldNormal();
        const std::int32_t k = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        const std::int32_t b = (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) >> 1;
        if (k < -b) return kWalkOutside;
        if (k <= b) onBoundary = true;
    }
    return onBoundary ? kWalkOnBoundary : kWalkInside;
}

void WalkNode::AddContained(const K_ModelObject* member) {
    for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i) {
        WalkNode* node = member->WalkNodeAt(i);
        if (!node || node == this) continue;
        if (!contained) contained = NewArray(0, kPointerSize, 4);
        if (!contained) return;
        if (contained->FindPointer(node) < 0) contained->AppendPointer(node);
    }
}

void WalkNode::RemoveContained(const K_ModelObject* member) {
    if (!contained) return;
    for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i) {
        const WalkNode* node = member->WalkNodeAt(i);
        for (std::int32_t at = contained->FindPointer(node); at >= 0;
             at = contained->FindPointer(node))
            contained->Delete(at);
    }
}

void WalkNode::LinkNeighbour(WalkNode* other) {
    if (!other || other == this || IsLinkedWith(other)) return;
    if (!BoxesOverlap(worldBox, other->worldBox)) return;
    std::int64_t squared = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int64_t d = other->worldCentre[k] - worldCentre[k];
        squared += d * d;
    }
    const std::int64_t reach = static_cast<std::int64_t>(radius) + other->radius;
    if (squared >= reach * reach) return;
    // Only the pairing is recorded here; the contact point and normal stay zero.
    if (!AppendContact(this, other)) return;
    if (!AppendContact(other, this)) RemoveContactsWith(this, other);
}

void WalkNode::UnlinkAll() {
    if (!contacts) return;
    for (std::int32_t i = 0; i < contacts->Count(); ++i) {
        const auto* contact = static_cast<const WalkContact*>(contacts->ElementAt(i));
        if (contact->other && contact->other != this) RemoveContactsWith(contact->other, this);
    }
    contacts->SetCount(0);
}

std::int32_t WalkNode::IsLinkedWith(const WalkNode* other) const {
    if (!contacts) return 0;
    for (std::int32_t i = 0; i < contacts->Count(); ++i) {
        if (static_cast<const WalkContact*>(contacts->ElementAt(i))->other == other) return 1;
    }
    return 0;
}

void WalkNode::BuildEdges() {}

void WalkNode::DropDegenerateFaces() {
    for (std::int32_t i = FaceCount() - 1; i >= 0; --i) {
        K_WalkFace* face = FaceAt(i);
        const std::int16_t* n = face->LocalNormal();
        if (n[0] != 0 || n[1] != 0 || n[2] != 0) continue;
        if (face->Surface()) face->Surface()->RemoveFace(face);
        faces->Delete(i);
        face->Destroy();
    }
}

void WalkNode::RelightFaces() {
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ComputeLighting();
}

void WalkNode::ClearFaceCaches() {
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ReleaseCaches();
}

/*
 * Keeps one walk node's faces, bounds, contacts and shading in step with its model object. Faces
 * come in through AddFace, are cut by ApplySlices, turned by UpdateTransform and measured by
 * ComputeBounds; ContainsPoint and FindContacts then read the world box, centre and radius, so the
 * world bounds must be computed first. A contact is held by both nodes, so clearing one side also
 * visits the other. The contact shape, the face table and the shading are built on demand, and
 * code that changes the faces has to drop or mark them.
 */
#include "walk/walk_node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "core/contract.h"
#include "core/result.h"
#include "draw/shading_level.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "walk/model_holder.h"
#include "walk/walk_node_index.h"

namespace {

// Saturates where a plain cast would wrap: a radius of 40000 becomes 32767, while the cast alone
// would give -25536.
std::int16_t ClampToShort(std::int64_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<std::int16_t>(value);
}

// A 16.16 coordinate rounded to whole units, halves up.
std::int32_t RoundToWhole(Fixed value) {
    // The shift rounds down for negative values too, so the half is added the same way on both
    // sides of zero: -2.5 is 0xFFFD8000, the shift gives -3, and the low half 0x8000 adds 1 to
    // make -2.
    return (value >> 16) + ((value & 0xFFFF) >= 0x8000 ? 1 : 0);
}

void RemoveContactsWith(WalkNode* node, const WalkNode* other) {
    if (!node->contacts) return;
    // Walks from the end because Delete moves the later contacts down; going forwards would step
    // over the one that slides into the freed place.
    for (std::int32_t i = node->contacts->Count() - 1; i >= 0; --i) {
        if (node->contacts->ElementAt(i)->other == other) node->contacts->Delete(i);
    }
    node->NoteContactCount();
}

}  // namespace

void UniteWalkBoxes(WalkBox* box, const WalkBox& other) {
    for (std::int32_t k = 0; k < 3; ++k) {
        if (other.minimum[k] < box->minimum[k]) box->minimum[k] = other.minimum[k];
        if (other.maximum[k] > box->maximum[k]) box->maximum[k] = other.maximum[k];
    }
}

// Makes the face list at once, so AddFace can append without testing for it. Returns null when
// either allocation fails; the half-made node is simply deleted, as it has no contacts and is
// filed nowhere yet.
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

// Ends the node with `delete this`, so it must come from New and no pointer to it may be used
// afterwards. Neighbours hold this node's address in their contacts, so ClearContacts has to run
// while the node and its own list still stand.
void WalkNode::Free() {
    if (object && object->Owner()) object->Owner()->NoteWalkNodesFreed();
    if (filedIn) filedIn->Remove(this);
    ClearContacts();
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        if (K_WalkFace* face = FaceAt(i)) face->Destroy();
    }
    if (faces) faces->Destroy();
    if (childNodes) childNodes->Destroy();
    if (visibleChildren) visibleChildren->Destroy();
    delete contacts;
    delete this;
}

// Builds a face and puts it at the end of the list, returning 0 or an error code. The surface is
// told last, once the face is surely in the list, so the failure paths above only have the face
// itself to destroy.
std::int32_t WalkNode::AddFace(const K_Array* vertexIndices, std::int16_t polygonIndex,
                               K_Surface* surface) {
    auto* face = new (std::nothrow) K_WalkFace;
    if (!face) return kResultNoMemory;
    const std::int32_t result = face->Init(this, surface, polygonIndex, vertexIndices);
    if (result != 0) {
        face->Destroy();
        return result;
    }
    // The cached contact shape holds a plane and corner uses for each face, so it would be out of
    // date with one face more.
    DropContactShape();
    const std::int32_t at = faces->AppendPointer(face);
    if (at < 0) {
        face->Destroy();
        return kResultNoMemory;
    }
    // The table of faces by polygon, when it stood for every face before this one, takes it.
    if (facesIndexed == at) {
        IndexFace(at);
        facesIndexed = at + 1;
    }
    if (surface) surface->AddFace(face);
    return 0;
}

K_WalkFace* WalkNode::FaceAt(std::int32_t i) const {
    return faces ? static_cast<K_WalkFace*>(faces->PointerAt(i)) : nullptr;
}

// Looks the face up in a table by polygon index that is rebuilt when its count of faces no longer
// matches the list. A slot holds the face's position plus 1, with 0 for no face: the face at
// position 0 for polygon 7 is stored as 1 in slot 7.
K_WalkFace* WalkNode::FindFaceByIndex(std::int32_t polygonIndex) const {
    if (polygonIndex < 0) return nullptr;
    // A matching count cannot show that faces were exchanged for others, which is why the code
    // that removes faces also calls DropFaceIndex.
    if (facesIndexed != FaceCount()) {
        faceOfPolygon.clear();
        for (std::int32_t i = 0; i < FaceCount(); ++i)
            IndexFace(i);
        facesIndexed = FaceCount();
    }
    const auto slot = static_cast<std::size_t>(polygonIndex);
    const std::int32_t at = slot < faceOfPolygon.size() ? faceOfPolygon[slot] : 0;
    return at > 0 ? FaceAt(at - 1) : nullptr;
}

void WalkNode::IndexFace(std::int32_t i) const {
    const K_WalkFace* face = FaceAt(i);
    const std::int32_t polygon = face ? face->PolygonIndex() : -1;
    if (polygon < 0) return;
    const auto slot = static_cast<std::size_t>(polygon);
    if (slot >= faceOfPolygon.size()) faceOfPolygon.resize(slot + 1, 0);
    // When several faces share a polygon the first keeps the slot. Positions are indexed in rising
    // order, so a lookup gives the lowest one.
    if (faceOfPolygon[slot] == 0) faceOfPolygon[slot] = i + 1;
}

// Gathers the box from the faces, reading the list's block directly, so no entry may be null. The
// local mode sets the local box and centre and stops; the world mode goes on to the radius, the
// contact shape and the index the node is filed in. A node without faces gets centre 0 and radius
// 0.
void WalkNode::ComputeBounds(std::int32_t mode) {
    WalkBox box;
    const std::int32_t faceCount = FaceCount();
    K_WalkFace* const* all =
        faceCount > 0 ? static_cast<K_WalkFace* const*>(faces->Data()) : nullptr;
    for (std::int32_t i = 0; i < faceCount; ++i)
        all[i]->ExtendBounds(&box, mode);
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
        // The centre is rounded down, so the distance to the maximum is the larger half. For a
        // side from -5 to 2 the centre is -2, which lies 4 from the maximum and 3 from the
        // minimum; taking 4 keeps both ends within the sphere.
        const std::int64_t d = FaceCount() > 0 ? box.maximum[k] - centre[k] : 0;
        squared += d * d;
    }
    // Rounded up so that the box's corners stay inside: half sides of 1, 1, 1 give a root of about
    // 1.73 and a radius of 2. Beyond 32767 the radius stays at that limit.
    radius = ClampToShort(static_cast<std::int64_t>(std::ceil(std::sqrt(double(squared)))));
    // The shape is in world units, so it is rebuilt from the current vertices at the next contact
    // test.
    contactShape.ready = false;
    // Comes after the box, centre and radius are all stored, so that the index files the node by
    // its new values.
    if (filedIn) filedIn->Refile(this);
}

void WalkNode::ExtendBounds(WalkBox* box, std::int32_t mode) const {
    UniteWalkBoxes(box, mode == kWalkLocalBox ? localBox : worldBox);
}

// Splits the object's world transform into inverse scale, shear and rotation and has each face
// turn its normal by them, a null standing for a part that changes nothing. It needs an object,
// and it does not touch the bounds, which ComputeBounds sets.
void WalkNode::UpdateTransform() {
    DropContactShape();
    const K_Transform* placement = object->WorldTransform();
    const FixedVector3 scale = placement->GetScale();
    const FixedVector3 shear = placement->GetShear();
    const FixedVector3 rotation = placement->GetRotation();
    // An odd number of negative scales mirrors the object, while two of them amount to a half
    // turn. Only a change since the last call asks for a reversal: going from (1, 1, 1) to (-1, 1,
    // 1) gives reverse 1, and a second call with the same scale gives 0.
    const std::uint8_t mirrored = ((scale.x < 0) + (scale.y < 0) + (scale.z < 0)) & 1;
    const std::int32_t reverse = mirrored != mirror;
    mirror = mirrored;

    K_Transform inverseScale;
    K_Transform shearOnly;
    K_Transform rotationOnly;
    const bool scaled = !(scale == FixedVector3{kFixedOne, kFixedOne, kFixedOne});
    if (scaled) {
        // Normals take the reciprocal of the scale: stretching a slope along x makes it face less
        // towards x, so its normal's x part must shrink.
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
    UpdateLighting();
}

// Tests the point against the box, then the sphere, then each face's plane, the cheap tests first.
// Being behind every plane means being inside only for a convex node. The world's node holds every
// point, so it answers before any bounds are read.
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
        // A face whose first corner cannot be read sets no limit on the point.
        if (face->VertexIndices()->Get(0, &first) != kArrayOk) continue;
        FixedVector3 corner;
        if (vertices->Get(first, &corner) != kArrayOk) continue;
        const std::int32_t d[3] = {RoundToWhole(corner.x) - x, RoundToWhole(corner.y) - y,
                                   RoundToWhole(corner.z) - z};
        const std::int16_t* n = face->WorldNormal();
        // The offset runs from the point to the corner, so a negative product puts the point on
        // the outer side. The tolerance is half the sum of the offsets, as much as an error of one
        // half in each normal component can shift the product. With normal (256, 0, 0) and offset
        // (-1, 100, 0), k is -256 and b is 50, so the point is outside.
        const std::int32_t k = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        const std::int32_t b = (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) >> 1;
        if (k < -b) return kWalkOutside;
        // Only noted here, because a later face may still put the point outside.
        if (k <= b) onBoundary = true;
    }
    return onBoundary ? kWalkOnBoundary : kWalkInside;
}

// Adds the member's nodes, leaving out this node itself and those already listed, so adding the
// same member twice changes nothing. The list is created with its first entry.
void WalkNode::AddChildNodes(const K_ModelObject* member) {
    for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i) {
        WalkNode* node = member->WalkNodeAt(i);
        if (!node || node == this) continue;
        if (!childNodes) childNodes = NewArray(0, kPointerSize, 4);
        if (!childNodes) return;
        if (childNodes->FindPointer(node) < 0) childNodes->AppendPointer(node);
    }
}

void WalkNode::RemoveChildNodes(const K_ModelObject* member) {
    if (!childNodes) return;
    for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i)
        RemoveChildNode(member->WalkNodeAt(i));
}

WalkNode* WalkNode::ChildNodeAt(std::int32_t i) const {
    return childNodes ? static_cast<WalkNode*>(childNodes->PointerAt(i)) : nullptr;
}

void WalkNode::RemoveChildNode(const WalkNode* child) {
    if (!childNodes) return;
    // One pass from the end, the pointers compared in place: a node leaving soon after it came
    // (a copy filed into another) is found at once, and a long list is not searched again
    // from its start for every entry.
    for (std::int32_t at = childNodes->Count() - 1; at >= 0; --at) {
        const auto* nodes = static_cast<WalkNode* const*>(childNodes->Data());
        if (nodes[at] == child) childNodes->Delete(at);
    }
}

namespace {

// A world vertex of the node's object rounded to whole units; false when it cannot be read.
bool WorldVertexInUnits(const WalkNode* node, std::int16_t index, std::int32_t q[3]) {
    FixedVector3 corner;
    if (node->object->WorldVertices()->Get(index, &corner) != kArrayOk) return false;
    q[0] = RoundToWhole(corner.x);
    q[1] = RoundToWhole(corner.y);
    q[2] = RoundToWhole(corner.z);
    return true;
}

// The floor of the root as the integer root of the math library gives it where it can (it
// answers 0 for 2 and 3), in doubles beyond its range.
std::int64_t RootOfSquaredLength(std::int64_t squared) {
    // The limit, 32767 squared, is 1,073,676,289, so the narrowing to 32 bits loses nothing.
    if (squared < 32767 * 32767) return IntegerSquareRoot(static_cast<std::int32_t>(squared));
    return static_cast<std::int64_t>(std::sqrt(static_cast<double>(squared)));
}

}  // namespace

// Builds the shape at the first call after it was dropped and returns the node's own copy, so the
// reference shows whatever a later rebuild puts there. It is marked ready before the vertices are
// tested: a node without them keeps an empty shape instead of trying again at each call.
const WalkContactShape& WalkNode::ContactShape() {
    WalkContactShape& shape = contactShape;
    if (shape.ready) return shape;
    shape.Clear();
    shape.ready = true;
    if (!object || !object->WorldVertices()) return shape;
    std::vector<std::int16_t> used;
    for (std::int32_t i = 0; i < FaceCount(); ++i) {
        const K_WalkFace* face = FaceAt(i);
        const K_Array* indices = face->VertexIndices();
        WalkContactShape::Plane plane;
        std::int16_t first = 0;
        if (indices->Get(0, &first) == kArrayOk && WorldVertexInUnits(this, first, plane.point)) {
            for (std::int32_t k = 0; k < 3; ++k)
                plane.normal[k] = face->WorldNormal()[k];
            shape.planes.push_back(plane);
        }
        // Runs even when the face gave no plane, as its readable vertices are still corners of the
        // node.
        for (std::int32_t v = 0; v < indices->Count(); ++v) {
            std::int16_t index = 0;
            indices->Get(v, &index);
            used.push_back(index);
        }
    }
    std::sort(used.begin(), used.end());
    // Sorting brought equal indices together, so each run becomes one corner with its length as
    // the uses. A cube of six four-sided faces lists 24 indices, which become 8 corners of 3 uses
    // each.
    for (std::size_t at = 0; at < used.size();) {
        std::size_t next = at;
        while (next < used.size() && used[next] == used[at])
            ++next;
        WalkContactShape::Corner corner;
        corner.uses = static_cast<std::int32_t>(next - at);
        if (WorldVertexInUnits(this, used[at], corner.point)) shape.corners.push_back(corner);
        at = next;
    }
    shape.IndexCorners();
    return shape;
}

// Looks among this node's face planes for one with all of the other node's corners on its outer
// side, and keeps the one they lie closest to. Returns 1 and fills the normal and point, or
// returns 0 and leaves both as they were. The normal points out of this node.
std::int32_t WalkNode::SeparatingFace(WalkNode* other, std::int16_t normal[3],
                                      std::int16_t point[3]) {
    if (!object || !other->object || !other->object->WorldVertices()) return 0;
    const WalkContactShape& mine = ContactShape();
    const WalkContactShape& theirs = other->ContactShape();
    bool found = false;
    std::int64_t best = 0;
    for (const WalkContactShape::Plane& plane : mine.planes) {
        const std::int16_t* n = plane.normal;
        const std::int32_t* q = plane.point;
        std::int64_t towards = 0;
        for (std::int32_t k = 0; k < 3; ++k)
            towards += std::int64_t{n[k]} * (other->worldCentre[k] - q[k]);
        // A plane with the other node's centre behind it is dropped before its corners are
        // weighed, which costs far more.
        if (towards < 0) continue;
        // Each vertex counts once for every face of the other node that holds it.
        std::int64_t sum = 0;
        // For two cubes of side 10 set face to face, the shared plane has four corners at distance
        // 0 and four at 10, giving 4 x 3 uses x 256 x 10 = 30720. On equal sums the earlier face
        // stays.
        if (!theirs.IsSeparatedBy(plane, &sum) || (found && sum <= best)) continue;
        found = true;
        best = sum;
        for (std::int32_t k = 0; k < 3; ++k) {
            normal[k] = n[k];
            point[k] = ClampToShort(q[k]);
        }
    }
    return found ? 1 : 0;
}

// Makes a contact between two touching nodes, or none if they are apart, full or already linked.
// `linked`, when given, replaces the search through this node's contacts; it is only read here, so
// a contact made by this call does not enter it. Without memory the pair stays unlinked.
void WalkNode::FindContacts(WalkNode* other, const std::unordered_set<const WalkNode*>* linked) {
    if (!other || other == this) return;
    if (FaceCount() == 0 || other->FaceCount() == 0) return;
    // Boxes apart on every axis cannot touch; apart on one or two axes still goes on.
    bool overlapsOnAnAxis = false;
    for (std::int32_t k = 0; k < 3; ++k) {
        if (other->worldBox.minimum[k] < worldBox.maximum[k] &&
            other->worldBox.maximum[k] > worldBox.minimum[k])
            overlapsOnAnAxis = true;
    }
    if (!overlapsOnAnAxis) return;
    std::int64_t d[3];
    std::int64_t squared = 0;
    for (std::int32_t k = 0; k < 3; ++k) {
        d[k] = std::int64_t{other->worldCentre[k]} - worldCentre[k];
        squared += d[k] * d[k];
    }
    const std::int64_t reach = std::int64_t{radius} + other->radius;
    // Spheres that only just meet do not count: radii 5 and 5 at distance 10 compare 100 with 100
    // and stop here.
    if (squared >= reach * reach) return;
    // Looked up only for nodes that touch: most pairs are turned away above.
    if (ContactsFull() || other->ContactsFull()) return;
    if (linked ? !linked->empty() && linked->count(other) != 0 : IsLinkedWith(other) != 0) return;

    std::int16_t point[3] = {};
    std::int16_t normal[3] = {};
    const auto onThis = [&] { return SeparatingFace(other, normal, point) != 0; };
    // The other node's face points towards this one, so its normal is turned round to keep the
    // rule that the normal runs from this node to the other.
    const auto onOther = [&] {
        if (!other->SeparatingFace(this, normal, point)) return false;
        for (std::int16_t& n : normal)
            n = static_cast<std::int16_t>(-n);
        return true;
    };
    // The larger node's faces are tried first, and the other node's when the radii are equal. The
    // second search runs only if the first finds no plane.
    const bool found = other->radius < radius ? (onThis() || onOther()) : (onOther() || onThis());
    if (!found) {
        // With no separating face, the contact is placed on the line between the centres, nearer
        // the smaller node. For centres at 0 and 10 with radii 3 and 9 it is (0 x 81 + 10 x 9) /
        // 90 = 1. The divisor is above 0, since the sphere test turns away two nodes of radius 0.
        const std::int64_t ra = std::int64_t{radius} * radius;
        const std::int64_t rb = std::int64_t{other->radius} * other->radius;
        const std::int64_t root = RootOfSquaredLength(squared);
        for (std::int32_t k = 0; k < 3; ++k) {
            point[k] = ClampToShort((worldCentre[k] * rb + other->worldCentre[k] * ra) / (ra + rb));
            // Scales the offset to length 256: (3, 4, 0) has root 5 and gives (153, 204, 0). A
            // root of 0, as when the centres coincide, leaves a zero normal.
            normal[k] = root == 0 ? 0 : ClampToShort(d[k] * 256 / root);
        }
    }
    const std::int16_t reversed[3] = {static_cast<std::int16_t>(-normal[0]),
                                      static_cast<std::int16_t>(-normal[1]),
                                      static_cast<std::int16_t>(-normal[2])};
    // The contact is kept on both sides or on neither, because clearing a node's contacts finds
    // its neighbours through its own list: a contact held by the neighbour alone would outlive
    // this node.
    if (AddContact(other, point, normal) != 0) return;
    if (other->AddContact(this, point, reversed) != 0) {
        RemoveContact(other);
        return;
    }
    // Kept on both sides: each list's newest contact is with the other node.
    const auto newest = [](const WalkNode* node) {
        const WalkContactList* list = node->contacts;
        return list->ElementAt(list->Count() - 1)->other;
    };
    MW_ASSERT(newest(this) == other && newest(other) == this);
}

// Returns a copy that later changes to the contacts do not reach. It suits a caller that passes
// one node through FindContacts many times, as each lookup then avoids walking the list.
std::unordered_set<const WalkNode*> WalkNode::LinkedNodes() const {
    std::unordered_set<const WalkNode*> linked;
    for (std::int32_t i = 0; contacts && i < contacts->Count(); ++i)
        linked.insert(contacts->ElementAt(i)->other);
    return linked;
}

// Adds this side of a contact only; the caller adds the matching one to the other node. The list
// is created with the first contact, so a null list means that there are none.
std::int32_t WalkNode::AddContact(WalkNode* other, const std::int16_t point[3],
                                  const std::int16_t normal[3]) {
    if (!contacts) contacts = new (std::nothrow) WalkContactList;
    if (!contacts) return kResultNoMemory;
    WalkContact contact;
    contact.other = other;
    for (std::int32_t k = 0; k < 3; ++k) {
        contact.point[k] = point[k];
        contact.normal[k] = normal[k];
    }
    const std::int32_t result = contacts->Append(contact);
    NoteContactCount();
    return result;
}

// Must follow each change in the number of contacts. It files the node again only when being full
// has changed since it was last filed, so most changes cost one comparison.
void WalkNode::NoteContactCount() {
    if (!filedIn || filedFull == ContactsFull()) return;
    // Contacts are dropped where nothing may fail (a node being freed, an object unlinked):
    // without memory to file it again, the node stays in no index and only misses contacts.
    try {
        filedIn->Refile(this);
    } catch (const std::bad_alloc&) {
    }
}

// Takes out the first contact with the other node on this side only. FindContacts uses it to undo
// its first half when the second fails.
void WalkNode::RemoveContact(const WalkNode* other) {
    if (!contacts) return;
    for (std::int32_t i = 0; i < contacts->Count(); ++i) {
        if (contacts->ElementAt(i)->other == other) {
            contacts->Delete(i);
            NoteContactCount();
            return;
        }
    }
}

void WalkNode::ClearContacts() {
    if (!contacts) return;
    for (std::int32_t i = 0; i < contacts->Count(); ++i) {
        const WalkContact* contact = contacts->ElementAt(i);
        // A contact with the node itself is left to the Clear below, since removing it here would
        // shorten the very list being walked.
        if (contact->other && contact->other != this) RemoveContactsWith(contact->other, this);
    }
    contacts->Clear();
    NoteContactCount();
}

// Clears a whole group at once. Only neighbours outside the group have their lists searched, as
// those within it are emptied in the second loop anyway: for three nodes touching one another and
// one outsider, just the outsider's list is searched. Null entries are passed over.
void WalkNode::ClearContactsAmong(const std::vector<WalkNode*>& nodes) {
    const std::unordered_set<const WalkNode*> among(nodes.begin(), nodes.end());
    for (WalkNode* node : nodes) {
        if (!node || !node->contacts) continue;
        for (std::int32_t i = 0; i < node->contacts->Count(); ++i) {
            WalkNode* other = node->contacts->ElementAt(i)->other;
            if (other && !among.count(other)) RemoveContactsWith(other, node);
        }
    }
    for (WalkNode* node : nodes) {
        if (!node || !node->contacts) continue;
        node->contacts->Clear();
        node->NoteContactCount();
    }
}

// Returns a pointer into the contact list, so it holds only until the contacts change; null when
// the two are not linked.
const WalkContact* WalkNode::ContactWith(const WalkNode* other) const {
    for (std::int32_t i = 0; contacts && i < contacts->Count(); ++i) {
        const WalkContact* contact = contacts->ElementAt(i);
        if (contact->other == other) return contact;
    }
    return nullptr;
}

std::int32_t WalkNode::IsLinkedWith(const WalkNode* other) const {
    return ContactWith(other) ? 1 : 0;
}

void WalkNode::BuildEdges() {
    ApplySlices();
}

// Fills one value per local vertex, at the vertex's own index, positive on the side that slicing
// keeps. It is not divided by the length of (a, b, c), so it is a true distance only for a unit
// normal: plane (0, 0, 1, -2) gives 3 at z = 5.
std::int32_t WalkNode::SliceDistances(const K_FixedPlane& plane, K_Array* distances) const {
    const K_Array* vertices = object->LocalVertices();
    const std::int32_t count = vertices ? vertices->Count() : 0;
    const std::int32_t result = distances->SetCount(count);
    if (result != kArrayOk) return result;
    const double a = FixedToDouble(plane.a);
    const double b = FixedToDouble(plane.b);
    const double c = FixedToDouble(plane.c);
    const double d = FixedToDouble(plane.d);
    const auto* points = count > 0 ? static_cast<const FixedVector3*>(vertices->Data()) : nullptr;
    auto* values = static_cast<double*>(distances->Data());
    for (std::int32_t i = 0; i < count; ++i) {
        const FixedVector3& v = points[i];
        values[i] = a * FixedToDouble(v.x) + b * FixedToDouble(v.y) + c * FixedToDouble(v.z) + d;
    }
    return 0;
}

// Uses the first plane with a normal other than zero and hands the new array to the caller to
// destroy. Null means either that there is no such plane or that the distances could not be made.
K_Array* WalkNode::FirstSliceDistances() const {
    const K_Array* planes = object ? object->SlicePlanes() : nullptr;
    for (std::int32_t j = 0; planes && j < planes->Count(); ++j) {
        const auto* plane = static_cast<const K_FixedPlane*>(planes->PointerAt(j));
        if (!plane || (plane->a == 0 && plane->b == 0 && plane->c == 0)) continue;
        K_Array* distances = NewArray(0, sizeof(double), 64);
        if (distances && SliceDistances(*plane, distances) != 0) {
            distances->Destroy();
            distances = nullptr;
        }
        return distances;
    }
    return nullptr;
}

// A vertex exactly on the plane keeps the face, so distances -1, -2 and 0 give false. Indices
// outside the distances are passed over, and a face without any usable vertex counts as cut away.
bool WalkNode::CutAwayWhole(const K_Array* vertexIndices, const K_Array* distances) {
    const auto* indices = static_cast<const std::int16_t*>(vertexIndices->Data());
    const auto* values = static_cast<const double*>(distances->Data());
    for (std::int32_t k = 0; k < vertexIndices->Count(); ++k) {
        const std::int16_t index = indices[k];
        if (index >= 0 && index < distances->Count() && values[index] >= 0) return false;
    }
    return true;
}

namespace {

// The loops that the cut edges (exit index x 65536 + entry index, in the cut faces' winding)
// close, each as a list of 16-bit vertex indices; a chain that does not close is dropped.
std::vector<std::vector<std::int16_t>> ChainCutEdges(const K_Array* cutEdges) {
    struct Edge {
        std::int32_t start;
        std::int32_t end;
        bool used;
    };
    std::vector<Edge> edges;
    for (std::int32_t i = 0; i < cutEdges->Count(); ++i) {
        std::int32_t edge = 0;
        cutEdges->Get(i, &edge);
        // Unpacks the pair: 327689 is 5 x 65536 + 9, an edge from vertex 5 to vertex 9.
        edges.push_back({edge >> 16, edge & 0xFFFF, false});
    }
    // The edges by their start, so that each step of a chain finds its next edge at once.
    std::vector<std::int32_t> byStart(edges.size());
    // Sorts positions, not the edges, so the loops still come out in the order of the cuts; the
    // stable sort keeps edges that share a start in that order too.
    for (std::size_t k = 0; k < edges.size(); ++k)
        byStart[k] = static_cast<std::int32_t>(k);
    std::stable_sort(byStart.begin(), byStart.end(), [&edges](std::int32_t a, std::int32_t b) {
        return edges[a].start < edges[b].start;
    });
    const auto unusedFrom = [&](std::int32_t vertex) -> Edge* {
        auto at = std::lower_bound(
            byStart.begin(), byStart.end(), vertex,
            [&edges](std::int32_t k, std::int32_t v) { return edges[k].start < v; });
        for (; at != byStart.end() && edges[*at].start == vertex; ++at) {
            if (!edges[*at].used) return &edges[*at];
        }
        return nullptr;
    };
    std::vector<std::vector<std::int16_t>> loops;
    // Each edge is followed once, whether or not its chain closes, so the walk must end. Edges 1
    // to 2, 2 to 3 and 3 to 1 give the loop 1, 2, 3. A loop of fewer than three vertices is
    // dropped, as it spans no area.
    for (Edge& first : edges) {
        if (first.used) continue;
        first.used = true;
        std::vector<std::int16_t> loop{static_cast<std::int16_t>(first.start)};
        std::int32_t current = first.end;
        bool closed = current == first.start;
        while (!closed) {
            Edge* next = unusedFrom(current);
            if (!next) break;  // an open chain
            next->used = true;
            loop.push_back(static_cast<std::int16_t>(current));
            current = next->end;
            closed = current == first.start;
        }
        if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

// Whether the loop runs clockwise seen from the side `normal` points to, as the faces do.
bool RunsLikeFaces(const std::vector<std::int16_t>& loop, const K_Array* vertices,
                   const FixedVector3& normal) {
    // Sums over the edges a vector along the loop's normal with twice its area as length, which
    // works for concave loops too. The square (0,0), (1,0), (1,1), (0,1) runs anticlockwise seen
    // from +z and sums to +2 in z; the clockwise order gives -2, and with a +z normal only that
    // one returns true.
    double sum[3] = {};
    for (std::size_t k = 0; k < loop.size(); ++k) {
        FixedVector3 p;
        FixedVector3 q;
        vertices->Get(loop[k], &p);
        vertices->Get(loop[(k + 1) % loop.size()], &q);
        const double px[3] = {FixedToDouble(p.x), FixedToDouble(p.y), FixedToDouble(p.z)};
        const double qx[3] = {FixedToDouble(q.x), FixedToDouble(q.y), FixedToDouble(q.z)};
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::int32_t c1 = (c + 1) % 3;
            const std::int32_t c2 = (c + 2) % 3;
            sum[c] += (px[c1] - qx[c1]) * (px[c2] + qx[c2]);
        }
    }
    const double along = sum[0] * FixedToDouble(normal.x) + sum[1] * FixedToDouble(normal.y) +
                         sum[2] * FixedToDouble(normal.z);
    return along < 0;
}

}  // namespace

// Cuts the faces by each slice plane in turn and closes the openings with new faces. These join
// the same list, so later planes cut them as well. Only the local box is brought up to date at the
// end; the world bounds need their own ComputeBounds call.
void WalkNode::ApplySlices() {
    DropContactShape();
    const K_Array* planes = object ? object->SlicePlanes() : nullptr;
    if (!planes || planes->Count() == 0) return;
    WalkPointIndex byPoint(object->LocalVertices());
    // Points to a local index, so it must be null again before the method returns.
    vertexByPoint = &byPoint;
    K_Array* distances = NewArray(0, sizeof(double), 64);
    K_Array* cutEdges = NewArray(0, sizeof(std::int32_t), 16);
    K_Array* indices = NewArray(0, 2, 8);
    for (std::int32_t j = 0; distances && cutEdges && indices && j < planes->Count(); ++j) {
        const auto* plane = static_cast<const K_FixedPlane*>(planes->PointerAt(j));
        if (!plane || (plane->a == 0 && plane->b == 0 && plane->c == 0)) continue;
        // Leaves the loop instead of the method, so the arrays, vertexByPoint and the local box
        // are still dealt with below.
        if (SliceDistances(*plane, distances) != 0) break;
        cutEdges->SetCount(0);
        // The faces kept close up in one pass: deleting each face cut away on its own would move
        // the rest of the list every time.
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < FaceCount(); ++i) {
            K_WalkFace* face = FaceAt(i);
            if (face->ClipByPlane(distances, cutEdges)) {
                // The write position never passes the read position, so no unread face is
                // overwritten. With A, B, C, D and B cut away, C moves to 1, D to 2, and the count
                // becomes 3.
                if (kept != i) faces->Set(kept, &face);
                ++kept;
                continue;
            }
            // The surface lets go of the face before it is destroyed, or it would be left with a
            // dead pointer.
            if (face->Surface()) face->Surface()->RemoveFace(face);
            face->Destroy();
        }
        // The list has to shrink before the closing faces are added, because AddFace appends at
        // its end. The table by polygon goes too: positions have shifted, and the new faces could
        // bring the count back to its old value.
        faces->SetCount(kept);
        DropFaceIndex();
        const std::int32_t polygon = object->SlicePolygonIndex(j);
        // The kept part lies on the plane's positive side, so the closing face must look out the
        // other way.
        const FixedVector3 normal = plane->ReversedNormal();
        for (std::vector<std::int16_t>& loop : ChainCutEdges(cutEdges)) {
            if (!RunsLikeFaces(loop, object->LocalVertices(), normal))
                std::reverse(loop.begin(), loop.end());
            indices->SetCount(0);
            for (const std::int16_t index : loop)
                indices->Append(&index);
            AddFace(indices, static_cast<std::int16_t>(polygon), object->FindSurface(polygon));
        }
    }
    for (K_Array* array : {distances, cutEdges, indices}) {
        if (array) array->Destroy();
    }
    vertexByPoint = nullptr;
    ComputeBounds(kWalkLocalBox);
}

namespace {

// Takes the coordinates in order, so swapping two of them usually gives another hash. The last
// step folds high bits into the low ones, since the slot is chosen by the low bits alone. Unsigned
// arithmetic makes the overflow well defined.
std::size_t PointHash(const FixedVector3& point) {
    std::uint64_t h = static_cast<std::uint32_t>(point.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(point.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(point.z);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

// Gives the lowest index holding the point, or -1. Points appended since the last call are taken
// in first, so the array may grow between calls, but points already taken must not change or go. A
// slot holds the index plus 1, with 0 for empty.
std::int32_t WalkPointIndex::Find(const FixedVector3& point) {
    if (!points_) return -1;
    const std::int32_t count = points_->Count();
    if (taken_ < count) {
        // At most half the slots in use, so that every search ends soon at an empty slot.
        const auto wanted = static_cast<std::size_t>(count) * 2;
        if (slots_.size() < wanted) {
            // A power of two lets a mask pick the slot: 40 points want 80 slots and get 128.
            std::size_t size = 64;
            while (size < wanted)
                size *= 2;
            Resize(size);
        }
        for (; taken_ < count; ++taken_)
            Take(taken_);
    }
    // With no points there are no slots, and the mask below would be worked out from size 0.
    if (slots_.empty()) return -1;
    const auto* data = static_cast<const FixedVector3*>(points_->Data());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = PointHash(point) & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const std::int32_t index = slots_[at] - 1;
        if (data[index] == point) return index;
    }
    return -1;
}

void WalkPointIndex::Take(std::int32_t index) {
    const auto* data = static_cast<const FixedVector3*>(points_->Data());
    const FixedVector3& point = data[index];
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = PointHash(point) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
        if (data[slots_[at] - 1] == point) return;  // the first index stays
    }
    slots_[at] = index + 1;
}

// A point's slot depends on the table's size, so the points taken so far are entered again. Those
// still to come are left to Find.
void WalkPointIndex::Resize(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    const std::int32_t taken = taken_;
    for (std::int32_t i = 0; i < taken; ++i)
        Take(i);
}

// Removes the faces whose local normal is zero, which have no plane to test or clip against, so
// the normals must have been set beforehand. It runs from the end because Delete moves the later
// faces down.
void WalkNode::RemoveDegenerateFaces() {
    DropContactShape();
    for (std::int32_t i = FaceCount() - 1; i >= 0; --i) {
        K_WalkFace* face = FaceAt(i);
        const std::int16_t* n = face->LocalNormal();
        if (n[0] != 0 || n[1] != 0 || n[2] != 0) continue;
        if (face->Surface()) face->Surface()->RemoveFace(face);
        faces->Delete(i);
        face->Destroy();
        DropFaceIndex();
    }
}

// Recomputes the faces' colours now but only marks the shading as due, so several changes in a row
// cost one shading in EnsureShaded.
void WalkNode::UpdateLighting() {
    if (object && object->LightingDeferred()) return;
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ComputeColours();
    shadingLeft = 1;
}

void WalkNode::EnsureShaded() {
    // While lighting is deferred the mark stays set, so the shading is still done by a later call.
    if (!shadingLeft || (object && object->LightingDeferred())) return;
    shadingLeft = 0;
    if (!FacesTakeVertexLights()) {
        for (std::int32_t i = 0; i < FaceCount(); ++i)
            FaceAt(i)->ComputeShading();
        return;
    }
    WalkFacesByVertex byVertex = IndexFacesByVertex();
    // Lent to the faces for this loop only; the index is a local, so the pointer is cleared before
    // it goes.
    facesByVertex = &byVertex;
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ComputeShading();
    facesByVertex = nullptr;
}

// Lists the faces around each vertex in one flat array: those of vertex v stand from start[v] up
// to start[v + 1]. Faces (0, 1, 2) and (0, 2, 3) give starts 0, 2, 3, 5, 6 and faces 0, 1, 0, 0,
// 1, 1. One pass counts, the next fills.
WalkFacesByVertex WalkNode::IndexFacesByVertex() const {
    // Read straight from the lists' blocks: a large node has tens of thousands of faces.
    const std::int32_t faceCount = FaceCount();
    K_WalkFace* const* all =
        faceCount > 0 ? static_cast<K_WalkFace* const*>(faces->Data()) : nullptr;
    // Calls `visit` (vertex, face) for each vertex of each face, a face's repeats left out.
    std::vector<std::int32_t> lastFace;
    const auto eachHolder = [all, faceCount, &lastFace](auto visit) {
        std::int32_t* last = lastFace.data();
        for (std::int32_t i = 0; i < faceCount; ++i) {
            const K_Array* indices = all[i]->VertexIndices();
            const auto* vertex = static_cast<const std::int16_t*>(indices->Data());
            for (std::int32_t k = 0; k < indices->Count(); ++k) {
                if (vertex[k] < 0 || last[vertex[k]] == i) continue;
                last[vertex[k]] = i;
                visit(vertex[k], i);
            }
        }
    };
    std::int32_t vertices = 0;
    for (std::int32_t i = 0; i < faceCount; ++i) {
        const K_Array* indices = all[i]->VertexIndices();
        const auto* vertex = static_cast<const std::int16_t*>(indices->Data());
        for (std::int32_t k = 0; k < indices->Count(); ++k)
            vertices = std::max(vertices, vertex[k] + 1);
    }
    WalkFacesByVertex index;
    index.start.assign(static_cast<std::size_t>(vertices) + 1, 0);
    lastFace.assign(static_cast<std::size_t>(vertices), -1);
    std::int32_t* start = index.start.data();
    // Counted one place further on, so that the running sum turns the counts into starts.
    eachHolder([start](std::int16_t vertex, std::int32_t) { ++start[vertex + 1]; });
    for (std::int32_t v = 1; v <= vertices; ++v)
        start[v] += start[v - 1];
    index.faces.resize(static_cast<std::size_t>(start[vertices]));
    // A moving copy of the starts, as the index must keep the originals.
    std::vector<std::int32_t> next(index.start.begin(), index.start.end() - 1);
    // Reset between the passes: with the marks of the first one left, a vertex held by a single
    // face would look already visited and be missed.
    lastFace.assign(static_cast<std::size_t>(vertices), -1);
    std::int32_t* holders = index.faces.data();
    std::int32_t* nextAt = next.data();
    eachHolder([holders, nextAt](std::int16_t vertex, std::int32_t face) {
        holders[nextAt[vertex]++] = face;
    });
    index.unitNormals.resize(static_cast<std::size_t>(faceCount) * 3);
    for (std::int32_t i = 0; i < faceCount; ++i)
        K_WalkFace::UnitNormal(all[i]->WorldNormal(),
                               index.unitNormals.data() + std::size_t(i) * 3);
    return index;
}

// Remembers shade levels by slot and normal. Each entry holds one result and a clash overwrites
// it, which costs only a new computation, as the full key is compared. The lights are not part of
// the key, so a slot must stand for the same list throughout the index's life.
Fixed WalkFacesByVertex::ShadeLevel(std::int32_t slot, const K_LightList* lights,
                                    const std::int16_t normal[3]) {
    const std::uint32_t hash = (static_cast<std::uint16_t>(normal[0]) * 0x9E3779B1u) ^
                               (static_cast<std::uint16_t>(normal[1]) * 0x85EBCA77u) ^
                               (static_cast<std::uint16_t>(normal[2]) * 0xC2B2AE3Du) ^ slot;
    Level& entry = levels_.data()[(hash ^ (hash >> 15)) & (kLevelSlots - 1)];
    if (entry.slot == slot && entry.normal[0] == normal[0] && entry.normal[1] == normal[1] &&
        entry.normal[2] == normal[2])
        return entry.level;
    entry = {{normal[0], normal[1], normal[2]},
             static_cast<std::int16_t>(slot),
             lights->ShadeLevel(kShadingLevelCount, normal)};
    return entry.level;
}

// Works out a vertex's average when first asked: 0 means not tried, 1 shared, 2 not shared. Both
// arrays are sized once for all vertices, so a returned pointer stays good as others are worked
// out.
WalkFacesByVertex::SharedAverage* WalkFacesByVertex::SharedAt(std::int16_t vertex,
                                                              const K_WalkFace* const* nodeFaces) {
    if (sharing_.empty()) {
        sharing_.assign(VertexCount(), 0);
        shared_.resize(VertexCount());
    }
    const auto v = static_cast<std::size_t>(vertex);
    if (sharing_[v] == 0) sharing_[v] = FindSharedAverage(v, nodeFaces) ? 1 : 2;
    return sharing_[v] == 1 ? &shared_[v] : nullptr;
}

// Each pair of faces at the vertex once, with the test a face's own average makes of each other
// face (the cosine of their unit normals, the same either way round).
bool WalkFacesByVertex::FindSharedAverage(std::size_t v, const K_WalkFace* const* nodeFaces) {
    const std::int32_t begin = start[v];
    const std::int32_t end = start[v + 1];
    const double* units = unitNormals.data();
    SharedAverage& average = shared_[v];
    for (std::int32_t a = begin; a < end; ++a) {
        const double* u = units + 3 * static_cast<std::size_t>(faces[a]);
        for (std::int32_t b = a + 1; b < end; ++b) {
            const double* w = units + 3 * static_cast<std::size_t>(faces[b]);
            // One pair at a right angle or wider rules out sharing: at a cube's corner the cosine
            // is 0, while normals 60 degrees apart give 0.5 and pass. A sum left half done does
            // not matter, since SharedAt then gives null for the vertex.
            if (u[0] * w[0] + u[1] * w[1] + u[2] * w[2] <= 0) return false;
        }
        const std::int16_t* normal = nodeFaces[faces[a]]->WorldNormal();
        for (std::int32_t c = 0; c < 3; ++c)
            average.sum[c] += normal[c];
    }
    average.count = end - begin;
    return true;
}

// Tells EnsureShaded whether the index by vertex is worth building: the object needs lights of its
// own, and so does its parent if it has one.
bool WalkNode::FacesTakeVertexLights() const {
    if (!object || object->LightingDeferred()) return false;
    const K_ModelObject* parent = object->Parent();
    return object->GetLights() && (!parent || parent->GetLights());
}

void WalkNode::ReleaseFaceData() {
    for (std::int32_t i = 0; i < FaceCount(); ++i)
        FaceAt(i)->ReleaseCaches();
}

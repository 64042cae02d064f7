// WalkNode: the walk scene's record of one built model object (the portable part of the walk
// view that the world model calls): its walk faces, its 16-bit boxes in object and in world
// coordinates with their centres, the world bounding sphere, the nodes of the prisms and meshes
// filed inside it (for a container) and its contacts with touching neighbours.
//
// The model object owns its nodes; a node owns its faces and its lists.  Contacts are kept on
// both sides, so freeing a node first removes it from its neighbours.  Coordinates in boxes are
// whole model units: a box is rounded outward from the 16.16 vertices.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/array.h"
#include "math/fixed_vector.h"
#include "walk/walk_contact_list.h"
#include "walk/walk_contact_shape.h"

class K_FixedPlane;
class K_LightList;
class K_ModelObject;
class WalkNodeIndex;
class K_Surface;
class K_WalkFace;

// Minimum and maximum corner, whole units.  Empty: minimum 32767, maximum -32768 on every axis.
struct WalkBox {
    std::int16_t minimum[3] = {32767, 32767, 32767};
    std::int16_t maximum[3] = {-32768, -32768, -32768};
    bool operator==(const WalkBox&) const = default;
};

// Widens `box` by `other` (minimum of the minima, maximum of the maxima).
void UniteWalkBoxes(WalkBox* box, const WalkBox& other);

// Results of ContainsPoint.
enum WalkPointPlace : std::int32_t {
    kWalkInside = 1,
    kWalkOnBoundary = 2,
    kWalkOutside = 3,
};

// Box modes of ComputeBounds and ExtendBounds.
enum WalkBoxMode : std::int32_t {
    kWalkLocalBox = 1,
    kWalkWorldBox = 2,
};

struct WalkNode;

// The first index of each point of a list of FixedVector3 (an object's local vertices), in one
// open-addressed table: a vertex appended to the list is taken in at the next look-up, and the
// table is made at the first look-up, so that cutting faces that never asks costs nothing.
class WalkPointIndex {
public:
    explicit WalkPointIndex(const K_Array* points) : points_(points) {}
    // The first index of the list's element equal to `point`, else -1.
    std::int32_t Find(const FixedVector3& point);

private:
    void Take(std::int32_t index);
    void Resize(std::size_t slotCount);

    const K_Array* points_;
    std::vector<std::int32_t> slots_;  // index + 1 of each taken point, 0 where empty
    std::int32_t taken_ = 0;           // the points before this one are in the table
};

// What lighting all the faces of a node at once shares.  The faces that hold each local vertex,
// each face once and in face order: those of vertex v are faces[start[v]] up to
// faces[start[v + 1]], kept in two flat lists so that indexing every face of a large node costs
// a few allocations, not one per vertex.  Each face's world normal divided by its length
// (K_WalkFace::UnitNormal), three values a face.  And the shade levels found so far: the faces
// around a vertex of a smooth shape mostly average the same normal there.
struct WalkFacesByVertex {
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> faces;
    std::vector<double> unitNormals;
    std::size_t VertexCount() const { return start.empty() ? 0 : start.size() - 1; }
    // The shade level of the normal on side slot 0 (inner) or 1 (outer), as `lights` give it
    // (K_LightList::ShadeLevel over every shading level); the lights of a slot stay the same
    // while the index lives.
    Fixed ShadeLevel(std::int32_t slot, const K_LightList* lights, const std::int16_t normal[3]);

    // Where every face at a vertex turns less than a right angle from every other (as around
    // the vertices of a smooth shape), each of them averages all their normals there: the sum,
    // the count and the levels of that average are found once for the vertex.
    struct SharedAverage {
        std::int32_t sum[3] = {};
        std::int32_t count = 0;
        std::uint8_t levelKnown[2] = {};
        Fixed level[2] = {};
    };
    // The shared average at `vertex` (a vertex of the index) of `nodeFaces` (the node's faces,
    // the index's face numbers into them), or null where two of its faces turn a right angle or
    // more apart.
    SharedAverage* SharedAt(std::int16_t vertex, const K_WalkFace* const* nodeFaces);

private:
    struct Level {
        std::int16_t normal[3];
        std::int16_t slot = -1;  // -1: empty
        Fixed level;
    };
    static constexpr std::size_t kLevelSlots = 4096;
    // A slot per hash of the normal, the newest level kept.  Made with the index: asking whether
    // it is made yet cost as much as a search, once per corner of every face.
    bool FindSharedAverage(std::size_t v, const K_WalkFace* const* nodeFaces);

    std::vector<Level> levels_ = std::vector<Level>(kLevelSlots);
    // For each vertex: 0 not looked at yet, 1 shared (its average in shared_), 2 not shared.
    std::vector<std::uint8_t> sharing_;
    std::vector<SharedAverage> shared_;
};

struct WalkNode {
    // The most contacts a node keeps.  Objects that overlap all touch one another, so a pile of
    // coincident objects would make contacts by the square of their number: past this many, a
    // node takes no new contacts (a contact only refines the drawing order and finds touching
    // faces), and reading or building such a pile stays linear in its objects.
    static constexpr std::int32_t kMostContacts = 256;

    K_ModelObject* object = nullptr;  // first field: the owning object (not owned)
    K_Array* faces = nullptr;         // K_WalkFace pointers, owned
    WalkBox localBox;
    WalkBox worldBox;
    std::int16_t localCentre[3] = {};
    std::int16_t worldCentre[3] = {};
    std::int16_t radius = 0;  // of the world bounding sphere around the world centre
    std::int16_t drawnStamp = 0;
    std::uint8_t mirror = 0;        // the object's scale has an odd number of negative factors
    K_Array* childNodes = nullptr;  // WalkNode pointers of the nodes filed inside (not owned)
    WalkContactList* contacts = nullptr;

    // What a frame keeps, valid for the holder's change stamp stored with it (0: none): the
    // node's visibility with its clip flags, its screen bounds (screen x, depth in 1/64 units,
    // screen y) and the depth of its centre; the visible children back to front with the count
    // that was drawn.
    std::uint16_t visibilityStamp = 0;
    std::uint16_t childListStamp = 0;
    std::uint8_t clipFlags = 0;
    std::uint8_t visible = 0;
    std::int16_t centreDepth = 0;
    std::int32_t screenMinimum[3] = {};
    std::int32_t screenMaximum[3] = {};
    K_Array* visibleChildren = nullptr;  // WalkNode pointers, made with the child list
    std::int32_t drawnCount = 0;
    std::int32_t insideDrawing = 0;  // how many drawings of the node from inside are under way
    std::int32_t painterSlot = -1;   // the node's place in the list the painter's order refines

    // Made by the first contact test after a change of the faces or of the world placement.
    WalkContactShape contactShape;

    // Where the first face of each polygon stands among the faces (its index + 1, 0 for none),
    // so that a polygon's face is found without searching every face: made at the first look-up
    // over the faces as they are, kept as faces are added and made again after others changed.
    mutable std::vector<std::int32_t> faceOfPolygon;
    mutable std::int32_t facesIndexed = -1;  // the faces the table stands for; -1: none

    // Where the node is filed in its container's index of nodes by place (filedIn null: in none);
    // a node whose contacts are full is filed apart, where a search for new contacts skips it.
    WalkNodeIndex* filedIn = nullptr;
    std::uint64_t filedCell = 0;
    std::int32_t filedLevel = 0;
    std::int32_t filedSlot = 0;
    bool filedFull = false;

    // Indexes that live only while the node works through all its faces at once, so that each
    // face finds what it needs without searching every face or vertex (null otherwise):
    // while UpdateLighting runs, the faces holding each local vertex (face indices, each face
    // once, in face order); while ApplySlices runs, each local vertex's first index.
    WalkFacesByVertex* facesByVertex = nullptr;
    WalkPointIndex* vertexByPoint = nullptr;
    // Set when UpdateLighting left the faces' shading to be made when first asked for: a node
    // nobody walks past is never shaded, and one relit many times is shaded once.
    std::uint8_t shadingLeft = 0;

    // A new node for `object` with no faces and empty boxes; null without memory.
    static WalkNode* New(K_ModelObject* object);
    // Removes the node from its neighbours' contacts, frees its faces and lists, then the node.
    void Free();

    // Makes a walk face for the polygon from a copy of `vertexIndices` (16-bit indices into the
    // object's vertices) and records it on `surface` when one is given.  0 when added; -1 when
    // the face was refused (no plane, or an index outside the object's vertices); -3 without
    // memory.
    std::int32_t AddFace(const K_Array* vertexIndices, std::int16_t polygonIndex,
                         K_Surface* surface);
    std::int32_t FaceCount() const { return faces ? faces->Count() : 0; }
    K_WalkFace* FaceAt(std::int32_t i) const;
    // The first face with that polygon index, or null.
    K_WalkFace* FindFaceByIndex(std::int32_t polygonIndex) const;
    // Forgets the table of faces by polygon (after faces were taken away or moved).
    void DropFaceIndex() const { facesIndexed = -1; }
    // Notes face i in the table of faces by polygon unless an earlier face holds its polygon.
    void IndexFace(std::int32_t i) const;

    // Mode 1: the local box and centre from the faces' local vertices.  Mode 2: the world box,
    // centre and bounding-sphere radius from their world vertices (a node filed in an index is
    // filed again at its new place).  No faces: an empty box.
    void ComputeBounds(std::int32_t mode);
    // Widens `box` by the local (mode 1) or world (mode 2) box.
    void ExtendBounds(WalkBox* box, std::int32_t mode) const;
    // Brings the faces' normals, winding and lighting to the object's world placement.
    void UpdateTransform();
    // 1 inside every face plane, 2 on a face plane, 3 outside (or a node without faces); the
    // world root's node holds every point.
    std::int32_t ContainsPoint(std::int16_t x, std::int16_t y, std::int16_t z) const;

    // Records the walk nodes of `object` (a prism or mesh) as filed inside this node.
    void AddChildNodes(const K_ModelObject* object);
    // Forgets every child node that belongs to `object`, or every entry equal to `child`.
    void RemoveChildNodes(const K_ModelObject* object);
    void RemoveChildNode(const WalkNode* child);
    std::int32_t ChildNodeCount() const { return childNodes ? childNodes->Count() : 0; }
    WalkNode* ChildNodeAt(std::int32_t i) const;

    // Records a contact on both nodes when they touch: their boxes are not apart on all three
    // axes and their bounding spheres meet; nothing when either already has kMostContacts.  The
    // contact's point and normal come from the face that best separates the two, else from their
    // centres weighted by each other's squared radius; the normal points from this node towards the
    // other.  `linked`, when given, holds the nodes this one was linked with before a run of tests
    // that meets each other node once: a node that meets many others in a row then finds its links
    // at once instead of searching its contacts each time.
    void FindContacts(WalkNode* other, const std::unordered_set<const WalkNode*>* linked = nullptr);
    // The nodes this one has contacts with.
    std::unordered_set<const WalkNode*> LinkedNodes() const;
    // The face of this node that best separates `other` (every vertex of `other` on its outer
    // side, within 2 units): 1 with its normal and its first vertex in whole units, else 0.
    std::int32_t SeparatingFace(WalkNode* other, std::int16_t normal[3], std::int16_t point[3]);
    // The planes and corners of the faces, made when a change of the faces or of the world
    // placement dropped them.
    const WalkContactShape& ContactShape();
    void DropContactShape() { contactShape.ready = false; }
    // Appends a contact with `other`; 0, or -3 without memory.
    std::int32_t AddContact(WalkNode* other, const std::int16_t point[3],
                            const std::int16_t normal[3]);
    // Deletes the first contact with `other`.
    void RemoveContact(const WalkNode* other);
    // Removes every contact of this node, on both sides.
    void ClearContacts();
    // ClearContacts for every node of `nodes` at once: the contacts among them are simply
    // dropped, so that nodes that go together cost no more than their contacts with the rest.
    static void ClearContactsAmong(const std::vector<WalkNode*>& nodes);
    std::int32_t IsLinkedWith(const WalkNode* other) const;
    std::int32_t ContactCount() const { return contacts ? contacts->Count() : 0; }
    bool ContactsFull() const { return ContactCount() >= kMostContacts; }
    // Files the node again when its contacts became full, or stopped being full.  Never throws.
    void NoteContactCount();
    const WalkContact* ContactWith(const WalkNode* other) const;

    // Prepares the faces after a build: cuts them by the object's slices (ApplySlices).
    void BuildEdges();
    // Cuts the faces by each of the object's slice planes in turn, keeping the part on the
    // plane's positive side: a face cut away entirely is dropped, and every closed loop of the
    // cut edges becomes a face of the slice's polygon (its surface when it has one).  A slice
    // whose normal is zero cuts nothing; cut edges that do not close a loop get no face.
    void ApplySlices();
    // One signed distance (a x + b y + c z + d, as a double) per local vertex of the object into
    // `distances` (doubles).  0, or -4 without memory.
    std::int32_t SliceDistances(const K_FixedPlane& plane, K_Array* distances) const;
    // The distances of the local vertices from the first slice plane that ApplySlices cuts by
    // (a new array of doubles, as SliceDistances gives them), or null when there is none or
    // memory is short.  A builder leaves out the faces that cut takes away whole (CutAwayWhole):
    // slicing would drop them at once, and a large sliced shape need not make them first.
    K_Array* FirstSliceDistances() const;
    // Whether every corner of the face (16-bit indices) lies below 0 by `distances`, an index
    // without a distance counting as below: ClipByPlane keeps nothing of such a face.
    static bool CutAwayWhole(const K_Array* vertexIndices, const K_Array* distances);
    // Destroys the faces whose normal came out as zero.
    void RemoveDegenerateFaces();
    // Recomputes the lighting of every face; nothing while the object waits to join its parent,
    // which lights it whole (K_ModelObject::LightingDeferred).  The colours are made now, the
    // shading is left for EnsureShaded.
    void UpdateLighting();
    // Makes the shading UpdateLighting left, all the faces at once (a face's per-vertex levels
    // depend on its neighbours'); nothing when none is left or the object still waits to join.
    void EnsureShaded();
    // Whether lighting the faces gives them per-vertex shade levels: both sides have lights and
    // the object does not wait to join its parent (K_WalkFace::ComputeLighting).
    bool FacesTakeVertexLights() const;
    // The faces at each local vertex, for lighting them all at once.
    WalkFacesByVertex IndexFacesByVertex() const;
    // Drops what the faces cache for drawing; it is rebuilt when next drawn.
    void ReleaseFaceData();
};

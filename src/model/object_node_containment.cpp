// K_ObjectNode: containment (which solid holds which object, and re-filing after edits), the
// touching test of boxes and faces, the face links that follow from it, and the world's box.
#include <array>
#include <cstdlib>
#include <vector>

#include "draw/coverage_region.h"
#include "math/projection.h"
#include "math/scale_plane.h"
#include "model/attachment.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/undo.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

// The answers order how an object is filed: a child leaves its solid only on kOutside, while a
// solid becomes a container only on kInside. On kStraddling a child stays where it is and a
// sibling is not taken in.
enum ClassifyResult : std::int32_t {
    kOutside = 1,
    kStraddling = 2,
    kInside = 3,
};

// The inside and outside flags of Classify.
struct ContainmentFlags {
    bool inside = false;
    bool outside = false;

    // A part's answer: 1 outside, 2 both, 3 inside.
    void Take(std::int32_t answer) {
        // A plain answer replaces both flags, so a part that lies inside wipes out an earlier
        // part's "outside". Only a straddling part sets the two together.
        if (answer == kOutside) {
            outside = true;
            inside = false;
        } else if (answer == kStraddling) {
            inside = outside = true;
        } else if (answer == kInside) {
            inside = true;
            outside = false;
        }
    }
    std::int32_t Result() const {
        // With neither flag set the result is kInside. That covers an empty group tested against a
        // solid, and a solid none of whose vertices gave a definite answer.
        if (inside && outside) return kStraddling;
        return outside ? kOutside : kInside;
    }
};

// The cast is unchecked. It holds only in a document's tree, where the objects are K_ObjectNodes;
// a plain K_ModelObject from a preview or the clipboard must not come through here.
K_ObjectNode* NodeOf(K_ModelObject* object) {
    return static_cast<K_ObjectNode*>(object);
}

// Whether the boxes overlap on every axis (touching counts).
bool BoxesOverlap(const WalkBox& a, const WalkBox& b) {
    for (std::int32_t i = 0; i < 3; ++i)
        if (a.maximum[i] < b.minimum[i] || b.maximum[i] < a.minimum[i]) return false;
    return true;
}

// A face's polygon in the plane, as the coverage region takes it.
K_Array* FacePolygon(const K_ModelObject* object, const K_WalkFace* face, std::int16_t plane,
                     bool reverse) {
    // The caller destroys the array. It is null when there was no memory for it, and empty when
    // the object has no world vertices.
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 8);
    const K_Array* indices = face->VertexIndices();
    const K_Array* vertices = object->WorldVertices();
    for (std::int32_t k = 0; points && vertices && k < indices->Count(); ++k) {
        std::int16_t index = 0;
        indices->Get(k, &index);
        // An index that names no vertex is dropped, so the polygon can have fewer points than the
        // face has indices.
        if (index < 0 || index >= vertices->Count()) continue;
        FixedVector3 vertex;
        vertices->Get(index, &vertex);
        const FixedPoint2 flat = ProjectToPlane(vertex, plane);
        points->Append(&flat);
    }
    if (points && reverse) points->Reverse();
    return points;
}

// Needs a non-null vertex list, which FacesTouch checks before its first call.
FixedVector3 WorldVertexOf(const K_ModelObject* object, const K_Array* indices, std::int32_t k) {
    std::int16_t index = 0;
    indices->Get(k, &index);
    FixedVector3 vertex;
    const K_Array* vertices = object->WorldVertices();
    if (index >= 0 && index < vertices->Count()) vertices->Get(index, &vertex);
    return vertex;
}

// A vertex as Classify tests it: each coordinate rounded to a whole unit.
std::array<std::int16_t, 3> VertexInUnits(const FixedVector3& vertex) {
    // The rounding and the narrowing to 16 bits must stay the same as in Classify's vertex test.
    // If they drifted apart, two shapes could compare equal here and still be classified
    // differently, and a twin would resume from the wrong place.
    return {static_cast<std::int16_t>(RoundFixedToUnit(vertex.x)),
            static_cast<std::int16_t>(RoundFixedToUnit(vertex.y)),
            static_cast<std::int16_t>(RoundFixedToUnit(vertex.z))};
}

// All that Classify asks of a solid it may hold: its box and its faces' vertices in whole
// units, in order.  Two solids of one shape get the same answer from every container.
struct HeldShape {
    WalkBox box;
    std::vector<std::array<std::int16_t, 3>> vertices;
    bool operator==(const HeldShape&) const = default;
};

HeldShape HeldShapeOf(const K_ModelObject* object) {
    HeldShape shape{object->WorldBounds(), {}};
    // The lambda captures nothing, so the shape travels through the context pointer. It returns
    // false for every vertex because the whole list is needed, whereas Classify's callback returns
    // true once both flags are set.
    object->ForEachFaceVertex(
        [](const FixedVector3& vertex, void* context) {
            static_cast<HeldShape*>(context)->vertices.push_back(VertexInUnits(vertex));
            return false;
        },
        &shape);
    return shape;
}

// The last solid filed while a step ran, from the container it started in, with the filing
// generation its filing left.  The next one of the same shape (a run of copies at one place, as
// Duplicate and Paste make them) resumes the descent where it ended instead of testing again
// every object that held it: copies at one place each lie inside the last, so that the n-th
// would climb down n-1 of them.
struct LastFiling {
    const K_ModelObject* object = nullptr;
    const K_ModelObject* start = nullptr;
    HeldShape shape;
    std::uint64_t generation = 0;
    std::uint64_t run = 0;
    bool done = false;  // the filing ended (UpdateContainer) and the generation was taken
};

// One record for the whole program, so only the filing just before can be resumed. FindContainer
// opens it with done false and UpdateContainer closes it; a search made without UpdateContainer
// leaves it open, and TwinFiledLast then ignores it.
LastFiling gLastFiling;

bool StepRunning() {
    const K_UndoStep* step = GetUndoStep();
    return step && step->IsRunning();
}

// The last filed solid when `object`, a solid that joined `start` as nothing else changed in
// any tree since that filing, in the same step run, has its shape: the descent from `start`
// reaches that one's parent as it did, and there passes over every child before it (none held
// that one, so none holds this one).  Null otherwise.
const K_ModelObject* TwinFiledLast(const K_ModelObject* object, const K_ModelObject* start,
                                   const HeldShape& shape) {
    const LastFiling& last = gLastFiling;
    if (!last.done || last.object == object || last.start != start) return nullptr;
    if (last.run != UndoStepRunsBegun() || !StepRunning()) return nullptr;
    const std::uint64_t now = K_ModelObject::FilingGeneration();
    // Exactly one change of filing may lie between the two: this object's own joining. If the last
    // filing left generation 41, the object must have joined at 42 and 42 must still be current;
    // any further change makes it 43 and the full descent runs.
    if (object->JoinedAt() != now || now != last.generation + 1) return nullptr;
    // last.object is a bare pointer, first dereferenced here, after the run and generation checks
    // have shown that the trees are as that filing left them. Keep this test behind those.
    if (!last.object->Parent() || !(last.shape == shape)) return nullptr;
    return last.object;
}

}  // namespace

// ---- tree moves ------------------------------------------------------------------------------

void K_ObjectNode::Reparent(K_ModelObject* parent) {
    // An object without a parent, such as one taken out of the tree, is not filed by this call; it
    // needs AddChild directly.
    if (!parent_ || !parent) return;
    parent_->RemoveChild(this);
    parent->AddChild(this);
}

K_Array* K_ObjectNode::ContainerChildren() const {
    const K_ModelObject* container = GetContainer();
    return container ? container->Children() : nullptr;
}

// ---- tests on boxes --------------------------------------------------------------------------

std::int32_t K_ObjectNode::DepthRelation(const K_ModelObject* other, std::int32_t axis) const {
    // Touching ends count as apart, and the test for "within" comes first. With this object at
    // 0..64, another at 16..48 gives 3, one at 32..96 gives 2 and one at 64..128 gives 1. An
    // object that reaches beyond this one at both ends gives 2, not 3.
    if (other == this) return 1;
    if (axis < 1 || axis > 3) return 2;
    const std::int32_t a = worldBounds_.minimum[axis - 1];
    const std::int32_t b = worldBounds_.maximum[axis - 1];
    const std::int32_t c = other->WorldBounds().minimum[axis - 1];
    const std::int32_t d = other->WorldBounds().maximum[axis - 1];
    if (c >= a && b >= d) return 3;
    if (c >= b) return 1;
    return a < d ? 2 : 1;
}

std::int32_t K_ObjectNode::BoundsTouch(const K_ModelObject* other) const {
    const WalkBox& mine = worldBounds_;
    const WalkBox& theirs = other->WorldBounds();
    bool apartEverywhere = true;
    for (std::int32_t i = 0; i < 3; ++i) {
        const bool apart =
            mine.minimum[i] >= theirs.maximum[i] || theirs.minimum[i] >= mine.maximum[i];
        apartEverywhere = apartEverywhere && apart;
    }
    if (apartEverywhere) return 0;
    const WalkNode* a = WalkNodeAt(0);
    const WalkNode* b = other->WalkNodeAt(0);
    // Without a walk node on both sides there are no spheres to compare, and the objects count as
    // not touching.
    if (!a || !b) return 0;
    // In 64 bits: centres far apart must not wrap into touching.
    std::int64_t distance = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int64_t d = static_cast<std::int64_t>(a->worldCentre[i]) - b->worldCentre[i];
        distance += d * d;
    }
    // Comparing squares saves the square root. The test is strict: radii 30 and 20 with centres 50
    // apart give 2500 against 2500, which is not a touch.
    const std::int64_t reach = static_cast<std::int64_t>(a->radius) + b->radius;
    return reach * reach > distance ? 1 : 0;
}

// ---- containment -----------------------------------------------------------------------------

std::int32_t K_ObjectNode::Classify(const K_ModelObject* other) const {
    if (other == this) return kOutside;
    ContainmentFlags flags;
    if (IsWorld()) return kInside;
    if (IsGroup()) {
        // A direct member counts as outside its own group, so the descent in FindContainer cannot
        // pick the group an object already sits in because of one of its neighbours there.
        if (other->Parent() == this) return kOutside;
        // One member that holds the object, wholly or in part, settles the answer for the group;
        // members that answer "outside" are passed over until then.
        for (std::int32_t i = 0; i < ChildCount() && !flags.inside; ++i)
            flags.Take(NodeOf(ChildAt(i))->Classify(other));
        return flags.Result();
    }
    if (!IsPrism() && !IsMesh()) return flags.Result();
    if (IsPrism() && extent1_ == extent2_) return kOutside;  // a flat prism holds nothing
    if (other->IsWorld()) return kOutside;
    if (other->IsGroup()) {
        // The first member that is not wholly outside decides, and the members after it are not
        // tested.
        for (std::int32_t i = 0; i < other->ChildCount() && !flags.inside; ++i)
            flags.Take(Classify(other->ChildAt(i)));
        return flags.Result();
    }
    if (!other->IsPrism() && !other->IsMesh()) return flags.Result();
    // Boxes that are clear of each other save the walk over the vertices. Boxes that only touch
    // still go on to it, since BoxesOverlap counts touching.
    if (!BoxesOverlap(worldBounds_, other->WorldBounds())) {
        flags.outside = true;
        return flags.Result();
    }
    struct Probe {
        const K_ObjectNode* container;
        ContainmentFlags* flags;
    } probe{this, &flags};
    // Only the other solid's vertices are tested against this one. A larger solid around this one
    // therefore answers kOutside, because its corners all lie beyond this one's faces.
    other->ForEachFaceVertex(
        [](const FixedVector3& vertex, void* context) {
            auto* p = static_cast<Probe*>(context);
            const std::int32_t answer =
                p->container->ContainsPoint(static_cast<std::int16_t>(RoundFixedToUnit(vertex.x)),
                                            static_cast<std::int16_t>(RoundFixedToUnit(vertex.y)),
                                            static_cast<std::int16_t>(RoundFixedToUnit(vertex.z)));
            // An answer that is neither inside nor outside leaves both flags alone. A solid with
            // some vertices undecided and the others inside is still held, and so is an exact copy
            // at the same place.
            if (answer == kWalkInside) p->flags->inside = true;
            if (answer == kWalkOutside) p->flags->outside = true;
            // Once both flags are set no further vertex can change the result.
            return p->flags->inside && p->flags->outside;
        },
        &probe);
    return flags.Result();
}

bool K_ObjectNode::KeepsImportedFiling() const {
    if (IsWorld()) return false;
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            if (NodeOf(ChildAt(i))->KeepsImportedFiling()) return true;
    } else if (KeepsSourcePlanes()) {
        return true;
    }
    // Reached by groups without an imported member and by solids without source planes. Only the
    // presence of the attachment counts; the pointer is there because FindByTag wants somewhere to
    // put it.
    K_Attachment* keys = nullptr;
    return GetAttachments() && GetAttachments()->FindByTag(kTagQuakeKeys, &keys);
}

// A solid that keeps its imported filing holds nothing: the climb passes it, the descent never
// enters it.
K_ModelObject* K_ObjectNode::FindContainer() {
    if (IsWorld()) return this;
    if (IsGroup()) {
        // The first member that finds a container answers for the whole group.
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            if (K_ModelObject* found = NodeOf(ChildAt(i))->FindContainer()) return found;
        return nullptr;
    }
    if (!IsPrism() && !IsMesh()) return nullptr;
    K_ModelObject* c = GetContainer();
    if (!c || c == this) return nullptr;
    // An imported object stays filed, so the answer is simply the container it has now, without
    // any test.
    if (KeepsImportedFiling()) return c;
    // Climb first: go up until a solid really holds the object. The world ends the loop before
    // Classify is asked. The descent below then looks for a tighter fit from there.
    while (!c->IsWorld() &&
           (NodeOf(c)->KeepsImportedFiling() || NodeOf(c)->Classify(this) != kInside)) {
        c = c->GetContainer();
        if (!c) return nullptr;
    }
    // A run of copies at one place resumes where the last one's descent ended.
    const K_ModelObject* twin = nullptr;
    // Resuming needs the object to be a direct child of the starting container, because its
    // joining is the one change of filing that TwinFiledLast allows for.
    if (parent_ == c && StepRunning()) {
        HeldShape shape = HeldShapeOf(this);
        twin = TwinFiledLast(this, c, shape);
        // This overwrites the record TwinFiledLast has just read, so the order of these two lines
        // matters. The zero generation is a placeholder; done stays false until UpdateContainer
        // has finished all its moves and fills it in.
        gLastFiling = {this, c, std::move(shape), 0, UndoStepRunsBegun(), false};
    }
    std::int32_t passOver = -1;  // the children before this place are passed over
    if (twin) {
        c = twin->Parent();
        passOver = twin->PlaceInParent();
    }
    // Only a child near this object can hold it: where the container can name those, the
    // others are not tried.
    std::vector<K_ModelObject*> near;
    // Each pass goes one level down, to the first child that holds the object, and stops at a
    // level where none does. passOver applies to the first pass only, as the loop step resets it.
    // The object itself may be among the children, but Classify answers kOutside for it, so the
    // descent never enters its own subtree and cannot make a cycle.
    for (bool descended = true; descended; passOver = -1) {
        descended = false;
        const bool nearOnly = c->ChildrenNear(worldBounds_, &near);
        const std::int32_t count =
            nearOnly ? static_cast<std::int32_t>(near.size()) : c->ChildCount();
        for (std::int32_t i = 0; i < count; ++i) {
            K_ModelObject* child = nearOnly ? near[static_cast<std::size_t>(i)] : c->ChildAt(i);
            // The near list skips places, so its own index says nothing about order and the
            // child's place in the parent is compared instead. With the twin at place 5, places 0
            // to 4 are skipped and the twin itself is the first one tested.
            if (passOver > 0 && (nearOnly ? child->PlaceInParent() : i) < passOver) continue;
            if (!NodeOf(child)->KeepsImportedFiling() && NodeOf(child)->Classify(this) == kInside) {
                c = child;
                descended = true;
                break;
            }
        }
    }
    return c;
}

void K_ObjectNode::RefileContents() {
    // A group holds its members by choice and not by position, so only the solids among them are
    // refiled.
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            NodeOf(ChildAt(i))->RefileContents();
        return;
    }
    if ((!IsPrism() && !IsMesh()) || KeepsImportedFiling()) return;
    // The children to move are gathered first and moved in one batch, so neither list changes
    // while it is being walked. The same array serves both directions.
    K_Array* leaving = NewArray(0, kPointerSize, 8);
    if (!leaving) return;
    for (std::int32_t i = ChildCount() - 1; i >= 0; --i)
        if (Classify(ChildAt(i)) == kOutside) leaving->AppendPointer(ChildAt(i));
    // Without a parent there is nowhere to hand the children, and they stay.
    if (leaving->Count() > 0 && parent_) {
        RemoveChildren(leaving);
        parent_->AddChildren(leaving);
    }
    leaving->SetCount(0);
    const K_Array* siblings = ContainerChildren();
    // The siblings are the container's children, so when this object sits in a group that list
    // holds the outermost group around it. Taking that in would put an ancestor under its own
    // descendant, hence the test against own below.
    const K_ModelObject* own = GetOutermostGroup();
    // Only a sibling near this object can lie inside it (see FindContainer).
    std::vector<K_ModelObject*> near;
    const K_ModelObject* container = GetContainer();
    const bool nearOnly = container && container->ChildrenNear(worldBounds_, &near);
    const std::int32_t count =
        nearOnly ? static_cast<std::int32_t>(near.size()) : (siblings ? siblings->Count() : 0);
    for (std::int32_t i = count - 1; i >= 0; --i) {
        auto* s = nearOnly ? near[static_cast<std::size_t>(i)]
                           : static_cast<K_ModelObject*>(siblings->PointerAt(i));
        if (s && s != own && !NodeOf(s)->KeepsImportedFiling() && Classify(s) == kInside)
            leaving->AppendPointer(s);
    }
    if (leaving->Count() > 0) {
        // The entries were all taken from one container's child list, so the first one's parent
        // serves for the whole batch.
        K_ModelObject* from = static_cast<K_ModelObject*>(leaving->PointerAt(0))->Parent();
        if (from) from->RemoveChildren(leaving);
        AddChildren(leaving);
    }
    leaving->Destroy();
}

// The entry point after an edit. The object must be moved before its contents are refiled, because
// RefileContents chooses siblings from the container the object ends up in.
void K_ObjectNode::UpdateContainer() {
    if (KeepsImportedFiling()) return;
    if (IsPrism() || IsMesh()) {
        if (!parent_) return;
        K_ModelObject* c = FindContainer();
        if (c && c != parent_) Reparent(c);
        RefileContents();
        // The generation is read last, after this object's own moves have been counted. Taken any
        // earlier, it would lag behind, and the next copy would fail the "exactly one later" test
        // and descend from the top.
        if (gLastFiling.object == this && !gLastFiling.done) {
            gLastFiling.generation = FilingGeneration();
            gLastFiling.done = true;
        }
        return;
    }
    if (!IsGroup()) return;
    K_ModelObject* answer = nullptr;
    // A group stays put as soon as one member answers its present parent. Otherwise the last
    // member's answer is used: under parent P, answers A, P, B leave the group where it is, while
    // A, B move it to B. If the last answer is null the group does not move.
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        answer = NodeOf(ChildAt(i))->FindContainer();
        if (answer == parent_) break;
    }
    if (answer && answer != parent_ && parent_) Reparent(answer);
    // The members' contents are refiled even when the group itself did not move, since the members
    // may have changed.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->RefileContents();
}

void K_ObjectNode::RehomeChildren() {
    if (IsGroup()) {
        for (std::int32_t i = ChildCount() - 1; i >= 0; --i)
            NodeOf(ChildAt(i))->RehomeChildren();
        return;
    }
    if (!IsPrism() && !IsMesh()) return;
    // The container is the nearest ancestor that is not a group, so the children of a solid inside
    // a group leave that group as well.
    K_ModelObject* container = GetContainer();
    if (!container) return;
    // Backwards, because each Reparent takes a child out of the list being walked.
    for (std::int32_t i = ChildCount() - 1; i >= 0; --i)
        NodeOf(ChildAt(i))->Reparent(container);
}

// ---- touching faces --------------------------------------------------------------------------

std::int32_t K_ObjectNode::FacesTouch(K_ModelObject* other, std::int32_t j, std::int32_t i) {
    // The arguments run from the far side to the near one: j is a polygon of other, i one of this
    // object. The tests go from cheap to costly, and the polygons are built only for faces that
    // already agree in direction and distance.
    const K_WalkFace* a = GetFace(i);
    const K_WalkFace* b = other ? other->GetFace(j) : nullptr;
    if (!a || !b || !worldVertices_ || !other->WorldVertices()) return 0;
    const std::int16_t* na = a->WorldNormal();
    const std::int16_t* nb = b->WorldNormal();
    // Objects with the same parent meet face against face, so their normals must cancel; otherwise
    // one is taken to hold the other and the normals must agree. Each component may be off by 3:
    // between siblings (0, 0, 256) and (0, 0, -254) sum to 2 and pass.
    const bool siblings = parent_ == other->Parent();
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t s = siblings ? na[k] + nb[k] : na[k] - nb[k];
        if (s < -3 || s > 3) return 0;
    }
    if (!BoundsTouch(other)) return 0;
    const K_Array* indices = a->VertexIndices();
    const std::int32_t n = indices->Count();
    if (n < 3 || b->VertexIndices()->Count() < 1) return 0;
    Fixed pa = 0, pb = 0, pc = 0, pd = 0;
    // Three points spread around the outline instead of three neighbours, which lie close together
    // on a face with many sides. For 4 vertices they are 0, 1 and 2; for 8 they are 0, 2 and 4.
    FixedPlaneFromPoints(WorldVertexOf(this, indices, 0), WorldVertexOf(this, indices, (n + 2) / 4),
                         WorldVertexOf(this, indices, (n + 1) / 2), &pa, &pb, &pc, &pd);
    // One vertex is enough for the distance, as the normals have already been found nearly
    // parallel.
    const FixedVector3 first = WorldVertexOf(other, b->VertexIndices(), 0);
    const Fixed distance = FixedPointPlaneDistance(first.x, first.y, first.z, pa, pb, pc, pd);
    // Widened before the sign changes, because the lowest 32-bit value has no positive
    // counterpart. A distance of exactly 2.0 units still passes.
    if ((distance < 0 ? -static_cast<std::int64_t>(distance) : distance) > 2 * kFixedOne) return 0;
    const std::int16_t plane = DominantPlaneOf(na[0], na[1], na[2]);
    // Faces that point opposite ways run round in opposite directions once flattened. Reversing
    // the one whose normal is positive along the dropped axis gives both polygons the same
    // winding. The plane code starts at 1, hence the index plane - 1.
    K_Array* own = FacePolygon(this, a, plane, na[plane - 1] > 0);
    K_Array* theirs = FacePolygon(other, b, plane, nb[plane - 1] > 0);
    std::int32_t touch = 0;
    if (own && theirs) {
        if (CoverageRegion* region = InitCoverageRegion(own)) {
            touch = CoverPolygon(region, theirs);
            DisposeCoverageRegion(region);
        }
    }
    if (own) own->Destroy();
    if (theirs) theirs->Destroy();
    return touch;
}

// Takes a copy of the links that stays valid while the links themselves are cut and made again.
// The three arrays must exist. The records belong to the caller, who frees each with
// SelectionRef::Free.
std::int32_t K_ObjectNode::CollectFaceLinks(K_Array* lists[3]) {
    if (!surfaces_) return -1;
    for (std::int32_t i = 0; i < surfaces_->Count(); ++i) {
        const auto* surface = static_cast<const K_Surface*>(surfaces_->PointerAt(i));
        for (std::int32_t r = 0; surface && r < 3; ++r) {
            const K_Array* links = surface->Connections(r);
            for (std::int32_t k = 0; links && k < links->Count(); ++k) {
                const auto& link = *static_cast<const SurfaceLink*>(links->ElementAt(k));
                const K_Array* slots = link.object ? link.object->SurfaceSlots() : nullptr;
                // The other face is recorded by its place in its object's surface list, or -1 when
                // the link has no object or the surface is not in that list.
                const std::int32_t position = slots ? slots->FindPointer(link.surface) : -1;
                if (SelectionRef* record =
                        SelectionRef::New(link.object, static_cast<std::int16_t>(position),
                                          static_cast<std::int16_t>(i)))
                    lists[r]->AppendPointer(record);
            }
        }
    }
    return 0;
}

void K_ObjectNode::RelinkFaces() {
    K_Array* lists[3] = {NewArray(0, kPointerSize, 4), NewArray(0, kPointerSize, 4),
                         NewArray(0, kPointerSize, 4)};
    // If one of the three arrays could not be made nothing is collected, and the existing links
    // stay as they are.
    if (lists[0] && lists[1] && lists[2]) CollectFaceLinks(lists);
    for (K_Array* list : lists) {
        for (std::int32_t k = 0; list && k < list->Count(); ++k) {
            auto* record = static_cast<SelectionRef*>(list->PointerAt(k));
            auto* other = static_cast<K_ModelObject*>(record->item);
            // The link is cut first and made again only if the faces still touch. In the record,
            // group is this object's polygon and position the other's, which is why they appear as
            // (position, group) in FacesTouch and the other way round in ConnectSurfaces.
            DisconnectSurfaces(record->group, other, record->position, -1);
            if (FacesTouch(other, record->position, record->group))
                ConnectSurfaces(record->group, other, record->position);
            SelectionRef::Free(record);
        }
        if (list) list->Destroy();
    }
}

std::int32_t K_ObjectNode::LinkFaceList(K_Array* lists[3]) {
    // A named local, so it lives until the function returns and spans every connection made in the
    // loops. As an unnamed temporary it would end on this line.
    const K_Surface::LinkBatch batch;
    for (std::int32_t r = 0; r < 3; ++r) {
        for (std::int32_t k = 0; lists[r] && k < lists[r]->Count(); ++k) {
            // The records are only read; they and the lists remain the caller's to free.
            const auto* record = static_cast<const SelectionRef*>(lists[r]->PointerAt(k));
            ConnectSurfaces(record->group, static_cast<K_ModelObject*>(record->item),
                            record->position);
        }
    }
    return 0;
}

void K_ObjectNode::LinkTouchingFaces() {
    const std::int32_t polygons = PolygonCount();
    if (polygons < 1) return;
    // Tries every pair of polygons, so two six-sided boxes cost 36 calls of FacesTouch. Most pairs
    // drop out at its comparison of normals.
    auto linkWith = [&](K_ModelObject* other) {
        if (!other || other == this) return;
        for (std::int32_t i = 0; i < polygons; ++i)
            for (std::int32_t k = 0; k < other->PolygonCount(); ++k)
                if (FacesTouch(other, k, i)) ConnectSurfaces(i, other, k);
    };
    linkWith(parent_);
    const WalkNode* node = WalkNodeAt(0);
    // The contacts supply the neighbours, so objects elsewhere in the scene are not tried. A
    // contact without a node on its other side is passed over as null.
    for (std::int32_t c = 0; node && node->contacts && c < node->contacts->Count(); ++c) {
        const WalkContact* contact = node->contacts->ElementAt(c);
        linkWith(contact->other ? contact->other->object : nullptr);
    }
    for (std::int32_t c = 0; c < ChildCount(); ++c)
        linkWith(ChildAt(c));
}

// ---- the world's box -------------------------------------------------------------------------

std::int32_t K_ObjectNode::GrowBoxToWorldBounds(FixedVector3* minimum,
                                                FixedVector3* maximum) const {
    if (!IsWorld() || ChildCount() < 1) return 0;
    WalkBox joint;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        UniteWalkBoxes(&joint, ChildAt(i)->WorldBounds());
    // Compared in whole units, like the objects' boxes. A box that already holds everything is
    // returned untouched, with 0.
    bool contains = true;
    for (std::int32_t k = 0; k < 3; ++k) {
        contains = contains && RoundFixedToUnit((*minimum)[k]) <= joint.minimum[k] &&
                   RoundFixedToUnit((*maximum)[k]) >= joint.maximum[k];
    }
    if (contains) return 0;
    // The integer parts move; the fractions stay.
    auto withWhole = [](Fixed value, std::int32_t whole) {
        // Puts a new whole part above the old fraction: 10.25 with whole 12 becomes 12.25. The
        // unsigned shift keeps a negative whole's bit pattern, so -3 with the fraction .25 gives
        // 0xFFFD4000, which is -2.75.
        return static_cast<Fixed>((static_cast<std::uint32_t>(whole) << 16) |
                                  (static_cast<std::uint32_t>(value) & 0xFFFFu));
    };
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t low = RoundFixedToUnit((*minimum)[k]);
        const std::int32_t high = RoundFixedToUnit((*maximum)[k]);
        (*minimum)[k] = withWhole((*minimum)[k], low < joint.minimum[k] ? low : joint.minimum[k]);
        (*maximum)[k] = withWhole((*maximum)[k], high > joint.maximum[k] ? high : joint.maximum[k]);
    }
    return 1;
}

// K_Surface: links between touching polygons of related objects, and the covering lists derived
// from them.
//
// A link of relation r lives in connection list r and brings one covering entry, preceded by one
// of the linked surface's own covering lists:
//   sibling: into the inner list (0), with the linked surface's outer list (1);
//   parent:  into the inner list (0), with the linked surface's inner list (0);
//   child:   into the outer list (1), with the linked surface's outer list (1).
// Insertions and removals travel on: up through parent links on the outer list, across sibling
// links from the outer to the inner list, down through child links on the inner list.
#include <functional>
#include <initializer_list>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/result.h"
#include "core/stream.h"
#include "draw/coverage_region.h"
#include "math/fixed_vector.h"
#include "math/projection.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"

namespace {

constexpr std::uint16_t kOpaque = 0xF000;

struct CoveringSides {
    std::int32_t own;     // this surface's covering list
    std::int32_t theirs;  // the linked surface's list brought along
};

CoveringSides SidesOf(std::int32_t relation) {
    if (relation == kRelationSibling) return {0, 1};
    if (relation == kRelationParent) return {0, 0};
    return {1, 1};
}

const SurfaceLink* LinkAt(const K_Array* links, std::int32_t i) {
    return static_cast<const SurfaceLink*>(links->ElementAt(i));
}

bool Contains(const K_Array* objects, const K_ModelObject* object) {
    return objects && objects->FindPointer(object) >= 0;
}

K_Array* NewLinkList() {
    return NewArray(0, sizeof(SurfaceLink), 4);
}

// The entries of a covering list, copied.
std::vector<SurfaceLink> EntriesOf(const K_Array* list) {
    std::vector<SurfaceLink> entries;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        entries.push_back(*LinkAt(list, i));
    return entries;
}

std::int32_t WriteShorts(K_Stream* stream, std::initializer_list<std::int32_t> values) {
    for (const std::int32_t value : values) {
        auto word = static_cast<std::int16_t>(value);
        const std::int32_t result = stream->ReadWriteValue(&word, 2);
        if (result != 0) return result;
    }
    return 0;
}

// Up to this many links of one relation a surface looks through; past it, it keeps an index.
constexpr std::int32_t kLinksLookedThrough = 16;

struct LinkHash {
    std::size_t operator()(const SurfaceLink& link) const {
        const auto a = reinterpret_cast<std::uintptr_t>(link.object);
        const auto b = reinterpret_cast<std::uintptr_t>(link.surface);
        return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};

// The surfaces whose uncovered parts the open batch of links has left to find (each finds its
// own from its own list, so their order does not matter), and how deep batches are open.
struct OpenLinkBatch {
    std::int32_t depth = 0;
    std::unordered_set<K_Surface*> surfaces;
};
OpenLinkBatch gLinkBatch;

}  // namespace

// The links of one relation by linked object and by link.
struct K_Surface::LinkIndex {
    std::unordered_map<const K_ModelObject*, std::int32_t> objects;
    std::unordered_set<SurfaceLink, LinkHash> links;
    std::int32_t indexed = 0;  // the relation's first links that are in the index

    void Take(const SurfaceLink& link) {
        ++objects[link.object];
        links.insert(link);
        ++indexed;
    }
};

K_Surface::LinkBatch::LinkBatch() {
    ++gLinkBatch.depth;
}

K_Surface::LinkBatch::~LinkBatch() {
    if (--gLinkBatch.depth > 0) return;
    // Refreshing one surface's list never leaves another to refresh: the list is taken whole.
    std::unordered_set<K_Surface*> left;
    left.swap(gLinkBatch.surfaces);
    for (K_Surface* surface : left) {
        for (std::int32_t list = 0; list < 2; ++list) {
            if (!surface->uncoveredLeft_[list]) continue;
            surface->uncoveredLeft_[list] = 0;
            surface->RefreshUncovered(list);
        }
    }
}

// The surfaces a covering change has passed through, so that links that no longer match the
// tree (kept while objects were regrouped) cannot send it round in a circle.
struct K_Surface::Propagation {
    const K_Surface* surface;
    const Propagation* previous;

    bool Holds(const K_Surface* other) const {
        for (const Propagation* step = this; step; step = step->previous) {
            if (step->surface == other) return true;
        }
        return false;
    }
};

std::int32_t ProjectSurfaceToDominantPlane(const SurfaceLink& link, K_Array* points,
                                           std::int16_t* axis) {
    K_WalkFace* face = link.surface ? link.surface->FaceAt(0) : nullptr;
    K_ModelObject* object =
        link.object ? link.object : (link.surface ? link.surface->Owner() : nullptr);
    if (!face || !object || !object->WorldVertices()) return kResultFailed;
    return ProjectPolygonToDominantPlane(object->WorldVertices(), face->VertexIndices(),
                                         face->WorldNormal(), points, axis);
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
    return HasLink(actual, object, surface) ? 1 : 0;
}

bool K_Surface::HasLink(std::int32_t relation, const K_ModelObject* object,
                        const K_Surface* surface) const {
    const K_Array* links = connections_[relation];
    if (!links) return false;
    if (links->Count() <= kLinksLookedThrough) {
        for (std::int32_t i = 0; i < links->Count(); ++i) {
            const SurfaceLink* link = LinkAt(links, i);
            if (link->object == object && (!surface || link->surface == surface)) return true;
        }
        return false;
    }
    LinkIndex*& index = linkIndex_[relation];
    if (!index) index = new (std::nothrow) LinkIndex;
    if (!index) {
        for (std::int32_t i = 0; i < links->Count(); ++i) {
            const SurfaceLink* link = LinkAt(links, i);
            if (link->object == object && (!surface || link->surface == surface)) return true;
        }
        return false;
    }
    // Links are only appended while the index lives: the new ones join it.
    const auto* all = static_cast<const SurfaceLink*>(links->Data());
    while (index->indexed < links->Count())
        index->Take(all[index->indexed]);
    if (!surface) return index->objects.contains(object);
    return index->links.contains(
        SurfaceLink{const_cast<K_ModelObject*>(object), const_cast<K_Surface*>(surface)});
}

void K_Surface::DropLinkIndex(std::int32_t relation) {
    delete linkIndex_[relation];
    linkIndex_[relation] = nullptr;
}

void K_Surface::ReleaseLinkState() {
    for (std::int32_t r = 0; r < 3; ++r)
        DropLinkIndex(r);
    if (!uncoveredLeft_[0] && !uncoveredLeft_[1]) return;
    gLinkBatch.surfaces.erase(this);
    uncoveredLeft_[0] = uncoveredLeft_[1] = 0;
}

void K_Surface::Connect(K_ModelObject* object, K_Surface* surface) {
    const std::int32_t relation = RelationTo(object);
    if (relation < 0 || !surface) return;
    if (!connections_[relation]) connections_[relation] = NewLinkList();
    if (!connections_[relation]) return;
    const SurfaceLink link{object, surface};
    if (connections_[relation]->Append(&link) < 0) return;
    const CoveringSides sides = SidesOf(relation);
    InsertCovering(sides.own, {owner_, this}, link, sides.theirs, nullptr);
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
// `keep`, whose object is not in it, with their covering entries; the linked surfaces drop their
// side too.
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
        DropLinkIndex(relation);
        const CoveringSides sides = SidesOf(relation);
        RemoveCovering(sides.own, link, sides.theirs, nullptr);
        // The linked surface drops its side by identity, so that no stale link survives even
        // when the two objects are no longer related as they were when linked.
        if (link.surface) link.surface->RemoveLinksTo(this);
    }
    if (links && links->Count() == 0) {
        links->Destroy();
        links = nullptr;
        DropLinkIndex(relation);
    }
    if (!connections_[0] && !connections_[1] && !connections_[2]) ClearCovering();
}

// Without links nothing covers the surface.  Matched insertions and removals leave nothing
// behind anyway; this also clears what links that no longer matched the tree left.
void K_Surface::ClearCovering() {
    for (std::int32_t list = 0; list < 2; ++list) {
        K_Array*& entries = covering_[list];
        if (entries && entries->Count() > 0) {
            if (const K_Array* both = features_[1]) {
                for (std::int32_t i = 0; i < both->Count(); ++i) {
                    static_cast<K_SurfaceFeature*>(both->PointerAt(i))
                        ->CoveringRemoved(0, entries->Count() - 1, list);
                }
            }
        }
        if (entries) entries->Destroy();
        entries = nullptr;
        ownEntries_[list] = 0;
        for (auto& row : sideCounts_)
            row[list] = 0;
        uncovered_[list] = 1;
    }
    innerLinkCount_ = 0;
    UpdateViewpoints();
}

std::int32_t K_Surface::WriteConnections(K_Stream* stream, std::int32_t ownIndex,
                                         std::int32_t ownPolygon, const K_Array* siblings,
                                         std::int32_t* counter) const {
    const auto slotOf = [](const SurfaceLink& link) {
        if (link.surface && link.object && link.surface->Owner() == link.object)
            return link.surface->PolygonIndex();
        const K_Array* slots = link.object ? link.object->SurfaceSlots() : nullptr;
        return slots ? slots->FindPointer(link.surface) : -1;
    };
    const K_Array* parents = connections_[kRelationParent];
    for (std::int32_t i = 0; parents && i < parents->Count(); ++i) {
        const std::int32_t result =
            WriteShorts(stream, {-1, slotOf(*LinkAt(parents, i)), ownIndex, ownPolygon});
        if (result != 0) return result;
        ++*counter;
    }
    const K_Array* links = connections_[kRelationSibling];
    for (std::int32_t i = 0; links && i < links->Count(); ++i) {
        const SurfaceLink& link = *LinkAt(links, i);
        const std::int32_t sibling = siblings ? siblings->FindPointer(link.object) : -1;
        if (ownIndex >= sibling) continue;
        const std::int32_t result =
            WriteShorts(stream, {ownIndex, ownPolygon, sibling, slotOf(link)});
        if (result != 0) return result;
        ++*counter;
    }
    return 0;
}

// ---- covering --------------------------------------------------------------------------------

const K_Array* K_Surface::Covering(std::int32_t list) const {
    return covering_[list == 0 ? 0 : 1];
}

// Inserts `link` (with the linked surface's covering list `theirList` ahead of it) into covering
// list `list`, just before the entry `own` when the list holds it, else at its end; keeps the
// counters, the viewpoints, the features and the uncovered flag in step and passes the change on.
void K_Surface::InsertCovering(std::int32_t list, const SurfaceLink& own, const SurfaceLink& link,
                               std::int32_t theirList, const Propagation* path) {
    K_Array*& entries = covering_[list];
    if (!entries) entries = NewLinkList();
    if (!entries) return;
    const K_Surface* theirs = link.surface;
    const std::vector<SurfaceLink> brought =
        EntriesOf(theirs ? theirs->covering_[theirList] : nullptr);
    // The list holds this surface's own entry only when one was counted in.
    const bool mayHold = own.surface != this || ownEntries_[list] > 0;
    const std::int32_t found = mayHold ? entries->FindBytes(&own) : kArrayNotFound;
    const std::int32_t at = found >= 0 ? found : entries->Count();
    if (entries->Insert(at, &link) != kArrayOk) return;
    CountOwnEntry(list, link, +1);
    std::int32_t count = 0;
    for (const SurfaceLink& entry : brought) {
        if (entries->Insert(at + count, &entry) != kArrayOk) break;
        CountOwnEntry(list, entry, +1);
        ++count;
    }
    if (list == 0) {
        innerLinkCount_ =
            static_cast<std::int16_t>(theirList == 0 ? (theirs ? theirs->innerLinkCount_ : 0) + at
                                                     : innerLinkCount_ + 1 + count);
        UpdateViewpoints();
    }
    AddSideCounts(list, theirs, theirList, +1);
    PassOn(list, path, [&](K_Surface* next, std::int32_t nextList, const Propagation* here) {
        next->InsertCovering(nextList, own, link, theirList, here);
    });
    if (const K_Array* both = features_[1]) {
        for (std::int32_t i = 0; i < both->Count(); ++i)
            static_cast<K_SurfaceFeature*>(both->PointerAt(i))
                ->CoveringInserted(at, at + count, list);
    }
    RefreshUncovered(list);
}

// The inverse of InsertCovering: removes `link` and the entries ahead of it that came with it.
void K_Surface::RemoveCovering(std::int32_t list, const SurfaceLink& link, std::int32_t theirList,
                               const Propagation* path) {
    K_Array*& entries = covering_[list];
    if (!entries || entries->Count() == 0) return;
    const K_Surface* theirs = link.surface;
    const K_Array* brought = theirs ? theirs->covering_[theirList] : nullptr;
    const std::int32_t broughtCount = brought ? brought->Count() : 0;
    std::int32_t last = entries->FindBytes(&link);
    if (last < 0) last = entries->Count() - 1;
    const std::int32_t first = last - broughtCount < 0 ? 0 : last - broughtCount;
    if (const K_Array* both = features_[1]) {
        for (std::int32_t i = 0; i < both->Count(); ++i)
            static_cast<K_SurfaceFeature*>(both->PointerAt(i))->CoveringRemoved(first, last, list);
    }
    for (std::int32_t i = last; i >= first; --i) {
        if (const SurfaceLink* entry = LinkAt(entries, i)) CountOwnEntry(list, *entry, -1);
        entries->Delete(i);
    }
    const std::int32_t remaining = entries->Count();
    if (remaining == 0) {
        entries->Destroy();
        entries = nullptr;
        ownEntries_[list] = 0;
    }
    if (list == 0) {
        std::int32_t count = theirList == 0 ? first : innerLinkCount_ - 1 - broughtCount;
        if (count < 0) count = 0;
        if (count > remaining) count = remaining;
        innerLinkCount_ = static_cast<std::int16_t>(count);
        UpdateViewpoints();
    }
    AddSideCounts(list, theirs, theirList, -1);
    PassOn(list, path, [&](K_Surface* next, std::int32_t nextList, const Propagation* here) {
        next->RemoveCovering(nextList, link, theirList, here);
    });
    RefreshUncovered(list);
}

// What the linked surface shows adds to (sign +1) or leaves (-1) the counters of covering list
// `list`: its near side to this list's side, both sides to both, its far side to the other.
void K_Surface::AddSideCounts(std::int32_t list, const K_Surface* theirs, std::int32_t theirList,
                              std::int32_t sign) {
    if (!theirs) return;
    const std::int32_t a = list == 0 ? 0 : 2;
    const std::int32_t b = theirList == 0 ? 0 : 2;
    const auto add = [&](std::int32_t row, std::int32_t value) {
        sideCounts_[row][list] = static_cast<std::int16_t>(sideCounts_[row][list] + sign * value);
    };
    add(a, theirs->SideCount(theirList, b));
    add(1, theirs->SideCount(theirList, 1));
    add(2 - a, theirs->SideCount(theirList, 2 - b));
}

// Hands a covering change to the surfaces it travels on to: up the parent links for the outer
// list, else across the sibling links for the outer list, else down the child links for the
// inner list (only the first case that applies).
template <typename Change>
void K_Surface::PassOn(std::int32_t list, const Propagation* path, const Change& change) {
    const Propagation here{this, path};
    std::int32_t relation = -1;
    std::int32_t nextList = 0;
    if (list == 1 && connections_[kRelationParent]) {
        relation = kRelationParent;
        nextList = 1;
    } else if (list == 1 && connections_[kRelationSibling]) {
        relation = kRelationSibling;
    } else if (list == 0 && connections_[kRelationChild]) {
        relation = kRelationChild;
    }
    if (relation < 0) return;
    for (const SurfaceLink& link : EntriesOf(connections_[relation])) {
        if (link.surface && !here.Holds(link.surface)) change(link.surface, nextList, &here);
    }
}

void K_Surface::CountOwnEntry(std::int32_t list, const SurfaceLink& entry, std::int32_t sign) {
    if (entry.surface == this) ownEntries_[list] += sign;
}

void K_Surface::RefreshUncovered(std::int32_t list) {
    uncovered_[list] = 1;
    if (gLinkBatch.depth > 0) {
        gLinkBatch.surfaces.insert(this);
        uncoveredLeft_[list] = 1;
        return;
    }
    const K_Array* entries = covering_[list];
    if (opacity_ >= kOpaque || !entries) return;
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 4);
    std::int16_t axis = 0;
    CoverageRegion* region = nullptr;
    if (points && ProjectSurfaceToDominantPlane({owner_, this}, points, &axis) == 0)
        region = InitCoverageRegion(points);
    if (region) {
        for (std::int32_t j = entries->Count() - 1; j >= 0; --j) {
            if (list == 0 && j >= innerLinkCount_) continue;
            points->SetCount(0);
            if (ProjectSurfaceToDominantPlane(*LinkAt(entries, j), points, &axis) == 0)
                CoverPolygon(region, points);
        }
        uncovered_[list] = HasUncoveredArea(region);
        DisposeCoverageRegion(region);
    }
    if (points) points->Destroy();
}

std::int32_t K_Surface::ShowsOnSide(std::int32_t side) const {
    if (side >= 0 && side <= 2 && features_[side]) return 1;
    const bool coloured = flags_ & kSurfaceColourMask;
    if (side == 1 && coloured && opacity_ < kOpaque) return 1;
    return !coloured && owner_ && owner_->GetOpacity() < kOpaque;
}

std::int32_t K_Surface::SideCount(std::int32_t list, std::int32_t side) const {
    if (side < 0 || side > 2) return 0;
    return sideCounts_[side][list == 0 ? 0 : 1] + ShowsOnSide(side);
}

void K_Surface::AdjustCoveringCounts(std::int32_t side, std::int32_t delta) {
    for (std::int32_t list = 0; list < 2; ++list) {
        const K_Array* entries = covering_[list];
        for (std::int32_t j = 0; entries && j < entries->Count(); ++j) {
            K_Surface* surface = LinkAt(entries, j)->surface;
            if (!surface) continue;
            const std::int32_t farther = list == 0 && j >= innerLinkCount_ ? 1 : 0;
            const std::int32_t row = list == farther ? 2 - side : side;
            std::int16_t& counter = surface->sideCounts_[row][farther];
            counter = static_cast<std::int16_t>(counter + delta);
        }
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

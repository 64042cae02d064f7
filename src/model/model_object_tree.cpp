// K_ModelObject: the scene tree and placement.  Adding and removing children, the local and
// world transforms, the units and lights inherited down the tree, the Rebuild and UpdateTransform
// sequences that keep vertices, walk nodes, bounds and surfaces consistent, the container
// registrations of the walk nodes, links between polygons of related objects, and point location.
//
// Each object's container is its nearest ancestor that is not a group; the container's walk node
// records the walk nodes of every prism and mesh below it (reached through groups), and those
// nodes are linked with the touching nodes of the others under the same container.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>
#include <unordered_set>
#include <vector>

#include "core/contract.h"
#include "core/cursor.h"
#include "core/result.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "walk/walk_node_index.h"

namespace {

// Link modes of a child's removal.
enum DetachLinks : std::int32_t {
    kKeepLinks = 0,
    kDropAllLinks = 1,
    kKeepLinksAmongList = 2,
};

// The program edits its trees on one thread.
std::uint64_t gFilingGeneration = 0;
// How many objects defer their lighting now (ReadChild).
std::int32_t gLightingDeferrals = 0;
// Changes when the units that objects find above themselves may have changed (GetUnits); never 0.
std::uint64_t gUnitsLayout = 1;

bool IsUsableFactor(double factor) {
    return std::isfinite(factor) && factor > 0;
}

}  // namespace

K_ModelObject* K_ModelObject::ChildAt(std::int32_t i) const {
    return children_ ? static_cast<K_ModelObject*>(children_->PointerAt(i)) : nullptr;
}

void K_ModelObject::ForEachWalkNode(void (*action)(WalkNode* node, void* context),
                                    void* context) const {
    for (std::int32_t i = 0; i < WalkNodeCount(); ++i) {
        if (WalkNode* node = WalkNodeAt(i)) action(node, context);
    }
}

// ---- tree ------------------------------------------------------------------------------------

std::uint64_t K_ModelObject::FilingGeneration() {
    return gFilingGeneration;
}

void K_ModelObject::NoteFilingChange() {
    ++gFilingGeneration;
}

void K_ModelObject::SetLightingDeferred(bool deferred) {
    if (deferred == lightingDeferred_) return;
    lightingDeferred_ = deferred;
    gLightingDeferrals += deferred ? 1 : -1;
}

K_ModelObject* K_ModelObject::GetContainer() const {
    K_ModelObject* ancestor = parent_;
    while (ancestor && ancestor->IsGroup())
        ancestor = ancestor->parent_;
    return ancestor;
}

K_ModelObject* K_ModelObject::GetOutermostGroup() {
    K_ModelObject* object = this;
    while (object->parent_ && object->parent_->IsGroup())
        object = object->parent_;
    return object;
}

// Adds one child without updating the group bounds.  A child that is this object or one of its
// ancestors is refused, so the tree never becomes a loop; a child of another parent leaves it.
void K_ModelObject::AttachChild(K_ModelObject* child) {
    if (!child || child == this) return;
    // Only an object with children can be an ancestor: a leaf needs no climb (a deep pile of
    // objects each inside the last would make every addition cost its depth).
    for (const K_ModelObject* ancestor = parent_; child->ChildCount() > 0 && ancestor;
         ancestor = ancestor->parent_) {
        if (ancestor == child) return;
    }
    if (child->parent_) child->parent_->RemoveChild(child);
    if (K_Scale* units = GetUnits()) {
        child->SetUnits(units);
        child->ClearUnits();
    }
    if (!children_) children_ = NewArray(0, kPointerSize, 4);
    if (!children_ || children_->AppendPointer(child) < 0) return;
    if (child->IsGroup()) ++groupChildren_;
    child->placeHint_ = children_->Count() - 1;
    child->parent_ = this;
    child->joinedAt_ = ++gFilingGeneration;
    child->NoteUnitsMoved();
    child->localTransform_->AppendInverse(*worldTransform_);
    child->UpdateViewpoints();
    if (K_ModelObject* container = child->GetContainer()) {
        if (RegisterInContainer(container, child) != 0 || LinkWithSiblings(container, child) != 0) {
            // Without memory for its records the child is not added, as when the list of
            // children cannot grow: a reader then reports the lack of memory.
            DetachChild(child, kDropAllLinks, nullptr);
            return;
        }
    }
    child->UpdateSurfaces();
}

void K_ModelObject::AddChild(K_ModelObject* child) {
    if (!child || IsUnbuilt() || child->IsUnbuilt()) return;
    AttachChild(child);
    if (IsGroup()) UpdateGroupBounds();
}

void K_ModelObject::AddChildren(const K_Array* list) {
    if (!list || IsUnbuilt()) return;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        AttachChild(static_cast<K_ModelObject*>(list->PointerAt(i)));
    if (IsGroup()) UpdateGroupBounds();
}

// Takes one child out without updating the group bounds.
void K_ModelObject::DetachChild(K_ModelObject* child, std::int32_t linkMode, const K_Array* list) {
    if (!child || child->parent_ != this) return;
    if (K_ModelObject* container = child->GetContainer()) {
        UnlinkFromSiblings(container, child);
        UnregisterFromContainer(container, child);
    }
    if (linkMode == kDropAllLinks) child->DisconnectSurfaces(-1, nullptr, -1, kRelationSibling);
    if (linkMode == kKeepLinksAmongList) child->DisconnectMissing(-1, list, kRelationSibling);
    if (linkMode != kKeepLinks) child->DisconnectSurfaces(-1, nullptr, -1, kRelationParent);
    if (children_) {
        const std::int32_t index = child->PlaceInParent();
        if (index >= 0) children_->Delete(index);
        if (index >= 0 && child->IsGroup()) --groupChildren_;
    }
    NoteFilingChange();
    child->localTransform_->Append(*worldTransform_);
    child->parent_ = nullptr;
    child->NoteUnitsMoved();
    if (K_Scale* units = GetUnits()) child->SetUnits(units);
    child->UpdateSurfaces();
}

void K_ModelObject::RemoveChild(K_ModelObject* child) {
    if (IsUnbuilt()) return;
    DetachChild(child, kDropAllLinks, nullptr);
    if (IsGroup()) UpdateGroupBounds();
}

void K_ModelObject::RemoveChildKeepingLinks(K_ModelObject* child) {
    if (IsUnbuilt()) return;
    DetachChild(child, kKeepLinks, nullptr);
    if (IsGroup()) UpdateGroupBounds();
}

void K_ModelObject::RemoveChildren(const K_Array* list) {
    if (!list || IsUnbuilt()) return;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        DetachChild(static_cast<K_ModelObject*>(list->PointerAt(i)), kKeepLinksAmongList, list);
    if (IsGroup()) UpdateGroupBounds();
}

// ---- placement -------------------------------------------------------------------------------

template <typename Change>
void K_ModelObject::ChangePlacement(const Change& change) {
    if (IsNonGeometric()) return;
    change(localTransform_);
    UpdateTransform();
}

void K_ModelObject::Translate(Fixed dx, Fixed dy, Fixed dz) {
    ChangePlacement([&](K_Transform* local) { local->Translate({dx, dy, dz}); });
}

void K_ModelObject::SetPosition(Fixed x, Fixed y, Fixed z) {
    ChangePlacement([&](K_Transform* local) { local->SetPosition({x, y, z}); });
}

void K_ModelObject::SetRotation(Fixed a, Fixed b, Fixed c) {
    ChangePlacement([&](K_Transform* local) { local->SetRotation({a, b, c}); });
}

void K_ModelObject::SetScale(Fixed kx, Fixed ky, Fixed kz) {
    ChangePlacement([&](K_Transform* local) { local->SetScale({kx, ky, kz}); });
}

FixedVector3 K_ModelObject::CentreInParent(const FixedVector3& centre) const {
    return parent_ ? parent_->worldTransform_->WorldToLocal(centre) : centre;
}

void K_ModelObject::RotateAbout(const FixedVector3& angles, const FixedVector3& centre) {
    ChangePlacement(
        [&](K_Transform* local) { local->RotateAbout(angles, CentreInParent(centre)); });
}

void K_ModelObject::ScaleAbout(const FixedVector3& factors, const FixedVector3& centre) {
    ChangePlacement(
        [&](K_Transform* local) { local->ScaleAbout(factors, CentreInParent(centre)); });
}

// ---- units and lights ------------------------------------------------------------------------

// Each object keeps the units it last found above itself while no record of units was made or
// freed, and no object with children moved, since (gUnitsLayout): a deep pile of objects each
// inside the last would otherwise make every addition cost its depth.  A leaf that moves or
// changes its own record forgets only its own.
K_Scale* K_ModelObject::GetUnits() const {
    if (units_) return units_;
    if (unitsFoundAt_ == gUnitsLayout) return unitsFound_;
    const K_ModelObject* top = parent_;
    K_Scale* found = nullptr;
    for (; top; top = top->parent_) {
        if (top->units_) {
            found = top->units_;
            break;
        }
        if (top->unitsFoundAt_ == gUnitsLayout) {
            found = top->unitsFound_;
            break;
        }
    }
    for (const K_ModelObject* object = this; object != top; object = object->parent_) {
        object->unitsFound_ = found;
        object->unitsFoundAt_ = gUnitsLayout;
    }
    return found;
}

void K_ModelObject::NoteUnitsMoved() const {
    if (ChildCount() > 0) ++gUnitsLayout;
    unitsFoundAt_ = 0;
}

void K_ModelObject::SetUnits(const K_Scale* units) {
    if (!units || !IsUsableFactor(units->Value())) return;
    if (const K_Scale* current = GetUnits(); current && IsUsableFactor(current->Value())) {
        const double ratio = current->Value() / units->Value();
        if (ratio < 0.9999 || ratio > 1.0001) Rescale(DoubleToFixed(ratio));
    }
    if (!units_) {
        units_ = new (std::nothrow) K_Scale;
        if (!units_) return;
        units_->Init();
        NoteUnitsMoved();
    }
    units->CopyTo(units_);
}

void K_ModelObject::ClearUnits() {
    if (!units_) return;
    units_->Free();
    units_ = nullptr;
    NoteUnitsMoved();
}

void K_ModelObject::RescaleShape(Fixed factor) {
    if (IsPrism()) {
        extent1_ = FixedMul(extent1_, factor);
        extent2_ = FixedMul(extent2_, factor);
        for (FixedPoint2* offset : {&offset1_, &offset2_})
            *offset = {FixedMul(offset->x, factor), FixedMul(offset->y, factor)};
        for (std::int32_t i = 0; i < OutlinePointCount(); ++i) {
            auto* point = static_cast<FixedPoint2*>(outline_->ElementAt(i));
            *point = {FixedMul(point->x, factor), FixedMul(point->y, factor)};
        }
    }
    if (IsMesh() && meshVertices_ && meshVertices_->ElementSize() == sizeof(FixedVector3)) {
        for (std::int32_t i = 0; i < meshVertices_->Count(); ++i) {
            auto* v = static_cast<FixedVector3*>(meshVertices_->ElementAt(i));
            *v = {FixedMul(v->x, factor), FixedMul(v->y, factor), FixedMul(v->z, factor)};
        }
    }
    if (!IsPrism() && !IsMesh()) return;
    for (std::int32_t i = 0; slicePlanes_ && i < slicePlanes_->Count(); ++i) {
        if (auto* plane = static_cast<K_FixedPlane*>(slicePlanes_->PointerAt(i)))
            plane->ScaleDistance(factor);
    }
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i)))
            surface->ScaleFeatures(factor);
    }
}

void K_ModelObject::Rescale(Fixed factor) {
    RescaleShape(factor);
    if (IsPrism() || IsMesh() || IsGroup()) {
        const FixedVector3 p = localTransform_->GetPosition();
        localTransform_->SetPosition(
            {FixedMul(p.x, factor), FixedMul(p.y, factor), FixedMul(p.z, factor)});
    }
    Rebuild();
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->Rescale(factor);
}

K_LightList* K_ModelObject::GetLights() const {
    for (const K_ModelObject* object = this; object; object = object->parent_) {
        if (object->lights_) return object->lights_;
    }
    return nullptr;
}

bool K_ModelObject::LightingDeferred() const {
    // Deferred only while a child is read: at any other time no climb is needed.
    if (gLightingDeferrals == 0) return false;
    for (const K_ModelObject* object = this; object; object = object->parent_) {
        if (object->lightingDeferred_) return true;
    }
    return false;
}

K_LightList* K_ModelObject::GetOrCreateLights() {
    if (K_LightList* lights = GetLights()) return lights;
    lights_ = NewLightList();
    return lights_;
}

void K_ModelObject::SetLights(K_LightList* list) {
    if (lights_ != list) DisposeLights();
    lights_ = list;
}

void K_ModelObject::DisposeLights() {
    if (!lights_) return;
    // One notice for the list and its lights, and none while the whole tree goes.
    TellFreeingPartOf(this, lights_);
    lights_->DisposeTold();
    lights_ = nullptr;
}

// ---- rebuild and update ----------------------------------------------------------------------

void K_ModelObject::Rebuild() {
    K_ModelObject* container = GetContainer();
    if (container) {
        UnlinkFromSiblings(container, this);
        UnregisterFromContainer(container, this);
    }
    BuildGeometry();
    ForEachWalkNode(
        [](WalkNode* node, void*) {
            node->BuildEdges();
            node->RemoveDegenerateFaces();
        },
        nullptr);
    if (SliceCount() > 0) {
        // The slices changed the faces: the local box follows them.
        WalkBox box;
        ForEachWalkNode(
            [](WalkNode* node, void* context) {
                node->ExtendBounds(static_cast<WalkBox*>(context), kWalkLocalBox);
            },
            &box);
        localBounds_ = box;
    }
    UpdateWorldGeometry();
    RefreshSurfaceGeometry();
    MW_ASSERT(!surfaces_ || IsNonGeometric() || surfaces_->Count() == PolygonCount());
    if (container) {
        RegisterInContainer(container, this);
        LinkWithSiblings(container, this);
    }
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        RegisterInContainer(this, ChildAt(i));
    if (IsGroup()) {
        UpdateGroupBounds();
    } else if (parent_ && parent_->IsGroup()) {
        parent_->UpdateGroupBounds();
    }
}

void K_ModelObject::UpdateTransform() {
    K_ModelObject* container = GetContainer();
    if (container) UnlinkFromSiblings(container, this);
    UpdateWorldGeometry();
    RefreshSurfaceGeometry();
    if (container) LinkWithSiblings(container, this);
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->UpdateTransform();
    if (IsGroup()) {
        UpdateGroupBounds();
    } else if (parent_ && parent_->IsGroup()) {
        parent_->UpdateGroupBounds();
    }
}

void K_ModelObject::UpdateWorldGeometry() {
    SetCursorById(kBusyCursorId);
    if (parent_) NoteFilingChange();
    localTransform_->CopyTo(worldTransform_);
    if (parent_) worldTransform_->Append(*parent_->worldTransform_);
    const std::int32_t count = localVertices_ ? localVertices_->Count() : 0;
    if (worldVertices_ && worldVertices_->SetCount(count) == kArrayOk) {
        for (std::int32_t i = 0; i < count; ++i) {
            const auto* local = static_cast<const FixedVector3*>(localVertices_->ElementAt(i));
            const FixedVector3 world = worldTransform_->LocalToWorld(*local);
            worldVertices_->Set(i, &world);
        }
    }
    WalkBox box;
    ForEachWalkNode(
        [](WalkNode* node, void* context) {
            node->UpdateTransform();
            node->ComputeBounds(kWalkWorldBox);
            node->ExtendBounds(static_cast<WalkBox*>(context), kWalkWorldBox);
        },
        &box);
    worldBounds_ = box;
}

void K_ModelObject::RefreshSurfaceGeometry() {
    {
        // Every feature follows its surface; the boxes follow them all once.
        const DeferredBoxes deferred(this);
        for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
            auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i));
            const K_WalkFace* face = surface ? GetFace(i) : nullptr;
            if (face)
                surface->SetGeometry(face->LocalNormal(), face->VertexIndices(), localVertices_);
        }
    }
    ForEachWalkNode([](WalkNode* node, void*) { node->ReleaseFaceData(); }, nullptr);
    RefreshTextureCoords();
}

// The union of the children's boxes; an enclosing group follows, so that every group's box
// holds its whole subtree.
void K_ModelObject::UpdateGroupBounds() {
    WalkBox box;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        UniteWalkBoxes(&box, ChildAt(i)->worldBounds_);
    worldBounds_ = box;
    if (IsGroup() && parent_ && parent_->IsGroup()) parent_->UpdateGroupBounds();
}

void K_ModelObject::UpdateSurfaces() {
    if (IsUnbuilt()) return;
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i)))
            surface->MatchSideColours();
    }
    ForEachWalkNode([](WalkNode* node, void*) { node->UpdateLighting(); }, nullptr);
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->UpdateSurfaces();
}

void K_ModelObject::UpdateViewpoints() {
    if (IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            ChildAt(i)->UpdateViewpoints();
        return;
    }
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(i))) {
            surface->UpdateViewpoints();
            surface->UpdateLinkedViewpoints();
        }
    }
}

// ---- registrations (a group stands for every prism and mesh below it) ------------------------

namespace {

// Calls `action` with the object, or for a group with every object below it reached through
// groups only.
template <typename Action>
void ForEachMember(K_ModelObject* object, const Action& action) {
    if (!object->IsGroup()) {
        action(object);
        return;
    }
    for (std::int32_t i = 0; i < object->ChildCount(); ++i)
        ForEachMember(object->ChildAt(i), action);
}

}  // namespace

std::int32_t K_ModelObject::RegisterInContainer(K_ModelObject* container, K_ModelObject* object) {
    try {
        FileInContainer(container, object);
    } catch (const std::bad_alloc&) {
        UnregisterFromContainer(container, object);
        return kResultNoMemory;
    }
    return 0;
}

void K_ModelObject::FileInContainer(K_ModelObject* container, K_ModelObject* object) {
    if (!container->nodeIndex_ && !container->nodeIndexFailed_) {
        container->nodeIndex_ = new (std::nothrow) WalkNodeIndex;
        container->nodeIndexFailed_ = container->nodeIndex_ == nullptr;
    }
    ForEachMember(object, [container](K_ModelObject* member) {
        // Every node recorded in the container is filed in its index: nodes filed elsewhere are
        // new here, and are recorded without searching the container's long lists.
        bool known = !container->nodeIndex_;
        for (std::int32_t i = 0; !known && i < member->WalkNodeCount(); ++i)
            known = member->WalkNodeAt(i)->filedIn == container->nodeIndex_;
        for (std::int32_t i = 0; i < container->WalkNodeCount(); ++i) {
            WalkNode* holder = container->WalkNodeAt(i);
            if (known) {
                holder->AddChildNodes(member);
                continue;
            }
            if (!holder->childNodes) holder->childNodes = NewArray(0, kPointerSize, 4);
            for (std::int32_t k = 0; holder->childNodes && k < member->WalkNodeCount(); ++k) {
                WalkNode* node = member->WalkNodeAt(k);
                if (node && node != holder) holder->childNodes->AppendPointer(node);
            }
        }
        for (std::int32_t i = 0; container->nodeIndex_ && i < member->WalkNodeCount(); ++i)
            container->nodeIndex_->Insert(member->WalkNodeAt(i));
    });
}

void K_ModelObject::UnregisterFromContainer(K_ModelObject* container, K_ModelObject* object) {
    ForEachMember(object, [container](K_ModelObject* member) {
        for (std::int32_t i = 0; i < container->WalkNodeCount(); ++i)
            container->WalkNodeAt(i)->RemoveChildNodes(member);
        for (std::int32_t i = 0; container->nodeIndex_ && i < member->WalkNodeCount(); ++i)
            container->nodeIndex_->Remove(member->WalkNodeAt(i));
    });
}

std::int32_t K_ModelObject::PlaceInParent() const {
    const K_Array* list = parent_ ? parent_->children_ : nullptr;
    if (!list) return -1;
    // Removals before it move an object down, appends leave it: look down from where it was
    // last found, then up.
    const std::int32_t count = list->Count();
    const std::int32_t from = std::clamp(placeHint_, 0, count);
    for (std::int32_t i = std::min(from, count - 1); i >= 0; --i) {
        if (list->PointerAt(i) == this) return placeHint_ = i;
    }
    for (std::int32_t i = from + 1; i < count; ++i) {
        if (list->PointerAt(i) == this) return placeHint_ = i;
    }
    return placeHint_ = -1;
}

bool K_ModelObject::NearbySiblings(const K_ModelObject* container, const K_ModelObject* member,
                                   std::vector<K_ModelObject*>* siblings) {
    if (!container->nodeIndex_) return false;
    std::vector<WalkNode*> nodes;
    for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i) {
        const WalkNode* node = member->WalkNodeAt(i);
        // Nodes whose contacts are full take no more: they are left out of the search.
        if (node && node->FaceCount() > 0 && !node->ContactsFull())
            container->nodeIndex_->Collect(WalkNodeIndex::SphereCube(node), &nodes, false);
    }
    // Near most of them: going through the children in order costs less than sorting.
    if (nodes.size() * 4 > static_cast<std::size_t>(container->nodeIndex_->Count())) return false;
    std::vector<K_ModelObject*> objects;
    for (const WalkNode* node : nodes) {
        K_ModelObject* sibling = node->object;
        if (sibling && sibling != member && sibling->GetContainer() == container)
            objects.push_back(sibling);
    }
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    // Ordered by their places from the container down: the child of the container, then the
    // places inside the groups between them.
    struct Placed {
        std::int32_t top;
        std::vector<std::int32_t> inside;
        K_ModelObject* object;
        bool operator<(const Placed& o) const {
            return top != o.top ? top < o.top : inside < o.inside;
        }
    };
    std::vector<Placed> placed;
    placed.reserve(objects.size());
    for (K_ModelObject* sibling : objects) {
        Placed entry{sibling->PlaceInParent(), {}, sibling};
        for (const K_ModelObject* step = sibling->parent_; step != container;
             step = step->parent_) {
            entry.inside.insert(entry.inside.begin(), entry.top);
            entry.top = step->PlaceInParent();
        }
        placed.push_back(std::move(entry));
    }
    std::sort(placed.begin(), placed.end());
    siblings->clear();
    for (const Placed& entry : placed)
        siblings->push_back(entry.object);
    return true;
}

bool K_ModelObject::ChildrenNear(const WalkBox& box, std::vector<K_ModelObject*>* children) const {
    if (!nodeIndex_ || groupChildren_ != 0) return false;
    WalkSearchBox near;
    for (std::int32_t k = 0; k < 3; ++k) {
        near.minimum[k] = box.minimum[k];
        near.maximum[k] = box.maximum[k];
    }
    std::vector<WalkNode*> nodes;
    nodeIndex_->Collect(near, &nodes);
    std::vector<std::pair<std::int32_t, K_ModelObject*>> placed;
    for (const WalkNode* node : nodes) {
        K_ModelObject* child = node->object;
        if (child && child->parent_ == this) placed.emplace_back(child->PlaceInParent(), child);
    }
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    children->clear();
    for (const auto& entry : placed)
        children->push_back(entry.second);
    return true;
}

std::int32_t K_ModelObject::LinkWithSiblings(K_ModelObject* container, K_ModelObject* object) {
    // Contacts are made in pairs that need no memory of their own beyond their lists' (which
    // report the lack without throwing): what was linked before the lack stays consistent.
    try {
        LinkMembersWithSiblings(container, object);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    return 0;
}

void K_ModelObject::LinkMembersWithSiblings(K_ModelObject* container, K_ModelObject* object) {
    ForEachMember(object, [container](K_ModelObject* member) {
        // What each node of the member is linked with, looked up once for all its siblings.
        std::vector<std::unordered_set<const WalkNode*>> linked;
        for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i)
            linked.push_back(member->WalkNodeAt(i)->LinkedNodes());
        const auto linkWith = [member, &linked](K_ModelObject* sibling) {
            if (sibling == member) return;
            for (std::int32_t i = 0; i < member->WalkNodeCount(); ++i) {
                for (std::int32_t j = 0; j < sibling->WalkNodeCount(); ++j)
                    member->WalkNodeAt(i)->FindContacts(sibling->WalkNodeAt(j), &linked[i]);
            }
        };
        std::vector<K_ModelObject*> siblings;
        const bool nearOnly = NearbySiblings(container, member, &siblings);
        if (nearOnly) {
            for (K_ModelObject* sibling : siblings)
                linkWith(sibling);
            return;
        }
        for (std::int32_t c = 0; c < container->ChildCount(); ++c)
            ForEachMember(container->ChildAt(c), linkWith);
    });
}

void K_ModelObject::UnlinkFromSiblings(K_ModelObject*, K_ModelObject* object) {
    ForEachMember(object, [](K_ModelObject* member) { member->UnlinkNodes(); });
}

void K_ModelObject::UnlinkNodes() {
    ForEachWalkNode([](WalkNode* node, void*) { node->ClearContacts(); }, nullptr);
}

// ---- links between polygons ------------------------------------------------------------------

void K_ModelObject::ConnectSurfaces(std::int32_t i, K_ModelObject* other, std::int32_t j) {
    if (IsNonGeometric() || !other || other->IsNonGeometric()) return;
    K_Surface* own = GetSurface(i);
    K_Surface* theirs = other->GetSurface(j);
    if (own && theirs && !own->IsConnected(nullptr, theirs, -1)) own->Connect(other, theirs);
}

void K_ModelObject::DisconnectSurfaces(std::int32_t i, K_ModelObject* other, std::int32_t j,
                                       std::int32_t relation) {
    if (IsNonGeometric()) return;
    const K_Surface* theirs = other && j >= 0 ? other->FindSurface(j) : nullptr;
    const K_ModelObject* object = theirs ? other : nullptr;
    for (std::int32_t k = 0; surfaces_ && k < surfaces_->Count(); ++k) {
        if (i >= 0 && k != i) continue;
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(k)))
            surface->Disconnect(object, theirs, relation);
    }
}

void K_ModelObject::DisconnectMissing(std::int32_t i, const K_Array* objects,
                                      std::int32_t relation) {
    if (IsNonGeometric()) return;
    for (std::int32_t k = 0; surfaces_ && k < surfaces_->Count(); ++k) {
        if (i >= 0 && k != i) continue;
        if (auto* surface = static_cast<K_Surface*>(surfaces_->PointerAt(k)))
            surface->DisconnectMissing(objects, relation);
    }
}

std::int32_t K_ModelObject::HasConnections(const K_ModelObject* other,
                                           std::int32_t relation) const {
    if (IsNonGeometric()) return 0;
    for (std::int32_t k = 0; surfaces_ && k < surfaces_->Count(); ++k) {
        const auto* surface = static_cast<const K_Surface*>(surfaces_->PointerAt(k));
        if (surface && surface->IsConnected(other, nullptr, relation)) return 1;
    }
    return 0;
}

// ---- point location --------------------------------------------------------------------------

std::int32_t K_ModelObject::ContainsPoint(std::int16_t x, std::int16_t y, std::int16_t z) const {
    if (IsUnbuilt()) return kWalkOutside;
    if (IsWorld()) return kWalkInside;
    std::int32_t answer = kWalkOutside;
    for (std::int32_t i = 0; i < WalkNodeCount(); ++i) {
        answer = WalkNodeAt(i)->ContainsPoint(x, y, z);
        if (answer == kWalkInside) return answer;
    }
    return answer;
}

WalkNode* K_ModelObject::FindWalkNodeAt(std::int16_t x, std::int16_t y, std::int16_t z,
                                        K_Array* collector) const {
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        const K_ModelObject* child = ChildAt(i);
        if (child->IsGroup()) {
            if (WalkNode* found = child->FindWalkNodeAt(x, y, z, collector)) return found;
            continue;
        }
        for (std::int32_t k = 0; k < child->WalkNodeCount(); ++k) {
            WalkNode* node = child->WalkNodeAt(k);
            const std::int32_t answer = node->ContainsPoint(x, y, z);
            if (answer == kWalkOnBoundary && collector) collector->AppendPointer(node);
            if (answer == kWalkInside) return node;
        }
    }
    return nullptr;
}

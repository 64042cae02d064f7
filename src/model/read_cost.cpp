#include "model/read_cost.h"

#include <cstring>

#include "core/array.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "model/attachment.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

// The native optimised build's heap (the GNU C library's) gives every block a header of its own
// and rounds it up to 16 bytes, at least 32, where the sanitizer's counts a block's own bytes and
// one word, and the Windows builds' heap rounds to its size classes: the same read holds more
// there, by about this much.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr std::int64_t kHeapPercent = 106;
#else
constexpr std::int64_t kHeapPercent = 100;
#endif

constexpr std::int64_t OnThisHeap(std::int64_t bytes) {
    return bytes * kHeapPercent / 100;
}

// What each part takes once read and built, the allocator's own bookkeeping and the part's share
// of the inflated body the read holds meanwhile included, a tenth or so above what the reads of
// documents of each form were metered to hold in the sanitized and the Windows builds (whose
// heaps round their blocks differently, within a few percent of each other).  An object holds its
// transforms, walk node, surface slots and registrations; a vertex its local and world copies and
// its walk data; a polygon its walk face, index list and edges; a corner its index and its share
// of the edges; a prism's outline point its stored and transformed copies.
constexpr std::int64_t kObjectBytes = OnThisHeap(1950);
constexpr std::int64_t kVertexBytes = OnThisHeap(60);
constexpr std::int64_t kPolygonBytes = OnThisHeap(370);
constexpr std::int64_t kCornerBytes = OnThisHeap(12);
constexpr std::int64_t kOutlinePointBytes = OnThisHeap(16);
constexpr std::int64_t kSliceBytes = OnThisHeap(256);
constexpr std::int64_t kListBytes = OnThisHeap(150);
// What a document's read holds beside its objects: the world's own records, its settings and
// texture table, the reader's buffers; and each layer, saved viewpoint, tracing template (a
// template holds its placement object, file record and layer row) and texture the table names.
constexpr std::int64_t kWorldBytes = OnThisHeap(34 * 1024);
constexpr std::int64_t kLayerBytes = OnThisHeap(1100);
constexpr std::int64_t kViewpointBytes = OnThisHeap(1100);
constexpr std::int64_t kTemplateBytes = OnThisHeap(2200);
constexpr std::int64_t kTextureBytes = OnThisHeap(2048);
constexpr std::int64_t kSurfaceBytes = OnThisHeap(420);
// A feature holds its placement, its attachment list and three outlines (its own, the object's
// and the world's).
constexpr std::int64_t kFeatureBytes = OnThisHeap(1700);
constexpr std::int64_t kFeaturePointBytes = OnThisHeap(50);
// A block or list beside its bytes, and each attachment beside its key and value (which the list
// holds once stored and once read).
constexpr std::int64_t kKeptPartBytes = OnThisHeap(128);
constexpr std::int64_t kAttachmentBytes = OnThisHeap(200);
// A light of an object's list, with its place in the list.
constexpr std::int64_t kLightBytes = OnThisHeap(84);
// A contact a walk node keeps with a touching one: objects that overlap all touch, up to the
// most contacts a node keeps, so a pile of boxes at one place holds far more than boxes apart.
constexpr std::int64_t kContactBytes = OnThisHeap(27);

std::int64_t BlockCost(const K_Array* block) {
    return block ? kKeptPartBytes + block->Count() : 0;
}

// The list's bytes as stored (K_AttachmentList::ReadWrite): name, count, and each attachment's
// tag, key and value with their sizes.
std::int64_t StoredBytes(const K_AttachmentList* list) {
    std::int32_t count = 0;
    if (!list || !list->Count(&count)) return 0;
    const char* name = list->GetName();
    std::int64_t bytes = 2 + 4 + (name ? static_cast<std::int64_t>(std::strlen(name)) : 0);
    for (std::int32_t i = 0; i < count; ++i) {
        K_Attachment* attachment = nullptr;
        if (!list->GetAt(i, &attachment) || !attachment) continue;
        const std::uint8_t* ignored = nullptr;
        std::uint32_t keySize = 0;
        std::uint32_t valueSize = 0;
        attachment->GetKey(&ignored, &keySize);
        attachment->GetValue(&ignored, &valueSize);
        bytes += 12 + std::int64_t{keySize} + valueSize;
    }
    return bytes;
}

std::int64_t LightsCost(const K_LightList* lights) {
    return lights ? kKeptPartBytes + lights->Count() * kLightBytes : 0;
}

std::int64_t ListCost(const K_AttachmentList* list) {
    std::int32_t count = 0;
    if (!list || !list->Count(&count)) return 0;
    return kKeptPartBytes + count * kAttachmentBytes + StoredBytes(list) * 3 / 2;
}

// The contacts of the object's walk nodes with their neighbours, as the read makes them again.
std::int64_t ContactsCost(const K_ModelObject* object) {
    std::int64_t contacts = 0;
    for (std::int32_t i = 0; i < object->WalkNodeCount(); ++i)
        if (const WalkNode* node = object->WalkNodeAt(i)) contacts += node->ContactCount();
    return contacts * kContactBytes;
}

// The layers, viewpoints and tracing templates the document's read makes beside its world.
std::int64_t ListsBesideWorldCost(const K_ModelObject* world) {
    const K_ModelHolder* holder = world->Owner();
    if (!holder) return 0;
    const K_ModelHolder::ListsBesideWorld lists = holder->ListsOfRead();
    return lists.layers * kLayerBytes + lists.viewpoints * kViewpointBytes +
           lists.templates * kTemplateBytes + lists.textures * kTextureBytes;
}

std::int64_t AnchorBytes(const K_AttachmentList* list) {
    if (!HoldsAnchor(list)) return 0;
    K_Array* text = CopyAnchorText(list);
    const std::int64_t bytes = text ? text->Count() : 0;
    if (text) text->Destroy();
    return bytes;
}

// The attachment and block shares the read counts as the chunks of a compressed body arrive:
// at most the lists and blocks stored.
bool ChargeStored(ReadBudget* budget, const K_AttachmentList* list, const K_Array* name,
                  const K_Array* data) {
    return budget->TakeAttachmentBytes(StoredBytes(list)) &&
           budget->TakeBlockBytes(AnchorBytes(list) + (name ? name->Count() : 0) +
                                  (data ? data->Count() : 0));
}

bool ChargeFeatures(const K_Surface* surface, ReadBudget* budget) {
    for (std::int32_t side = 0; side <= 2; ++side) {
        const K_Array* list = surface->FeatureList(side);
        for (std::int32_t i = 0; list && i < list->Count(); ++i) {
            const auto* feature = static_cast<const K_SurfaceFeature*>(list->PointerAt(i));
            if (!budget->TakeCost(FeatureReadCost(feature)) ||
                !ChargeStored(budget, feature->GetAttachments(), feature->GetNameArray(),
                              feature->GetDataArray()))
                return false;
        }
    }
    return true;
}

bool ChargeSurfaces(const K_ModelObject* object, ReadBudget* budget) {
    const std::int32_t slots = object->SurfaceChunkSlots();
    for (std::int32_t i = 0; i < slots; ++i) {
        K_Surface* surface = nullptr;
        if (!object->WritesSurfaceChunk(i, &surface)) continue;
        if (!budget->TakeCost(SurfaceReadCost())) return false;
        if (!surface) continue;
        if (!budget->TakeCost(KeptReadCost(surface)) || !ChargeFeatures(surface, budget) ||
            !budget->TakeAttachmentBytes(StoredBytes(surface->GetAttachments()) +
                                         StoredBytes(surface->GetExtraAttachments())) ||
            !budget->TakeBlockBytes(AnchorBytes(surface->GetAttachments())))
            return false;
    }
    return true;
}

}  // namespace

std::int64_t ObjectReadCost() {
    return kObjectBytes;
}

std::int64_t ShapeReadCost(const ShapeCounts& counts) {
    return counts.vertices * kVertexBytes + counts.polygons * kPolygonBytes +
           counts.corners * kCornerBytes + counts.slices * kSliceBytes + counts.lists * kListBytes +
           counts.outlinePoints * kOutlinePointBytes;
}

std::int64_t WorldReadCost() {
    return kWorldBytes;
}

std::int64_t SurfaceReadCost() {
    return kSurfaceBytes;
}

std::int64_t FeatureReadCost(const K_SurfaceFeature* feature) {
    if (!feature) return 0;
    const K_Array* outline = feature->Outline();
    return kFeatureBytes + (outline ? outline->Count() : 0) * kFeaturePointBytes +
           ListCost(feature->GetAttachments()) + BlockCost(feature->GetNameArray()) +
           BlockCost(feature->GetDataArray());
}

std::int64_t KeptReadCost(const K_ModelObject* object) {
    if (!object) return 0;
    return ListCost(object->GetAttachments()) + BlockCost(object->GetNameBlock()) +
           BlockCost(object->GetDataBlock()) + LightsCost(object->OwnLights());
}

std::int64_t KeptReadCost(const K_Surface* surface) {
    if (!surface) return 0;
    return ListCost(surface->GetAttachments()) + ListCost(surface->GetExtraAttachments());
}

bool ChargeReadCost(K_Stream* stream, std::int64_t cost) {
    ReadBudget* budget = stream ? stream->Budget() : nullptr;
    return !budget || budget->TakeCost(cost);
}

namespace {

// ChargeReadCost, and with `whatReadsMakeAfter` also the contacts among the objects and the
// lists beside the world, which the read makes once the objects are read.
bool ChargeTree(const K_ModelObject* tree, ReadBudget* budget, bool whatReadsMakeAfter) {
    if (!tree || !budget) return budget && !budget->IsSpent();
    const std::int64_t after =
        whatReadsMakeAfter ? ContactsCost(tree) + (tree->IsWorld() ? ListsBesideWorldCost(tree) : 0)
                           : 0;
    if (tree->IsWorld() ? !budget->TakeCost(WorldReadCost())
                        : !budget->TakeObject() || !budget->TakeCost(ObjectReadCost()))
        return false;
    if (!budget->TakeCost(ShapeReadCost(tree->ShapeCountsOfRead()) + after) ||
        !ChargeSurfaces(tree, budget) || !budget->TakeCost(KeptReadCost(tree)) ||
        !ChargeStored(budget, tree->GetAttachments(), tree->GetNameBlock(), tree->GetDataBlock()))
        return false;
    const K_Array* children = tree->Children();
    for (std::int32_t i = 0; children && i < children->Count(); ++i) {
        const auto* child = static_cast<const K_ModelObject*>(children->PointerAt(i));
        if (!ChargeTree(child, budget, whatReadsMakeAfter)) return false;
    }
    return !budget->IsSpent();
}

}  // namespace

bool ChargeReadCost(const K_ModelObject* tree, ReadBudget* budget) {
    return ChargeTree(tree, budget, false);
}

bool ChargeDocumentReadCost(const K_ModelObject* tree, ReadBudget* budget) {
    return ChargeTree(tree, budget, true);
}

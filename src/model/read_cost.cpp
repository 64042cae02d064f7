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

namespace {

// What each part takes once built (the optimised build, the allocator's own bookkeeping
// included).  An object holds its transforms, walk node, surface slots and registrations; a
// vertex its local and world copies and its walk data; a polygon its walk face, index list and
// edges; a corner its index and its share of the edges.
constexpr std::int64_t kObjectBytes = 3072;
constexpr std::int64_t kVertexBytes = 48;
constexpr std::int64_t kPolygonBytes = 200;
constexpr std::int64_t kCornerBytes = 20;
constexpr std::int64_t kSliceBytes = 256;
constexpr std::int64_t kListBytes = 320;
constexpr std::int64_t kWorldBytes = std::int64_t{1} << 20;
constexpr std::int64_t kSurfaceBytes = 1024;
// A feature holds its placement, its attachment list and three outlines (its own, the object's
// and the world's).
constexpr std::int64_t kFeatureBytes = 1536;
constexpr std::int64_t kFeaturePointBytes = 48;
// A block or list beside its bytes, and each attachment beside its key and value.
constexpr std::int64_t kKeptPartBytes = 128;
constexpr std::int64_t kAttachmentBytes = 256;
// A light of an object's list, with its place in the list.
constexpr std::int64_t kLightBytes = 64;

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
    return kKeptPartBytes + count * kAttachmentBytes + StoredBytes(list);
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
           counts.corners * kCornerBytes + counts.slices * kSliceBytes + counts.lists * kListBytes;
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

bool ChargeReadCost(const K_ModelObject* tree, ReadBudget* budget) {
    if (!tree || !budget) return budget && !budget->IsSpent();
    if (tree->IsWorld() ? !budget->TakeCost(WorldReadCost())
                        : !budget->TakeObject() || !budget->TakeCost(ObjectReadCost()))
        return false;
    if (!budget->TakeCost(ShapeReadCost(tree->ShapeCountsOfRead())) ||
        !ChargeSurfaces(tree, budget) || !budget->TakeCost(KeptReadCost(tree)) ||
        !ChargeStored(budget, tree->GetAttachments(), tree->GetNameBlock(), tree->GetDataBlock()))
        return false;
    const K_Array* children = tree->Children();
    for (std::int32_t i = 0; children && i < children->Count(); ++i) {
        const auto* child = static_cast<const K_ModelObject*>(children->PointerAt(i));
        if (!ChargeReadCost(child, budget)) return false;
    }
    return !budget->IsSpent();
}

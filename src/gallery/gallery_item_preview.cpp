#include "gallery/gallery_item_preview.h"

#include "app/document_tags.h"
#include "core/four_char_code.h"
#include "core/read_budget.h"
#include "core/stream.h"
#include "gallery/gallery.h"
#include "gallery/gallery_walk_window_rules.h"
#include "gallery/library_file.h"
#include "math/fixed_vector.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "model/read_cost.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "textures/texture_manager.h"
#include "walk/model_holder.h"

namespace {

constexpr std::int32_t kWholeUnit = 0x10000;
constexpr std::int32_t kObserverHeight = 66;
constexpr std::int32_t kPolygonFeature = 6;
constexpr std::int32_t kBothSides = 1;

std::int32_t Fraction(Fixed value) {
    return value & 0xFFFF;
}

// The offset that brings the first object's stored position to x = y = 0 and its bottom to 0.
FixedVector3 PlacementOffset(K_ModelObject* object) {
    FixedVector3 position{};
    if (K_Transform* placed = object->LocalTransform()) position = placed->GetPosition();
    FixedVector3 low;
    FixedVector3 high;
    object->GetBounds(&low, &high);
    // Whole units of the lowest point, as the walk boxes keep them.
    const std::int32_t bottom = low.z >> 16;
    return FixedVector3{-position.x, -position.y, -bottom * kWholeUnit};
}

void PlaceObserver(K_Gallery* host) {
    FixedVector3 position;
    FixedVector3 angles;
    host->GetObserverPlacement(&position, &angles);
    position = FixedVector3{0, kGalleryObserverY * kWholeUnit + Fraction(position.y),
                            kObserverHeight * kWholeUnit + Fraction(position.z)};
    host->SetObserverPlacement(position, FixedVector3{});
}

// A feature read from the chunk onto the holder's last surface; false when it did not read.
bool ReadFeature(K_Stream* stream, K_ModelObject* holder, const K_Scale* units,
                 ItemPreview* preview) {
    K_Surface* surface = holder->GetSurface(holder->PolygonCount() - 1);
    if (!surface) return false;
    K_SurfaceFeature* feature = surface->NewFeature();
    if (!feature) return false;
    feature->Init();
    if (feature->ReadWrite(stream) != 0) {
        feature->Dispose();
        return false;
    }
    const K_Array* outline = feature->Outline();
    if (feature->State() != kPolygonFeature || !outline || outline->Count() < 3) {
        feature->Dispose();
        return true;
    }
    // Charged against the item's budget before it is placed on the surface.
    if (!ChargeReadCost(stream, FeatureReadCost(feature))) {
        feature->Dispose();
        return false;
    }
    if (units) {
        std::int32_t ratio = 0;
        const std::int32_t scale = FeatureScaleRatio(*units, &ratio);
        if (scale < 0) {
            feature->Dispose();
            return true;
        }
        if (scale > 0) feature->ScaleBy(ratio);
    }
    if (surface->AddFeature(feature, kBothSides) != 0) {
        feature->Dispose();
        return true;
    }
    feature->UpdateTextureMapping();
    ++preview->features;
    return true;
}

void ReverseFeatures(K_Array* list, std::int32_t low, std::int32_t high) {
    for (; low < high; ++low, --high) {
        void* a = list->PointerAt(low);
        void* b = list->PointerAt(high);
        list->Set(low, &b);
        list->Set(high, &a);
    }
}

// Each feature read is shown in front of those before it: the features appended after the
// `kept` ones that were there are put before them in the reverse of their order, all at once
// rather than each moved to the front as it comes.
void PutReadFeaturesInFront(K_ModelObject* holder, std::int32_t kept) {
    K_Surface* surface = holder ? holder->FindSurface(holder->PolygonCount() - 1) : nullptr;
    K_Array* list = surface ? surface->FeatureList(kBothSides) : nullptr;
    if (!list || list->Count() <= kept) return;
    ReverseFeatures(list, 0, list->Count() - 1);
    ReverseFeatures(list, list->Count() - kept, list->Count() - 1);
}

std::int32_t FeaturesOf(K_ModelObject* holder) {
    K_Surface* surface = holder ? holder->FindSurface(holder->PolygonCount() - 1) : nullptr;
    const K_Array* list = surface ? surface->FeatureList(kBothSides) : nullptr;
    return list ? list->Count() : 0;
}

}  // namespace

void ReadItemIntoPreview(K_Stream* stream, K_Gallery* host, ItemPreview* preview) {
    if (!stream || stream->IsWriting() || !preview->root) return;
    K_ModelHolder* holder = preview->root->Owner();
    K_Scale* units = nullptr;
    bool haveOffset = false;
    FixedVector3 offset{};
    bool stop = false;
    const std::int32_t keptFeatures = FeaturesOf(preview->featureHolder);
    // The prism's boxes follow its features once they are all placed.
    const DeferredBoxes deferred(preview->featureHolder);
    while (!stop) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kTagVersion) {
            ReadWriteFormatVersion1(stream);
        } else if (tag == kTagTextureTable) {
            stop = gTextureManager && gTextureManager->TransferTextureBlock(stream) != 0;
        } else if (tag == kTagUnits && preview->featureHolder && !units) {
            units = new K_Scale;
            units->Init();
            if (units->ReadWrite(stream) != 0) {
                delete units;
                units = nullptr;
            }
        } else if ((tag == kTagPrism || tag == kTagGroup) && holder) {
            K_ModelObject* object = holder->NewModelObject();
            if (object) {
                object->Init(holder);
                const std::int32_t read =
                    tag == kTagGroup ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
                if (read != 0) {
                    object->Dispose();
                } else {
                    if (!haveOffset) {
                        offset = PlacementOffset(object);
                        haveOffset = true;
                        if (host) PlaceObserver(host);
                    }
                    object->Translate(offset.x, offset.y, offset.z);
                    preview->root->AddChild(object);
                    ++preview->objects;
                }
            }
        } else if (tag == kTagFeature && preview->featureHolder) {
            stop = !ReadFeature(stream, preview->featureHolder, units, preview);
        }
        // An item past its read's budget is read no further.
        if (stream->Budget() && stream->Budget()->IsSpent()) stop = true;
        stream->EndChunk();
    }
    delete units;
    PutReadFeaturesInFront(preview->featureHolder, keptFeatures);
    for (std::int32_t i = 0; i < preview->root->ChildCount(); ++i)
        preview->root->ChildAt(i)->RefreshTextureCoords();
}

std::int32_t LoadLibraryItem(K_Gallery* host, K_LibraryFile* library, K_Stream* file,
                             std::int32_t index, ItemPreview* preview) {
    *preview = ItemPreview{};
    if (!host || !library || !file || index < 0 || index >= library->Count()) return -1;
    file->SetDirection(kStreamReading);
    library->SeekEntry(file, index);
    file->SetDirection(kStreamReading);
    std::uint32_t tag = 0;
    if (file->ReadWriteValue(&tag, kValueBig32) != 0) tag = 0;
    const bool feature = tag == kTagFeature;
    host->ResetPreviewWorld(feature, &preview->root, &preview->featureHolder);
    const bool item = tag == kTagPrism || tag == kTagGroup || feature;
    bool refused = false;
    if (item && preview->root) {
        // One budget for the item, as for a document.
        ReadBudget budget(K_ModelObject::ReadLimitsOfOneRead());
        const ReadBudgetScope budgetScope(file, &budget);
        if (gTextureManager) gTextureManager->BeginDocument(file, host->TextureList(0));
        ReadItemIntoPreview(file, host, preview);
        if (gTextureManager) gTextureManager->EndLibraryDocument(file);
        refused = budgetScope.Budget()->IsSpent();
    }
    library->LeaveEntry(file);
    // An item past its budget shows nothing rather than the part of it that was read, and the
    // alert says which bound it passed.
    if (refused) {
        *preview = ItemPreview{};
        preview->pastBound = true;
        host->ResetPreviewWorld(feature, &preview->root, &preview->featureHolder);
    }
    return item && !refused ? 0 : -1;
}

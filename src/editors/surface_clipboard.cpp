/*
 * Carries surface features through a stream in the clipboard's chunk form, and runs undo steps
 * over a surface as one batch. The writer sends features from last to first. The reader appends
 * them as they arrive and reverses the new run at the end, which restores the copied order. A
 * texture numbering scope is open for the whole of either transfer, so features and the texture
 * block share it. Results are checked step by step, and a failed read disposes the features it
 * added and cuts the caller's list back to its former length.
 */
#include "editors/surface_clipboard.h"

#include "core/array.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"
#include "editors/surface_edit_rules.h"
#include "math/scale_plane.h"
#include "model/chunk_io.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/read_cost.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/undo.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"

namespace {

constexpr std::uint32_t kTagVersion = FourCC("VERS");
constexpr std::uint32_t kTagTextureTable = FourCC("TXTB");

K_SurfaceFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_SurfaceFeature*>(list->PointerAt(i));
}

// Reverses the list's elements from `low` to its end.
void ReverseFrom(K_Array* list, std::int32_t low) {
    // With five elements and low 2, elements 2 and 4 change places and 3 stays. An empty run,
    // where low equals the count, swaps nothing.
    for (std::int32_t high = list->Count() - 1; low < high; ++low, --high)
        list->Swap(low, high);
}

}  // namespace

std::int32_t WriteFeatureClipboard(K_Stream* stream, const K_Scale& units, const K_Array* selection,
                                   K_TextureList* textures) {
    if (!stream) return kStreamFailed;
    TextureTransferScope numbering(stream, textures);
    std::uint32_t marker = kFeatureClipboardMarker;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    // A null selection counts as empty: the marker and texture block still go out, and the result
    // is 1.
    const std::int32_t count = selection ? selection->Count() : 0;
    if (result == 0 && count > 0) {
        result = WriteChunk(stream, kTagVersion, [&] {
            std::uint32_t version = kFeatureClipboardVersion;
            return stream->ReadWriteValue(&version, kValueBig32);
        });
        if (result == 0) {
            // ReadWrite also fills a scale when reading, so the const units are copied and the
            // copy is transferred.
            K_Scale copy;
            units.CopyTo(&copy);
            result = WriteChunk(stream, kTagUnits, [&] { return copy.ReadWrite(stream); });
        }
        // A selection A, B, C is written C, B, A; the loop stops at the first feature that fails.
        for (std::int32_t i = count - 1; i >= 0 && result == 0; --i) {
            K_SurfaceFeature* feature = FeatureAt(selection, i);
            result = WriteChunk(stream, kFeatureClipboardMarker,
                                [&] { return feature->ReadWrite(stream); });
        }
    }
    if (result == 0 && gTextureManager) result = gTextureManager->TransferChunk(stream);
    // Picks up a failure the stream has recorded although the calls above returned 0.
    if (result == 0) result = stream->Failure();
    if (result != 0) return result;
    return count > 0 ? 0 : 1;
}

std::int32_t ReadFeatureClipboard(K_Stream* stream, K_Surface* surface, const K_Scale& objectUnits,
                                  bool take, K_Array* features, K_TextureList* textures,
                                  const K_ModelObject* world) {
    if (!stream || !surface || !features) return kStreamFailed;
    TextureTransferScope numbering(stream, textures);
    // What the document holds and the features taken count against one read of it.
    DocumentGrowth growth(world);
    // growth is declared before this scope, so it is destroyed after it and the budget outlives
    // its use. Without a world no budget is set.
    const ReadBudgetScope budgetScope(stream, world ? growth.Budget() : nullptr);
    // Marks where this read's features begin; entries below it belong to the caller and are left
    // alone on failure.
    const std::int32_t before = features->Count();
    // Stays at 1.0 until a units chunk is read and then applies to the features after it, which is
    // why the writer puts the units first.
    Fixed ratio = kFixedOne;
    std::int32_t result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        switch (tag) {
            case kTagUnits: {
                K_Scale units;
                objectUnits.CopyTo(&units);
                const std::int32_t read = units.ReadWrite(stream);
                if (read != 0) return read;
                // Units without a 16.16 ratio (a damaged library's) paste nothing.
                return objectUnits.FixedRatioFrom(units, &ratio);
            }
            case kTagVersion: {
                std::uint32_t version = 0;
                return stream->ReadWriteValue(&version, kValueBig32);
            }
            case kTagTextureTable:
                return gTextureManager ? gTextureManager->TransferTextureBlock(stream) : 0;
            case kFeatureClipboardMarker: {
                K_SurfaceFeature* feature = surface->NewFeature();
                if (!feature) return kArrayNoMemory;
                feature->Init();
                const std::int32_t read = feature->ReadWrite(stream);
                // Until it is appended, the feature must be disposed here on each way out. When
                // the transfer itself succeeded, read is 0, so an invalid or unwanted feature is
                // dropped and the following chunks are still read.
                if (read != 0 || !feature->IsValid() || !take) {
                    feature->Dispose();
                    return read;
                }
                // The cost is charged before the feature joins the list, so one that exceeds the
                // budget is disposed here and not by the rollback below.
                if (!ChargeReadCost(stream, FeatureReadCost(feature))) {
                    feature->Dispose();
                    return kResultNoMemory;
                }
                if (ratio != kFixedOne) feature->ScaleBy(ratio);
                // Appended, and the run put in the copied order at the end (each in front of
                // those before, without moving them each time).
                if (features->AppendPointer(feature) < 0) {
                    feature->Dispose();
                    return kArrayNoMemory;
                }
                return 0;
            }
            default:
                return 0;
        }
    });
    if (result == 0) result = stream->Failure();
    // Past the bound the paste takes nothing and says so, naming the bound.
    const bool pastBound = world && !growth.Holds();
    if (result != 0 || pastBound) {
        // Disposing comes before SetCount, while the pointers can still be reached through the
        // list.
        for (std::int32_t i = before; i < features->Count(); ++i)
            FeatureAt(features, i)->Dispose();
        features->SetCount(before);
        // Tested ahead of the plain result, so that passing the bound is reported as such even
        // when reading stopped with another failure.
        if (pastBound) return growth.Refuse();
        // A positive result becomes kStreamFailed, since 1 would tell the caller that nothing was
        // taken.
        return result < 0 ? result : kStreamFailed;
    }
    ReverseFrom(features, before);
    return features->Count() > before ? 0 : 1;
}

std::int32_t RunFeatureStep(K_UndoStep* step, K_Surface* surface) {
    if (!step) return kResultFailed;
    // batch lives until the function returns, so it closes after Run has finished. A null surface
    // gives a null owner.
    const DeferredBoxes batch(surface ? surface->Owner() : nullptr);
    return step->Run();
}

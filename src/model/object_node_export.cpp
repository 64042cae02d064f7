// K_ObjectNode: the export walk.  Every prism and mesh hands the writer its vertices, colours and
// layer, then its faces one by one with their colours, normals and their surfaces' polygons and
// features; a writer that needs a second pass also receives the groups as blocks.  Children go
// through a list sorted by the writer.
#include <new>

#include "core/progress.h"
#include "core/sorted_list.h"
#include "model/editable_surface.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/walk_face.h"
#include "quake/writer/exporter.h"
#include "walk/walk_node.h"

namespace {

ExportColour WithOpacity(const RgbColor& colour, std::uint16_t opacity) {
    return {colour.red, colour.green, colour.blue, opacity};
}

}  // namespace

std::int32_t K_ObjectNode::ExportTo(K_ExportWriter* writer) {
    const std::int32_t layerNumber = layer_ ? layer_->Number() : 0;
    if (IsPrism() || IsMesh()) {
        writer->SetCurrentObject(this);
        writer->BeginObject(worldVertices_, WithOpacity(innerColour_, opacity_),
                            WithOpacity(outerColour_, opacity_), layerNumber);
        for (std::int32_t n = 0; n < WalkNodeCount(); ++n) {
            const WalkNode* node = WalkNodeAt(n);
            for (std::int32_t f = 0; f < node->FaceCount(); ++f)
                ExportFace(writer, node->FaceAt(f));
        }
        writer->EndObject();
    }
    // Only a K_Exporter asks for the second pass with group blocks.
    auto* blocks =
        IsGroup() && writer->NeedsSecondPass() ? dynamic_cast<K_Exporter*>(writer) : nullptr;
    if (blocks) {
        writer->SetCurrentObject(this);
        blocks->BeginGroup(layerNumber, 0, 0);
    }
    if (ChildCount() > 0) {
        K_SortedList* sorted = nullptr;
        if (writer->SortsChildren()) {
            sorted = new (std::nothrow) K_SortedList;
            if (sorted && sorted->Init(0, kPointerSize, 8) == kArrayOk &&
                children_->CopyTo(sorted) == kArrayOk) {
                // In the writer's CompareChildren order, made in one pass.
                writer->OrderChildren(sorted);
            } else if (sorted) {
                sorted->Destroy();
                sorted = nullptr;
            }
        }
        const K_Array* order = sorted ? sorted : children_;
        for (std::int32_t i = 0; i < order->Count(); ++i) {
            static_cast<K_ObjectNode*>(order->PointerAt(i))->ExportTo(writer);
            SetProgressValue(GetProgressValue() + 1);
            StepProgress(0);
        }
        if (sorted) sorted->Destroy();
    }
    if (blocks) {
        writer->SetCurrentObject(this);
        blocks->EndGroup();
    }
    return 0;
}

std::int32_t K_ObjectNode::ExportFace(K_ExportWriter* writer, K_WalkFace* face) {
    writer->SetCurrentFace(face);
    K_Surface* surface = face->Surface();
    const std::uint16_t opacity = surface ? surface->GetOpacity() : GetOpacity();
    const ExportColour inner = WithOpacity(surface ? surface->GetColour(0) : GetColour(0), opacity);
    const ExportColour outer = WithOpacity(surface ? surface->GetColour(2) : GetColour(2), opacity);
    const std::int16_t* n = face->WorldNormal();
    const FixedVector3 normal{n[0] * kFixedOne, n[1] * kFixedOne, n[2] * kFixedOne};
    writer->BeginFace(face->VertexIndices(), inner, outer, normal);
    if (auto* editable = dynamic_cast<K_EditableSurface*>(surface)) editable->EmitFeatures(writer);
    writer->EndFace();
    return 0;
}

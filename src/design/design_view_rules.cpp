#include "design/design_view_rules.h"

#include <algorithm>

#include "app/document.h"
#include "core/array.h"
#include "design/tool_codes.h"
#include "model/model_object.h"
#include "model/object_undo_records.h"
#include "model/undo.h"

std::int32_t SelectionRefuses(const K_Array* selection, const K_ModelObject* object,
                              const K_ModelObject* traceRoot) {
    if (!selection || selection->Count() == 0 || !object) return 0;
    const auto* first = static_cast<const K_ModelObject*>(selection->PointerAt(0));
    const K_ModelObject* firstContainer = first->GetContainer();
    const K_ModelObject* container = object->GetContainer();
    if (container == firstContainer) return 0;
    // Trace objects (templates) lie beside every room.
    if (traceRoot && (container == traceRoot || firstContainer == traceRoot)) return 0;
    return 1;
}

std::int32_t NewPrismProfile(std::int32_t kind, std::int32_t mode) {
    if (mode == 3 && (kind == 2 || kind == 4)) return kind + 1;
    return kind;
}

void NewPrismExtents(std::int32_t mode, Fixed half, Fixed* first, Fixed* second) {
    *first = mode == 2 ? -half : half;
    *second = mode == 2 ? half : -half;
}

void MakeProfileRecords(K_UndoStep* step, std::int32_t kind, std::int32_t form,
                        std::int32_t levels) {
    if (!step) return;
    auto* profile = static_cast<K_PrismFormUndoRecord*>(step->MakeRecord(ActPrismForm));
    if (profile) {
        profile->SetIndex(-1);
        profile->SetValues(static_cast<std::int8_t>(kind), static_cast<std::int16_t>(levels),
                           static_cast<std::int16_t>(form));
    }
    if (kind == -1 || form == -1) return;
    if (auto* flip = static_cast<K_IndexUndoRecord*>(step->MakeRecord(ActFlipApex)))
        flip->SetIndexValue(static_cast<std::int16_t>(form));
}

FixedVector3 ResizeFactors(const FixedVector3& pressed, const FixedVector3& released,
                           bool proportional) {
    auto factor = [](Fixed from, Fixed to) { return from == 0 ? Fixed{0} : FixedDiv(to, from); };
    FixedVector3 f{factor(pressed.x, released.x), factor(pressed.y, released.y),
                   factor(pressed.z, released.z)};
    if (proportional) f.x = f.y = f.z = std::max({f.x, f.y, f.z});
    if (f.x == 0) f.x = kFixedOne;
    if (f.y == 0) f.y = kFixedOne;
    if (f.z == 0) f.z = kFixedOne;
    return f;
}

const char* DesignViewToolTip(std::int32_t tool, bool ctrl, bool overObserver) {
    constexpr const char* kZoomIn = "Click to zoom into an area by a factor of two.";
    constexpr const char* kZoomOut = "Click to zoom out from an area by a factor of two.";
    if (overObserver) return "The Observer represents your eyes in the virtual world.";
    switch (tool) {
        case kToolSelect:
            return "Click on an object to select and reshape it. Drag to select multiple objects.";
        case kToolEditSurface:
            return "Click on a surface to edit it, or click on the edge of an object to edit that "
                   "surface.";
        case kToolZoomOut:
            return ctrl ? kZoomIn : kZoomOut;
        case kToolZoomIn:
            return ctrl ? kZoomOut : kZoomIn;
        default:
            return nullptr;
    }
}

std::int32_t EditorKindForClickTool(std::int32_t tool) {
    switch (tool) {
        case kToolEditSurface:
            return kSurfaceEditorKind;
        case kToolLight:
            return kLightingEditorKind;
        case kToolLightingModel:
            return kTumbleEditorKind;
        default:
            return 0;
    }
}

#include "editors/surface_view_rules.h"

#include "core/array.h"
#include "design/tool_codes.h"
#include "editors/surface_edit_rules.h"
#include "model/editable_feature.h"
#include "model/face_drawing.h"
#include "ui/event_utilities.h"

namespace {

K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

}  // namespace

std::int32_t SurfacePickMode(std::int32_t tool, std::int32_t modifiers) {
    return tool == kToolLock && (modifiers & kModifierCtrl) ? kPickLocked : kPickPlain;
}

std::int32_t SurfaceDragPart(std::int32_t tool, std::int32_t hitPart, bool* whole) {
    *whole = false;
    switch (tool) {
        case kToolSelect:
            if (hitPart == 4 || hitPart == kFacePartInside) {
                *whole = true;
                return kFacePartInside;
            }
            return hitPart;
        case kToolHide:
        case kToolPickColour:
        case kToolLock:
        case kToolLight:
        case kToolLightingModel:
            return kFacePartInside;
        case kToolHandle:
            return hitPart == kFacePartVertex || hitPart == kFacePartEdge ? hitPart : 0;
        case kToolResize:
            *whole = true;
            return kFacePartInside;
        default:
            return 0;
    }
}

std::int32_t PickedColourSide(std::int32_t viewKind, std::int32_t modifiers) {
    const std::int32_t shown = ShownSideOfView(viewKind);
    return (modifiers & kModifierCtrl) ? kSideOuter - shown : shown;
}

IntRect BoundsForView(const IntRect& bounds, std::int32_t viewKind) {
    if (viewKind != kSurfaceInnerView) return bounds;
    return IntRect{-bounds.right, bounds.top, -bounds.left, bounds.bottom};
}

FixedPoint2 ExtentCentreForView(const FixedPoint2& least, const FixedPoint2& most,
                                std::int32_t viewKind) {
    Fixed left = least.x, right = most.x;
    if (viewKind == kSurfaceInnerView) {
        left = -most.x;
        right = -least.x;
    }
    return FixedPoint2{left + ((right - left) >> 1), least.y + ((most.y - least.y) >> 1)};
}

void ClickFeatureSelection(K_Array* selection, K_EditableFeature* feature, std::int32_t modifiers) {
    const bool shift = (modifiers & kModifierShift) != 0;
    if (feature && shift) {
        const std::int32_t at = selection->FindPointer(feature);
        if (at >= 0) {
            feature->SetHitPart(0);
            selection->Delete(at);
        } else {
            feature->SetHitPart(kFeatureSelectedPart);
            selection->Insert(0, &feature);
        }
    } else if (feature) {
        ClearFeatureSelection(selection);
        feature->SetHitPart(kFeatureSelectedPart);
        selection->AppendPointer(feature);
    } else if (!shift) {
        ClearFeatureSelection(selection);
    }
}

void ClearFeatureSelection(K_Array* selection) {
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        FeatureAt(selection, i)->SetHitPart(0);
    selection->SetCount(0);
}

std::int32_t RestoreFeatureSelection(K_Array* selection, const K_Array* saved,
                                     std::int32_t surfaceWasSelected) {
    ClearFeatureSelection(selection);
    for (std::int32_t i = 0; saved && i < saved->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(saved, i);
        feature->SetHitPart(kFeatureSelectedPart);
        selection->AppendPointer(feature);
    }
    return selection->Count() == 0 ? surfaceWasSelected : 0;
}

SurfaceHoverMark SurfaceHoverMarkOf(bool selected, std::int32_t hoverModifiers) {
    if (!selected) return SurfaceHoverMark::kFramedHandles;
    return hoverModifiers != 0 ? SurfaceHoverMark::kSelectionSmallHandles
                               : SurfaceHoverMark::kSmallHandles;
}

/*
 * Turns pane kinds, event codes and commands into small answers for the window to carry out, and
 * keeps no state between calls. Placing a pane takes two steps: one function names the pane to
 * stand under and a height, the other works out the rectangle from that pane's frame. The light
 * copy is the one function here that changes an object.
 */
#include "editors/lighting_model_window_rules.h"

#include "app/controller.h"
#include "editors/lighting_notices.h"
#include "model/light.h"
#include "model/model_object.h"

namespace {

constexpr std::int32_t kSubjectHeight = 20;
constexpr std::int32_t kColourBarHeight = 15;

}  // namespace

LightingPaneStack LightingPaneStackOf(std::int32_t kind) {
    switch (kind) {
        case kSubjectPaneKind:
            return {kPalettePaneKind, kSubjectHeight};
        case kColourBarPaneKind:
            return {kSubjectPaneKind, kColourBarHeight};
        case kLayerListPaneKind:
        case kLightListPaneKind:
            return {kColourBarPaneKind, 0};
        default:
            // Anchor 0 matches no pane in the window's StackedPane, so the rectangle stays
            // unchanged.
            return {};
    }
}

IntRect StackedBelow(const IntRect& above, const IntRect& rect, std::int32_t height) {
    IntRect placed = rect;
    placed.left = above.left;
    placed.right = above.right;
    placed.top = above.bottom;
    // Below a pane ending at 100, a height of 20 gives 100 to 120; a height of 0 with a bottom of
    // 300 gives 100 to 300.
    if (height > 0) placed.bottom = placed.top + height;
    return placed;
}

LightingEventActions LightingWindowEventActions(std::int32_t code) {
    LightingEventActions actions;
    actions.bindPanes = code != kWindowDeactivated && code != kWindowReactivated;
    actions.openAndLoad = code == kWindowCreated;
    actions.placeColumn = code == kWindowActivatedAfterOtherKind;
    return actions;
}

LightingCommand LightingCommandOf(std::int32_t kind, std::int32_t code) {
    using C = LightingCommand;
    switch (kind) {
        case kLoadKind:
            return C::kLoad;
        case kNewLightKind:
            return code == kLightMenuCode ? C::kNewLight : C::kNone;
        case kDeleteLightKind:
            return code == kLightMenuCode ? C::kDeleteLight : C::kNone;
        case kNoticeChange:
            return C::kApplyAndReport;
        case kApplyKind:
            if (code == kCodeColour) return C::kTakeSampleColour;
            if (code == kCodeAxisLocks) return C::kToggleAxisLocks;
            return C::kApplyAndEdit;
        case kLightSelectionKind:
            return C::kSelectLight;
        default:
            return C::kNone;
    }
}

bool CopyLightsInto(K_ModelObject* object, const K_LightList* lights) {
    K_LightList* copy = NewLightList();
    if (!copy) return false;
    // The copy is filled before the object gets it, so the object does not carry a half-filled
    // list.
    if (lights) lights->CopyInto(copy);
    object->SetLights(copy);
    return true;
}

#include "editors/lighting_model_window_rules.h"

namespace {

constexpr std::int32_t kSubjectHeight = 20;
constexpr std::int32_t kColourBarHeight = 15;
constexpr std::int32_t kEventClosing = 2;
constexpr std::int32_t kEventOpening = 3;
constexpr std::int32_t kEventPlaced = 7;
constexpr std::int32_t kEventReleased = 12;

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
            return {};
    }
}

IntRect StackedBelow(const IntRect& above, const IntRect& rect, std::int32_t height) {
    IntRect placed = rect;
    placed.left = above.left;
    placed.right = above.right;
    placed.top = above.bottom;
    if (height > 0) placed.bottom = placed.top + height;
    return placed;
}

LightingEventActions LightingWindowEventActions(std::int32_t code) {
    LightingEventActions actions;
    actions.bindPanes = code != kEventClosing && code != kEventReleased;
    actions.openAndLoad = code == kEventOpening;
    actions.placeColumn = code == kEventPlaced;
    return actions;
}

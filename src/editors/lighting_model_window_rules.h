// The lighting-model window's rules that need no window: the kinds of the panes it asks its
// document for, how the palette column stacks them (each below another, as wide as it), what
// each window event and each command makes the window do, and the copy of a light list that
// loads the preview and applies its lights.  The window (lighting_model_window.h) applies them.
// Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_LightList;
class K_ModelObject;

inline constexpr std::int32_t kLightPalettePaneKind = 5;
inline constexpr std::int32_t kColourBarPaneKind = 8;
inline constexpr std::int32_t kLayerListPaneKind = 10;
inline constexpr std::int32_t kLightToolsKind = 14;
inline constexpr std::int32_t kLightListPaneKind = 31;
inline constexpr std::int32_t kSubjectPaneKind = 32;
inline constexpr std::int32_t kPalettePaneKind = 89;
inline constexpr std::int32_t kToolPaletteKind = 90;
inline constexpr std::int32_t kPaletteColumnKind = 1012;

// Where a pane of the column stands: right below the pane of `anchorKind`, as wide as it, and
// `height` tall (0: the pane keeps its own bottom).  `anchorKind` 0: the window does not place it.
struct LightingPaneStack {
    std::int32_t anchorKind = 0;
    std::int32_t height = 0;
};
// The subject pane 20 high below the palette, the colour bar 15 high below the subject pane, the
// light list (or a layer list) below the colour bar.
LightingPaneStack LightingPaneStackOf(std::int32_t kind);
// `rect` moved right below `above` and as wide, `height` tall unless 0.
IntRect StackedBelow(const IntRect& above, const IntRect& rect, std::int32_t height);

// What a window event makes the window do: every event but 2 and 12 binds the panes, 3 opens
// the window and loads the lights, 7 places the palette column.
struct LightingEventActions {
    bool bindPanes = false;
    bool openAndLoad = false;
    bool placeColumn = false;
};
LightingEventActions LightingWindowEventActions(std::int32_t code);

// What a command (kind, code; lighting_notices.h) makes the window do:
//   kLoad             the working lights afresh from the edited object (kLoadKind);
//   kNewLight         a new light in the list, selected (kNewLightKind from the Light menu);
//   kDeleteLight      the list's selected light deleted (kDeleteLightKind from the Light menu);
//   kApplyAndReport   the working lights applied, the change passed on to the document (5);
//   kTakeSampleColour the sample cube takes the colour bar's colour, no light selected (6, 1006);
//   kToggleAxisLocks  the preview's axis locks from the light tools (6, 1038);
//   kApplyAndEdit     applied, marked modified, the edit passed on (6, other codes);
//   kSelectLight      the list's selection shown in the preview (kLightSelectionKind).
enum class LightingCommand {
    kNone,
    kLoad,
    kNewLight,
    kDeleteLight,
    kApplyAndReport,
    kTakeSampleColour,
    kToggleAxisLocks,
    kApplyAndEdit,
    kSelectLight,
};
LightingCommand LightingCommandOf(std::int32_t kind, std::int32_t code);

// The object's lights become a copy of the list (an empty list without one); false (and nothing
// changes) without memory.
bool CopyLightsInto(K_ModelObject* object, const K_LightList* lights);

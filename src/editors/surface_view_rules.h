// The surface editor view's rules that need no window: which features a press or a rectangle
// picks, what a press on a feature drags with each tool, whose colour the colour pick takes, the
// surface's extent as a view kind shows it, how a click changes the selection of features, and
// which handles mark a feature under another pane's drag.  Portable.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;
class K_EditableFeature;

// The hit part of a selected feature.
inline constexpr std::int32_t kFeatureSelectedPart = 8;

// The pick mode of a press or a rectangle: locked features with the lock tool and Ctrl, else
// plain ones.
std::int32_t SurfacePickMode(std::int32_t tool, std::int32_t modifiers);

// What a press on a feature whose hit part is `hitPart` drags with the tool: the face part
// (0: nothing), and `*whole` when the whole selection goes with it.  The select tool drags the
// part it hit, the whole selection for the inside (or part 4); the handle tool a vertex or an
// edge only; the resize tool the whole selection; the hide, lock, colour pick and light tools
// the inside of the feature alone.
std::int32_t SurfaceDragPart(std::int32_t tool, std::int32_t hitPart, bool* whole);

// The side whose colour the colour pick takes on the surface: the side the view kind shows, the
// other with Ctrl.
std::int32_t PickedColourSide(std::int32_t viewKind, std::int32_t modifiers);

// The surface's bounds as the view kind shows them: mirrored across the vertical axis for the
// inner view.
IntRect BoundsForView(const IntRect& bounds, std::int32_t viewKind);
// The centre of the outline extent (least, most) as the view kind shows it.
FixedPoint2 ExtentCentreForView(const FixedPoint2& least, const FixedPoint2& most,
                                std::int32_t viewKind);

// A click's change of the selection (K_EditableFeature pointers) with a feature or with none:
// Shift takes the feature out when it is selected, else puts it first; without Shift the
// feature becomes the only one, and a click on nothing clears the selection.  Features that
// leave lose their hit part, those that join take kFeatureSelectedPart.
void ClickFeatureSelection(K_Array* selection, K_EditableFeature* feature, std::int32_t modifiers);
// Empties the selection, clearing each feature's hit part.
void ClearFeatureSelection(K_Array* selection);
// Makes the selection the saved features, again marked selected; the surface's selected flag
// after it: `surfaceWasSelected` when no feature is selected, else 0.
std::int32_t RestoreFeatureSelection(K_Array* selection, const K_Array* saved,
                                     std::int32_t surfaceWasSelected);

// The handles that mark (and unmark, inverted again) a feature under another pane's drag: a
// selected feature's small handles, or, with modifier keys held, those of the whole selection;
// an unselected feature's framed handles.
enum class SurfaceHoverMark { kSmallHandles, kSelectionSmallHandles, kFramedHandles };
SurfaceHoverMark SurfaceHoverMarkOf(bool selected, std::int32_t hoverModifiers);

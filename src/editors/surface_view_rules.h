// The surface editor view's rules that need no window: which features a press or a rectangle
// picks, what a press on a feature drags with each tool, whose colour the colour pick takes, the
// surface's extent as a view kind shows it, how a click changes the selection of features, and
// which handles mark a feature under another pane's drag.  Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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

class K_EditTarget;
class K_EditableSurface;
class K_Surface;
class K_SurfaceFeature;

// A click's change of the selection (ClickFeatureSelection) with the surface's selected flag
// after it: cleared once a feature is selected.
std::int32_t ClickSurfaceSelection(K_Array* selection, K_EditableFeature* feature,
                                   std::int32_t modifiers, std::int32_t surfaceSelected);

// A press of the current tool on the surface (`pixel` in the view's world pixels, `at` the
// surface point tracked so far), and what it changed in the selection.
struct SurfacePress {
    K_EditableFeature* hit = nullptr;  // the pressed feature; null for none
    FixedPoint2 at;                    // the surface point, snapped to the hit's part
    bool toggledOut = false;           // a Shift click took the feature out: nothing drags
    bool clicked = false;              // the selection took a click (ClickSurfaceSelection)
    bool faceProbed = false;           // no feature was hit: the surface's face was hit-tested
    std::int32_t surfaceSelected = 0;  // the surface's selected flag after the press
};
// A press first tries the selected features (front first), then picks the topmost feature for
// the tool's pick mode and clicks it into the selection; a press on nothing with no feature
// selected selects the surface when it hits its face.  A selected feature is clicked again
// only with Shift, which takes it out.
SurfacePress PressSurface(K_EditableSurface* surface, K_Array* selection, IntPoint pixel,
                          FixedPoint2 at, std::int32_t tool, std::int32_t modifiers,
                          std::int32_t surfaceSelected);
// The colour the colour pick takes at the press: a pressed feature's (not one Shift took out),
// or with the surface selected and no feature hit the colour of the side PickedColourSide
// names.  False when it takes none.
bool PressPickedColour(const SurfacePress& press, K_EditableSurface* surface, std::int32_t viewKind,
                       std::int32_t modifiers, RgbColor* colour);
// Whether the press opens the tumble editor: the light tools on the selected surface, no
// feature hit.
bool PressOpensTumbleEditor(const SurfacePress& press, std::int32_t tool);
// What the press drags: fills `dragged` (emptied by the caller) with the pressed feature, or the
// whole selection (SurfaceDragPart), and answers the face part; 0 when nothing drags.
std::int32_t CollectPressDrag(const SurfacePress& press, std::int32_t tool,
                              const K_Array* selection, K_Array* dragged);

// Selects all (or, with `select` 0, none) of the surface's features; the surface's selected
// flag after it: 1 when selecting all found no feature.
std::int32_t SelectAllOnSurface(K_EditableSurface* surface, K_Array* selection,
                                std::int32_t select);
// Selects the features a rectangle (in the view's world pixels) takes for the tool and
// modifiers; the surface's selected flag after it: whether the rectangle meets the face, but
// not with the select tool once a feature is selected.
std::int32_t SelectInRectOnSurface(K_EditableSurface* surface, K_Array* selection,
                                   const IntRect& pixels, std::int32_t tool,
                                   std::int32_t modifiers);
// Whether a rectangle of the tool hides or locks what it took, as a finished drag.
bool RectangleCompletesDrag(std::int32_t tool);

// What lies under another pane's drag at a pixel: the topmost plain feature (no hit recorded),
// else whether the surface's face is there.
struct SurfaceHover {
    K_EditableFeature* feature = nullptr;
    std::int32_t onSurface = 0;
};
SurfaceHover ProbeSurfaceAt(K_EditableSurface* surface, IntPoint pixel);

// A texture dropped at a pixel goes where the select tool's click there picks: the feature
// alone, or the surface.  `applyTexture` runs with that selection when it picked something;
// when the clicked feature was already selected it runs with the saved selection instead, so
// that the texture goes to every selected feature.  The saved selection comes back after it.
// False without memory (nothing changes then); `*surfaceSelected` is the flag before and after.
bool DropTextureOnSurface(K_EditableSurface* surface, K_Array* selection, IntPoint pixel,
                          std::int32_t* surfaceSelected, const std::function<void()>& applyTexture);

// ---- anchors and the strips ----

// A surface's or feature's anchor text with its terminator; only the terminator without one.
std::vector<char> AnchorTextOf(K_Surface* surface);
std::vector<char> AnchorTextOf(K_SurfaceFeature* feature);
// The anchor and label prompts take the selected surface or one selected feature.
std::int32_t CanEditSelectionAnchor(const K_Array* selection, std::int32_t surfaceSelected);
// Gives every selected feature the anchor text; transparent ones (opacity below 0x1000) keep
// their anchors.  Whether any feature's anchor changed.
bool SetSelectedFeatureAnchors(K_Array* selection, const std::vector<char>& text);

// The item under a pane point (in the view's world pixels) that the strips describe: a feature
// (`*kind` 0), else the surface where its face is (kind 1), else null (kind 1).
const void* SurfaceItemAt(K_EditableSurface* surface, IntPoint pixel, std::int32_t* kind);
// The anchor strip's text for the item: the surface's or the feature's anchor, else empty.
std::vector<char> AnchorStripText(K_EditableSurface* surface, const void* item);
// The label strip's text for the item: the surface's attachments' text after
// kLabelStripLead when it has attachments, else empty (features show none).
void LabelStripText(K_EditableSurface* surface, const void* item, char* text, std::size_t size);

// ---- the dialogs' targets ----

// An edit target loaded from the selected surface, or else from the one selected feature, for
// the Object Properties and Surface Properties dialogs; `withAlignment`: it holds the texture
// alignment of what it was loaded from too.  Null for another selection or without memory; the
// caller frees it.
K_EditTarget* NewSelectionEditTarget(K_EditableSurface* surface, const K_Array* selection,
                                     std::int32_t surfaceSelected, bool withAlignment);
// The surface or feature a target was loaded from takes the target's texture alignment.
void ReturnTargetAlignment(const K_EditTarget* target);

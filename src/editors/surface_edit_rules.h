// The surface editor's arithmetic that needs no window: which sides a view shows and which side
// commands switch to, the menu flags of a feature selection, where pasted features land, the
// resize factors of a drag, the nudge steps, the ratio by which a clipboard's units scale its
// features, and what its window does with each command, notice and window event, with its side
// buttons, its title and its grid steps.  Portable.
//
// Side codes: 0 the inner side (front), 1 both sides, 2 the outer side (back).  View kind 7 shows
// the inner side from behind, so its horizontal coordinates are the surface plane's negated;
// view kind 8 shows the outer side as the plane lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/four_char_code.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_Array;
class K_Scale;
class K_Stream;

inline constexpr std::int32_t kSurfaceInnerView = 7;
inline constexpr std::int32_t kSurfaceOuterView = 8;
inline constexpr std::int32_t kSideInner = 0;
inline constexpr std::int32_t kSideBoth = 1;
inline constexpr std::int32_t kSideOuter = 2;

// The marker at the start of a clipboard holding surface features (no chunk).
inline constexpr std::uint32_t kFeatureClipboardMarker = FourCC("FEAT");

// The side code a view kind shows (0 for kind 7, 2 otherwise).
std::int32_t ShownSideOfView(std::int32_t viewKind);
// Negates a horizontal coordinate for view kind 7.
Fixed MirrorForView(Fixed h, std::int32_t viewKind);
FixedPoint2 MirrorForView(const FixedPoint2& point, std::int32_t viewKind);

// What a side command ('VINS', 'VOUT', 'BOTH', 'VOPP') changes, from the view kind shown now:
// the view kind to show, the side whose features leave the selection, and the edit mode (-1:
// unchanged).  False for other codes.
struct SideChange {
    std::int32_t viewKind = kSurfaceOuterView;
    std::int32_t leavingSide = kSideInner;
    std::int32_t editMode = -1;
};
bool SideCommandChange(std::uint32_t code, std::int32_t shownKind, SideChange* change);

// The side a "move to side" request means in the view: in view kind 7 the codes 0 and 2 change
// places, so that 2 always names the shown side.
std::int32_t SideForShownView(std::int32_t side, std::int32_t viewKind);

// Whether a paste takes features: the edit mode is both sides or the shown side.
bool TakesPastedFeatures(std::int32_t editMode, std::int32_t viewKind);

// The flags of the editor window's menus for a selection of K_SurfaceFeature pointers: 0 without
// one; else the OR over the features of the opacity class (16 from 0xF000, 32 above 0x0FFF, 64
// up to 0x0FFF), 0x200 for a scale other than 1.0, 0x100 for a shear, 0x8000 for a many-sided
// oval holding its polygon.
inline constexpr std::int32_t kMenuFlagOpaque = 16;
inline constexpr std::int32_t kMenuFlagTranslucent = 32;
inline constexpr std::int32_t kMenuFlagTransparent = 64;
inline constexpr std::int32_t kMenuFlagSheared = 0x100;
inline constexpr std::int32_t kMenuFlagScaled = 0x200;
inline constexpr std::int32_t kMenuFlagOval = 0x8000;
std::int32_t FeatureMenuFlags(const K_Array* selection);

// 1 when the stream's first four bytes are the feature marker; 0 for an empty stream or another
// marker.  The stream's position and direction are as they were afterwards.
std::int32_t ClipboardHoldsFeatures(K_Stream* stream);

// The side pasted features go to: the edit mode, or both sides when any of them (K_SurfaceFeature
// pointers) is not opaque (opacity below 0xF000).
std::int32_t PasteSide(std::int32_t editMode, const K_Array* features);

// The move that brings a pasted first feature at `first` (surface plane) onto the placement point
// `target` (view coordinates): the difference in view coordinates cut to whole grid steps
// towards zero, given back in the surface plane.
FixedPoint2 PasteMove(const FixedPoint2& first, const FixedPoint2& target, Fixed stepH, Fixed stepV,
                      std::int32_t viewKind);

// The resize factors (16.16) of anchor a, press point p and current point c: (c - a) / (p - a) per
// axis, 1.0 where either difference is 0; with `proportional` both become the larger.
void ResizeFactors(const FixedPoint2& a, const FixedPoint2& p, const FixedPoint2& c,
                   bool proportional, Fixed factors[2]);

// Arrow keys (37 left, 38 up, 39 right, 40 down) as a grid-step move in the surface plane's
// axes (before mirroring); false for other keys.
bool GridNudge(std::int32_t key, Fixed stepH, Fixed stepV, FixedPoint2* move);
// The pane pixel one step away from (0, 0) for an arrow key; false for other keys.
bool PixelNudge(std::int32_t key, std::int32_t* h, std::int32_t* v);

// What the surface editor window does with a command, after the editor window's own handling.
enum class SurfaceEditorRoute {
    kNone,             // nothing more: a palette's command, a kind it does not take, an edit step
    kPassOn,           // passed to the document, the window as its sender
    kRedrawAndPassOn,  // the view redraws, then passed on
    kDeleteLayer,      // the current layer deleted; passed on when that was done
    kRedrawAndTellObject,  // the view redraws; the document hears of an object change
    kTakeColour,           // the view takes the current colour
    kTakeTexture,          // the view takes the current texture
    kRedraw,               // the view redraws (zoom, tools, rulers)
    kSelectTool,           // the select tool chosen and its button pressed
};
SurfaceEditorRoute SurfaceEditorRouteOf(std::int32_t kind, std::int32_t code);

// What the surface editor window does with a notice: nothing, the zoom reset from the settings
// (a scene reset), or a redraw of its view.  `fromItself`: the window sent it.
enum class SurfaceEditorNoticeAction { kNone, kResetZoom, kRedraw };
SurfaceEditorNoticeAction SurfaceEditorNoticeActionOf(std::int32_t kind, std::int32_t code,
                                                      bool fromItself);

// What the surface editor window does on a window event, beside the editor window's own
// handling: its palettes are bound first (not for 2 and 12); activation (1) picks the main
// palette's chosen tool; 3 retitles the window and centres the view on the surface.
struct SurfaceEditorEventSteps {
    bool bindPalettes = false;
    bool chooseTool = false;
    bool retitleAndCentre = false;
};
SurfaceEditorEventSteps SurfaceEditorEventStepsOf(std::int32_t code);

// The side buttons of a palette nothing makes: outer, both, inner.  The side a button moves the
// selection to; -1 for another code.
inline constexpr std::int32_t kSideButtonOuter = 97;
inline constexpr std::int32_t kSideButtonBoth = 98;
inline constexpr std::int32_t kSideButtonInner = 99;
std::int32_t SideOfSideButton(std::int32_t code);

// The window's title parts, and its title in a view kind: "Surface:Inside" in kind 7,
// "Surface:Outside" in kind 8; false (and `title` untouched) in another kind.
inline constexpr const char* kSurfaceTitle = "Surface";
inline constexpr const char* kInsideTitle = "Inside";
inline constexpr const char* kOutsideTitle = "Outside";
bool SurfaceEditorTitle(std::int32_t viewKind, char* title, std::size_t size);

// A grid step from a ruler's minor step: the step when positive, else 1.0.
Fixed GridStepOfMinor(Fixed minor);

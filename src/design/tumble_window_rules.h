// The tumble window's rules that need no window: the palettes it asks its document for, where
// the preview goes, which slice the list keeps after a change, and what it does with each
// command and notice it receives.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_Object;

// The pane kinds of the tumble window's parts.
inline constexpr std::int32_t kAxisLockPaneKind = 6;
inline constexpr std::int32_t kAxisLockPaletteKind = 14;
inline constexpr std::int32_t kTumbleToolsKind = 21;
inline constexpr std::int32_t kTumbleShadingKind = 23;
inline constexpr std::int32_t kTumblePreviewKind = 27;
inline constexpr std::int32_t kTumbleReturnKind = 88;
inline constexpr std::int32_t kTumbleOpacityKind = 104;
// The main palette's button pressed by the keyboard: the fifth, the slice tool.
inline constexpr std::int32_t kTumblePressIndex = 4;

// The palettes the tumble window makes for its document to share: its tools (21), shading (23),
// return (88, with its help text) and opacity (104), each built.
bool IsTumblePaletteKind(std::int32_t kind);
// The built palette of one of those kinds; null for another kind or without memory.
K_Object* MakeTumblePalette(std::int32_t kind);

// The preview's frame: a square standing on the axis-lock pane, as wide as it.
IntRect TumblePreviewFrame(const IntRect& axisPane);

// What the slice list does after it was rebuilt from `before` rows, row `selected` chosen (-1 for
// none), to `now` rows: with fewer rows or none it drops its choice and the view hides the slice
// line; with more it chooses the new last row, and a kept choice stays chosen, the line shown
// in both; otherwise nothing is shown unasked.
struct SliceListChange {
    bool deselect = false;
    std::int32_t select = -1;  // the row chosen and highlighted, -1 for none
    bool shown = false;        // the view shows the slice line
};
SliceListChange SliceListAfterRebuild(std::int32_t before, std::int32_t selected, std::int32_t now);

// Where the tumble window routes a command, after the editor window's own handling.
enum class TumbleCommandRoute {
    kNone,              // nothing more
    kRedraw,            // the view redraws in full (zoom and tools)
    kDeselectSlices,    // the slice list drops its selection
    kRedrawAndPassOn,   // the view redraws; the document hears of it, the window as sender
    kTakeColour,        // the view takes the current colour
    kTurnPreview,       // the preview follows the view's turn
    kTurnView,          // the view follows the preview's turn
    kShowRulerOrigins,  // the rulers show their origins; the view redraws
    kSlicesChanged,     // the slices changed
    kConfigureRulers,   // the rulers take their marks; both and the view redraw
    kGiveLocks,         // the view takes the axis locks
    kPassOn,            // the document hears of it, the window as sender
};
TumbleCommandRoute TumbleCommandRouteOf(std::int32_t kind, std::int32_t code);

// What the tumble window does with a notice, as bits, done in this order.  Every refresh ends
// with the axis locks given to the view.
enum TumbleNoticeAction : std::uint32_t {
    kTumbleNoticeIgnored = 0,
    kTumbleNoticeAttachSlices = 0x1,      // the slice list takes the edited object again
    kTumbleNoticeResetZoom = 0x2,         // the zoom from the settings, as a zoom change
    kTumbleNoticeApplyUnits = 0x4,        // the unit preferences
    kTumbleNoticeRedrawFresh = 0x8,       // the view redrawn from nothing
    kTumbleNoticeRedrawProjected = 0x10,  // the view redrawn from its projection
    kTumbleNoticeRedrawFull = 0x20,       // the view redrawn in full
    kTumbleNoticeReproject = 0x40,        // the preview projected again
    kTumbleNoticeTumbleTool = 0x80,       // the tumble tool chosen and shown pressed
    kTumbleNoticeGiveLocks = 0x100,       // the view takes the axis locks
};
std::uint32_t TumbleNoticeActions(std::int32_t kind, std::int32_t code);

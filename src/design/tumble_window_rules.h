// The tumble window's rules that need no window: what it does with each command and notice it
// receives.  Portable.
#pragma once

#include <cstdint>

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

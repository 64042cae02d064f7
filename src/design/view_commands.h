// The editing views' menu commands: four-character codes, and what each asks of the view.  The
// view looks a code up here and carries the answer out, so that which command does what is one
// table, checked without a window.  Portable.
#pragma once

#include <cstdint>

#include "core/four_char_code.h"

// What an editing view (K_EditView) does for a command; `argument` and `second` as noted.
enum class ViewAction : std::int8_t {
    kNone,            // not the view's command
    kEditOperation,   // undo, cut, copy, paste, clear or duplicate: the code itself, one undo step
    kGroup,           // argument 1 groups, 0 ungroups
    kSelectAll,       // argument 1 selects all, 0 deselects all
    kLockOrHide,      // argument 1 lock, 2 hide; second 1 sets, 0 clears
    kShading,         // argument 0 flat, 1 smooth
    kOpacity,         // argument: the opacity
    kColour,          // the colour bar's colour to the selection
    kPickColour,      // a colour picked in the colour dialog to the selection
    kSides,           // the number of sides, prompted for unless Ctrl is held
    kResetTransform,  // argument: the tool whose transform goes back to none
    kPrint,           // the view drawn to its frame's printer
    kTellWindow,      // the editor window receives (argument, second)
    kLightingModel,   // the lighting model window opened
    kDefaultsPage,    // the preferences shown on their defaults page
    kCentreWorld,     // scrolled to the world's origin
    kRestorePanes,    // the document's saved panes given back to the frame
};

struct ViewCommand {
    ViewAction action = ViewAction::kNone;
    std::int32_t argument = 0;
    std::int32_t second = 0;
};

ViewCommand EditViewCommand(std::int32_t code);

// What the design view (K_DesignView) does for its own commands, before the editing view's.
enum class DesignViewAction : std::int8_t {
    kNone,              // not a design view command: the editing view's table is asked
    kViewKind,          // argument: the view kind (1 top … 6 left)
    kOppositeKind,      // the view kind facing the current one
    kCentreOnHome,      // the home point to the pane's centre
    kCentreOnObserver,  // the observer to the pane's centre
    kObserverToCentre,  // the observer moved to the world point at the pane's centre
    kObserverToHome,    // the observer moved to the home point
    kLevelObserver,     // the observer's roll and pitch cleared, its heading kept
    kLevels,            // the number of levels, prompted for unless Ctrl is held
    kProfile,           // argument: the profile form (-1 kept); second: the ends (-1 kept)
    kFlipPrisms,        // the selected prisms turned over
    kObjectProperties,  // the selection's properties dialog
    kHomeAtObserver,    // the home point taken from the observer
    kHomeAtCentre,      // the home point moved, in the view plane, to the pane's centre
};

struct DesignViewCommand {
    DesignViewAction action = DesignViewAction::kNone;
    std::int32_t argument = 0;
    std::int32_t second = 0;
};

DesignViewCommand DesignViewCommandFor(std::int32_t code);

// What an editing view does with a key-down: Backspace or Del clears the selection (one undo step),
// the space bar (or the both-sides tool's key) presses the tool palette's both-sides button, the
// arrow keys nudge the selection.  Nothing while a mouse button is held, nor for other keys.
enum class ViewKeyAction : std::int8_t { kNone, kClear, kBothSidesButton, kNudge };
inline constexpr std::int32_t kViewKeyLeft = 0x25;
inline constexpr std::int32_t kViewKeyUp = 0x26;
inline constexpr std::int32_t kViewKeyRight = 0x27;
inline constexpr std::int32_t kViewKeyDown = 0x28;
inline constexpr std::int32_t kViewKeyDelete = 0x2E;
ViewKeyAction EditViewKey(std::int32_t key, std::int32_t modifiers);

// The view kind facing `kind`: Top and Bottom, Front and Back, Right and Left exchange.
std::int32_t OppositeViewKind(std::int32_t kind);

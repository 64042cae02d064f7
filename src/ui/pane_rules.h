// The panes' rules that need no window: the modifier word a mouse message gives, whether the
// self-posted mouse feedback goes on, what a button's release does (a captured press, a pop-up's
// tracking), where a dragged item may drop, the reason a pane draws for a port, where a pop-up
// pane's window goes, and the content and centre of a frame.  The pane's window side (pane.h)
// reads its messages through them.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

// The mouse buttons of the system's messages.
enum class PaneButton : std::int32_t { kLeft, kRight, kMiddle };

// The system's key state bits in a mouse message (MK_ values).
inline constexpr std::int32_t kMouseKeyLeftButton = 0x1;
inline constexpr std::int32_t kMouseKeyRightButton = 0x2;
inline constexpr std::int32_t kMouseKeyShift = 0x4;
inline constexpr std::int32_t kMouseKeyControl = 0x8;
inline constexpr std::int32_t kMouseKeyMiddleButton = 0x10;
// The virtual keys of Shift and Control (VK_SHIFT, VK_CONTROL).
inline constexpr std::int32_t kVirtualKeyShift = 0x10;
inline constexpr std::int32_t kVirtualKeyControl = 0x11;

// A press's modifier word from the message's key state `keys`: a press of the middle button adds
// Shift, of the right one Control; a double click adds kModifierDoubleClick instead, whichever
// its button.  The bits are added, not or'ed, as the views have always read them.
std::int32_t PanePressModifiers(std::int32_t keys, PaneButton button, bool doubleClick);
// The key state with the button bit saying whether the mouse is captured: what the pane the
// mouse left is told.
std::int32_t PaneCapturedKeys(std::int32_t keys, bool captured);
// A movement's modifier word: PaneCapturedKeys plus Shift while the middle button is down, else
// Control while the right one is.
std::int32_t PaneMoveModifiers(std::int32_t keys, bool captured);
// Whether a pane posts itself another mouse feedback after a movement while Shift or Control is
// in `modifiers` or the mouse is captured (else only if the pane tracks the mouse).
bool PaneFeedbackContinues(std::int32_t modifiers, bool captured);
// The key state a pane's own feedback goes on with: the buttons of the press that posted it only
// while that press holds the mouse.  A press whose mouse was taken from it (by a dialog the press
// opened) hears no release: its buttons would keep the feedback going for ever, ahead of every
// key and click.
std::int32_t PaneFeedbackButtons(std::int32_t keys, bool captured);
// The key state the next feedback carries when a key message `virtualKey` waits: Shift and
// Control set on their key going down and cleared on its release; other keys change nothing.
std::int32_t PaneFeedbackKeys(std::int32_t keys, bool keyDown, std::int32_t virtualKey);

// Whether a button's release reaches the pane (HandleMouseUp, and the mouse is no longer
// captured): the release of a captured press, or any release while a pop-up tracks the mouse.
bool PaneReleaseHandled(bool captured, bool popUpTracking);
// What follows a release the pane handled.
struct PaneReleasePlan {
    bool releaseCapture = false;  // the capture and the pop-up's tracking end
    bool closeTarget = false;     // kCommandClose is posted
    bool postFeedback = false;    // one more mouse feedback is posted
};
// A captured press (not a pop-up's) lets the capture go, closes its target when the pane's mode
// says so (kPaneReleasePostsClose) and posts a last feedback; in a pop-up's tracking a release
// inside the pop-up pane's content closes the pop-up.
PaneReleasePlan PlanPaneRelease(bool popUpTracking, std::int32_t modeFlags, bool inside);
// A press outside a pop-up pane's content closes the pop-up instead of pressing.
bool PanePressClosesPopUp(std::int32_t modeFlags, bool inside);

// The drag kind of a pane that takes drops of its own items.
inline constexpr std::int32_t kPaneDragOntoItself = 2;
// Whether a drag over its own pane rests there (no drop, the plain cursor) rather than asking
// the pane to take it.
bool DragRestsOverSource(bool overSource, std::int32_t dragKind);

// The pane update reason for drawing into a port of `refNum`: the printer's and the
// off-screen's own reasons, else the number itself.
std::int32_t PortUpdateReason(std::int32_t refNum);
inline constexpr std::int32_t kPrinterRefNum = -5;
inline constexpr std::int32_t kOffscreenRefNum = -6;

// Whether a framed pane greys its content after drawing for `reason`: while its bars or the pane
// are disabled.
bool PaneGreysContent(bool framed, std::int32_t reason);

// A pane's content rectangle (its frame's size at the origin) and its centre.
IntRect PaneContentOf(const IntRect& frame);
IntPoint PaneCentreOf(const IntRect& frame);
// The middle of a rectangle.
IntPoint RectMiddle(const IntRect& rect);

// Where a pop-up pane's window goes: the pane's frame laid out for the screen (`adjusted`),
// widened by `inset` on each side (one more right and down), moved by the opening point in
// screen coordinates, then beside `anchor` when there is one, else kept inside the screen.
IntRect PlacePopUpFrame(IntRect adjusted, std::int32_t inset, IntPoint at, const IntRect& screen,
                        const IntRect* anchor);

// The tumble view's rules that need no window: the turn locks of a Shift direction, the Shift
// lock of a tumble drag, the trackball's radius and the spin's damping, the view's content
// extent, the face selection's list, the texts of its strips, and the one undo step of a colour,
// shading or opacity change over the selected faces or the whole object.  The view
// (tumble_view_win32.cpp) keeps the state, draws and tells its window.  Portable.
#pragma once

#include <cstdint>
#include <functional>

#include "design/info_strips.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class FixedRotation;
class K_Array;
class K_ModelObject;
class K_ObjectNode;
class K_Surface;

// The spin flags.
inline constexpr std::int32_t kSpinOn = 1;
inline constexpr std::int32_t kSpinDamped = 2;
// The pick-colour modifier that takes side 0 instead of side 2.
inline constexpr std::int32_t kPickInnerSide = 8;

// The turn locks of a tumble drag held to a Shift direction: horizontal frees x, vertical z,
// diagonal y; without a direction the window's own locks hold.
std::int32_t TumbleTurnLocks(std::int32_t direction, std::int32_t windowLocks);

// The direction a Shift tumble drag takes from its press at `start` by the move to `pixel`:
// diagonal when the press lay outside the trackball (about `centre`, of `radius`), else the
// larger axis of the move, none while both are equal.
std::int32_t TumbleDragDirection(IntPoint start, IntPoint pixel, IntPoint centre,
                                 std::int32_t radius);

// The Shift lock of a running tumble drag: the direction is chosen at the first held move (from
// the press), and each move is held to it from the point last held.  `*held` is that point.
void HoldTumbleDrag(IntPoint* pixel, IntPoint start, IntPoint centre, std::int32_t radius,
                    std::int32_t* direction, IntPoint* held);

// The trackball's radius: the object's projected radius and half the way from it to the
// smaller half of the pane.
std::int32_t TumbleTrackballRadius(IntPoint centre, std::int32_t objectRadius);

// A damped spin's next movement: three quarters of the last one.
IntPoint DampedSpinMovement(IntPoint movement);

// The trackball's memory of a tumble drag.
struct TumbleSpin {
    IntPoint movement{};     // the last movement, in pixels
    IntPoint position{};     // where it ended, in world pixels
    std::int32_t flags = 0;  // kSpinOn, kSpinDamped
    bool moved = false;      // the running drag has turned the object
};
// What a move of the tumble drag turns: nothing, the object by the drag, or the object by the
// spin (the last movement again, damped first when the spin is).
enum class TumbleTurn { kNone, kDrag, kSpin };
// With the button held the move from `previous` to `point` (pane pixels; `world` is `point` in
// world pixels) becomes the last movement and turns when it is not nil.  Released, a spin that
// is on keeps turning by the last movement while the slice line is hidden.
TumbleTurn NextTumbleTurn(TumbleSpin* spin, bool buttonHeld, IntPoint previous, IntPoint point,
                          IntPoint world, bool sliceShown);

// A move of the tumble drag: what it turns (NextTumbleTurn) and under which locks (a drag under
// the Shift direction's, a spin under the window's).
struct TumbleMove {
    TumbleTurn turn = TumbleTurn::kNone;
    std::int32_t locks = 0;
};
TumbleMove NextTumbleMove(TumbleSpin* spin, bool buttonHeld, IntPoint previous, IntPoint point,
                          IntPoint world, bool sliceShown, std::int32_t direction,
                          std::int32_t windowLocks);
// Turns `rotation` as the trackball of `radius` by `movement` ending at `position` (world
// pixels), under `locks` for this turn only: the rotation's own locks stay as they were.
void TurnTrackball(FixedRotation* rotation, IntPoint position, IntPoint movement,
                   std::int32_t locks, std::int32_t radius);
// The constrained pixel and the angle (degrees, fixed) a tumble drag shows: under `shiftHeld`
// the pixel is held to the drag's Shift direction (HoldTumbleDrag) and the angle is that of the
// move from `start`; otherwise the direction is forgotten and the angle is 0.
Fixed ConstrainTumbleDrag(IntPoint* pixel, bool shiftHeld, IntPoint start, IntPoint centre,
                          std::int32_t radius, std::int32_t* direction, IntPoint* held);

// The view's content reaches R on each side: the object's farthest bound (low or high, any
// axis) rounded to whole units, half up; 0 without an object.
std::int32_t TumbleContentExtent(const FixedVector3& low, const FixedVector3& high);

// The face selection: face numbers (32-bit entries), newest first.
std::int32_t FaceNumberAt(const K_Array* faces, std::int32_t i);
// The face's place in the list, or -1.
std::int32_t FaceIndexIn(const K_Array* faces, std::int32_t face);
// A face hit while the list is kept (not replaced) joins it at the front, or leaves it when it
// was already there.  Returns 1 when the face is now selected, 0 when it left.
std::int32_t ToggleFace(K_Array* faces, std::int32_t face, bool replace);

// The side of the hit face's surface whose colour the pick-colour tool takes: the inner side (0)
// with kPickInnerSide held, else the outer (2).
std::int32_t PickedColourSide(std::int32_t modifiers);

// A strip's text over the tumble view: the anchor and label of the face's surface, or of the
// object where no face lies under the pointer; the status strip names the object's entity kind.
void TumbleStripText(InfoStripKind strip, K_ModelObject* object, K_Surface* surface, char* text);

// What a strip describes: the surface of the face under the pointer (`face`, -1 for none; its
// surface from `surfaceOf`, asked only when needed) or else the object; the status strip always
// the object.  A refresh keeps the subject shown (`shown`), a surface unless it is the object.
struct TumbleStripSubject {
    const void* subject = nullptr;
    K_Surface* surface = nullptr;
};
TumbleStripSubject TumbleStripSubjectAt(InfoStripKind strip, std::int32_t face, bool refresh,
                                        const void* shown, const K_ModelObject* object,
                                        const std::function<K_Surface*(std::int32_t)>& surfaceOf);

// A colour, shading or opacity change of the tumble view.
struct TumbleAppearance {
    enum Kind : std::int32_t { kColour, kShading, kOpacity };
    Kind kind = kColour;
    RgbColor colour{};       // kColour
    std::int32_t value = 0;  // the shading mode or the opacity
};
// Runs the change as one undo step: over the surfaces of the selected faces (a surfaces step,
// `surfaceOf` giving each face's surface, made on first use) or, with no face selected, over
// the whole object (an objects step on every object of the family).  The colour and shading go
// to side 1; an object's opacity change keeps its colour, its colour change its opacity.
// False when the step or its record cannot be made: nothing changed.
bool RunTumbleAppearanceStep(K_ObjectNode* node, const K_Array* faces,
                             const std::function<K_Surface*(std::int32_t)>& surfaceOf,
                             const TumbleAppearance& change);

// The walk view's navigation rules, apart from any window: speed levels turned into steps, the
// navigation zones and the letterboxed viewport of a pane, the moves that a zone or the held
// keys ask for, and the help line of a zone.  The walk view pane (Win32) applies them to its
// camera frame after frame.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

// The walk-tracking word: its bit 0 keeps the mouse tracked with no button held.  Only the Walk
// menu changes it.
extern std::int32_t gWalkTrackingWord;

// A camera move: distances in the camera's 16-bit position unit, turns in 1/256 turn.
struct WalkMove {
    std::int32_t forward = 0;
    std::int32_t sideways = 0;
    std::int32_t vertical = 0;
    std::int32_t yaw = 0;
    std::int32_t pitch = 0;
    std::int32_t roll = 0;
    bool operator==(const WalkMove&) const = default;
    bool IsNone() const { return *this == WalkMove{}; }
};

// The pane's modifier bits.
inline constexpr std::int32_t kWalkLeftButton = 1;
inline constexpr std::int32_t kWalkRightButton = 2;
inline constexpr std::int32_t kWalkShift = 4;
inline constexpr std::int32_t kWalkCtrl = 8;

// Walk tools.
inline constexpr std::int32_t kWalkToolWalk = 0;
inline constexpr std::int32_t kWalkToolSelectSurface = 1;
inline constexpr std::int32_t kWalkToolSelectObject = 2;
inline constexpr std::int32_t kWalkToolTexture = 3;
inline constexpr std::int32_t kWalkToolOrbit = 8;
inline constexpr std::int32_t kWalkToolHop = 9;

// 0 for 0, else 2^(|n| + 1) up to 128 with the sign of n.
std::int32_t WalkMoveStep(std::int32_t n);
// 0 for 0, else 2^(|n| - 1) up to 32 with the sign of n.
std::int32_t WalkTurnStep(std::int32_t n);

// The size of one navigation zone: a sixth of the centre's abscissa and minus a seventh of its
// ordinate, never 0 (1 and -1 at least).
struct WalkZones {
    std::int32_t width = 1;
    std::int32_t height = -1;
};
WalkZones ComputeWalkZones(const IntPoint& centre);
// The zone column (right of the centre positive) and row (above the centre positive) of a point.
IntPoint WalkZoneOf(std::int32_t h, std::int32_t v, const IntPoint& centre, const WalkZones& zones);

// The part of the pane that shows the frame, the strips on either side, and the camera's half
// viewport.
struct WalkViewportLayout {
    IntRect viewport;
    IntRect letterbox1;
    IntRect letterbox2;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
};
// The viewport of a content rectangle for the aspect pair; a side of 0 or below means no fixed
// aspect, and the viewport is the whole content with empty letterboxes.
WalkViewportLayout LayOutWalkViewport(const IntRect& content, const IntPoint& centre,
                                      std::int32_t aspectWidth, std::int32_t aspectHeight);

// The move of the mouse in a zone: Ctrl slides, Shift rolls and pitches, else it turns and walks.
WalkMove MouseWalkMove(const IntPoint& zone, std::int32_t modifiers);
// The help line of a zone for the tool and modifiers.
const char* WalkHelpText(const IntPoint& zone, std::int32_t modifiers, std::int32_t tool);

// Key codes (the system's virtual keys).
inline constexpr std::int32_t kWalkKeyTab = 0x09;
inline constexpr std::int32_t kWalkKeyShift = 0x10;
inline constexpr std::int32_t kWalkKeyCtrl = 0x11;
inline constexpr std::int32_t kWalkKeyEscape = 0x1B;
inline constexpr std::int32_t kWalkKeySpace = 0x20;
inline constexpr std::int32_t kWalkKeyPageUp = 0x21;
inline constexpr std::int32_t kWalkKeyPageDown = 0x22;
inline constexpr std::int32_t kWalkKeyEnd = 0x23;
inline constexpr std::int32_t kWalkKeyHome = 0x24;
inline constexpr std::int32_t kWalkKeyLeft = 0x25;
inline constexpr std::int32_t kWalkKeyUp = 0x26;
inline constexpr std::int32_t kWalkKeyRight = 0x27;
inline constexpr std::int32_t kWalkKeyDown = 0x28;

// The nine held-key flags of the walk view and the move they ask for.
class WalkKeyState {
public:
    // Sets the key's flag (and clears its opposite): 1 for the navigation keys and modifiers;
    // any other key clears every flag and answers 0.
    std::int32_t Press(std::int32_t key);
    // Clears the key's flag: 1; any other key clears every flag and answers 0.
    std::int32_t Release(std::int32_t key);
    // Every flag cleared: the keys' moves end (a waiting mouse message, or the focus gone).
    void Clear();
    // A direction key is held.
    bool Moving() const;
    // The move of the held keys: Tab triples the turns and walks and doubles the slides.
    WalkMove Move() const;
    // The key's flag is set: a key-down of it now is the system's repeat of a held key.  Home
    // and End share a flag, as do Page Up and Page Down.
    bool Holds(std::int32_t key) const;

private:
    bool ctrl_ = false;
    bool shift_ = false;
    bool tab_ = false;
    bool left_ = false;
    bool right_ = false;
    bool up_ = false;
    bool down_ = false;
    bool page_ = false;  // Page Up or Page Down: slide right
    bool end_ = false;   // End or Home: slide left
};

// Held keys move at a steady pace: one step at the press, then one for every step interval
// since, however often the clock is read and however long a frame takes to draw, so that the
// system's key repeat (its delay, then its rate) never shows in the walk.
inline constexpr std::uint32_t kWalkKeyStepMs = 16;
// The most steps that one late reading catches up; a longer hold-up of the program is dropped
// rather than walked all at once.
inline constexpr std::int32_t kWalkKeyMostStepsAtOnce = 32;

class WalkKeyPace {
public:
    // A press at `now` (milliseconds of the tick count): its first step is due at once.
    void Start(std::uint32_t now);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // The steps due by `now` and not taken yet, which count as taken from here on; 0 when
    // stopped.
    std::int32_t TakeDue(std::uint32_t now);

private:
    std::uint32_t start_ = 0;
    std::uint32_t taken_ = 0;
    bool running_ = false;
};

// A tour plays its viewpoints at the pace they were recorded: a held key records one per step
// interval, so the tour moves on one viewpoint per interval since it began, however seldom the
// program's timer ticks (a slow frame skips viewpoints rather than slowing the tour).
class WalkTourPace {
public:
    // The tour begins at `now`, its first viewpoint shown.
    void Start(std::uint32_t now);
    // The viewpoints to move on by `now`, which count as taken from here on.
    std::int32_t TakeDue(std::uint32_t now);

private:
    std::uint32_t start_ = 0;
    std::uint32_t taken_ = 0;
};

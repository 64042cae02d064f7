/*
 * Turns pointer positions and held keys into camera moves, and the clock into the number of steps
 * due. For the mouse, the pane's centre gives the zone size, WalkZoneOf gives the pointer's zone,
 * and MouseWalkMove turns zone and modifiers into a move. For the keyboard, WalkKeyState keeps
 * which directions are held and its Move produces the same kind of result through the same step
 * functions. The pace classes count whole intervals since their Start, so late calls can catch up.
 * Apart from gWalkTrackingWord, state lives in the objects the caller holds.
 */
#include "walk/window/walk_navigation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The Walk menu sets bit 0 while "Button Down" is off, so that the pointer walks with no button
// held, and clears it while the aid is on.
std::int32_t gWalkTrackingWord = 0;

namespace {

// Two to the power of the exponent, at most the limit, with the sign of n. Zero returns first,
// which also keeps WalkTurnStep's exponent of -1 away from the shift. Exponents from 7 up take the
// limit directly, so a large n cannot shift too far; that fits limits up to 128.
std::int32_t SignedPower(std::int32_t n, std::int32_t exponent, std::int32_t limit) {
    if (n == 0) return 0;
    const std::int32_t magnitude = exponent >= 7 ? limit : std::min(1 << exponent, limit);
    return n < 0 ? -magnitude : magnitude;
}

// -1, 0 or 1.
std::int32_t Sign(std::int32_t n) {
    return (n > 0) - (n < 0);
}

}  // namespace

// Doubles with each zone: 1 gives 4, 2 gives 8, 5 gives 64, and from 6 on it stays at 128.
std::int32_t WalkMoveStep(std::int32_t n) {
    return SignedPower(n, std::abs(n) + 1, 128);
}

// Finer than the move step: 1 gives 1, 2 gives 2, 3 gives 4, and from 6 on it stays at 32.
std::int32_t WalkTurnStep(std::int32_t n) {
    return SignedPower(n, std::abs(n) - 1, 32);
}

WalkZones ComputeWalkZones(const IntPoint& centre) {
    // The height is negative so that zones above the centre count as positive although v grows
    // downwards. A centre of 300, 210 gives zones of 50 by -30.
    WalkZones zones{centre.h / 6, -(centre.v / 7)};
    // A very small pane would round to zero here, and WalkZoneOf divides by both values.
    if (zones.width == 0) zones.width = 1;
    if (zones.height == 0) zones.height = -1;
    return zones;
}

IntPoint WalkZoneOf(std::int32_t h, std::int32_t v, const IntPoint& centre,
                    const WalkZones& zones) {
    // Division drops the fraction towards zero, so the middle zone is nearly twice as wide as the
    // others: with a width of 50, offsets from -49 to 49 are all zone 0. With a height of -30, a
    // point 65 above the centre is in zone -65 / -30 = 2.
    return {(h - centre.h) / zones.width, (v - centre.v) / zones.height};
}

WalkViewportLayout LayOutWalkViewport(const IntRect& content, const IntPoint& centre,
                                      std::int32_t a, std::int32_t b) {
    WalkViewportLayout layout;
    layout.viewport = content;
    // The ratio is a wide to b high. If either is not positive, the viewport stays the whole
    // content and no bars are set.
    if (a > 0 && b > 0) {
        // Both bars start as the whole content; each branch then trims one edge of each, leaving
        // the strips on either side of the viewport.
        layout.letterbox1 = layout.letterbox2 = content;
        // Right and bottom serve as width and height, so the content is expected to start at 0, 0.
        // The products below are taken in 64 bits so they do not overflow.
        const std::int64_t W = content.right;
        const std::int64_t H = content.bottom;
        if (H * a < W * b) {
            // The content is too wide, so the full height is kept. For 800 x 300 at 4:3, (300 * 4
            // + 1) / 3 = 400, and around a centre of 400 the viewport runs from 200 to 600.
            const auto w = static_cast<std::int32_t>((H * a + (b >> 1)) / b);
            layout.viewport.left = centre.h - (w >> 1);
            layout.viewport.right = layout.viewport.left + w;
            layout.letterbox1.right = layout.viewport.left;
            layout.letterbox2.left = layout.viewport.right;
        } else {
            // The content is too high or fits exactly. For 400 x 600 at 4:3, (400 * 3 + 2) / 4 =
            // 300, so with a centre of 300 it runs from 150 to 450. An exact fit gives empty bars.
            const auto h = static_cast<std::int32_t>((W * b + (a >> 1)) / a);
            layout.viewport.top = centre.v - (h >> 1);
            layout.viewport.bottom = layout.viewport.top + h;
            layout.letterbox1.bottom = layout.viewport.top;
            layout.letterbox2.top = layout.viewport.bottom;
        }
    }
    // Measured from the centre to the far edge, so an odd size puts its extra pixel in this half:
    // a width of 401 gives 201.
    layout.halfWidth = layout.viewport.right - centre.h;
    layout.halfHeight = layout.viewport.bottom - centre.v;
    return layout;
}

WalkMove MouseWalkMove(const IntPoint& zone, std::int32_t modifiers) {
    WalkMove move;
    // Ctrl wins when Shift is held as well, here as in WalkHelpText and WalkKeyState::Move.
    if (modifiers & kWalkCtrl) {
        move.sideways = WalkMoveStep(zone.h);
        move.vertical = WalkMoveStep(zone.v);
    } else if (modifiers & kWalkShift) {
        move.roll = WalkTurnStep(zone.h);
        move.pitch = WalkTurnStep(zone.v);
    } else {
        // Zones to the right are positive while a turn to the right is a negative yaw, hence the
        // sign.
        move.yaw = -WalkTurnStep(zone.h);
        move.forward = WalkMoveStep(zone.v);
    }
    return move;
}

const char* WalkHelpText(const IntPoint& zone, std::int32_t modifiers, std::int32_t tool) {
    if (tool == kWalkToolSelectSurface) return "Click on an object's surface to edit it.";
    if (tool == kWalkToolSelectObject) return "Click on an object to edit it.";
    // Rows: above, level, below; columns: left, centre, right; each by Ctrl, Shift, none.
    static const char* const kTexts[3][3][3] = {
        {{"Press the mouse button to slide up and to the left.",
          "Press the mouse button to roll to the left and look up.",
          "Press the mouse button to move forward and turn to the left."},
         {"Press the mouse button to move up.", "Press the mouse button to look up.",
          "Press the mouse button to move forward."},
         {"Press the mouse button to slide up and to the right.",
          "Press the mouse button to roll to the right and look up.",
          "Press the mouse button to move forward and turn to the right."}},
        {{"Press the mouse button to slide to the left.",
          "Press the mouse button to roll to the left.",
          "Press the mouse button to turn to the left."},
         {"The Cross Hair is used as a reference point for navigation.",
          "The Cross Hair is used as a reference point for navigation.",
          "The Cross Hair is used as a reference point for navigation."},
         {"Press the mouse button to slide to the right.",
          "Press the mouse button to roll to the right.",
          "Press the mouse button to turn to the right."}},
        {{"Press the mouse button to slide down and to the left.",
          "Press the mouse button to roll to the left and look down.",
          "Press the mouse button to move backward and turn to the left."},
         {"Press the mouse button to move down.", "Press the mouse button to look down.",
          "Press the mouse button to move backward."},
         {"Press the mouse button to slide down and to the right.",
          "Press the mouse button to roll to the right and look down.",
          "Press the mouse button to move backward and turn to the right."}},
    };
    // Positive v is above the centre and must pick row 0. Zone (-2, 3) with Shift gives row 0,
    // column 0 and text 1: roll to the left and look up.
    const std::int32_t row = 1 - Sign(zone.v);
    const std::int32_t column = Sign(zone.h) + 1;
    const std::int32_t by = (modifiers & kWalkCtrl) ? 0 : (modifiers & kWalkShift) ? 1 : 2;
    return kTexts[row][column][by];
}

// Opposite directions exclude each other, so the key pressed last wins. An unknown key drops
// everything held, which stops the walk, and returns 0.
std::int32_t WalkKeyState::Press(std::int32_t key) {
    switch (key) {
        case kWalkKeyUp:
            up_ = true;
            down_ = false;
            return 1;
        case kWalkKeyDown:
            down_ = true;
            up_ = false;
            return 1;
        case kWalkKeyRight:
            right_ = true;
            left_ = false;
            return 1;
        case kWalkKeyLeft:
            left_ = true;
            right_ = false;
            return 1;
        case kWalkKeyEnd:
        case kWalkKeyHome:
            end_ = true;
            page_ = false;
            return 1;
        case kWalkKeyPageUp:
        case kWalkKeyPageDown:
            page_ = true;
            end_ = false;
            return 1;
        case kWalkKeyCtrl:
            ctrl_ = true;
            return 1;
        case kWalkKeyShift:
            shift_ = true;
            return 1;
        case kWalkKeyTab:
            tab_ = true;
            return 1;
        default:
            Clear();
            return 0;
    }
}

// Releasing a key does not bring back the opposite one it replaced: hold Left, press and release
// Right, and neither is set. Keys that share a flag, such as Home and End, also release each
// other.
std::int32_t WalkKeyState::Release(std::int32_t key) {
    bool* flag = nullptr;
    switch (key) {
        case kWalkKeyUp:
            flag = &up_;
            break;
        case kWalkKeyDown:
            flag = &down_;
            break;
        case kWalkKeyRight:
            flag = &right_;
            break;
        case kWalkKeyLeft:
            flag = &left_;
            break;
        case kWalkKeyEnd:
        case kWalkKeyHome:
            flag = &end_;
            break;
        case kWalkKeyPageUp:
        case kWalkKeyPageDown:
            flag = &page_;
            break;
        case kWalkKeyCtrl:
            flag = &ctrl_;
            break;
        case kWalkKeyShift:
            flag = &shift_;
            break;
        case kWalkKeyTab:
            flag = &tab_;
            break;
        default:
            Clear();
            return 0;
    }
    *flag = false;
    return 1;
}

void WalkKeyState::Clear() {
    *this = WalkKeyState{};
}

bool WalkKeyState::Moving() const {
    // Ctrl, Shift and Tab only change a movement, so alone they do not count.
    return left_ || right_ || up_ || down_ || page_ || end_;
}

WalkMove WalkKeyState::Move() const {
    // The flags subtract as 0 or 1, so each direction is -1, 0 or 1.
    std::int32_t h = right_ - left_;
    std::int32_t u = up_ - down_;
    std::int32_t s = page_ - end_;
    // Tab speeds up by moving to a higher power: forward goes from 4 to 16, a turn from 1 to 4,
    // and a sideways step from 4 to 8.
    if (tab_) {
        h *= 3;
        u *= 3;
        s *= 2;
    }
    WalkMove move;
    if (ctrl_) {
        move.sideways = WalkMoveStep(h);
        move.vertical = WalkMoveStep(u);
    } else if (shift_) {
        move.roll = WalkTurnStep(h);
        move.pitch = WalkTurnStep(u);
    } else {
        move.yaw = -WalkTurnStep(h);
        move.forward = WalkMoveStep(u);
        // The page and end flags act only without Ctrl and Shift; with either, s is ignored even
        // though Moving reports true.
        if (s != 0) move.sideways = WalkMoveStep(s);
    }
    return move;
}

bool WalkKeyState::Holds(std::int32_t key) const {
    switch (key) {
        case kWalkKeyUp:
            return up_;
        case kWalkKeyDown:
            return down_;
        case kWalkKeyRight:
            return right_;
        case kWalkKeyLeft:
            return left_;
        case kWalkKeyEnd:
        case kWalkKeyHome:
            return end_;
        case kWalkKeyPageUp:
        case kWalkKeyPageDown:
            return page_;
        case kWalkKeyCtrl:
            return ctrl_;
        case kWalkKeyShift:
            return shift_;
        case kWalkKeyTab:
            return tab_;
        default:
            return false;
    }
}

namespace {

// The step intervals due by `now` since `start` (`first` of them at once) and not among the
// `*taken` ones, which count as taken from here on.  Differences of the tick count stay right
// across its wrap.
std::uint32_t TakeIntervalsDue(std::uint32_t start, std::uint32_t now, std::uint32_t first,
                               std::uint32_t* taken) {
    // Counted from the start and not from the last call, so late calls cause no drift. Three and a
    // half intervals after the start with first = 1, 1 + 3 = 4 are due; if 2 were taken, 2 are
    // returned.
    const std::uint32_t due = first + (now - start) / kWalkKeyStepMs;
    // Also keeps the unsigned subtraction below from going under zero.
    if (due <= *taken) return 0;
    const std::uint32_t late = due - *taken;
    *taken = due;
    return late;
}

}  // namespace

void WalkKeyPace::Start(std::uint32_t now) {
    start_ = now;
    taken_ = 0;
    running_ = true;
}

std::int32_t WalkKeyPace::TakeDue(std::uint32_t now) {
    if (!running_) return 0;
    // The first step is due at once, so a short key press still moves. TakeIntervalsDue has marked
    // every late step as taken, so those above the cap are dropped and do not come back in the
    // next call.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(TakeIntervalsDue(start_, now, 1, &taken_),
                                static_cast<std::uint32_t>(kWalkKeyMostStepsAtOnce)));
}

void WalkTourPace::Start(std::uint32_t now) {
    start_ = now;
    taken_ = 0;
}

std::int32_t WalkTourPace::TakeDue(std::uint32_t now) {
    // Nothing is due until a full interval has passed, and a late tour gets all the intervals it
    // missed; the limit only keeps the result within the signed type.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(TakeIntervalsDue(start_, now, 0, &taken_), INT32_MAX));
}

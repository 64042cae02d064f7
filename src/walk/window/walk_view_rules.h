// The walk view pane's rules beyond navigation, apart from any window: where a press of the
// Orbit or Hop tool aims, the side a texture goes to, the editor a surface press opens and its
// scale, the object a selection takes, the hover label of what lies under the pointer, and the
// lines of the cross hair and the velocity grid.  The walk view pane (walk_view_pane_win32.cpp)
// acts on them and draws.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed.h"
#include "math/int_types.h"
#include "walk/window/walk_navigation.h"

class K_Document;
class K_ModelObject;
struct HitRecord;

// The centre of what was hit, in whole units: the mean of the hit feature's outline, else of the
// hit polygon's world points (when it has a surface), else the middle of the object's box.
// False when the object has nothing built.
bool WalkHitCentre(const HitRecord& hit, double centre[3]);

// Where the Hop tool goes and the Orbit tool circles from the eye about a hit centre: the hop
// target a fifth of the way back from the centre toward the eye (five times as far with Ctrl),
// the orbit's centre in plan and its radius, the eye's distance from the centre in plan.
struct WalkAim {
    std::int16_t hopTarget[3] = {};
    std::int16_t orbitCentre[2] = {};
    double orbitDistance = 0.0;
};
WalkAim WalkAimFrom(const std::int16_t eye[3], const double centre[3], bool ctrl);

// The side a texture goes to (1: both): a press of the Texture tool gives both sides, or the
// side hit with Shift; a drop the other way round.
std::int32_t WalkTextureSide(std::int32_t hitSide, std::int32_t modifiers, bool drop);

// The editor kind a Select Surface press asks for by the side hit: 7 the inner side, 8 the outer,
// else the surface editor's own kind.
std::int32_t WalkSurfaceEditorKind(std::int32_t side);

// A new surface editor opens at the scale the user already works at: that of the first of the
// document's surface and design editors; 1.0 without either.
Fixed WalkSurfaceEditorScale(const K_Document& document);

// The object a Select Object press selects: the outermost group under the world that holds it.
K_ModelObject* OutermostGroupOf(K_ModelObject* object);

// The hover label of a hit into `text` (`capacity` bytes): the hit feature's, else the hit
// surface's (of its outer side's list for side 2), else the object's; the first with a
// non-empty text label wins.  Returns what the label describes, or null for no label.
const void* WalkHoverLabel(const HitRecord& hit, char* text, std::int32_t capacity);

// What a pointer move over the view does, in this order: the hover label, the cursor, a move.
enum class WalkHover { kKeep, kShow, kHide };
enum class WalkPointerCursor { kUnchanged, kArrow, kWalk };
struct WalkPointerStep {
    WalkHover label = WalkHover::kKeep;
    WalkPointerCursor cursor = WalkPointerCursor::kUnchanged;
    bool move = false;  // the camera moves by the zone under the pointer
    bool operator==(const WalkPointerStep&) const = default;
};
// With no button held, a tool other than Orbit shows the label of what lies under the pointer,
// or hides it once the pointer is out of the pane.  Tools other than Walk show the arrow; the
// Walk tool shows its cursor in the pane and moves there while the left button is up, or, under
// the "Button Down" option, while it is held.
WalkPointerStep WalkPointerStepOf(std::int32_t tool, std::int32_t modifiers, bool inPane,
                                  bool buttonDownOption);

// One line of the view's overlays, drawn in this order.
struct WalkOverlayLine {
    IntPoint from;
    IntPoint to;
    bool white = false;  // else black
    bool operator==(const WalkOverlayLine&) const = default;
};
// The cross hair (option 0x2: black arms of 10 pixels about the centre with white tips of 3) and
// the velocity grid (0x4: a tick across each axis at every zone boundary, six rows above and
// below and five columns either side; white ticks of 11 pixels under black ones of 7).
std::vector<WalkOverlayLine> WalkOverlayLines(IntPoint centre, const WalkZones& zones,
                                              std::int32_t options);

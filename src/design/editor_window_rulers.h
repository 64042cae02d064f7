// The rules by which an editor window sets up its rulers: the label format of the units
// preferences' ruler unit, the axes and mirroring by the view's direction, which guides each
// ruler shows, and the rotate tool's snapping of angles.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "design/number_format.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_Array;
class K_DefaultSettings;
class K_EditorSettings;
struct RulerRecord;
struct ViewRecord;

// The format of the "Ruler Unit:" list's index (0 the custom unit with its symbol, 1 inch ...
// 12 parsec), promoted when `promotable`, scaled by the model unit size.  An index outside
// 0-12 (a damaged preferences file) gives metres.
NumberFormat RulerFormatForUnit(std::int32_t unitIndex, const char* customSymbol, bool promotable,
                                double unitSize);

// The world axes (1 x, 2 y, 3 z) the horizontal and the vertical ruler show for a view whose
// depth axis is `depthAxis`.
struct RulerAxes {
    std::int32_t horizontal = 1;
    std::int32_t vertical = 2;
};
RulerAxes RulerAxesForDepth(std::int32_t depthAxis);
// The horizontal ruler's flip mode: mirrored (8) for the view kinds whose horizontal axis runs
// against the world axis (2, 4, 6, 7), else normal (4).  The vertical ruler is always normal.
std::int32_t HorizontalFlipMode(std::int32_t viewKind);

// What each ruler shows for a view (a Top view along z without one): the axes by its depth
// axis, the horizontal ruler mirrored by its kind, the vertical one never.
struct RulerSetup {
    RulerAxes axes;
    std::int32_t horizontalFlip = 4;
    std::int32_t verticalFlip = 4;
};
RulerSetup RulerSetupOf(const ViewRecord* view);

// The first positions of the guide records (RulerRecord pointers) of `guides` whose axis is
// `axis`, in list order; guides of any other axis are left out.
std::vector<Fixed> GuidePositionsOnAxis(const K_Array* guides, std::int32_t axis);

// The rotate tool's snapped angle (degrees): the whole part a becomes (a + 2) / 5 * 5, less 360
// from 360 on; the fraction stays.
Fixed SnapRotationAngle(Fixed angle);

// A moved ruler mark as the defaults preferences keep it, along the record's axis (1 x, 2 y,
// 3 z): an origin (kind 2) becomes that component of the ruler origin point; a range (kind 3)
// gives its smaller position to "From" and its larger to "To".  False when nothing was written
// (a guide, another kind, or an axis outside 1-3).
bool RecordRulerMarkInDefaults(K_DefaultSettings* defaults, std::int32_t kind,
                               const RulerRecord& record);

// Whether a moved ruler mark of `kind` goes to the defaults: the range from every editor window,
// the origin from design windows only, guides never.
bool RulerMarkKeptInDefaults(std::int32_t kind, bool designWindow);
// Whether the rulers show the mark again after it moved (guides and the origin do; the range
// is drawn by its drag).
bool RulerMarkShowsOnRulers(std::int32_t kind);
// The edit notice code the window hears after a mark of `kind` moved: the horizontal marks for a
// guide, the ruler origin for the origin, the design box for the range.
std::int32_t RulerMarkNotice(std::int32_t kind);

// What an editor window shows that the editor preferences decide, as its view and rulers hold it.
struct EditorPreferenceState {
    RgbColor background;
    RgbColor grid;
    RgbColor ruler;
    RgbColor depth;  // the range mark's (design windows only)
    RgbColor guide;
    RgbColor origin;
    bool snaps = false;
    std::uint8_t viewFlags = 0;
    std::uint8_t coordinateMode = 0;
    std::uint8_t rulerFeatures = 0;
};
// What changing it asks for: redraw the view, redraw the rulers, re-apply the zoom and lay the
// panes out again.
inline constexpr std::int32_t kPreferRedrawView = 1;
inline constexpr std::int32_t kPreferRedrawRulers = 2;
inline constexpr std::int32_t kPreferRelayout = 4;
// Brings `state` to the editor preferences and answers what to redraw: a background or grid
// colour the view; a ruler, depth (design windows only) or guide colour the rulers; an origin
// colour both; view flags the view; ruler features a relayout.  A snapping or tracking mode
// change asks for no redraw.  The marks of the later rules replace or join those before them
// in the preferences' order.
std::int32_t ApplyEditorPreferences(const K_EditorSettings& editor, bool designWindow,
                                    EditorPreferenceState* state);

// The rules by which an editor window sets up its rulers: the label format of the units
// preferences' ruler unit, the axes and mirroring by the view's direction, which guides each
// ruler shows, and the rotate tool's snapping of angles.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "design/number_format.h"
#include "math/fixed.h"

class K_Array;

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

// The first positions of the guide records (RulerRecord pointers) of `guides` whose axis is
// `axis`, in list order; guides of any other axis are left out.
std::vector<Fixed> GuidePositionsOnAxis(const K_Array* guides, std::int32_t axis);

// The rotate tool's snapped angle (degrees): the whole part a becomes (a + 2) / 5 * 5, less 360
// from 360 on; the fraction stays.
Fixed SnapRotationAngle(Fixed angle);

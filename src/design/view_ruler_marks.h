// What an editing view draws its grid, guide and origin lines from: its editor window's rulers'
// ticks, guides and origins as pane pixels across the view.  The window collects them from each
// ruler before the view draws; nothing here touches a window.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_Array;
class RulerScale;
struct RulerRecord;

// One tick of a ruler's tick list (SetTickLists): its pane pixel across the view and its kind
// (0 the major ticks, under which the grid lines run).
struct ViewTick {
    std::int32_t position = 0;
    std::int32_t kind = 0;
};

// A guide or origin mark of a ruler as the view draws it: its pane pixel across the view and the
// colour of its record.  The guide lists of SetGuideMarks hold ViewGuideMark pointers; the
// origin marks are ViewGuideMark objects.
class ViewGuideMark : public K_Object {
public:
    std::int32_t position = 0;
    RgbColor colour{};
};

// The marks of both rulers, by ruler (0 horizontal, 1 vertical): the ticks as ViewTick entries,
// the guides as owned ViewGuideMark pointers, and the origins.
struct ViewRulerMarks {
    K_Array* ticks[2] = {};
    K_Array* guides[2] = {};
    ViewGuideMark origins[2];
};

// Empty lists for both rulers; null without memory.
ViewRulerMarks* NewViewRulerMarks();
// Frees the lists, the guide marks in them and the marks themselves; null is ignored.
void DeleteViewRulerMarks(ViewRulerMarks* marks);

// A ruler position's pixel on a ruler, counted from its start value: negated first on a ruler
// whose values run against the world axis.
std::int32_t RulerMarkPixel(const RulerScale& scale, Fixed position);

// Ruler `index`'s ticks, the guides of `guideList` (RulerRecord pointers) on its axis `axis`,
// and its origin record (none leaves the origin mark as it was) into `marks`, replacing what the
// ruler's lists held.
void CollectRulerMarks(const RulerScale& scale, std::int32_t axis, const K_Array* guideList,
                       const RulerRecord* origin, std::int32_t index, ViewRulerMarks* marks);

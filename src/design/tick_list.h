// K_TickList: a ruler's visible ticks and guides, sorted by pixel, from which the editing view
// draws its grid; and the tick table whose rows decide which scales a ruler can take.
// Portable.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed.h"

// Tick kinds.
enum TickKind : std::int16_t {
    kTickMajor = 0,
    kTickMinor = 1,
    kTickMedium = 2,
    kTickGuide = 3,
};

// One 8-byte entry: its kind, its pixel along the ruler, and for a guide its index among the
// ruler's guides.
struct TickEntry {
    std::int16_t kind = kTickMinor;
    std::int16_t pixel = 0;
    std::int16_t guideIndex = 0;
    std::int16_t unused = 0;
};
static_assert(sizeof(TickEntry) == 8);

class K_TickList : public K_Array {
public:
    // An empty list of entries, growing 16 at a time; 0 or the array's result.
    std::int32_t InitList() { return K_Array::Init(0, sizeof(TickEntry), 16); }
    // Orders by pixel, smaller first.
    std::int32_t Compare(const void* a, const void* b) override;
    const TickEntry& EntryAt(std::int32_t index) const {
        return *static_cast<const TickEntry*>(ElementAt(index));
    }
    std::int32_t AddEntry(std::int16_t kind, std::int32_t pixel, std::int32_t guideIndex = 0);
};

// One row of the tick table: the world units between labelled ticks, how many tick intervals
// one such step holds, and after how many ticks a medium one follows.
struct TickRow {
    Fixed step;
    std::int16_t ticksPerMajor;
    std::int16_t mediumInterval;
};

// The rows a unit code's rulers choose from, smallest step first: inches, feet and miles have
// their own, every other code the metric steps.  *count receives the number of rows.
const TickRow* TickRowsForUnit(std::int32_t unit, std::int32_t* count);

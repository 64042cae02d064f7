/*
 * Supplies the tables of tick spacings for rulers and the entries of a ruler's tick list.
 * TickRowsForUnit picks a table by unit code, and its rows ascend by step so that a caller can
 * search them in order. AddEntry packs one tick or guide into an entry, and Compare gives the
 * order by pixel.
 */
#include "design/tick_list.h"

#include "design/number_format.h"

namespace {

// Turns whole units into 16.16, which holds them only up to 32767; the largest step used here is
// 10000.
constexpr Fixed W(std::int32_t units) {
    return units * kFixedOne;
}

// The distance between ticks is step / ticksPerMajor: the row {W(30), 5, 6} puts a tick every 6
// inches.
constexpr TickRow kInchRows[] = {
    {W(1), 10, 4},   {W(6), 10, 1},    {W(12), 10, 4},   {W(24), 10, 4},
    {W(30), 5, 6},   {W(60), 10, 1},   {W(120), 10, 4},  {W(240), 10, 4},
    {W(600), 10, 4}, {W(1200), 10, 4}, {W(2400), 10, 4}, {W(6000), 10, 4},
};

// 1/16, 1/8, 1/4, 1/2 and 1 inch in feet, then whole feet.
constexpr TickRow kFootRows[] = {
    {341, 8, 3},         {683, 8, 3},      {1365, 8, 3},     {2731, 8, 3},      {5461, 8, 3},
    {kFixedHalf, 12, 5}, {W(1), 12, 5},    {W(2), 12, 5},    {W(5), 10, 4},     {W(10), 10, 4},
    {W(20), 10, 4},      {W(50), 10, 4},   {W(100), 10, 4},  {W(200), 10, 4},   {W(500), 10, 4},
    {W(1000), 10, 4},    {W(2000), 10, 4}, {W(5000), 10, 4}, {W(10000), 10, 4},
};

// Fractions of a mile halve down to 1/64, which is 1024 in 16.16.
constexpr TickRow kMileRows[] = {
    {kFixedOne / 64, 10, 10}, {kFixedOne / 32, 10, 10}, {kFixedOne / 16, 10, 10},
    {kFixedOne / 8, 10, 10},  {kFixedOne / 4, 10, 10},  {kFixedHalf, 10, 10},
    {W(1), 10, 10},           {W(2), 10, 10},           {W(5), 10, 10},
    {W(10), 10, 10},          {W(20), 10, 10},          {W(50), 10, 10},
    {W(100), 10, 10},         {W(200), 10, 10},         {W(500), 10, 10},
    {W(1000), 10, 10},        {W(2000), 10, 10},        {W(5000), 10, 10},
    {W(10000), 10, 10},
};

// Steps follow the 1, 2, 5 pattern in each decade.
constexpr TickRow kMetricRows[] = {
    {W(1), 10, 10},   {W(2), 10, 10},    {W(5), 10, 10},    {W(10), 10, 10},
    {W(20), 10, 10},  {W(50), 10, 10},   {W(100), 10, 10},  {W(200), 10, 10},
    {W(500), 10, 10}, {W(1000), 10, 10}, {W(2000), 10, 10}, {W(5000), 10, 10},
};

// The count is deduced from the array itself, so adding a row to a table needs no other change.
template <std::int32_t N>
const TickRow* Rows(const TickRow (&rows)[N], std::int32_t* count) {
    *count = N;
    return rows;
}

}  // namespace

std::int32_t K_TickList::Compare(const void* a, const void* b) {
    const std::int32_t pa = static_cast<const TickEntry*>(a)->pixel;
    const std::int32_t pb = static_cast<const TickEntry*>(b)->pixel;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// Pixel and guide index are stored in 16 bits, so callers must keep both within -32768 to 32767.
std::int32_t K_TickList::AddEntry(std::int16_t kind, std::int32_t pixel, std::int32_t guideIndex) {
    TickEntry entry;
    entry.kind = kind;
    entry.pixel = static_cast<std::int16_t>(pixel);
    entry.guideIndex = static_cast<std::int16_t>(guideIndex);
    return Append(&entry);
}

const TickRow* TickRowsForUnit(std::int32_t unit, std::int32_t* count) {
    switch (unit) {
        case kUnitInch:
            return Rows(kInchRows, count);
        case kUnitFoot:
            return Rows(kFootRows, count);
        case kUnitMile:
            return Rows(kMileRows, count);
        default:
            return Rows(kMetricRows, count);
    }
}

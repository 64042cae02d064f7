/*
 * Turns polygons into rows of half-open pixel spans and combines two such row lists into a third.
 * FromPolygon scans line by line, collects the edge crossings of each row and keeps the stretches
 * where the winding number is not zero. Intersect and Subtract share one sweep, Combine, and
 * differ only in the test they hand it. Both builders emit rows by rising y, join touching spans
 * and drop rows without pixels; IsEmpty and the member-wise operator== rely on that single form
 * for each set of pixels.
 */
#include "draw/pixel_region.h"

#include <algorithm>

namespace {

// C++ division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2 gives
// -3 with a remainder, and the correction makes it -4. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

// Rounds up through the floor of the negated value: for 7 / 2, FloorDiv(-7, 2) is -4, so the
// answer is 4.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
    return -FloorDiv(-n, d);
}

struct Crossing {
    std::int64_t x;  // first pixel whose corner point lies at or right of the edge
    int direction;   // +1 downward edge, -1 upward
};

}  // namespace

PixelRegion PixelRegion::FromPolygon(const IntPoint* points, std::int32_t count) {
    PixelRegion region;
    if (!points || count < 3) return region;
    std::int32_t top = points[0].v, bottom = points[0].v;
    for (std::int32_t k = 1; k < count; ++k) {
        top = std::min(top, points[k].v);
        bottom = std::max(bottom, points[k].v);
    }
    // Rows beyond the 16-bit coordinate range hold nothing the program draws; the limit keeps
    // a polygon from far-off corners from scanning billions of rows.
    constexpr std::int32_t kRowLimit = 1 << 17;
    // Bottom is exclusive, so the scan covers rows -131072 to 131071. A polygon wholly beyond the
    // limit leaves top at or past bottom and the loop does not run.
    top = std::max(top, -kRowLimit);
    bottom = std::min(bottom, kRowLimit);
    std::vector<Crossing> crossings;
    for (std::int64_t y = top; y < bottom; ++y) {
        crossings.clear();
        for (std::int32_t k = 0; k < count; ++k) {
            IntPoint a = points[k];
            IntPoint b = points[(k + 1) % count];
            // A horizontal edge has no single crossing, and its zero dy would be a divisor below.
            if (a.v == b.v) continue;
            int direction = 1;
            if (a.v > b.v) {
                std::swap(a, b);
                direction = -1;
            }
            // The row's line y meets edges with a.v <= y < b.v.
            if (y < a.v || y >= b.v) continue;
            // Differences and products are taken in 64 bits, since two 32-bit coordinates can lie
            // further apart than 32 bits hold.
            const std::int64_t dy = static_cast<std::int64_t>(b.v) - a.v;
            const std::int64_t dx = static_cast<std::int64_t>(b.h) - a.h;
            // Crossing at N / dy; the first pixel x with x >= N / dy.
            const std::int64_t n = static_cast<std::int64_t>(a.h) * dy + (y - a.v) * dx;
            // For the edge from (0,0) to (3,2), row 1 gives n = 3 and dy = 2: the crossing is at
            // 1.5, so pixel 2 is the first one right of it.
            crossings.push_back(Crossing{CeilDiv(n, dy), direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        Row row{static_cast<std::int32_t>(y), {}};
        int winding = 0;
        // Each step looks at the gap between a crossing and the next one. The direction is added
        // before the gap is judged, so crossings at the same x are summed whatever order the sort
        // left them in.
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].direction;
            if (winding == 0 || crossings[k].x == crossings[k + 1].x) continue;
            const auto x0 = static_cast<std::int32_t>(crossings[k].x);
            const auto x1 = static_cast<std::int32_t>(crossings[k + 1].x);
            // A winding that goes from 1 to 2 stays inside: gaps 0 to 4 and 4 to 8 become the one
            // span 0 to 8.
            if (!row.spans.empty() && row.spans.back().x1 >= x0)
                row.spans.back().x1 = std::max(row.spans.back().x1, x1);
            else
                row.spans.push_back(Span{x0, x1});
        }
        if (!row.spans.empty()) region.rows_.push_back(std::move(row));
    }
    return region;
}

template <typename Keep>
PixelRegion PixelRegion::Combine(const PixelRegion& other, Keep keep) const {
    PixelRegion result;
    auto mine = rows_.begin();
    auto theirs = other.rows_.begin();
    static const std::vector<Span> kNone;
    while (mine != rows_.end() || theirs != other.rows_.end()) {
        std::int32_t y;
        const std::vector<Span>* a = &kNone;
        const std::vector<Span>* b = &kNone;
        // Walks both lists in step by y. A row found on one side only is paired with the empty
        // list, so Subtract keeps its own row whole and Intersect gets nothing from it.
        if (theirs == other.rows_.end() || (mine != rows_.end() && mine->y < theirs->y)) {
            y = mine->y;
            a = &(mine++)->spans;
        } else if (mine == rows_.end() || theirs->y < mine->y) {
            y = theirs->y;
            b = &(theirs++)->spans;
        } else {
            y = mine->y;
            a = &(mine++)->spans;
            b = &(theirs++)->spans;
        }
        // Sweep the span ends of both rows; keep the stretches where keep(inA, inB) holds.
        std::vector<std::pair<std::int32_t, int>> edges;
        for (const Span& s : *a) {
            edges.push_back({s.x0, 1});
            edges.push_back({s.x1, -1});
        }
        for (const Span& s : *b) {
            edges.push_back({s.x0, 2});
            edges.push_back({s.x1, -2});
        }
        std::sort(edges.begin(), edges.end());
        Row row{y, {}};
        int inA = 0, inB = 0;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            if (edges[k].second == 1) inA = 1;
            if (edges[k].second == -1) inA = 0;
            if (edges[k].second == 2) inB = 1;
            if (edges[k].second == -2) inB = 0;
            // The stretch is judged only once the edges at the same x have been applied; the last
            // edge has nothing to its right. With A 0 to 10 and B 4 to 6, Subtract keeps 0 to 4
            // and 6 to 10.
            if (k + 1 == edges.size() || edges[k + 1].first == edges[k].first) continue;
            if (!keep(inA, inB)) continue;
            const std::int32_t x0 = edges[k].first, x1 = edges[k + 1].first;
            if (!row.spans.empty() && row.spans.back().x1 == x0)
                row.spans.back().x1 = x1;
            else
                row.spans.push_back(Span{x0, x1});
        }
        if (!row.spans.empty()) result.rows_.push_back(std::move(row));
    }
    return result;
}

PixelRegion PixelRegion::Intersect(const PixelRegion& other) const {
    return Combine(other, [](int a, int b) { return a && b; });
}

PixelRegion PixelRegion::Subtract(const PixelRegion& other) const {
    return Combine(other, [](int a, int b) { return a && !b; });
}

bool PixelRegion::Contains(std::int32_t x, std::int32_t y) const {
    for (const Row& row : rows_) {
        if (row.y != y) continue;
        for (const Span& s : row.spans)
            if (x >= s.x0 && x < s.x1) return true;
    }
    return false;
}

// Widths are summed in 64 bits because many wide rows can exceed a 32-bit total.
std::int64_t PixelRegion::PixelCount() const {
    std::int64_t total = 0;
    for (const Row& row : rows_)
        for (const Span& s : row.spans)
            total += s.x1 - s.x0;
    return total;
}

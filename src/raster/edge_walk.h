// The edge walk every polygon fill shares: the top vertex, the left chain running back through
// the vertex list and the right chain forward (so only polygons that run clockwise on the
// screen give spans), passes of the smaller remaining row count, notches bridged by one edge.
// The fill supplies how vertices become rows and edges, and what a row draws.
#pragma once

#include <algorithm>
#include <cstdint>

#include "math/fixed.h"

namespace raster {

// One chain's current edge: its end vertex, its remaining rows, x and a carried value (the
// shaded fills' intensity) with their steps per row.
struct WalkEdge {
    std::int32_t end = 0;
    std::int32_t rows = 0;
    std::int64_t x = 0;
    std::int64_t dx = 0;
    std::int32_t value = 0;
    std::int32_t dValue = 0;
};

// floor(v + 0.5) of a 16.16 value.
inline std::int32_t RoundFixed(std::int64_t v) {
    return static_cast<std::int32_t>((v + 0x8000) >> 16);
}

// The slope of an edge, FixedDiv(dx, dy) on 16.16 values; a difference that does not fit 32
// bits (an edge 32768 pixels or more wide) is divided in 64 bits instead of wrapping.
inline std::int64_t EdgeSlope(std::int64_t dx, std::int64_t dy) {
    if (dy == 0) return 0;
    if (dx >= INT32_MIN && dx <= INT32_MAX && dy >= INT32_MIN && dy <= INT32_MAX) {
        const Fixed slope = FixedDiv(static_cast<Fixed>(dx), static_cast<Fixed>(dy));
        const std::int64_t exact = dx * 65536 / dy;
        // FixedDiv wraps a quotient of 32768 or more; keep it only where it holds.
        if (exact >= -0x7FFF0000LL && exact <= 0x7FFF0000LL) return slope;
        return exact;
    }
    return dx * 65536 / dy;
}

// The chains' starts from the top vertex: the left start steps back and the right start forward
// past the vertices on the top vertex's row.  False when every vertex lies on that row.
template <class RowOf>
bool FindChainStarts(std::int32_t n, std::int32_t top, RowOf rowOf, std::int32_t* left,
                     std::int32_t* right) {
    auto prev = [n](std::int32_t k) { return k == 0 ? n - 1 : k - 1; };
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    const std::int32_t topRow = rowOf(top);
    std::int32_t l = top, r = top, steps = 0;
    while (steps < n && rowOf(prev(l)) == topRow) {
        l = prev(l);
        ++steps;
    }
    while (steps < n && rowOf(next(r)) == topRow) {
        r = next(r);
        ++steps;
    }
    *left = l;
    *right = r;
    return steps < n;
}

// Where a chain's next edge ends: from the vertex `from` where its edge ended, the next vertex
// of the chain (previous ones for the left chain) that does not lie above it; notches are
// bridged.  Stepping stops early on the last pass or where the chain meets the other's end.
template <class RowOf>
std::int32_t NextChainEnd(std::int32_t n, std::int32_t from, bool backwards, RowOf rowOf,
                          std::int32_t otherEnd, bool lastPass) {
    auto step = [n, backwards](std::int32_t k) {
        return backwards ? (k == 0 ? n - 1 : k - 1) : (k + 1 == n ? 0 : k + 1);
    };
    std::int32_t to = step(from);
    for (std::int32_t guard = 0;
         guard < n && rowOf(to) < rowOf(from) && !lastPass && to != otherEnd; ++guard)
        to = step(to);
    return to;
}

// Walks the polygon of n vertices.  `shape` gives RowOf(k) (the row a vertex belongs to),
// LowerY(a, b) (whether vertex a lies strictly above b for the top-vertex search) and
// MakeEdge(from, to, &edge); `row(y, left, right)` draws one row and returns false to stop.
// Rows run from the top vertex's row down to `stopRow` (exclusive).  Returns 0 when every
// vertex lies on one row, else 1.
template <class Shape, class Row>
std::int32_t WalkEdges(std::int32_t n, Shape& shape, std::int32_t stopRow, Row&& row) {
    auto prev = [n](std::int32_t k) { return k == 0 ? n - 1 : k - 1; };
    auto next = [n](std::int32_t k) { return k + 1 == n ? 0 : k + 1; };
    std::int32_t top = 0;
    for (std::int32_t k = 1; k < n; ++k)
        if (shape.LowerY(k, top)) top = k;
    const std::int32_t topRow = shape.RowOf(top);
    auto rowOf = [&shape](std::int32_t k) { return shape.RowOf(k); };
    std::int32_t l = 0, r = 0;
    if (!FindChainStarts(n, top, rowOf, &l, &r)) return 0;
    WalkEdge left, right;
    shape.MakeEdge(l, prev(l), &left);
    shape.MakeEdge(r, next(r), &right);
    std::int32_t y = topRow;
    if (stopRow <= y) return 1;
    // Advancing a chain: from the vertex where its edge ended to the next one that does not lie
    // above it, unless the pass was the last or the chains meet.
    auto advance = [&](WalkEdge* edge, const WalkEdge& other, bool backwards, bool lastPass) {
        const std::int32_t from = edge->end;
        shape.MakeEdge(from, NextChainEnd(n, from, backwards, rowOf, other.end, lastPass), edge);
    };
    for (std::int32_t guard = 0; guard <= 2 * n + 2; ++guard) {
        const bool lastPass = left.end == right.end;
        const std::int32_t run = std::max(0, std::min(left.rows, right.rows));
        for (std::int32_t k = 0; k < run; ++k) {
            if (!row(y, left, right)) return 1;
            if (++y >= stopRow) return 1;
            left.x += left.dx;
            right.x += right.dx;
            left.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(left.value) +
                                                   static_cast<std::uint32_t>(left.dValue));
            right.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(right.value) +
                                                    static_cast<std::uint32_t>(right.dValue));
        }
        if (lastPass) return 1;
        const bool leftDone = left.rows <= run, rightDone = right.rows <= run;
        left.rows -= run;
        right.rows -= run;
        if (leftDone) advance(&left, right, true, lastPass);
        if (rightDone && right.end != left.end) advance(&right, left, false, lastPass);
    }
    return 1;
}

}  // namespace raster

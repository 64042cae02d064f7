// Helpers shared by the rasteriser's tests: lists of values as K_Arrays, random convex
// polygons, and the fills' coverage and intensities worked out per pixel from the coverage rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/array.h"
#include "math/fixed.h"
#include "math/int_types.h"

struct ArrayDeleter {
    void operator()(K_Array* array) const { array->Destroy(); }
};
using List = std::unique_ptr<K_Array, ArrayDeleter>;

// A K_Array holding the items.
template <class T>
List ListOf(const std::vector<T>& items) {
    List list(NewArray(0, sizeof(T), 8));
    for (const T& item : items)
        list->Append(&item);
    return list;
}

// A convex polygon running clockwise on the screen with integer corners: 3 to `most` points
// on an ellipse whose centre lies in [lo, hi) x [lo, hi) (y scaled by yScale) and whose radii
// lie in [1, spread].
inline std::vector<IntPoint> RandomConvex(std::mt19937& random, int lo, int hi, int spread,
                                          int most, double yScale = 1.0) {
    std::uniform_int_distribution<int> centre(lo, hi - 1), radius(1, spread), count(3, most);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    for (;;) {
        const int cx = centre(random), cy = static_cast<int>(centre(random) * yScale),
                  rx = radius(random), ry = radius(random);
        std::vector<double> angles(count(random));
        for (double& a : angles)
            a = angle(random);
        std::sort(angles.begin(), angles.end());
        std::vector<IntPoint> p;
        for (double a : angles) {
            const IntPoint q{cx + static_cast<int>(std::lround(rx * std::cos(a))),
                             cy + static_cast<int>(std::lround(ry * std::sin(a)))};
            if (p.empty() || !(p.back() == q)) p.push_back(q);
        }
        while (p.size() > 1 && p.front() == p.back())
            p.pop_back();
        const int n = static_cast<int>(p.size());
        bool convex = n >= 3;
        for (int i = 0; convex && i < n; ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[(i + 1) % n];
            const IntPoint& c = p[(i + 2) % n];
            convex = static_cast<std::int64_t>(b.h - a.h) * (c.v - b.v) -
                         static_cast<std::int64_t>(b.v - a.v) * (c.h - b.h) >
                     0;
        }
        if (convex) return p;
    }
}

// floor(v + 0.5) of a 16.16 value.
inline std::int32_t R(std::int64_t v) {
    return static_cast<std::int32_t>((v + 0x8000) >> 16);
}

// FixedDiv of two 16.16 differences, exact in 64 bits where they do not fit 32.
inline std::int64_t Slope(std::int64_t dx, std::int64_t dy) {
    if (dx >= INT32_MIN && dx <= INT32_MAX && dx * 65536 / dy >= -0x7FFF0000LL &&
        dx * 65536 / dy <= 0x7FFF0000LL)
        return FixedDiv(static_cast<Fixed>(dx), static_cast<Fixed>(dy));
    return dx * 65536 / dy;
}

// Left and right x (16.16, 64-bit) of a convex clockwise polygon at row y: the edge going down
// on the right (from i to i + 1) and up on the left (walked from i + 1 to i), each x its start
// value plus k times its slope.  `rowOf` makes the vertex rows, `start` the start value.
template <class RowOf, class Start>
bool EdgesAtRow(const std::vector<IntPoint>& p, int y, RowOf rowOf, Start start, std::int64_t* xl,
                std::int64_t* xr, int* leftFrom = nullptr, int* rightFrom = nullptr) {
    const int n = static_cast<int>(p.size());
    bool haveL = false, haveR = false;
    for (int i = 0; i < n; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % n];
        const int ra = rowOf(a), rb = rowOf(b);
        if (ra <= y && y < rb && !haveR) {
            *xr = start(a, b) + static_cast<std::int64_t>(y - ra) *
                                    Slope(std::int64_t{b.h} - a.h, std::int64_t{b.v} - a.v);
            if (rightFrom) *rightFrom = i;
            haveR = true;
        }
        if (rb <= y && y < ra && !haveL) {
            *xl = start(b, a) + static_cast<std::int64_t>(y - rb) *
                                    Slope(std::int64_t{a.h} - b.h, std::int64_t{a.v} - b.v);
            if (leftFrom) *leftFrom = (i + 1) % n;
            haveL = true;
        }
    }
    return haveL && haveR;
}

// pixel(x, y) for every pixel the port fill of integer points covers inside the clip rectangle.
template <class Pixel>
void ReferencePortCoverage(const std::vector<IntPoint>& points, const IntRect& clip, Pixel pixel) {
    std::vector<IntPoint> p;
    for (const IntPoint& q : points)
        p.push_back(IntPoint{q.h * 65536, q.v * 65536});
    auto rowOf = [](const IntPoint& q) { return q.v >> 16; };
    auto start = [](const IntPoint& a, const IntPoint& b) {
        return static_cast<std::int64_t>(a.h) +
               (Slope(std::int64_t{b.h} - a.h, std::int64_t{b.v} - a.v) >> 1);
    };
    for (int y = clip.top; y < clip.bottom; ++y) {
        std::int64_t xl = 0, xr = 0;
        if (!EdgesAtRow(p, y, rowOf, start, &xl, &xr)) continue;
        for (int x = std::max(R(xl), clip.left); x < std::min(R(xr), clip.right); ++x)
            pixel(x, y);
    }
}

// The region fills' rule on the clipped 16.16 polygon: x = x0 + FixedMul(slope, R(y0) + 0.5 -
// y0) + 0.5 and then k slopes, pixels [floor(xl), floor(xr)).
inline int RegionRowOf(const IntPoint& q) {
    return R(q.v);
}
inline std::int64_t RegionStart(const IntPoint& a, const IntPoint& b) {
    const Fixed slope = FixedDiv(b.h - a.h, b.v - a.v);
    return static_cast<std::int64_t>(a.h) + FixedMul(slope, R(a.v) * 65536 + 0x8000 - a.v) + 0x8000;
}

// pixel(x, y) for every pixel of a width x height target the region fill of the clipped
// polygon covers.
template <class Pixel>
void ReferenceRegionCoverage(const std::vector<IntPoint>& p, int width, int height, Pixel pixel) {
    for (int y = 0; y < height; ++y) {
        std::int64_t xl = 0, xr = 0;
        if (!EdgesAtRow(p, y, RegionRowOf, RegionStart, &xl, &xr)) continue;
        for (std::int64_t x = std::max<std::int64_t>(xl >> 16, 0);
             x < std::min<std::int64_t>(xr >> 16, width); ++x)
            pixel(static_cast<int>(x), y);
    }
}

// pixel(x, y, intensity) for every pixel the shaded fill of the clipped polygon covers: the
// intensities along the edges as x (without the half), then left + k x FixedDiv(right - left,
// count << 16) across the span, before any threshold.
template <class Pixel>
void ReferenceShadedCoverage(const std::vector<IntPoint>& p,
                             const std::vector<std::int32_t>& values, int width, int height,
                             Pixel pixel) {
    auto valueAt = [&](int from, int to, int y) {
        const IntPoint& a = p[from];
        const IntPoint& b = p[to];
        const Fixed slope = FixedDiv(values[to] - values[from], b.v - a.v);
        return static_cast<std::uint32_t>(values[from] +
                                          FixedMul(slope, R(a.v) * 65536 + 0x8000 - a.v)) +
               static_cast<std::uint32_t>(y - R(a.v)) * static_cast<std::uint32_t>(slope);
    };
    const int n = static_cast<int>(p.size());
    for (int y = 0; y < height; ++y) {
        std::int64_t xl = 0, xr = 0;
        int lf = 0, rf = 0;
        if (!EdgesAtRow(p, y, RegionRowOf, RegionStart, &xl, &xr, &lf, &rf)) continue;
        const int left = static_cast<int>(xl >> 16), right = static_cast<int>(xr >> 16);
        if (right <= left) continue;
        const std::uint32_t il = valueAt(lf, (lf + n - 1) % n, y);
        const std::uint32_t ir = valueAt(rf, (rf + 1) % n, y);
        const auto step =
            static_cast<std::uint32_t>(FixedDiv(static_cast<Fixed>(ir - il), (right - left) << 16));
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            pixel(x, y, il + static_cast<std::uint32_t>(x - left) * step);
    }
}

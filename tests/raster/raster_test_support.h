// Helpers shared by the rasteriser's tests: lists of values as K_Arrays, and random convex
// polygons.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/array.h"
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

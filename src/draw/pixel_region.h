// PixelRegion: a set of whole pixels kept as rows of spans, made from polygons with the winding
// rule and combined by intersection and difference.  A pixel belongs to the polygon when its
// top-left corner point does, a point on a left or top edge counting as inside and one on a
// right or bottom edge as outside: the pixels of GDI's polygon regions (CreatePolygonRgn, which
// the display tests compare).  Integer arithmetic only, so every build agrees pixel for pixel.
// Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "math/int_types.h"

class PixelRegion {
public:
    PixelRegion() = default;
    // The pixels whose corner points the polygon (whole-pixel corners, either orientation, any
    // shape) winds around a non-zero number of times.  Fewer than 3 points give the empty region;
    // rows beyond +/-131072 are left out.
    static PixelRegion FromPolygon(const IntPoint* points, std::int32_t count);

    PixelRegion Intersect(const PixelRegion& other) const;
    PixelRegion Subtract(const PixelRegion& other) const;
    bool IsEmpty() const { return rows_.empty(); }
    bool Contains(std::int32_t x, std::int32_t y) const;
    std::int64_t PixelCount() const;
    bool operator==(const PixelRegion& other) const = default;

private:
    struct Span {
        std::int32_t x0;  // first pixel
        std::int32_t x1;  // one past the last
        bool operator==(const Span&) const = default;
    };
    struct Row {
        std::int32_t y;
        std::vector<Span> spans;  // sorted, disjoint, not touching, never empty
        bool operator==(const Row&) const = default;
    };
    template <typename Keep>
    PixelRegion Combine(const PixelRegion& other, Keep keep) const;

    std::vector<Row> rows_;  // sorted by y; rows without pixels are left out
};

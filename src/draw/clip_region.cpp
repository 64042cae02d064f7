/*
 * Computes convex clip regions as spans in device mode and hands rasteriser-mode work to
 * BuildRasterRegion. Spans run from the largest y up the screen to the smallest, and the code here
 * depends on that order. BuildFromPolygon turns a polygon into spans; Intersect sweeps two span
 * lists together, with IntersectBand adding the rows where the overlap's outline bends;
 * AppendOutline turns the flagged ends back into a polygon. IntersectRect and IntersectPolygon
 * choose between the modes. The scratch arrays defined here are shared by the whole process, so a
 * later call can overwrite what an earlier one left in them.
 */
#include "draw/clip_region.h"

#include <algorithm>
#include <cstdlib>

#include "draw/draw_state.h"
#include "draw/offscreen.h"

K_ClipRegion* gFullPortRegion = nullptr;
K_Array* gDevicePoints = nullptr;
K_Array* gVertexValues = nullptr;
K_Array* gVertexRecords = nullptr;
K_Array* gTexturePoints = nullptr;
K_Array* gRectPolygon = nullptr;
K_Array* gGdiPolygon = nullptr;
K_Array* gClippedPolygon = nullptr;
K_Array* gClipPassA = nullptr;
K_Array* gClipPassB = nullptr;
K_Array* gClipperWork[8] = {};

namespace {

constexpr std::int32_t kFarPositive = 32000;
constexpr std::int32_t kFarNegative = -32000;

const IntPoint& PointAt(const K_Array* points, std::int32_t i) {
    return *static_cast<const IntPoint*>(points->ElementAt(i));
}

// x on the line from (px, py) toward (qx, qy) at row y, truncating; px on a flat line.
std::int32_t InterpolateX(std::int32_t px, std::int32_t py, std::int32_t qx, std::int32_t qy,
                          std::int32_t y) {
    // The quotient truncates toward zero, so x is rounded toward px and the result depends on
    // which end comes first: the edge (10, 20)-(13, 10) at row 15 gives 11 from the first end and
    // 12 from the second.
    if (qy == py) return px;
    return static_cast<std::int32_t>(px +
                                     static_cast<std::int64_t>(y - py) * (qx - px) / (qy - py));
}

// A region's left and right ends at row y between its spans `from` and `from + 1` (flags 0), or
// the span itself when it lies on that row.
RegionSpan EndsAt(const K_ClipRegion* region, std::int32_t from, std::int32_t y) {
    // Interpolation starts from the stored span, not from the last row computed, so truncation
    // errors do not build up over several bands. When no span follows `from`, the span comes back
    // with its own y0, whatever y was asked for.
    const RegionSpan& a = region->Span(from);
    if (a.y0 == y || from + 1 >= region->Count()) return a;
    const RegionSpan& b = region->Span(from + 1);
    return RegionSpan{InterpolateX(a.x0, a.y0, b.x0, b.y0, y),
                      y,
                      InterpolateX(a.x1, a.y1, b.x1, b.y1, y),
                      y,
                      0,
                      0};
}

// One end of an overlap boundary: a point and whether it is a vertex.
struct BoundaryPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t f = 0;
};

// The overlap's boundary on one side of a band: bottom end, optional crossing, top end.
struct Boundary {
    BoundaryPoint bottom;
    BoundaryPoint top;
    bool crosses = false;
    BoundaryPoint crossing;
    // Where two edges cross, the line through an end is good only as far as the crossing, so
    // meeting points are computed with these neighbours and not with the far end.
    const BoundaryPoint& AfterBottom() const { return crosses ? crossing : top; }
    const BoundaryPoint& BeforeTop() const { return crosses ? crossing : bottom; }
};

// The end chosen at one row, with the OR of both flags where the two ends coincide.
BoundaryPoint ChooseEnd(std::int32_t thisX, std::int32_t thisF, std::int32_t otherX,
                        std::int32_t otherF, bool takeOther, std::int32_t y) {
    if (thisX == otherX) return BoundaryPoint{thisX, y, thisF | otherF};
    return takeOther ? BoundaryPoint{otherX, y, otherF} : BoundaryPoint{thisX, y, thisF};
}

// The left (larger ends) or right (smaller ends) boundary of the overlap in a band.
Boundary OverlapBoundary(const RegionSpan bottom[2], const RegionSpan top[2], bool left) {
    auto end = [left](const RegionSpan& s) { return left ? s.x0 : s.x1; };
    auto flag = [left](const RegionSpan& s) { return left ? s.f0 : s.f1; };
    // "Inner": the operand's end lies inside this region's at the row (ties go to the operand).
    auto operandInner = [&](const RegionSpan& mine, const RegionSpan& theirs) {
        return left ? end(theirs) >= end(mine) : end(theirs) <= end(mine);
    };
    // Ends that coincide count as inner for both regions, so only a strict change of places gives
    // a crossing. If this region's left end goes from 0 at row 20 to 20 at row 0 while the
    // operand's stays at 10, the operand is inner at the bottom and this region at the top, and
    // the edges cross at (10, 10).
    const bool operandBottom = operandInner(bottom[0], bottom[1]);
    const bool operandTop = operandInner(top[0], top[1]);
    const bool thisBottom = operandInner(bottom[1], bottom[0]);
    const bool thisTop = operandInner(top[1], top[0]);
    const std::int32_t yb = bottom[0].y0, yt = top[0].y0;
    Boundary b;
    bool otherAtBottom, otherAtTop;
    if (operandBottom && operandTop) {
        otherAtBottom = otherAtTop = true;
    } else if (thisBottom && thisTop) {
        otherAtBottom = otherAtTop = false;
    } else {
        otherAtBottom = operandBottom;
        otherAtTop = operandTop;
        b.crosses = true;
        const IntPoint x = IntersectLines(end(bottom[0]), yb, end(top[0]), yt, end(bottom[1]), yb,
                                          end(top[1]), yt);
        b.crossing = BoundaryPoint{x.h, x.v, 1};
    }
    b.bottom = ChooseEnd(end(bottom[0]), flag(bottom[0]), end(bottom[1]), flag(bottom[1]),
                         otherAtBottom, yb);
    b.top = ChooseEnd(end(top[0]), flag(top[0]), end(top[1]), flag(top[1]), otherAtTop, yt);
    return b;
}

std::int32_t InterpolateBetween(const BoundaryPoint& p, const BoundaryPoint& q, std::int32_t y) {
    return InterpolateX(p.x, p.y, q.x, q.y, y);
}

}  // namespace

IntPoint IntersectLines(std::int32_t x, std::int32_t y, std::int32_t ax, std::int32_t ay,
                        std::int32_t cx, std::int32_t cy, std::int32_t ex, std::int32_t ey) {
    // (g, h) is the first line's direction with g made non-negative, and o / d is the multiple of
    // it that leads from (ax, ay) to the other line. For (0, 20)-(20, 0) and (10, 20)-(10, 0): g =
    // 20, h = -20, d = -400 and o = 200, which gives (10, 10).
    const std::int64_t g = std::abs(static_cast<std::int64_t>(x) - ax);
    const std::int64_t h =
        x >= ax ? static_cast<std::int64_t>(y) - ay : static_cast<std::int64_t>(ay) - y;
    const std::int64_t d =
        g * (static_cast<std::int64_t>(ey) - cy) - (static_cast<std::int64_t>(ex) - cx) * h;
    if (d == 0) return IntPoint{x, y};
    const std::int64_t o =
        (static_cast<std::int64_t>(ex) - ax) * (static_cast<std::int64_t>(ey) - cy) -
        (static_cast<std::int64_t>(ex) - cx) * (static_cast<std::int64_t>(ey) - ay);
    return IntPoint{static_cast<std::int32_t>(ax + g * o / d),
                    static_cast<std::int32_t>(ay + h * o / d)};
}

K_ClipRegion* NewClipRegion() {
    auto* region = new (std::nothrow) K_ClipRegion;
    if (!region) return nullptr;
    region->Reset();
    // Reset does not pass on the result of Init, so the element size is checked before the region
    // is handed out.
    if (region->ElementSize() != static_cast<std::int32_t>(sizeof(RegionSpan))) {
        region->Dispose();
        return nullptr;
    }
    return region;
}

void K_ClipRegion::ResetBounds() {
    left_ = kFarPositive;
    firstRow_ = kFarPositive;
    right_ = kFarNegative;
    lastRow_ = kFarNegative;
}

K_ClipRegion* K_ClipRegion::Reset() {
    // The mode is picked afresh from the globals at each Reset, so regions made before and after a
    // change of these settings can differ in mode.
    mode_ = 0;
    if (gSharedOffscreen && gFlashGraphics && gSharedOffscreen->HasRasterProcs() &&
        !gRasterSuppressed && !gHitTestActive)
        mode_ = gSharedOffscreen->HasRasterProcs();
    // The loop goes over the addresses of the members so that each is nulled once freed. Both
    // arrays stay locked while they live, hence the Unlock before Destroy.
    for (K_Array** owned : {&outline_, &edges_}) {
        if (*owned) {
            (*owned)->Unlock();
            (*owned)->Destroy();
            *owned = nullptr;
        }
    }
    // A rasteriser-mode region keeps its outline and edges, not spans: nothing to reserve.
    Init(0, sizeof(RegionSpan), 8);
    bounded_ = 0;
    ResetBounds();
    empty_ = 0;
    return this;
}

void K_ClipRegion::Dispose() {
    for (K_Array* owned : {outline_, edges_}) {
        if (owned) {
            owned->Unlock();
            owned->Destroy();
        }
    }
    outline_ = edges_ = nullptr;
    Destroy();
}

bool K_ClipRegion::AppendSpan(const RegionSpan& span) {
    return Append(&span) >= 0;
}

// Climbs the polygon from its lowest row along two chains at once: i runs forward through the
// points on the left side, j backward on the right. Clockwise order is what makes the forward
// chain the left one.
K_ClipRegion* K_ClipRegion::BuildFromPolygon(const K_Array* points) {
    const std::int32_t n = points ? points->Count() : 0;
    if (n <= 2) {
        firstRow_ = kFarNegative;
        lastRow_ = kFarPositive;
        return this;
    }
    bounded_ = 1;
    std::int32_t bottom = 0;
    for (std::int32_t k = 1; k < n; ++k)
        if (PointAt(points, k).v > PointAt(points, bottom).v) bottom = k;
    const std::int32_t bottomY = PointAt(points, bottom).v;
    auto next = [n](std::int32_t k) { return (k + 1) % n; };
    auto previous = [n](std::int32_t k) { return (k + n - 1) % n; };

    std::int32_t leftStart = bottom;
    // A flat bottom edge is walked to its left end here and to its right end below, so that the
    // first span covers all of it. A polygon on a single row leaves the region bounded but without
    // spans, which Intersect treats as covering nothing.
    while (PointAt(points, next(leftStart)).v == bottomY) {
        leftStart = next(leftStart);
        if (leftStart == bottom) return this;  // the whole polygon lies on one row
    }
    std::int32_t rightStart = bottom;
    while (PointAt(points, previous(rightStart)).v == bottomY) {
        rightStart = previous(rightStart);
        if (rightStart == bottom) return this;
    }

    const IntPoint& l = PointAt(points, leftStart);
    const IntPoint& r = PointAt(points, rightStart);
    RegionSpan prev{l.h, bottomY, r.h, bottomY, 1, 1};
    AppendSpan(prev);
    left_ = l.h;
    right_ = r.h;
    firstRow_ = bottomY;

    std::int32_t i = next(leftStart);
    std::int32_t j = previous(rightStart);
    std::int32_t lastLeftY = bottomY;
    // A convex polygon meets its top within n steps; the bound keeps bad input from looping.
    for (std::int32_t guard = 0; guard < 2 * n + 2; ++guard) {
        const IntPoint& pi = PointAt(points, i);
        const IntPoint& pj = PointAt(points, j);
        RegionSpan span;
        bool done = false;
        // The lower of the two next vertices sets the row, and the other chain is interpolated
        // there with flag 0. For (10, 0), (20, 20), (0, 10) the first span is the point (20, 20);
        // then the left vertex (0, 10) meets the right edge at x = 15, and the apex (10, 0) ends
        // the walk.
        if (pi.v > pj.v) {
            span = RegionSpan{pi.h, pi.v, InterpolateX(prev.x1, prev.y1, pj.h, pj.v, pi.v),
                              pi.v, 1,    0};
            left_ = std::min(left_, pi.h);
            lastLeftY = pi.v;
            i = next(i);
        } else if (pj.v > pi.v) {
            span = RegionSpan{
                InterpolateX(prev.x0, prev.y0, pi.h, pi.v, pj.v), pj.v, pj.h, pj.v, 0, 1};
            right_ = std::max(right_, pj.h);
            j = previous(j);
        } else {
            span = RegionSpan{pi.h, pi.v, pj.h, pj.v, 1, 1};
            left_ = std::min(left_, pi.h);
            right_ = std::max(right_, pj.h);
            lastLeftY = pi.v;
            // The chains meet either in one apex (i == j already) or across a flat top edge, where
            // moving i one step reaches j; this row is the last in both cases.
            if (i == j) {
                done = true;
            } else {
                i = next(i);
                if (i == j)
                    done = true;
                else
                    j = previous(j);
            }
        }
        // The flags move with their ends, so each span added in this loop has x0 <= x1, the order
        // on which the overlap tests of Intersect rest.
        if (span.x1 < span.x0) {
            std::swap(span.x0, span.x1);
            std::swap(span.f0, span.f1);
        }
        AppendSpan(span);
        prev = span;
        if (done) break;
    }
    lastRow_ = lastLeftY;
    return this;
}

K_ClipRegion* K_ClipRegion::Intersect(K_ClipRegion* other) {
    if (!other) return nullptr;
    // One row encloses no area. This test comes before the unbounded case, so a flat polygon gives
    // null there as well.
    if (other->Count() < 2) {
        other->Dispose();
        return nullptr;
    }
    if (!bounded_) return other;
    auto fail = [other]() -> K_ClipRegion* {
        other->Dispose();
        return nullptr;
    };
    if (Count() < 2) return fail();
    // Sides may touch, but rows must truly overlap: a region over rows 100 to 50 and one over rows
    // 50 to 10 share row 50 only and give null.
    if (!(other->right_ >= left_ && right_ >= other->left_ && lastRow_ < other->firstRow_ &&
          other->lastRow_ < firstRow_))
        return fail();

    // The starting pair: one region's span at or below the other's first row.
    std::int32_t a = 0, b = 0;
    // Counts the spans at or below the other's first row, then steps back to the last of them.
    // With rows 100, 60, 20 here and 80, 40 in `other`, a stops at 1 and goes back to 0, and the
    // sweep starts at row 80. If a stays 0, `other` starts lower, so b has advanced at least once
    // and --b cannot go below 0.
    while (a < Count() && Span(a).y0 >= other->Span(0).y0)
        ++a;
    if (a == Count()) return fail();
    if (a != 0) {
        --a;
    } else {
        while (b < other->Count() && other->Span(b).y0 >= Span(0).y0)
            ++b;
        if (b == other->Count()) return fail();
        --b;
    }

    auto* result = new (std::nothrow) K_ClipRegion;
    if (!result) return fail();
    if (result->Init(0, sizeof(RegionSpan), 8) != kArrayOk) {
        result->Dispose();
        return fail();
    }
    result->bounded_ = 1;
    // The result takes this region's mode instead of going through Reset, which would pick one
    // from the globals.
    result->mode_ = mode_;
    result->ResetBounds();

    std::int32_t row = std::min(Span(a).y0, other->Span(b).y0);
    RegionSpan current[2] = {EndsAt(this, a, row), EndsAt(other, b, row)};
    const std::int32_t startLeft = std::max(current[0].x0, current[1].x0);
    const std::int32_t startRight = std::min(current[0].x1, current[1].x1);
    if (startLeft <= startRight)
        result->AppendSpan(RegionSpan{startLeft, row, startRight, row, 1, 1});

    K_ClipRegion* regions[2] = {this, other};
    std::int32_t index[2] = {a, b};
    while (index[0] + 1 < Count() && index[1] + 1 < other->Count()) {
        const bool finalBand = index[0] + 2 == Count() || index[1] + 2 == other->Count();
        const std::int32_t rowOf[2] = {Span(index[0] + 1).y0, other->Span(index[1] + 1).y0};
        // The band ends at the nearer of the two next rows. With next rows 60 and 40 it ends at
        // 60: the first region supplies its stored span, the other is interpolated there, and only
        // the first region's index moves on.
        const std::int32_t nextRow = std::max(rowOf[0], rowOf[1]);
        const bool unchanged[2] = {rowOf[0] == nextRow, rowOf[1] == nextRow};
        RegionSpan next[2];
        for (int k = 0; k < 2; ++k)
            next[k] = unchanged[k] ? regions[k]->Span(index[k] + 1)
                                   : EndsAt(regions[k], index[k], nextRow);
        for (int k = 0; k < 2; ++k) {
            if (unchanged[k]) continue;
            const RegionSpan& theirs = next[1 - k];
            // An interpolated end has no flag of its own; it becomes a vertex where it coincides
            // with the other region's end, or once either region has only its last span ahead.
            next[k].f0 = finalBand || next[k].x0 == theirs.x0;
            next[k].f1 = finalBand || next[k].x1 == theirs.x1;
        }
        if (finalBand && unchanged[0] && unchanged[1])
            for (RegionSpan& s : next)
                s.f0 = s.f1 = 1;

        if (nextRow == row) {
            if (result->Count() > 0) {
                // A band without height, as two spans on one row give, has no edges to cut, so the
                // larger left end and the smaller right end are taken directly.
                RegionSpan span{0, nextRow, 0, nextRow, 0, 0};
                if (next[0].x0 >= next[1].x0) {
                    span.x0 = next[0].x0;
                    span.f0 = next[0].f0;
                } else {
                    span.x0 = next[1].x0;
                    span.f0 = next[0].f0 | next[1].f0;
                }
                if (next[0].x1 < next[1].x1) {
                    span.x1 = next[0].x1;
                    span.f1 = next[0].f1 | next[1].f1;
                } else {
                    span.x1 = next[1].x1;
                    span.f1 = next[1].f1;
                }
                if (span.x0 <= span.x1) result->AppendSpan(span);
            } else {
                for (RegionSpan& s : next)
                    s.f0 = s.f1 = 1;
            }
        } else {
            const RegionSpan ends[2][2] = {{current[0], current[1]}, {next[0], next[1]}};
            IntersectBand(result, ends);
        }
        current[0] = next[0];
        current[1] = next[1];
        row = nextRow;
        for (int k = 0; k < 2; ++k)
            if (unchanged[k]) ++index[k];
    }

    other->Dispose();
    if (result->Count() < 2) {
        result->Dispose();
        return nullptr;
    }
    // Two spans on the last row would give the outline a top of no height, so the later one is
    // dropped and the earlier becomes the top, with both ends as vertices.
    const std::int32_t last = result->Count() - 1;
    if (result->Span(last).y0 == result->Span(last - 1).y0) {
        result->Delete(last);
        auto* newLast = static_cast<RegionSpan*>(result->ElementAt(last - 1));
        newLast->f0 = newLast->f1 = 1;
    }
    // Adding spans does not keep the bounds up to date, so they are worked out from the finished
    // list, whose first and last spans hold the largest and smallest y.
    result->left_ = kFarPositive;
    result->right_ = kFarNegative;
    for (std::int32_t k = 0; k < result->Count(); ++k) {
        result->left_ = std::min(result->left_, result->Span(k).x0);
        result->right_ = std::max(result->right_, result->Span(k).x1);
    }
    result->firstRow_ = result->Span(0).y0;
    result->lastRow_ = result->Span(result->Count() - 1).y0;
    return result;
}

// ends[0] is the band's lower row and ends[1] its upper row, each holding this region's span and
// then the operand's. Spans are added from the bottom up; the lower row itself normally comes from
// the band before or from the starting span.
void K_ClipRegion::IntersectBand(K_ClipRegion* result, const RegionSpan ends[2][2]) {
    const RegionSpan* bottom = ends[0];
    const RegionSpan* top = ends[1];
    // One region wholly right of the other.
    for (int k = 0; k < 2; ++k)
        if (bottom[k].x0 >= bottom[1 - k].x1 && top[k].x0 > top[1 - k].x1) return;

    const Boundary left = OverlapBoundary(bottom, top, true);
    const Boundary right = OverlapBoundary(bottom, top, false);
    const std::int32_t yb = bottom[0].y0;
    const std::int32_t yt = top[0].y0;

    auto add = [result](RegionSpan span) {
        // The lowest row of the overlap has no edge running on below it, so both its ends are
        // corners of the outline.
        if (result->Count() == 0) span.f0 = span.f1 = 1;
        result->AppendSpan(span);
    };

    // The overlap may begin inside the band.
    bool meetsAtTop = false;
    if (left.bottom.x > right.bottom.x) {
        // The left boundary starts to the right of the right one, so the overlap begins where they
        // meet. Left 20 to 10 and right 10 to 20 between rows 40 and 20 meet at (15, 30), which is
        // added as a span of one point.
        const BoundaryPoint& ln = left.AfterBottom();
        const BoundaryPoint& rn = right.AfterBottom();
        const IntPoint z =
            IntersectLines(left.bottom.x, yb, ln.x, ln.y, right.bottom.x, yb, rn.x, rn.y);
        // A meeting point rounded onto the top row is not added, since the top row follows below
        // and would repeat it; its ends are marked as vertices instead.
        if (z.v == yt)
            meetsAtTop = true;
        else
            add(RegionSpan{z.h, z.v, z.h, z.v, 1, 1});
    }

    // Where the two left edges or the two right edges cross.
    if (left.crosses && right.crosses) {
        const BoundaryPoint& x = left.crossing;
        const BoundaryPoint& y = right.crossing;
        if (x.y == y.y) {
            add(RegionSpan{x.x, x.y, y.x, y.y, 1, 1});
        } else if (x.y > y.y) {
            // The crossing with the larger y goes first to keep the rows in order. At that row the
            // other boundary is still on its lower part, below its own crossing; at the second row
            // the first boundary is already on its upper part.
            add(RegionSpan{x.x, x.y, InterpolateBetween(right.bottom, y, x.y), x.y, 1, 0});
            add(RegionSpan{InterpolateBetween(x, left.top, y.y), y.y, y.x, y.y, 0, 1});
        } else {
            add(RegionSpan{InterpolateBetween(left.bottom, x, y.y), y.y, y.x, y.y, 0, 1});
            add(RegionSpan{x.x, x.y, InterpolateBetween(y, right.top, x.y), x.y, 1, 0});
        }
    } else if (left.crosses) {
        const BoundaryPoint& x = left.crossing;
        add(RegionSpan{x.x, x.y, InterpolateBetween(right.bottom, right.top, x.y), x.y, 1, 0});
    } else if (right.crosses) {
        const BoundaryPoint& y = right.crossing;
        add(RegionSpan{InterpolateBetween(left.bottom, left.top, y.y), y.y, y.x, y.y, 0, 1});
    }

    // The top row.
    if (left.top.x > right.top.x) {
        const BoundaryPoint& lp = left.BeforeTop();
        const BoundaryPoint& rp = right.BeforeTop();
        const IntPoint z = IntersectLines(lp.x, lp.y, left.top.x, yt, rp.x, rp.y, right.top.x, yt);
        // The overlap closes inside this band. If the closing point rounds onto the lower row, the
        // span already stored there becomes the top instead of a second one being added on the
        // same row.
        if (z.v == yb) {
            if (result->Count() > 0) {
                auto* last = static_cast<RegionSpan*>(result->ElementAt(result->Count() - 1));
                last->f0 = last->f1 = 1;
            }
        } else {
            add(RegionSpan{z.h, z.v, z.h, z.v, 1, 1});
        }
        return;
    }
    RegionSpan topSpan{left.top.x, yt, right.top.x, yt, left.top.f, right.top.f};
    if (meetsAtTop) topSpan.f0 = topSpan.f1 = 1;
    // A row whose ends both lie on straight edges adds nothing to the outline and is left out. If
    // nothing is stored yet, the lower row goes in first, so that the region does not begin at the
    // top of this band.
    if (topSpan.f0 || topSpan.f1) {
        if (result->Count() == 0 && left.bottom.x <= right.bottom.x)
            add(RegionSpan{left.bottom.x, yb, right.bottom.x, yb, 1, 1});
        add(topSpan);
    } else if (topSpan.x0 == topSpan.x1) {
        // A row that closes to a point is a corner even if neither end was flagged. Only f0 is
        // set, so AppendOutline gives the point once and not for both sides.
        topSpan.f0 = 1;
        add(topSpan);
    }
}

namespace {

// The first span's left end, the left ends that are vertices (bottom to top), then the right
// ends that are vertices (top to bottom).
void AppendOutline(const K_ClipRegion* region, K_Array* out) {
    // The spans of a square from (0, 0) to (10, 10) give (0, 10), (0, 0), (10, 0), (10, 10),
    // clockwise on the screen as BuildFromPolygon needs. The first left end is added whatever its
    // flag.
    if (region->Count() == 0) return;
    const IntPoint first{region->Span(0).x0, region->Span(0).y0};
    out->Append(&first);
    for (std::int32_t k = 1; k < region->Count(); ++k)
        if (region->Span(k).f0) {
            const IntPoint p{region->Span(k).x0, region->Span(k).y0};
            out->Append(&p);
        }
    for (std::int32_t k = region->Count() - 1; k >= 0; --k)
        if (region->Span(k).f1) {
            const IntPoint p{region->Span(k).x1, region->Span(k).y1};
            out->Append(&p);
        }
}

}  // namespace

K_Array* K_ClipRegion::OutlineToDevicePolygon() {
    if (!gGdiPolygon) return nullptr;
    gGdiPolygon->SetCount(0);
    AppendOutline(this, gGdiPolygon);
    if (gGdiPolygon->Count() > 0) {
        // A copy and not a reference, because Append changes the array that the point lies in.
        const IntPoint first = PointAt(gGdiPolygon, 0);
        gGdiPolygon->Append(&first);
    }
    return gGdiPolygon;
}

K_Array* K_ClipRegion::OutlinePoints() {
    K_Array* points = NewArray(0, sizeof(IntPoint), 8);
    if (points) AppendOutline(this, points);
    return points;
}

K_ClipRegion* K_ClipRegion::IntersectRect(const IntRect& rect) {
    if (gRectPolygon && gRectPolygon->SetCount(4) == kArrayOk) {
        // Clockwise on the screen, as BuildFromPolygon needs. The corners are written before the
        // test for a bounded region, so gRectPolygon changes even when the answer is null.
        const IntPoint corners[4] = {{rect.left, rect.top},
                                     {rect.right, rect.top},
                                     {rect.right, rect.bottom},
                                     {rect.left, rect.bottom}};
        for (std::int32_t k = 0; k < 4; ++k)
            gRectPolygon->Set(k, &corners[k]);
    }
    if (bounded_ || !gRectPolygon) return nullptr;
    K_ClipRegion* result = NewClipRegion();
    if (!result) return nullptr;
    result->bounded_ = 1;
    if (!result->mode_) return result->BuildFromPolygon(gRectPolygon);
    result = RasterRegionInside(result, gRectPolygon);
    // portBox_ keeps the box of the region cut from the rectangle; IntersectPolygon does not set
    // it. On null there is nothing to copy to, as RasterRegionInside has already disposed the
    // region.
    if (result) std::copy(result->box_, result->box_ + 4, result->portBox_);
    return result;
}

K_ClipRegion* K_ClipRegion::RasterRegionInside(K_ClipRegion* result, const K_Array* points) {
    if (!empty_) BuildRasterRegion(result, points);
    if (empty_ || result->empty_) {
        result->Dispose();
        return nullptr;
    }
    return result;
}

K_ClipRegion* K_ClipRegion::IntersectPolygon(const K_Array* points) {
    if (!points || points->Count() < 3) return nullptr;
    if (bounded_ && !mode_) {
        K_ClipRegion* polygon = NewClipRegion();
        if (!polygon) return nullptr;
        polygon->BuildFromPolygon(points);
        // Intersect takes over `polygon` and disposes it whatever the outcome, since this region
        // is bounded. The mode that NewClipRegion gave the polygon does not matter: its spans are
        // built directly, and the result takes this region's mode.
        return Intersect(polygon);
    }
    K_ClipRegion* result = NewClipRegion();
    if (!result) return nullptr;
    result->bounded_ = 1;
    // A bounded region gets here only in rasteriser mode and passes that mode on, even if the
    // globals would now pick device drawing; an unbounded one leaves the choice made by Reset.
    if (bounded_) result->mode_ = mode_;
    if (!result->mode_) return result->BuildFromPolygon(points);
    return RasterRegionInside(result, points);
}

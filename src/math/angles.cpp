/*
 * Turns angles into points and vectors into angles, and draws outlines from them. Integer circles
 * and polygons go through TableCirclePoint, which takes sine and cosine from one degree table
 * scaled to 127 and needs an angle that is not negative; the fixed-point circle, the rotated quad
 * and the plane rotation compute in double. The rest reshapes rectangles or draws small figures
 * through an OutlinePen, whose position carries over from one call to the next, so each line
 * depends on the move or line before it.
 */
#include "math/angles.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/array.h"

// clang-format off
const std::int8_t gDegreeSineTable[370] = {
       0,    2,    4,    6,    8,   11,   13,   15,   17,   20,  // 0
      22,   24,   26,   28,   30,   33,   35,   37,   39,   41,  // 10
      43,   45,   47,   50,   52,   54,   56,   58,   60,   62,  // 20
      63,   65,   67,   69,   71,   73,   75,   77,   78,   80,  // 30
      82,   83,   85,   87,   88,   90,   92,   93,   95,   96,  // 40
      98,   99,  100,  102,  103,  104,  106,  107,  108,  109,  // 50
     110,  111,  113,  114,  115,  116,  116,  117,  118,  119,  // 60
     120,  121,  121,  122,  123,  123,  124,  124,  125,  125,  // 70
     126,  126,  126,  127,  127,  127,  127,  127,  127,  127,  // 80
     127,  127,  127,  127,  127,  127,  127,  127,  126,  126,  // 90
     126,  125,  125,  124,  124,  123,  123,  122,  121,  121,  // 100
     120,  119,  118,  117,  116,  116,  115,  114,  113,  111,  // 110
     110,  109,  108,  107,  106,  104,  103,  102,  100,   99,  // 120
      98,   96,   95,   93,   92,   90,   88,   87,   85,   83,  // 130
      82,   80,   78,   77,   75,   73,   71,   69,   67,   65,  // 140
      64,   62,   60,   58,   56,   54,   52,   50,   47,   45,  // 150
      43,   41,   39,   37,   35,   33,   30,   28,   26,   24,  // 160
      22,   20,   17,   15,   13,   11,    8,    6,    4,    2,  // 170
       0,   -2,   -4,   -6,   -8,  -11,  -13,  -15,  -17,  -20,  // 180
     -22,  -24,  -26,  -28,  -30,  -33,  -35,  -37,  -39,  -41,  // 190
     -43,  -45,  -47,  -50,  -52,  -54,  -56,  -58,  -60,  -62,  // 200
     -63,  -65,  -67,  -69,  -71,  -73,  -75,  -77,  -78,  -80,  // 210
     -82,  -83,  -85,  -87,  -88,  -90,  -92,  -93,  -95,  -96,  // 220
     -98,  -99, -100, -102, -103, -104, -106, -107, -108, -109,  // 230
    -110, -111, -113, -114, -115, -116, -116, -117, -118, -119,  // 240
    -120, -121, -121, -122, -123, -123, -124, -124, -125, -125,  // 250
    -126, -126, -126, -127, -127, -127, -127, -127, -127, -127,  // 260
    -127, -127, -127, -127, -127, -127, -127, -127, -126, -126,  // 270
    -126, -125, -125, -124, -124, -123, -123, -122, -121, -121,  // 280
    -120, -119, -118, -117, -116, -116, -115, -114, -113, -111,  // 290
    -110, -109, -108, -107, -106, -104, -103, -102, -100,  -99,  // 300
     -98,  -96,  -95,  -93,  -92,  -90,  -88,  -87,  -85,  -83,  // 310
     -82,  -80,  -78,  -77,  -75,  -73,  -71,  -69,  -67,  -65,  // 320
     -64,  -62,  -60,  -58,  -56,  -54,  -52,  -50,  -47,  -45,  // 330
     -43,  -41,  -39,  -37,  -35,  -33,  -30,  -28,  -26,  -24,  // 340
     -22,  -20,  -17,  -15,  -13,  -11,   -8,   -6,   -4,   -2,  // 350
       0,    2,    4,    6,    8,   11,   13,   15,   17,   20,  // 360
};
// clang-format on

namespace {

constexpr double kTwoPi = 6.283185307179586;

// (entry * r + 64) >> 7: a table value times a radius, rounded.
std::int32_t ScaledByTable(std::int32_t entry, std::int32_t r) {
    // The product is taken in 64 bits because 127 times a radius above about 16.9 million
    // overflows 32. The table peaks at 127 while the shift divides by 128, so a radius of 100
    // reaches only 99: (12700 + 64) >> 7.
    return static_cast<std::int32_t>((std::int64_t{entry} * r + 64) >> 7);
}

// A non-negative angle in whole degrees brought below 360.
std::int32_t BelowFullTurn(std::int64_t degrees) {
    return static_cast<std::int32_t>(degrees % 360);
}

// The corner at `angle` degrees (>= 0) of a circle of radius r, y downward.
IntPoint TableCirclePoint(double angle, std::int32_t cx, std::int32_t cy, std::int32_t r) {
    // The fraction of a degree is dropped, so 51.43 reads entry 51. The cosine index needs its own
    // wrap: 300 + 90 = 390 lies past the table's end and becomes 30.
    const std::int32_t j = BelowFullTurn(static_cast<std::int64_t>(angle));
    const std::int32_t k = BelowFullTurn(std::int64_t{j} + 90);
    return {cx + ScaledByTable(gDegreeSineTable[k], r), cy - ScaledByTable(gDegreeSineTable[j], r)};
}

// Lifts a negative angle so that the table index taken from it cannot fall below 0: -45 becomes
// 315. Exactly -360 becomes 360, which BelowFullTurn later wraps to 0.
double NonNegativeDegrees(double degrees) {
    if (degrees < 0) degrees = std::fmod(degrees, 360.0) + 360.0;
    return degrees;
}

}  // namespace

void DegreeSineCosine(std::int32_t degrees, std::int32_t* sine, std::int32_t* cosine) {
    std::int64_t d = degrees;
    if (d > 360) d = (d - 1) % 360 + 1;  // 361 -> 1, 720 -> 360
    if (d < 0) d = (d % 360 + 360) % 360;
    // d is at most 360 here, so c is at most 450 and one subtraction brings it back into the
    // table. For -90 degrees d is 270 and c is 360, an entry that holds 0.
    std::int64_t c = d + 90;
    if (c > 360) c -= 360;
    *sine = gDegreeSineTable[d];
    *cosine = gDegreeSineTable[c];
}

// The direction of (a, b) as atan2(a, b) less a quarter turn, in whole degrees from 0 to 359. (0,
// 1) gives -90 and so 270; the zero vector is given the same 270.
std::int32_t VectorAngleDegrees(std::int32_t a, std::int32_t b) {
    std::int64_t angle = -90;
    if (a != 0 || b != 0) {
        // The cast cuts toward zero before the wrap below, so -89.5 becomes -89 and ends as 271,
        // not 270.
        angle = static_cast<std::int64_t>(std::atan2(a, b) * 57.29577951308232 - 90);
    }
    angle %= 360;
    if (angle < 0) angle += 360;
    return static_cast<std::int32_t>(angle);
}

// The points run counterclockwise on the screen, since y grows downward: n = 4, r = 100 about (0,
// 0) from 0 degrees gives (99, 0), (0, -99), (-99, 0), (0, 99). A count of zero or less yields an
// empty array, a failed allocation null.
K_Array* MakeCirclePoints(std::int32_t n, std::int32_t cx, std::int32_t cy, std::int32_t r,
                          std::int32_t startDegrees) {
    const std::int32_t count = std::max(n, 0);
    K_Array* points = NewArray(count, sizeof(IntPoint), count);
    if (!points) return nullptr;
    const double step = count > 0 ? 360.0 / count : 0;
    double angle = NonNegativeDegrees(startDegrees);
    for (std::int32_t i = 0; i < count; ++i) {
        const IntPoint p = TableCirclePoint(angle, cx, cy, r);
        points->Set(i, &p);
        angle += step;
    }
    return points;
}

// Refills `points` with n points on the circle about (cx, cy) that passes through (cx + dx, cy +
// dy), starting there, and returns the starting angle in radians. A zero offset puts all the
// points on the centre and returns 0.
Fixed MakeFixedCirclePoints(K_Array* points, Fixed cx, Fixed cy, Fixed dx, Fixed dy,
                            std::int32_t n) {
    points->SetCount(0);
    const double x = FixedToDouble(dx);
    const double y = FixedToDouble(dy);
    const double r = std::sqrt(x * x + y * y);
    const double start = dx == 0 && dy == 0 ? 0 : std::atan2(y, x);
    const double step = n > 0 ? kTwoPi / n : 0;
    double theta = start;
    for (std::int32_t i = 0; i < n; ++i) {
        const FixedPoint2 p{DoubleToFixed(FixedToDouble(cx) + r * std::cos(theta)),
                            DoubleToFixed(FixedToDouble(cy) + r * std::sin(theta))};
        // A failed append ends the loop and leaves a shorter array; the return value does not show
        // it, so the array's count has to be checked.
        if (points->Append(&p) < 0) break;
        theta -= step;
    }
    return DoubleToFixed(start);
}

void DrawRegularPolygon(OutlinePen* pen, std::int32_t n, std::int32_t cx, std::int32_t cy,
                        std::int32_t r, std::int32_t startDegrees, bool halfStep) {
    if (n < 1) return;
    const double step = 360.0 / n;
    // Half a step back turns the figure so that a side, not a corner, is centred on the start
    // angle: a square started at 0 gets its first corner at -45, that is 315.
    double angle = NonNegativeDegrees(halfStep ? startDegrees - step / 2 : startDegrees);
    const IntPoint first = TableCirclePoint(angle, cx, cy, r);
    pen->MovePenTo(first.h, first.v);
    for (std::int32_t i = 1; i < n; ++i) {
        angle += step;
        const IntPoint p = TableCirclePoint(angle, cx, cy, r);
        pen->DrawLineTo(p.h, p.v);
    }
    // Closes on the stored first corner instead of a recomputed one, so accumulated rounding in
    // `angle` cannot leave a gap.
    pen->DrawLineTo(first.h, first.v);
    pen->DrawOval({first.h - 3, first.v - 3, first.h + 3, first.v + 3});
}

// Builds the quad with q fixed and the opposite corner p moved by the drag, and draws it when a
// pen is given. Unrotated, with q (0, 0), p (10, 10), drag (5, 3) and vertical only, the corners
// are (0, 0), (0, 13), (10, 13), (10, 0).
void MakeRotatedDragQuad(IntPoint quad[4], const IntPoint& p, const IntPoint& q,
                         const IntPoint& drag, Fixed angle, std::int32_t mode, OutlinePen* pen) {
    std::int32_t ex = drag.h;
    std::int32_t ey = drag.v;
    const std::int32_t constraint = mode & 7;
    if (angle == 0) {
        if (constraint == kDragVerticalOnly) ex = 0;
        if (constraint == kDragHorizontalOnly) ey = 0;
        const IntPoint f{p.h + ex, p.v + ey};
        quad[0] = q;
        quad[1] = {q.h, f.v};
        quad[2] = f;
        quad[3] = {f.h, q.v};
    } else {
        // The drag and the diagonal turned into the object's frame, then turned back.
        const double u = FixedToDouble(angle);
        const double s = std::sin(u);
        // A sine shifted by nearly a quarter turn serves as the cosine.
        const double c = std::sin(u + 1.570196);
        double h = c * ex - s * ey;
        double i = s * ex + c * ey;
        const double dx = p.h - q.h;
        const double dy = p.v - q.v;
        const double d = c * dx - s * dy;
        const double e = s * dx + c * dy;
        // Turning back uses 2 pi - u, which makes s2 about -sin u and c2 about -cos u. Both carry
        // a minus sign, which is why the corners below subtract k1, k3 and k4 but add k2.
        const double back = 6.283185 - u;
        const double s2 = std::sin(back);
        const double c2 = std::sin(back - 1.570196);
        // The constraint acts on the turned drag, so it follows the object's own axes and not the
        // screen's.
        if (constraint == kDragVerticalOnly) h = 0;
        if (constraint == kDragHorizontalOnly) i = 0;
        const double j = h + d;
        const double n = i + e;
        std::int32_t k1, k2, k3, k4;
        if (mode & kDragUnrotated) {
            k1 = TruncateToInt32(j);
            k2 = 0;
            k3 = 0;
            k4 = TruncateToInt32(n);
        } else {
            k1 = TruncateToInt32(c2 * j);
            k2 = TruncateToInt32(s2 * j);
            k3 = TruncateToInt32(s2 * n);
            k4 = TruncateToInt32(c2 * n);
        }
        quad[0] = q;
        quad[1] = {q.h - k1, q.v + k2};
        // The whole mode is compared here, not its low three bits. A free drag takes the corner
        // straight from p and the drag, so the truncated products cannot shift it.
        quad[2] = mode == kDragFree ? IntPoint{p.h + drag.h, p.v + drag.v}
                                    : IntPoint{q.h - k1 - k3, q.v + k2 - k4};
        quad[3] = {q.h - k3, q.v - k4};
    }
    if (pen) {
        pen->MovePenTo(quad[0].h, quad[0].v);
        for (std::int32_t k = 1; k <= 4; ++k)
            pen->DrawLineTo(quad[k % 4].h, quad[k % 4].v);
    }
}

// The rotation about one view axis that relates the projections of a and b: the angle of a less
// that of b less pi, so opposite directions give 0. The slot is not simply axis - 1: axis 1 fills
// slot 1 and axis 2 slot 0.
FixedVector3 PlaneRotationBetween(const FixedVector3& a, const FixedVector3& b, std::int32_t axis) {
    // The two components of the view plane, and the angle of K_Transform that turns in it.
    std::int32_t first, second, slot;
    switch (axis) {
        case 1:
            first = 1, second = 2, slot = 1;
            break;
        case 2:
            first = 2, second = 0, slot = 0;
            break;
        case 3:
            first = 0, second = 1, slot = 2;
            break;
        default:
            return {};
    }
    Fixed angle;
    if (FixedCompare(a[first], b[first]) == 0 && FixedCompare(a[second], b[second]) == 0) {
        // Equal projections get +pi, where the general formula would give -pi; two zero
        // projections also end here.
        angle = kFixedPi;
    } else if (a[first] == FixedNegate(b[first]) && a[second] == FixedNegate(b[second])) {
        angle = 0;
    } else {
        const auto direction = [](Fixed u, Fixed v) {
            return u == 0 && v == 0 ? 0.0 : std::atan2(FixedToDouble(v), FixedToDouble(u));
        };
        // The result is not brought within one turn: a at -170 and b at 170 degrees give -340 -
        // 180 = -520.
        angle =
            FixedSub(DoubleToFixed(direction(a[first], a[second]) - direction(b[first], b[second])),
                     kFixedPi);
    }
    FixedVector3 rotation;
    rotation[slot] = angle;
    return rotation;
}

// Cuts the rectangle to the 16 by 16 box around (h, v). When the two do not overlap, left ends up
// beyond right or top beyond bottom, so the result has to be read as empty.
void ClampRectNearPoint(IntRect* rect, std::int32_t h, std::int32_t v) {
    rect->left = std::max(rect->left, h - 8);
    rect->right = std::min(rect->right, h + 8);
    rect->top = std::max(rect->top, v - 8);
    rect->bottom = std::min(rect->bottom, v + 8);
}

void SetRectFromCorners(IntRect* rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
    rect->Set(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// The lines run along right and bottom themselves, not one pixel inside them as in DrawDropBox.
void FrameRectFromCorners(OutlinePen* pen, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2) {
    IntRect r;
    SetRectFromCorners(&r, x1, y1, x2, y2);
    pen->MovePenTo(r.left, r.top);
    pen->DrawLineTo(r.right, r.top);
    pen->DrawLineTo(r.right, r.bottom);
    pen->DrawLineTo(r.left, r.bottom);
    pen->DrawLineTo(r.left, r.top);
}

// Moves a corner of an axis-parallel rectangle and keeps it a rectangle: one neighbour takes dx,
// the other dy. The points must go round in order; normally 0 and 1 share x and 1 and 2 share y,
// for kinds 3 and 4 the reverse.
void MoveRectangleCorner(FixedPoint2 points[4], Fixed dx, Fixed dy, std::int32_t corner,
                         std::int32_t kind, bool keepAxis) {
    if (corner < 0 || corner > 3) return;
    const bool pairedOtherWay = kind == 3 || kind == 4;
    std::int32_t c = corner;
    if (keepAxis) {
        // With keepAxis the side from `corner` to the next point moves at right angles to itself.
        // For corner 0 of a normal kind c becomes 1 and dy is cleared, so points 0 and 1 both move
        // by dx alone.
        c = (c + 1) & 3;
        const bool clearX = (c & 1) ? pairedOtherWay : !pairedOtherWay;
        if (clearX) {
            dx = 0;
        } else {
            dy = 0;
        }
    }
    std::int32_t previous = (c + 3) & 3;
    std::int32_t next = (c + 1) & 3;
    // Which neighbour shares x alternates from corner to corner, hence the swap for odd c; the
    // next swap switches between the two pairings.
    if (c & 1) std::swap(previous, next);
    if (!pairedOtherWay) std::swap(previous, next);
    points[c] = {FixedAdd(points[c].x, dx), FixedAdd(points[c].y, dy)};
    points[previous].x = FixedAdd(points[previous].x, dx);
    points[next].y = FixedAdd(points[next].y, dy);
}

void DrawShadowedBox(OutlinePen* pen, const IntRect& rect) {
    pen->EraseRect(rect);
    pen->FrameRect(rect);
    // The shadow lies on the right and bottom coordinates, just outside the frame, and starts two
    // pixels in to look offset.
    pen->MovePenTo(rect.left + 2, rect.bottom);
    pen->DrawLineTo(rect.right, rect.bottom);
    pen->DrawLineTo(rect.right, rect.top + 2);
}

void DrawMenuArrowDown(OutlinePen* pen, const IntRect& rect) {
    const std::int32_t r = rect.right, b = rect.bottom;
    // The rows shrink by one pixel at each end, 6, 4 and 2 long; the fourth has equal ends.
    for (std::int32_t i = 0; i < 4; ++i) {
        pen->MovePenTo(r + i - 9, b + i - 6);
        pen->DrawLineTo(r - i - 3, b + i - 6);
    }
}

void DrawMenuArrowRight(OutlinePen* pen, const IntRect& rect) {
    const std::int32_t r = rect.right, t = rect.top;
    for (std::int32_t i = 0; i < 4; ++i) {
        pen->MovePenTo(r + i - 7, t + i + 2);
        pen->DrawLineTo(r + i - 7, t - i + 8);
    }
}

void DrawDropBox(OutlinePen* pen, const IntRect& rect) {
    const std::int32_t m = (rect.left + rect.right) >> 1;
    const std::int32_t t = rect.top;
    // Row offset from the top and half width of the small rounded figure.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{2, 0}, {3, 1}, {4, 2}, {5, 2},
                                                          {7, 2}, {8, 2}, {9, 1}, {10, 0}};
    // Each row covers 2 * half + 1 pixels, giving 1, 3, 5, 5, 5, 5, 3, 1; offset 6 is left out,
    // which splits the figure in two.
    for (const auto& [offset, half] : rows) {
        pen->MovePenTo(m - half, t + offset);
        pen->DrawLineTo(m + half + 1, t + offset);  // the end pixel is not drawn
    }
    // The four sides without their corner pixels, right and bottom one pixel inside as a frame.
    const std::int32_t l = rect.left, r = rect.right - 1, b = rect.bottom - 1;
    // With left 0 and right 20, r is 19 and this line covers 1 to 18, leaving both corners blank.
    pen->MovePenTo(l + 1, t);
    pen->DrawLineTo(r, t);
    pen->MovePenTo(r, t + 1);
    pen->DrawLineTo(r, b);
    pen->MovePenTo(l + 1, b);
    pen->DrawLineTo(r, b);
    pen->MovePenTo(l, t + 1);
    pen->DrawLineTo(l, b);
}

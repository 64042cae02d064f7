// ResampleObserverPath: phantom points in Fixed arithmetic, the spline in doubles, every
// in-between placement truncated back to Fixed.
#include "media/observer_path.h"

#include <cmath>
#include <new>

#include "core/array.h"
#include "math/fixed.h"
#include "walk/observer.h"

namespace {

// Position x, y, z then angles, as 16.16 values.
struct Placement {
    // Elements 0 to 2 are the position and 3 to 5 the angles, as the i < 3 tests below rely on.
    // For angles 256.0 is a full turn.
    Fixed v[6] = {};
};

Placement PlacementOf(const K_Viewpoint* viewpoint) {
    FixedVector3 position, angles;
    viewpoint->GetPlacement(&position, &angles);
    return Placement{{position.x, position.y, position.z, angles.x, angles.y, angles.z}};
}

void ToDoubles(const Placement& p, double out[6]) {
    for (int i = 0; i < 6; ++i)
        out[i] = p.v[i] / 65536.0;
}

// Beyond `from`, away from `toward`: half the step for positions, the whole step for angles.
Placement Phantom(const Placement& from, const Placement& toward) {
    Placement p;
    for (int i = 0; i < 6; ++i) {
        // Position 10 with its neighbour at 4 has a step of 6 and gives 13; an angle gives 16. The
        // whole step also survives the seam of the turn unwrapped: 2 away from 250 gives 2 - 248 =
        // -246, which wraps to 10. Half of -248 would not.
        const Fixed step = FixedSub(from.v[i], toward.v[i]);
        p.v[i] = FixedAdd(from.v[i], i < 3 ? FixedShift(step, -1) : step);
    }
    return p;
}

double Wrap(double a) {
    // Both 0 and 256 can come out for the same direction; Near and PlacementDistance treat them as
    // equal.
    while (a > 256)
        a -= 256;
    while (a < 0)
        a += 256;
    return a;
}

// x moved by a turn towards y when they lie more than half a turn apart.
double Near(double x, double y) {
    // Near(250, 10) is -6, so a blend of the two crosses zero instead of going the long way round.
    // One turn is enough only when both lie within 0 to 256.
    if (x - y > 128) return x - 256;
    if (x - y < -128) return x + 256;
    return x;
}

Fixed ToFixed(double value) {
    return static_cast<Fixed>(std::trunc(value * 65536.0));
}

K_Viewpoint* NewViewpoint(const Placement& p) {
    auto* viewpoint = new (std::nothrow) K_Viewpoint;
    if (viewpoint)
        viewpoint->Init(FixedVector3{p.v[0], p.v[1], p.v[2]}, FixedVector3{p.v[3], p.v[4], p.v[5]});
    return viewpoint;
}

bool AppendCopy(K_Array* path, const Placement& p) {
    K_Viewpoint* viewpoint = NewViewpoint(p);
    if (!viewpoint) return false;
    if (path->AppendPointer(viewpoint) < 0) {
        viewpoint->Free();
        return false;
    }
    return true;
}

Placement InBetween(const Placement& p0, const Placement& p1, const Placement& p2,
                    const Placement& p3, double t) {
    double a[6], b[6], c[6], d[6];
    ToDoubles(p0, a);
    ToDoubles(p1, b);
    ToDoubles(p2, c);
    ToDoubles(p3, d);
    Placement out;
    for (int i = 0; i < 6; ++i)
        out.v[i] = ToFixed(i < 3 ? CatmullRom(a[i], b[i], c[i], d[i], t)
                                 : WrappedCatmullRom(a[i], b[i], c[i], d[i], t));
    return out;
}

double Distance(const Placement& a, const Placement& b) {
    double x[6], y[6];
    ToDoubles(a, x);
    ToDoubles(b, y);
    return PlacementDistance(x, y);
}

}  // namespace

double PlacementDistance(const double a[6], const double b[6]) {
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        double e = i < 3 ? a[i] - b[i] : Wrap(a[i]) - Wrap(b[i]);
        if (i >= 3) {
            // Angles 250 and 10 differ by 240, taken as -16. In the sum a 256th of a turn weighs
            // as much as one unit of position.
            if (e > 128) e -= 256;
            if (e < -128) e += 256;
        }
        sum += e * e;
    }
    return std::sqrt(sum);
}

double CatmullRom(double p0, double p1, double p2, double p3, double t) {
    // Interpolates in three rounds over knots at -1, 0, 1 and 2, so t = 0 gives p1 and t = 1 gives
    // p2. For 0, 0, 10, 10 at t = 0.5: a1 = 0, a2 = 5, a3 = 10, b1 = 3.75, b2 = 6.25, result 5.
    const double a1 = (t + 1) * p1 - t * p0;
    const double a2 = (1 - t) * p1 + t * p2;
    const double a3 = (2 - t) * p2 + (t - 1) * p3;
    const double b1 = ((1 - t) * a1 + (t + 1) * a2) / 2;
    const double b2 = ((2 - t) * a2 + t * a3) / 2;
    return (1 - t) * b1 + t * b2;
}

double WrappedCatmullRom(double p0, double p1, double p2, double p3, double t) {
    p0 = Wrap(p0);
    p1 = Wrap(p1);
    p2 = Wrap(p2);
    p3 = Wrap(p3);
    // The rounds of CatmullRom, with a Wrap after each blend to keep its result in the range Near
    // needs.
    const double a1 = Wrap((t + 1) * p1 - t * Near(p0, p1));
    const double a2 = Wrap((1 - t) * Near(p1, p2) + t * p2);
    const double a3 = Wrap((t - 1) * p3 + (2 - t) * Near(p2, p3));
    const double b1 = Wrap(((t + 1) * a2 + (1 - t) * Near(a1, a2)) / 2);
    const double b2 = Wrap(((2 - t) * Near(a2, a3) + t * a3) / 2);
    // The result is not wrapped: b1 = 250 and b2 = 10 at t = 0.25 give -2, not 254.
    return (1 - t) * Near(b1, b2) + t * b2;
}

K_Array* ResampleObserverPath(const K_Array* viewpoints, std::int32_t first, std::int32_t last,
                              std::int32_t factor) {
    if (!viewpoints) return nullptr;
    // From 5 to 2 the direction is -1 and n is 4, so at(0) to at(3) read viewpoints 5, 4, 3, 2.
    // Equal ends give n = 1.
    const std::int32_t direction = first < last ? 1 : -1;
    const std::int32_t n = (last - first) * direction + 1;
    const std::int32_t count = viewpoints->Count();
    if (count < n || first < 0 || last < 0 || first >= count || last >= count) return nullptr;
    K_Array* path = NewArray(0, kPointerSize, 4);
    if (!path) return nullptr;
    auto at = [&](std::int32_t k) {  // the k-th viewpoint of the range
        return PlacementOf(
            static_cast<const K_Viewpoint*>(viewpoints->PointerAt(first + k * direction)));
    };
    if (n == 1) {
        if (!AppendCopy(path, at(0))) {
            FreeFramePath(path);
            return nullptr;
        }
        return path;
    }
    double total = 0;
    for (std::int32_t k = 0; k + 1 < n; ++k)
        total += Distance(at(k), at(k + 1));
    // Divides by the viewpoints, not the segments: three of them 30 apart give 60 / 3 = 20, and
    // with factor 4 each segment gets 30 * 4 / 20 = 6 in-between placements.
    const double mean = total / n;
    for (std::int32_t k = 0; k + 1 < n; ++k) {
        const Placement p1 = at(k), p2 = at(k + 1);
        const Placement p0 = k == 0 ? Phantom(p1, p2) : at(k - 1);
        const Placement p3 = k + 2 == n ? Phantom(p2, p1) : at(k + 2);
        // Tested before dividing: a zero mean leaves no in-between placements.
        std::int32_t frames = 0;
        if (mean > 0) {
            const double f = Distance(p1, p2) * factor / mean;
            frames = f >= 1 && f < 1e6 ? static_cast<std::int32_t>(f) : 0;
        }
        bool ok = AppendCopy(path, p1);
        // Six in-between placements run from t = 1/7 to 6/7. t = 1 is left out because p2 is
        // appended as the next round's p1, or after the loop for the last segment.
        const double step = 1.0 / (frames + 1);
        for (std::int32_t i = 1; ok && i <= frames; ++i)
            ok = AppendCopy(path, InBetween(p0, p1, p2, p3, i * step));
        if (!ok) {
            FreeFramePath(path);
            return nullptr;
        }
    }
    if (!AppendCopy(path, at(n - 1))) {
        FreeFramePath(path);
        return nullptr;
    }
    return path;
}

K_Array* CopyObserverPath(const K_Array* viewpoints, std::int32_t first, std::int32_t last) {
    if (!viewpoints) return nullptr;
    const std::int32_t count = viewpoints->Count();
    if (first < 0 || last < 0 || first >= count || last >= count) return nullptr;
    K_Array* path = NewArray(0, kPointerSize, 4);
    if (!path) return nullptr;
    const std::int32_t step = last < first ? -1 : 1;
    for (std::int32_t i = first;; i += step) {
        if (!AppendCopy(path,
                        PlacementOf(static_cast<const K_Viewpoint*>(viewpoints->PointerAt(i))))) {
            FreeFramePath(path);
            return nullptr;
        }
        // Tested after the append, so the last viewpoint is included in either direction and equal
        // ends copy one.
        if (i == last) break;
    }
    return path;
}

void FreeFramePath(K_Array* path) {
    if (!path) return;
    // The path owns its viewpoints, which are reached through the array and so must be freed
    // before it is destroyed.
    for (std::int32_t i = 0; i < path->Count(); ++i)
        static_cast<K_Viewpoint*>(path->PointerAt(i))->Free();
    path->Destroy();
}

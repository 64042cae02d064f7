// Windings of the vis compiler.
#include "compilers/vis/vis_winding.h"

#include <algorithm>
#include <cstring>

#include "compilers/common/compiler_math.h"
#include "compilers/common/compiler_report.h"

namespace {

constexpr double kOnEpsilon = 0.1;
// The values index the counts array in ClipWindingVis.
enum Side { kFront, kBack, kOn };

}  // namespace

VisWinding* NewWindingVis(std::int32_t count) {
    if (count > kMaxVisWindingPoints) {
        CompilerStop("NewWindingVis: %i points", count);
        return nullptr;
    }
    VisWinding* winding = new VisWinding;
    // Clears fromFile as well, so that FreeWindingVis will delete this winding.
    std::memset(winding, 0, sizeof *winding);
    winding->numPoints = count;
    return winding;
}

VisWinding* CopyWindingVis(const VisWinding* winding) {
    VisWinding* copy = new VisWinding(*winding);
    // Without this, the copy of a portal file winding would count as one too and never be freed.
    copy->fromFile = 0;
    return copy;
}

void FreeWindingVis(VisWinding* winding) {
    if (winding && !winding->fromFile) delete winding;
}

// Takes over the winding passed in: the caller must go on with the result alone, since the old
// pointer may be deleted.
VisWinding* ClipWindingVis(VisWinding* winding, const VisPlane& plane, bool keepOn) {
    const std::int32_t count = winding->numPoints;
    // The extra entry repeats the first point, so the loop can look at i + 1 without wrapping.
    double dists[kMaxVisWindingPoints + 1];
    Side sides[kMaxVisWindingPoints + 1];
    std::int32_t counts[3] = {0, 0, 0};
    // A winding of no points wraps to a point on the plane.
    dists[0] = 0;
    sides[0] = kOn;
    for (std::int32_t i = 0; i < count; ++i) {
        double d = VisPlaneDistance(winding->points[i], plane);
        dists[i] = d;
        // Distances of exactly 0.1 and -0.1 still count as on the plane; 0.2 is in front.
        sides[i] = d > kOnEpsilon ? kFront : d < -kOnEpsilon ? kBack : kOn;
        ++counts[sides[i]];
    }
    dists[count] = dists[0];
    sides[count] = sides[0];

    if (keepOn && !counts[kFront] && !counts[kBack]) return winding;
    // Also drops a winding lying in the plane when keepOn is false, as well as one with points
    // only on the plane and behind it.
    if (!counts[kFront]) {
        FreeWindingVis(winding);
        return nullptr;
    }
    if (!counts[kBack]) return winding;

    const std::int32_t estimate = std::min(count + 4, kMaxVisWindingPoints);
    VisWinding* clipped = NewWindingVis(estimate);
    if (!clipped) return nullptr;
    std::int32_t out = 0;
    bool overflow = false;
    auto add = [&](const float* point) {
        overflow = out == estimate;
        if (overflow) return false;
        VectorCopy(point, clipped->points[out++]);
        return true;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const float* p1 = winding->points[i];
        // Points behind the plane are not copied; an edge leaving one may still add a split point
        // below.
        if (sides[i] == kOn || sides[i] == kFront) {
            if (!add(p1)) break;
            if (sides[i] == kOn) continue;
        }
        // A split is needed only where an edge runs from strictly in front to strictly behind, or
        // back; a point on the plane is itself the corner.
        if (sides[i + 1] == kOn || sides[i + 1] == sides[i]) continue;
        // The split point between p1 and the next point, exact on axial planes.
        const float* p2 = winding->points[(i + 1) % count];
        // With distances 3 and -1 the fraction is 3 / 4, three quarters of the way to the next
        // point. The two have opposite signs and each lies more than 0.1 from the plane, so the
        // divisor is never zero.
        const double fraction = dists[i] / (dists[i] - dists[i + 1]);
        float mid[3];
        for (int k = 0; k < 3; ++k) {
            if (plane.normal[k] == 1) {
                mid[k] = plane.dist;
            } else if (plane.normal[k] == -1) {
                mid[k] = -plane.dist;
            } else {
                mid[k] = static_cast<float>(p1[k] + fraction * (p2[k] - p1[k]));
            }
        }
        if (!add(mid)) break;
    }
    if (overflow) {
        // Only a winding of 64 points can fill the estimate: the split needs one more.
        FreeWindingVis(clipped);
        FreeWindingVis(winding);
        CompilerStop("ClipWindingVis: points exceeded estimate");
        return nullptr;
    }
    // Replaces the estimate that NewWindingVis stored with the number of points really added.
    clipped->numPoints = out;
    FreeWindingVis(winding);
    return clipped;
}

// Needs at least three points. The normal points to the side from which they run clockwise:
// (0,0,0), (1,0,0), (1,1,0) give (0,0,-1).
void WindingPlaneVis(const VisWinding* winding, VisPlane* plane) {
    float v1[3], v2[3];
    VectorSubtract(winding->points[0], winding->points[1], v1);
    VectorSubtract(winding->points[2], winding->points[1], v2);
    CrossProduct(v1, v2, plane->normal);
    VectorNormalize(plane->normal);
    plane->dist = static_cast<float>(DotProduct(winding->points[0], plane->normal));
}

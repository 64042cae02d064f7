/*
 * Decides whether a straight move is stopped by one of a node's faces. The ray from MakeSegmentRay
 * goes to HitTestSegment, which tries the faces in list order until one blocks. For a face the
 * plane crossing comes first, and its distance then gives the point that is looked up in the
 * cut-out features. Nothing is kept between calls; the distance travels through the caller's
 * pointer and counts when the result is 1.
 */
#include "model/segment_hit_test.h"

#include <cmath>
#include <limits>

#include "core/array.h"
#include "math/fixed_vector.h"
#include "math/plane_geometry.h"
#include "math/scale_plane.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

// The same limit decides for a face, a covering face and a feature whether it is filled.
constexpr std::uint16_t kFilled = 0x1000;

FixedVector3 WorldVertex(const K_Array* vertices, const K_Array* indices, std::int32_t position) {
    std::int16_t index = 0;
    indices->Get(position, &index);
    FixedVector3 vertex;
    vertices->Get(index, &vertex);
    return vertex;
}

// Moves `moving` on from the counter while its vertex equals that of `fixed`, never past the
// last index.
void StepPastEqual(const K_Array* vertices, const K_Array* indices, std::int32_t n,
                   std::int32_t* counter, std::int32_t* moving, std::int32_t fixed) {
    // The counter is shared by the three calls in SegmentCrossesFacePlane, so each search resumes
    // where the last one stopped. With four vertices of which 0 and 1 coincide, p1 moves from 1 to
    // 2, then p2 leaves 2 for 3, giving points 0, 2 and 3.
    while (*counter < n - 1 &&
           WorldVertex(vertices, indices, *moving) == WorldVertex(vertices, indices, fixed)) {
        ++*counter;
        *moving = *counter;
    }
}

// A covering list's face crossed by the segment with an unfilled opacity.
bool CrossesOpenCovering(const K_Array* covering, const double origin[3], const double direction[3],
                         double length) {
    for (std::int32_t i = 0; covering && i < covering->Count(); ++i) {
        const auto* link = static_cast<const SurfaceLink*>(covering->ElementAt(i));
        K_WalkFace* face = link->surface ? link->surface->FaceAt(0) : nullptr;
        // The covering's distance is dropped, so the caller keeps that of the covered face.
        double own = 0;
        if (face && face->Opacity() < kFilled &&
            SegmentCrossesFacePlane(face, origin, direction, length, &own)) {
            return true;
        }
    }
    return false;
}

// The point lies in a cut-out feature of the face of the covering list's first entry.
bool InFirstCoveringFeatures(const K_Array* covering, const std::int16_t point[3]) {
    if (!covering || covering->Count() == 0) return false;
    const auto* link = static_cast<const SurfaceLink*>(covering->ElementAt(0));
    K_WalkFace* face = link->surface ? link->surface->FaceAt(0) : nullptr;
    if (!face) return false;
    std::int32_t code = 3;
    PointInFaceFeatures(face, point, &code);
    return code == 2;
}

// Rounds towards zero, 2.9 to 2 and -2.9 to -2. Going through 32 bits keeps the conversion from
// double defined for values just outside the 16-bit range.
std::int16_t TruncatedUnit(double value) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

}  // namespace

void MakeSegmentRay(const std::int16_t p[3], const std::int16_t q[3], double origin[3],
                    double direction[3], double* length) {
    std::int32_t d[3];
    for (std::int32_t i = 0; i < 3; ++i) {
        origin[i] = p[i];
        // Widened first, as the difference of two 16-bit values can reach 65535.
        d[i] = static_cast<std::int32_t>(q[i]) - p[i];
    }
    *length = FloatVectorLength(static_cast<float>(d[0]), static_cast<float>(d[1]),
                                static_cast<float>(d[2]));
    for (std::int32_t i = 0; i < 3; ++i)
        direction[i] = *length > 0 ? d[i] / *length : 0.0;
}

std::int32_t HitTestSegment(WalkNode* node, const double origin[3], const double direction[3],
                            double length, double* distance) {
    if (!node || !node->faces) return 0;
    node->faces->Lock();
    std::int32_t hit = 0;
    // The first blocking face in list order wins, which need not be the nearest. Ending through
    // the loop condition makes sure that Unlock is reached.
    for (std::int32_t i = 0; !hit && i < node->faces->Count(); ++i)
        hit = HitTestSegmentItem(node->FaceAt(i), origin, direction, length, distance);
    node->faces->Unlock();
    return hit;
}

std::int32_t SegmentCrossesFacePlane(K_WalkFace* face, const double origin[3],
                                     const double direction[3], double length, double* distance) {
    const K_Array* indices = face ? face->VertexIndices() : nullptr;
    const K_ModelObject* object = face ? face->Object() : nullptr;
    const K_Array* vertices = object ? object->WorldVertices() : nullptr;
    const std::int32_t n = indices ? indices->Count() : 0;
    if (n == 0 || !vertices || length <= 0) return 0;
    std::int32_t p0 = 0;
    // Spreads the points round the polygon: 0, 1, 2 for four vertices and 0, 2, 4 for eight.
    std::int32_t p1 = (n + 2) / 4;
    std::int32_t p2 = (n + 1) / 2;
    std::int32_t counter = 0;
    StepPastEqual(vertices, indices, n, &counter, &p1, p0);
    StepPastEqual(vertices, indices, n, &counter, &p2, p0);
    StepPastEqual(vertices, indices, n, &counter, &p2, p1);
    double a = 0, b = 0, c = 0, d = 0;
    PlaneFromPointsDouble(WorldVertex(vertices, indices, p0), WorldVertex(vertices, indices, p1),
                          WorldVertex(vertices, indices, p2), &a, &b, &c, &d);
    // k is the change of the plane value per unit of travel and m the value at the origin, so t =
    // -m / k does not depend on the scale of a, b and c. Going straight down from z = 10 to an
    // upward plane z = 0, a unit normal gives k = -1, m = 10 and t = 10.
    const double k = direction[0] * a + direction[1] * b + direction[2] * c;
    const double m = origin[0] * a + origin[1] * b + origin[2] * c + d;
    double entering = -std::numeric_limits<double>::infinity();
    double leaving = length;
    if (k == 0) {
        if (m > 0) return 0;
    } else {
        const double t = -m / k;
        if (k < 0) {
            if (t > length) return 0;
            if (t > entering) entering = t;
        } else {
            if (t < 0) return 0;
            if (t < leaving) leaving = t;
        }
    }
    if (entering >= 0) {
        *distance = entering;
        return 1;
    }
    // leaving still equals length when the crossing lies behind the origin, when an outward
    // crossing is at or past the far end, and when the ray is parallel; these give 0.
    if (leaving < length) {
        *distance = leaving;
        return 1;
    }
    return 0;
}

std::int32_t HitTestSegmentItem(K_WalkFace* face, const double origin[3], const double direction[3],
                                double length, double* distance) {
    // This also turns away a null face, so the code below can use face directly. The distance is
    // written even when a later test rejects the face.
    if (!SegmentCrossesFacePlane(face, origin, direction, length, distance)) return 0;
    if (face->Opacity() < kFilled) return 0;
    const K_Surface* surface = face->Surface();
    if (!surface) return 1;
    const K_Array* inner = surface->Covering(0);
    const K_Array* outer = surface->Covering(1);
    if (CrossesOpenCovering(inner, origin, direction, length) ||
        CrossesOpenCovering(outer, origin, direction, length)) {
        return 0;
    }
    const std::int16_t point[3] = {TruncatedUnit(origin[0] + direction[0] * *distance),
                                   TruncatedUnit(origin[1] + direction[1] * *distance),
                                   TruncatedUnit(origin[2] + direction[2] * *distance)};
    std::int32_t code = 3;
    PointInFaceFeatures(face, point, &code);
    if (code == 2) return 0;
    if (InFirstCoveringFeatures(inner, point) || InFirstCoveringFeatures(outer, point)) return 0;
    return 1;
}

void PointInFaceFeatures(K_WalkFace* face, const std::int16_t point[3], std::int32_t* code) {
    *code = 3;
    const K_Surface* surface = face ? face->Surface() : nullptr;
    const K_Array* features = surface ? surface->FeatureList(1) : nullptr;
    if (!features) return;
    const std::int16_t* normal = face->WorldNormal();
    const std::int32_t ax = std::abs(normal[0]);
    const std::int32_t ay = std::abs(normal[1]);
    const std::int32_t az = std::abs(normal[2]);
    // The pair of coordinates that leaves out the largest normal component.
    std::int32_t u = 1;
    std::int32_t v = 0;
    std::int32_t largest = 2;
    if (ax >= ay && ax >= az) {
        // The pairs (z, y), (x, z) and (y, x) share one rotational order, so one rule for s serves
        // all three axes; swapping a single pair would reverse its turns.
        u = 2, v = 1, largest = 0;
    } else if (ay >= ax && ay >= az) {
        u = 0, v = 2, largest = 1;
    }
    const std::int32_t s = normal[largest] >= 0 ? 1 : 0;
    for (std::int32_t f = 0; f < features->Count(); ++f) {
        const auto* feature = static_cast<const K_SurfaceFeature*>(features->PointerAt(f));
        const K_Array* outline = feature ? feature->WorldOutline() : nullptr;
        if (!outline || outline->Count() < 3 || feature->GetOpacity() >= kFilled) continue;
        bool inside = true;
        for (std::int32_t j = 0; inside && j < outline->Count(); ++j) {
            FixedVector3 a;
            FixedVector3 b;
            outline->Get(j, &a);
            outline->Get((j + 1) % outline->Count(), &b);
            // The shift drops the 16.16 fraction to match the whole-unit point. One edge whose
            // side equals s puts the point outside, which suits convex outlines. A normal of (10,
            // -90, 30) drops y and sets s to 0.
            const std::int32_t side =
                TurnSide(a[u] >> 16, a[v] >> 16, b[u] >> 16, b[v] >> 16, point[u], point[v]);
            inside = side != s;
        }
        if (inside) {
            *code = 2;
            return;
        }
    }
}

// The walk camera's collision test: whether the straight move from its old to its new position
// passes through a face of the scene.  A face blocks when it is filled (opacity 0x1000 or more),
// unless the crossing goes through an opening: an unfilled polygon covering it, or an unfilled
// (cut-out) feature of the face or of the face that covers it.
#pragma once

#include <cstdint>

class K_WalkFace;
struct WalkNode;

// A ray of a unit direction and a length, in world units.
struct SegmentRay {
    double origin[3] = {};
    double direction[3] = {};
    double length = 0;
};

// The ray from p to q (16-bit whole-unit points).  Equal points give length 0 and a zero
// direction: such a ray hits nothing.
void MakeSegmentRay(const std::int16_t p[3], const std::int16_t q[3], double origin[3],
                    double direction[3], double* length);
// 1 at the first face of the node's list that the segment hits, with the distance along the
// ray; else 0.  The face list is locked while it is walked.
std::int32_t HitTestSegment(WalkNode* node, const double origin[3], const double direction[3],
                            double length, double* distance);
// 1 when the segment hits the face, with the distance of the crossing.
std::int32_t HitTestSegmentItem(K_WalkFace* face, const double origin[3], const double direction[3],
                                double length, double* distance);
// 1 when the segment crosses the face's plane within its length: against the normal for
// 0 <= t <= length, along it for 0 <= t < length, never when parallel.
std::int32_t SegmentCrossesFacePlane(K_WalkFace* face, const double origin[3],
                                     const double direction[3], double length, double* distance);
// 2 when the point lies inside a cut-out feature of the face's both-sides list, else 3.
void PointInFaceFeatures(K_WalkFace* face, const std::int16_t point[3], std::int32_t* code);

// The BSP compiler's plane table: every plane that a face, node or portal lies on, once, in
// canonical form.  A face on the opposite orientation refers to the same entry with side 1.
#pragma once

#include <cstdint>

#include "compilers/common/bsp_file.h"
#include "compilers/qbsp/compile_records.h"

extern BrushPlane gBrushPlanes[kMaxMapPlanes];
extern std::int32_t gNumBrushPlanes;

// Empties the table (each run starts with an empty one).
void ResetBrushPlanes();

// 0, 1, 2 for a normal on the x, y or z axis; else 3, 4, 5 by the largest component.  A
// component of exactly -1 reports "PlaneTypeForNormal: not a canonical vector".
std::int32_t PlaneTypeForNormal(const float* normal);

// Turns axis normals of -1 into +1, otherwise makes the largest component positive (negating
// the distance with the normal), and sets the type.
void CanonicalizePlane(BrushPlane* plane);

// The number of the first table entry equal to `plane` in either orientation (normals within a
// dot product of 0.99999, distances within 0.01), appending it when there is none; `side` is 1
// when `plane` faces opposite to the entry.  The entries are found through buckets of their
// distances, so a lookup reads only the few entries at nearly the same distance.  A normal that is
// not of unit length reports "FindPlane: normalization error".  A full table stops the run
// ("numbrushplanes == MAX_MAP_PLANES") and answers plane 0.
std::int32_t FindPlane(const BrushPlane& plane, std::int32_t* side);
// FindPlane for a face: an entry matches only when it also holds the face's `count` points
// (within kOnEpsilon).  Planes that nearly agree, such as two sides of a large round brush that
// meet at a shallow angle, may stand apart by more than that where their faces lie; each then
// has an entry of its own instead of taking the other's and leaving its face off its plane.
std::int32_t FindPlaneOfPoints(const BrushPlane& plane, const float (*points)[3],
                               std::int32_t count, std::int32_t* side);

// While the hulls are built on several threads the table is frozen: every plane they look up
// was entered beforehand, in the order one thread would have entered it.  A plane missing from
// a frozen table is not appended (the other threads read the table): the lookup reports
// "FindPlane: plane missing from the frozen table", stops the run and answers plane 0.
void FreezeBrushPlanes(bool frozen);

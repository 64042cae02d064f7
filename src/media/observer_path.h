// The frame path of a path movie: the placements of every frame, made from a range of the
// observer's saved viewpoints.  Between each two viewpoints lie in-between placements on a
// Catmull-Rom spline, their number following the distance between the two.  Portable.
#pragma once

#include <cstdint>

class K_Array;

// A list of K_Viewpoint pointers (owned) from viewpoint `first` to viewpoint `last` of
// `viewpoints` (a list of K_Viewpoint pointers, not changed), backwards when last < first, each
// but the last followed by the in-between placements of its segment: (distance x factor) / mean
// of them, the mean being the path's length over the number of viewpoints.  Null when the list
// holds fewer viewpoints than the range or the range reaches outside it, or without memory.  The
// caller frees the result with FreeFramePath.
K_Array* ResampleObserverPath(const K_Array* viewpoints, std::int32_t first, std::int32_t last,
                              std::int32_t factor);
// A list of copies of viewpoints `first` to `last` (backwards when last < first), or null.
K_Array* CopyObserverPath(const K_Array* viewpoints, std::int32_t first, std::int32_t last);
// Frees the list and its viewpoints.
void FreeFramePath(K_Array* path);

// The parts of the spline, for tests: the distance of two placements (positions and angles, an
// angle difference taken the short way round), and the Catmull-Rom values at t of P0..P3 for a
// coordinate and, wrapped, for an angle in 1/256 turn.
double PlacementDistance(const double a[6], const double b[6]);
double CatmullRom(double p0, double p1, double p2, double p3, double t);
double WrappedCatmullRom(double p0, double p1, double p2, double p3, double t);

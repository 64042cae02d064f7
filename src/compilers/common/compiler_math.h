// 3-vector arithmetic of the map compilers: three floats, with sums and products formed in
// double precision.
#pragma once

#include <cstdint>

// A point or direction: x, y, z.
using Vec3 = float[3];

// Two vectors are equal when every component differs by at most this.
constexpr double kEqualEpsilon = 0.001;

double VectorLength(const float* v);
// 1 when every component differs by at most kEqualEpsilon, else 0.
int VectorsNearlyEqual(const float* a, const float* b);
double RoundToNearest(double x);
// The nearest whole number when `value` lies within kEqualEpsilon of it, else `value`.
float SnapToWhole(float value);
// out = a + scale * b.
void VectorAddScaled(const float* a, double scale, const float* b, float* out);
void CrossProduct(const float* a, const float* b, float* out);
double DotProduct(const float* a, const float* b);
void VectorSubtract(const float* a, const float* b, float* out);
void VectorAdd(const float* a, const float* b, float* out);
void VectorCopy(const float* from, float* to);
void VectorNegate(float* v);
void VectorScale(const float* v, double scale, float* out);
// The sine and cosine of a whole number of degrees, the same to the bit on every machine: the
// angle is reduced exactly, right angles give exact values, others a fixed series.
void SineCosineOfDegrees(std::int32_t degrees, double* sine, double* cosine);

// Divides by the length and returns the former length; a zero vector stays as it is.
double VectorNormalize(float* v);

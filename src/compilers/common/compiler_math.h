// 3-vector arithmetic of the map compilers: three floats, with sums and products formed in
// double precision.
#pragma once

#include <cstdint>

// A point or direction: x, y, z.
using Vec3 = float[3];

// Two vectors are equal when every component differs by at most this.
constexpr double kEqualEpsilon = 0.001;

double VectorLength(const float* v);
double RoundToNearest(double x);
// The nearest whole number when `value` lies within kEqualEpsilon of it, else `value`.
float SnapToWhole(float value);
// The sine and cosine of a whole number of degrees, the same to the bit on every machine: the
// angle is reduced exactly, right angles give exact values, others a fixed series.
void SineCosineOfDegrees(std::int32_t degrees, double* sine, double* cosine);

// Divides by the length and returns the former length; a zero vector stays as it is.
double VectorNormalize(float* v);

// The small routines every stage calls in its inner loops, inline: the same double-precision
// sums as a call would form.

// out = a + scale * b.
inline void VectorAddScaled(const float* a, double scale, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(a[k] + scale * b[k]);
}

inline void CrossProduct(const float* a, const float* b, float* out) {
    double x = static_cast<double>(a[1]) * b[2] - static_cast<double>(a[2]) * b[1];
    double y = static_cast<double>(a[2]) * b[0] - static_cast<double>(a[0]) * b[2];
    double z = static_cast<double>(a[0]) * b[1] - static_cast<double>(a[1]) * b[0];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

inline double DotProduct(const float* a, const float* b) {
    return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
           static_cast<double>(a[2]) * b[2];
}

inline void VectorSubtract(const float* a, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(static_cast<double>(a[k]) - b[k]);
}

inline void VectorAdd(const float* a, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(static_cast<double>(a[k]) + b[k]);
}

inline void VectorCopy(const float* from, float* to) {
    for (int k = 0; k < 3; ++k)
        to[k] = from[k];
}

inline void VectorNegate(float* v) {
    for (int k = 0; k < 3; ++k)
        v[k] = -v[k];
}

// 1 when every component differs by at most kEqualEpsilon, else 0.
inline int VectorsNearlyEqual(const float* a, const float* b) {
    for (int k = 0; k < 3; ++k) {
        const double difference = static_cast<double>(a[k]) - b[k];
        // Written so that a difference that is not a number counts as equal, as fabs would.
        if (difference > kEqualEpsilon || difference < -kEqualEpsilon) return 0;
    }
    return 1;
}

inline void VectorScale(const float* v, double scale, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(v[k] * scale);
}

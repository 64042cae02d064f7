// 3-vector arithmetic of the map compilers.
#include "compilers/common/compiler_math.h"

#include <cmath>

double VectorLength(const float* v) {
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += static_cast<double>(v[k]) * v[k];
    return std::sqrt(sum);
}

int VectorsNearlyEqual(const float* a, const float* b) {
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(static_cast<double>(a[k]) - b[k]) > kEqualEpsilon) return 0;
    }
    return 1;
}

double RoundToNearest(double x) {
    return std::floor(x + 0.5);
}

void VectorAddScaled(const float* a, double scale, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(a[k] + scale * b[k]);
}

void CrossProduct(const float* a, const float* b, float* out) {
    double x = static_cast<double>(a[1]) * b[2] - static_cast<double>(a[2]) * b[1];
    double y = static_cast<double>(a[2]) * b[0] - static_cast<double>(a[0]) * b[2];
    double z = static_cast<double>(a[0]) * b[1] - static_cast<double>(a[1]) * b[0];
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
}

double DotProduct(const float* a, const float* b) {
    return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
           static_cast<double>(a[2]) * b[2];
}

void VectorSubtract(const float* a, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(static_cast<double>(a[k]) - b[k]);
}

void VectorAdd(const float* a, const float* b, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(static_cast<double>(a[k]) + b[k]);
}

void VectorCopy(const float* from, float* to) {
    for (int k = 0; k < 3; ++k)
        to[k] = from[k];
}

void VectorNegate(float* v) {
    for (int k = 0; k < 3; ++k)
        v[k] = -v[k];
}

void VectorScale(const float* v, double scale, float* out) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(v[k] * scale);
}

double VectorNormalize(float* v) {
    double length = VectorLength(v);
    if (length == 0) return 0;
    for (int k = 0; k < 3; ++k)
        v[k] = static_cast<float>(v[k] / length);
    return length;
}

// Helpers of the single-precision family's tests: nearness of vectors, quaternions and
// matrices, and the text form of a value.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

#include "math/float_transfer.h"
#include "math/float_vectors.h"
#include "math/quaternion.h"

inline constexpr float kPi = 3.14159265358979f;
inline constexpr double kTolerance = 1e-5;

// Overloaded with the quaternion form on the type of got, so want can be a braced list.
inline void ExpectNear(const FloatVector3& got, const FloatVector3& want,
                       double tolerance = kTolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Sensitive to sign: a quaternion and its negative are the same rotation yet do not compare as
// near.
inline void ExpectNear(const Quaternion& got, const Quaternion& want,
                       double tolerance = kTolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

// Both arguments must have the same matrix type. The element count is taken from the array's size,
// so m must be an array of floats held in the matrix itself.
template <typename Matrix>
inline void ExpectNearMatrix(const Matrix& got, const Matrix& want, double tolerance = kTolerance) {
    const float* g = &got.m[0][0];
    const float* w = &want.m[0][0];
    for (std::size_t k = 0; k < sizeof got.m / sizeof(float); ++k) {
        EXPECT_NEAR(g[k], w[k], tolerance) << "element " << k;
    }
}

// WriteText is resolved by the type of value, so a type needs an overload of its own to be usable
// here.
template <typename T>
std::string Text(const T& value) {
    std::ostringstream out;
    WriteText(out, value);
    return out.str();
}

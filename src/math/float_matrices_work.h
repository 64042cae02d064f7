// The double-precision working forms of the float matrix family, shared by its files
// (float_matrices.cpp, float_matrices_inverse.cpp) and by nothing else: every operation works in
// doubles and rounds to single precision once, when the result is stored.
#pragma once

#include <array>
#include <cmath>

#include "math/float_matrices.h"
#include "math/near_zero.h"
#include "math/quaternion.h"

namespace float_work {

using Row3 = std::array<double, 3>;
using D3 = std::array<Row3, 3>;
using D4 = std::array<std::array<double, 4>, 4>;

// An affine map in double precision: linear part and translation row.
struct Affine {
    // Row vectors are used throughout: a point p maps to p * l + t, so row i of l is where axis i
    // goes.
    D3 l;
    Row3 t;
};

inline float F(double v) {
    return static_cast<float>(v);
}

inline D3 Identity3() {
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

inline D4 Identity4() {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// ---- conversions -------------------------------------------------------------------------------

inline D3 Of(const FloatMatrix3& m) {
    D3 d;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            d[i][j] = m.m[i][j];
    }
    return d;
}

// Row 3 of the 4x3 is the translation. One loop does both jobs: i counts the rows of the linear
// part and, in m.m[3][i], the columns of the translation row.
inline Affine Of(const FloatMatrix4x3& m) {
    Affine a;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a.l[i][j] = m.m[i][j];
        a.t[i] = m.m[3][i];
    }
    return a;
}

inline D4 Of(const FloatMatrix4& m) {
    D4 d;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            d[i][j] = m.m[i][j];
    }
    return d;
}

// The source is a separate array of doubles, so out may be the very matrix that the values were
// computed from. The in-place inverses rely on this when they pass `this` as out.
inline FloatMatrix3& Store(FloatMatrix3* out, const D3& d) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = F(d[i][j]);
    }
    return *out;
}

inline FloatMatrix4x3& Store(FloatMatrix4x3* out, const Affine& a) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = F(a.l[i][j]);
        out->m[3][i] = F(a.t[i]);
    }
    return *out;
}

inline FloatMatrix4& Store(FloatMatrix4* out, const D4& d) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = F(d[i][j]);
    }
    return *out;
}

// The upper-left 3x3 of a 4x4, and a 4x4 from a linear part, a translation and column 3.
inline D3 Upper(const D4& d) {
    D3 u;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            u[i][j] = d[i][j];
    }
    return u;
}

// Starting from the identity gives column 3 the values 0, 0, 0, 1, which an Affine does not hold.
// A caller that wants another column 3 has to write it afterwards, as InverseKeepingColumn3 does.
inline D4 Widen(const Affine& a) {
    D4 d = Identity4();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            d[i][j] = a.l[i][j];
        d[3][i] = a.t[i];
    }
    return d;
}

// Column 3 of d is dropped here, so Widen(AffineOf(d)) gives back d only when that column is 0, 0,
// 0, 1.
inline Affine AffineOf(const D4& d) {
    return {Upper(d), {d[3][0], d[3][1], d[3][2]}};
}

// ---- products ----------------------------------------------------------------------------------

inline D3 Mul(const D3& a, const D3& b) {
    // The braces zero the result, which the += below needs because std::array leaves its doubles
    // unset otherwise.
    D3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
        }
    }
    return r;
}

inline D4 Mul(const D4& a, const D4& b) {
    D4 r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
        }
    }
    return r;
}

// The vector is a row on the left, so element j sums down column j of m. Multiplying by the
// transpose instead gives the matrix times a column.
inline Row3 Mul(const Row3& v, const D3& m) {
    Row3 r{};
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k)
            r[j] += v[k] * m[k][j];
    }
    return r;
}

// The product applies a first and then b: (p * a.l + a.t) * b.l + b.t. With a moving by (1, 0, 0)
// and b doubling and then moving by (0, 5, 0), the translation is (2, 0, 0) + (0, 5, 0) = (2, 5,
// 0).
inline Affine Mul(const Affine& a, const Affine& b) {
    Affine r{Mul(a.l, b.l), Mul(a.t, b.l)};
    for (int j = 0; j < 3; ++j)
        r.t[j] += b.t[j];
    return r;
}

inline D3 Transposed(const D3& m) {
    D3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[j][i];
    }
    return r;
}

inline Row3 Row(const FloatVector3& v) {
    return {v.x, v.y, v.z};
}

inline FloatVector3& Store(FloatVector3* out, const Row3& r) {
    return out->Set(F(r[0]), F(r[1]), F(r[2]));
}

// The test sees the value after rounding to single precision, so a double such as 1e-50 reaches it
// as 0. InverseOrZero depends on this answer before it divides by a determinant.
inline bool NearZero(double v) {
    return IsNearZero(F(v));
}

}  // namespace float_work

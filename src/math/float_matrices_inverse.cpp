// The float matrix family's inverses: determinants and adjugates, the exact inverses of rigid and
// similarity maps, and the inverse-or-zero that carries normals and planes.
#include "math/float_matrices.h"

#include <array>
#include <cstddef>

#include "math/float_matrices_work.h"

using namespace float_work;

namespace {

double Determinant3(const D3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

D3 Adjugate3(const D3& m) {
    D3 adj;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cofactor of (j, i): the signed 2x2 minor without row j and column i.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            adj[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    }
    return adj;
}

// The determinant of the 3x3 left when row `row` and column `column` are taken out.
double Minor4(const D4& m, int row, int column) {
    D3 sub;
    for (int i = 0, si = 0; i < 4; ++i) {
        if (i == row) continue;
        for (int j = 0, sj = 0; j < 4; ++j) {
            if (j == column) continue;
            sub[si][sj++] = m[i][j];
        }
        ++si;
    }
    return Determinant3(sub);
}

double Determinant4(const D4& m) {
    double d = 0;
    for (int j = 0; j < 4; ++j)
        d += (j % 2 ? -1 : 1) * m[0][j] * Minor4(m, 0, j);
    return d;
}

D4 Adjugate4(const D4& m) {
    D4 adj;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            adj[i][j] = ((i + j) % 2 ? -1 : 1) * Minor4(m, j, i);
    }
    return adj;
}

Affine AdjugateAffine(const Affine& a) {
    const D3 adj = Adjugate3(a.l);
    Row3 t = Mul(a.t, adj);
    for (double& v : t)
        v = -v;
    return {adj, t};
}

// The inverse of the linear part l (its transpose, scaled by `scale`) with its translation.
Affine InverseWithTransposed(const Affine& a, double scale) {
    D3 l = Transposed(a.l);
    for (auto& row : l) {
        for (double& v : row)
            v *= scale;
    }
    Row3 t = Mul(a.t, l);
    for (double& v : t)
        v = -v;
    return {l, t};
}

double Column0LengthSquared(const D3& l) {
    return l[0][0] * l[0][0] + l[1][0] * l[1][0] + l[2][0] * l[2][0];
}

// The 2-D affine inverse of a 3x3 map: the 2x2 part transposed and scaled, column 2 kept.
D3 Inverse2D(const D3& m, bool similarity) {
    const double scale = similarity ? 1 / (m[0][0] * m[0][0] + m[1][0] * m[1][0]) : 1;
    D3 r = m;
    const double l[2][2] = {{m[0][0] * scale, m[1][0] * scale}, {m[0][1] * scale, m[1][1] * scale}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            r[i][j] = l[i][j];
    }
    for (int j = 0; j < 2; ++j)
        r[2][j] = -(m[2][0] * l[0][j] + m[2][1] * l[1][j]);
    return r;
}

// A 4x4 rigid or similarity inverse from its affine part, column 3 kept.
D4 InverseKeepingColumn3(const D4& d, bool similarity) {
    const Affine a = AffineOf(d);
    const Affine inverse = InverseWithTransposed(a, similarity ? 1 / Column0LengthSquared(a.l) : 1);
    D4 r = Widen(inverse);
    for (int i = 0; i < 4; ++i)
        r[i][3] = d[i][3];
    return r;
}

// Every element of a double-precision form (D3, D4, Affine), in turn.
template <std::size_t N, typename Visit>
void ForEachElement(std::array<std::array<double, N>, N>& m, const Visit& visit) {
    for (auto& row : m) {
        for (double& v : row)
            visit(v);
    }
}

template <typename Visit>
void ForEachElement(Affine& a, const Visit& visit) {
    ForEachElement(a.l, visit);
    for (double& v : a.t)
        visit(v);
}

// The inverse from the adjugate and the determinant: the adjugate divided by the determinant,
// or all zeros when the determinant is near zero (a singular matrix carries nothing).
template <typename Matrix>
Matrix InverseOrZero(Matrix adjugate, double determinant) {
    if (NearZero(determinant)) return Matrix{};
    ForEachElement(adjugate, [determinant](double& v) { v *= 1 / determinant; });
    return adjugate;
}

}  // namespace

FloatMatrix3& FloatMatrix3::InvertRigid2D() {
    return Store(this, Inverse2D(Of(*this), false));
}

FloatMatrix3& FloatMatrix3::InvertSimilarity2D() {
    return Store(this, Inverse2D(Of(*this), true));
}

FloatMatrix3& FloatMatrix3::Adjugate(FloatMatrix3* out) const {
    return Store(out, Adjugate3(Of(*this)));
}

float FloatMatrix3::Determinant() const {
    return F(Determinant3(Of(*this)));
}

FloatVector3& FloatMatrix3::TransformNormal(FloatVector3* out, const FloatVector3& normal) const {
    const D3 d = Of(*this);
    const D3 inverse = InverseOrZero(Adjugate3(d), Determinant3(d));
    return Store(out, Mul(Row(normal), Transposed(inverse)));
}

FloatMatrix4x3& FloatMatrix4x3::InvertRigid() {
    return FloatMatrix4x3InverseRigid(this, *this);
}

FloatMatrix4x3& FloatMatrix4x3::InvertSimilarity() {
    return FloatMatrix4x3InverseSimilarity(this, *this);
}

FloatMatrix4x3& FloatMatrix4x3::Adjugate(FloatMatrix4x3* out) const {
    return Store(out, AdjugateAffine(Of(*this)));
}

FloatVector4& FloatMatrix4x3::TransformPlane(FloatVector4* out, const FloatVector4& plane) const {
    const Affine a = Of(*this);
    const Affine inverse = InverseOrZero(AdjugateAffine(a), Determinant3(a.l));
    FloatMatrix4x3 carried;
    Store(&carried, inverse);
    return FloatMatrix4x3ApplyToColumn(out, carried, plane);
}

FloatMatrix4& FloatMatrix4::InvertRigid() {
    return FloatMatrix4InverseRigid(this, *this);
}

FloatMatrix4& FloatMatrix4::InvertSimilarity() {
    return FloatMatrix4InverseSimilarity(this, *this);
}

FloatMatrix4& FloatMatrix4::Adjugate(FloatMatrix4* out) const {
    return Store(out, Adjugate4(Of(*this)));
}

float FloatMatrix4::Determinant() const {
    return F(Determinant4(Of(*this)));
}

FloatVector4& FloatMatrix4::TransformPlane(FloatVector4* out, const FloatVector4& plane) const {
    const D4 d = Of(*this);
    const D4 inverse = InverseOrZero(Adjugate4(d), Determinant4(d));
    FloatMatrix4 carried;
    Store(&carried, inverse);
    return FloatMatrix4ApplyToColumn(out, carried, plane);
}

FloatMatrix3& FloatMatrix3InverseRigid2D(FloatMatrix3* out, const FloatMatrix3& m) {
    return Store(out, Inverse2D(Of(m), false));
}

FloatMatrix4x3& FloatMatrix4x3InverseRigid(FloatMatrix4x3* out, const FloatMatrix4x3& m) {
    return Store(out, InverseWithTransposed(Of(m), 1));
}

FloatMatrix4& FloatMatrix4InverseRigid(FloatMatrix4* out, const FloatMatrix4& m) {
    return Store(out, InverseKeepingColumn3(Of(m), false));
}

FloatMatrix3& FloatMatrix3InverseSimilarity2D(FloatMatrix3* out, const FloatMatrix3& m) {
    return Store(out, Inverse2D(Of(m), true));
}

FloatMatrix4x3& FloatMatrix4x3InverseSimilarity(FloatMatrix4x3* out, const FloatMatrix4x3& m) {
    const Affine a = Of(m);
    return Store(out, InverseWithTransposed(a, 1 / Column0LengthSquared(a.l)));
}

FloatMatrix4& FloatMatrix4InverseSimilarity(FloatMatrix4* out, const FloatMatrix4& m) {
    return Store(out, InverseKeepingColumn3(Of(m), true));
}

/*
 * Maps points through a stored position, rotation, shear and scale, and folds further changes into
 * those same parameters. The mapping routines read cached sines, cosines and reciprocals, so
 * angles and factors must be changed through SetRotation and SetScale, which refresh them. A 3D
 * change about a centre moves the position through a temporary transform, multiplies the change
 * onto a matrix of the current parameters and decomposes the product. The plane form follows the
 * same path for shear and scale but simply adds angles, and the one-dimensional form needs no
 * matrix. Stream reads gather values in locals and end in the setters, which rebuilds the caches.
 */
#include "math/transform.h"

#include <cmath>

#include "core/stream.h"
#include "core/toolbox_records.h"
#include "math/fixed_matrix.h"

namespace {

bool IsZero(const FixedVector3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// True only when all three factors are exactly 1.0; a single other factor makes the mapping
// routines multiply all three coordinates.
bool IsUnit(const FixedVector3& v) {
    return v.x == kFixedOne && v.y == kFixedOne && v.z == kFixedOne;
}

Fixed Mul(Fixed a, Fixed b) {
    return gFixedMulProc(a, b);
}

// (u, v) turned by the angle whose sine and cosine are s and c: (u c - v s, u s + v c).
void Turn(Fixed* u, Fixed* v, Fixed s, Fixed c) {
    // Both results are computed before either is stored, because each needs the old u and v. With
    // s = 1.0 and c = 0, (1, 0) becomes (0, 1), so the first argument turns toward the second.
    const Fixed u2 = FixedSub(Mul(*u, c), Mul(*v, s));
    const Fixed v2 = FixedAdd(Mul(*u, s), Mul(*v, c));
    *u = u2;
    *v = v2;
}

// The inverse turn: (u c + v s, v c - u s).
void TurnBack(Fixed* u, Fixed* v, Fixed s, Fixed c) {
    // Same pair of old values, with the sign of s reversed: with s = 1.0 and c = 0, (0, 1) returns
    // to (1, 0).
    const Fixed u2 = FixedAdd(Mul(*u, c), Mul(*v, s));
    const Fixed v2 = FixedSub(Mul(*v, c), Mul(*u, s));
    *u = u2;
    *v = v2;
}

FixedVector3 Reciprocals(const FixedVector3& v) {
    return {gFixedDivProc(kFixedOne, v.x), gFixedDivProc(kFixedOne, v.y),
            gFixedDivProc(kFixedOne, v.z)};
}

}  // namespace

void K_Transform::Reset() {
    position_ = {};
    shear_ = {};
    // Rotation and scale go through their setters so that the caches return to identity with them;
    // position and shear have no cache.
    SetRotation({});
    SetScale({kFixedOne, kFixedOne, kFixedOne});
}

void K_Transform::CopyTo(K_Transform* other) const {
    other->SetPosition(position_);
    other->SetRotation(rotation_);
    other->SetShear(shear_);
    other->SetScale(scale_);
}

void K_Transform::SetRotation(const FixedVector3& angles) {
    rotation_ = angles;
    for (std::int32_t i = 0; i < 3; ++i) {
        // The exact 0 and 1.0 agree with the mapping routines, which skip a turn whose angle is 0,
        // and with CurrentMatrix, which applies the cached pair without testing the angle.
        if (angles[i] == 0) {
            sine_[i] = 0;
            cosine_[i] = kFixedOne;
        } else {
            const double radians = FixedToDouble(angles[i]);
            sine_[i] = DoubleToFixed(std::sin(radians));
            cosine_[i] = DoubleToFixed(std::cos(radians));
        }
    }
}

void K_Transform::SetScale(const FixedVector3& factors) {
    scale_ = factors;
    // WorldToLocal multiplies by these instead of dividing, so scale_ must not be written without
    // them.
    reciprocalScale_ = Reciprocals(factors);
}

void K_Transform::Translate(const FixedVector3& d) {
    FixedVectorAdd(&position_, position_, d);
}

void K_Transform::TranslateBack(const FixedVector3& d) {
    FixedVectorSub(&position_, position_, d);
}

// ---- mapping points ----------------------------------------------------------------------------

FixedVector3 K_Transform::LocalToWorld(const FixedVector3& point) const {
    Fixed x = point.x;
    Fixed y = point.y;
    Fixed z = point.z;
    if (!IsUnit(scale_)) {
        x = Mul(x, scale_.x);
        y = Mul(y, scale_.y);
        z = Mul(z, scale_.z);
    }
    if (!IsZero(shear_)) {
        // x must be sheared first, since it uses y before y's own shear. With shear (1, 0, 1), the
        // point (0, 1, 1) gives x = 0 + 1 + 0 = 1, then y = 1 + 1 = 2.
        x = FixedAdd(x, FixedAdd(Mul(y, shear_.x), Mul(z, shear_.y)));
        y = FixedAdd(y, Mul(z, shear_.z));
    }
    // The argument order sets the direction of each turn: x toward y, y toward z, then z toward x.
    // These turns do not commute, so CurrentMatrix applies them in the same order.
    if (rotation_.z != 0) Turn(&x, &y, sine_.z, cosine_.z);
    if (rotation_.y != 0) Turn(&y, &z, sine_.y, cosine_.y);
    if (rotation_.x != 0) Turn(&z, &x, sine_.x, cosine_.x);
    return {FixedAdd(x, position_.x), FixedAdd(y, position_.y), FixedAdd(z, position_.z)};
}

FixedVector3 K_Transform::WorldToLocal(const FixedVector3& point) const {
    Fixed x = FixedSub(point.x, position_.x);
    Fixed y = FixedSub(point.y, position_.y);
    Fixed z = FixedSub(point.z, position_.z);
    // Undoing starts with the turn that LocalToWorld made last.
    if (rotation_.x != 0) TurnBack(&z, &x, sine_.x, cosine_.x);
    if (rotation_.y != 0) TurnBack(&y, &z, sine_.y, cosine_.y);
    if (rotation_.z != 0) TurnBack(&x, &y, sine_.z, cosine_.z);
    if (!IsZero(shear_)) {
        // y is restored first because x was sheared with the original y. The sheared point (1, 2,
        // 1) under shear (1, 0, 1) gives y = 2 - 1 = 1, then x = 1 - 1 = 0.
        y = FixedSub(y, Mul(z, shear_.z));
        x = FixedSub(x, FixedAdd(Mul(y, shear_.x), Mul(z, shear_.y)));
    }
    if (!IsUnit(scale_)) {
        // The reciprocals are rounded, so a round trip can miss by a small amount: for scale 3.0
        // the reciprocal is 0x5555, and 3.0 times that is 0xFFFF, one unit below 1.0.
        x = Mul(x, reciprocalScale_.x);
        y = Mul(y, reciprocalScale_.y);
        z = Mul(z, reciprocalScale_.z);
    }
    return {x, y, z};
}

// ---- changes about a centre --------------------------------------------------------------------

namespace {

// Tells how the accompanying values are read: as angles in radians, shear factors or scale
// factors. Both the 3D and the plane changes use it.
enum class Change { kRotate, kShear, kScale };

// The matrix of the current rotation, preceded by the current scale and shear when asked.
FixedMatrix3 CurrentMatrix(const FixedVector3& scale, const FixedVector3& shear,
                           const FixedVector3& sine, const FixedVector3& cosine,
                           bool withScaleAndShear) {
    FixedMatrix3 m;
    m.Init();
    // A rotation that follows the current steps leaves scale and shear as they are, so for a
    // rotation the matrix holds the turns alone and decomposing it yields just the new angles.
    if (withScaleAndShear) {
        m.ApplyScale(scale.x, scale.y, scale.z);
        m.ApplyShear(shear.x, shear.y, shear.z);
    }
    m.ApplyAxisRotation(sine.z, cosine.z, kTurnXY);
    m.ApplyAxisRotation(sine.y, cosine.y, kTurnYZ);
    m.ApplyAxisRotation(sine.x, cosine.x, kTurnZX);
    return m;
}

void ApplyRotation(FixedMatrix3* m, const FixedVector3& angles, bool back) {
    if (back) {
        // The inverse of a product takes the inverse factors in reverse order, hence x, y, z here
        // against z, y, x in the forward branch. Negating the angles without reversing them would
        // not undo a turn about several axes.
        m->ApplyAngleRotation(FixedNegate(angles.x), kTurnZX);
        m->ApplyAngleRotation(FixedNegate(angles.y), kTurnYZ);
        m->ApplyAngleRotation(FixedNegate(angles.z), kTurnXY);
    } else {
        m->ApplyAngleRotation(angles.z, kTurnXY);
        m->ApplyAngleRotation(angles.y, kTurnYZ);
        m->ApplyAngleRotation(angles.x, kTurnZX);
    }
}

// The temporary transform that holds only the change, placed at the centre.
void SetUpChange(K_Transform* t, Change kind, const FixedVector3& change,
                 const FixedVector3& centre) {
    // The transform passed in must be at identity, because only the position and the one changed
    // parameter are set; the neutral ones are then skipped in the mapping.
    t->SetPosition(centre);
    switch (kind) {
        case Change::kRotate:
            t->SetRotation(change);
            break;
        case Change::kShear:
            t->SetShear(change);
            break;
        case Change::kScale:
            t->SetScale(change);
            break;
    }
}

// Moves `position` by the change about the centre (or by its inverse), and returns the matrix of
// the current parameters followed by the change (or its inverse), already decomposed.
struct ChangeResult {
    FixedVector3 position;
    FixedMatrix3 matrix;
};

ChangeResult ComposeChange(const K_Transform& current, Change kind, const FixedVector3& change,
                           const FixedVector3& centre, bool back) {
    K_Transform t;
    SetUpChange(&t, kind, change, centre);
    ChangeResult result;
    // The centre is handled once by t and once here. WorldToLocal subtracts it, so it is added
    // back afterwards; LocalToWorld adds it, so it is subtracted beforehand. Scaling x = 13 by 2.0
    // about 10 gives 3 * 2 + 10 = 16, and going back gives (16 - 10) / 2 + 10 = 13.
    if (back) {
        FixedVectorAdd(&result.position, t.WorldToLocal(current.GetPosition()), centre);
    } else {
        FixedVector3 offset;
        FixedVectorSub(&offset, current.GetPosition(), centre);
        result.position = t.LocalToWorld(offset);
    }
    result.matrix = CurrentMatrix(current.GetScale(), current.GetShear(), current.Sine(),
                                  current.Cosine(), kind != Change::kRotate);
    switch (kind) {
        case Change::kRotate:
            ApplyRotation(&result.matrix, change, back);
            break;
        case Change::kShear:
            if (back) {
                // Inverting the shear means substituting the restored y into x, which leaves z a
                // factor of x * z - y. For change (2, 1, 3) the inverse is (-2, 5, -3): the point
                // (0, 1, 1) shears to (3, 4, 1), and 3 - 8 + 5 = 0, 4 - 3 = 1 restores it.
                const Fixed middle = FixedSub(Mul(change.x, change.z), change.y);
                result.matrix.ApplyShear(FixedNegate(change.x), middle, FixedNegate(change.z));
            } else {
                result.matrix.ApplyShear(change.x, change.y, change.z);
            }
            break;
        case Change::kScale: {
            // The scale lands after the current rotation, while the stored form has scale first.
            // An uneven scale of a turned object can therefore come back from Decompose as changed
            // angles and shear as well as changed factors.
            const FixedVector3 k = back ? Reciprocals(change) : change;
            result.matrix.ApplyScale(k.x, k.y, k.z);
            break;
        }
    }
    result.matrix.Decompose();
    return result;
}

// Moves the transform by the change about the centre and takes the decomposed parameters: only
// the angles after a rotation, all of them after a shear or scale.
void ApplyChange(K_Transform* transform, Change kind, const FixedVector3& change,
                 const FixedVector3& centre, bool back) {
    // The whole result is computed before the transform is touched, so change may refer to one of
    // the transform's own vectors.
    const ChangeResult r = ComposeChange(*transform, kind, change, centre, back);
    transform->SetPosition(r.position);
    transform->SetRotation(r.matrix.rotation);
    // The matrix was built without scale and shear here, so its values for them must not replace
    // the stored ones.
    if (kind == Change::kRotate) return;
    transform->SetShear(r.matrix.shear);
    transform->SetScale(r.matrix.scale);
}

}  // namespace

void K_Transform::RotateAbout(const FixedVector3& angles, const FixedVector3& centre) {
    // Returning early on a neutral change keeps the parameters bit for bit; a pass through the
    // matrix and back could alter their rounding.
    if (!IsZero(angles)) ApplyChange(this, Change::kRotate, angles, centre, false);
}

void K_Transform::RotateBackAbout(const FixedVector3& angles, const FixedVector3& centre) {
    if (!IsZero(angles)) ApplyChange(this, Change::kRotate, angles, centre, true);
}

void K_Transform::ShearAbout(const FixedVector3& factors, const FixedVector3& centre) {
    if (!IsZero(factors)) ApplyChange(this, Change::kShear, factors, centre, false);
}

void K_Transform::ShearBackAbout(const FixedVector3& factors, const FixedVector3& centre) {
    if (!IsZero(factors)) ApplyChange(this, Change::kShear, factors, centre, true);
}

void K_Transform::ScaleAbout(const FixedVector3& factors, const FixedVector3& centre) {
    // Neutral for a scale is 1.0 in each factor, not 0 as for angles and shears.
    if (!IsUnit(factors)) ApplyChange(this, Change::kScale, factors, centre, false);
}

void K_Transform::ScaleBackAbout(const FixedVector3& factors, const FixedVector3& centre) {
    if (!IsUnit(factors)) ApplyChange(this, Change::kScale, factors, centre, true);
}

void K_Transform::Append(const K_Transform& other) {
    const FixedVector3 origin;
    // The order repeats LocalToWorld's own steps. Each call also carries the position about the
    // origin, so after the final translation it stands where other's LocalToWorld would put it.
    // other must be a different object, as its members are read again after earlier steps have
    // rewritten this one.
    ScaleAbout(other.scale_, origin);
    ShearAbout(other.shear_, origin);
    RotateAbout(other.rotation_, origin);
    Translate(other.position_);
}

void K_Transform::AppendInverse(const K_Transform& other) {
    const FixedVector3 origin;
    // Undoes Append's steps last to first; the translation has to go before the turns, or it would
    // be removed in the wrong direction.
    TranslateBack(other.position_);
    RotateBackAbout(other.rotation_, origin);
    ShearBackAbout(other.shear_, origin);
    ScaleBackAbout(other.scale_, origin);
}

// ---- plane form --------------------------------------------------------------------------------

void K_Transform::SetPosition2D(Fixed x, Fixed y) {
    SetPosition({x, y, 0});
}

void K_Transform::SetRotation2D(Fixed angle) {
    SetRotation({0, 0, angle});
}

void K_Transform::SetShear2D(Fixed factor) {
    SetShear({factor, 0, 0});
}

void K_Transform::SetScale2D(Fixed kx, Fixed ky) {
    SetScale({kx, ky, kFixedOne});
}

void K_Transform::Translate2D(Fixed dx, Fixed dy) {
    // Going through SetPosition2D also sets the z position to 0, unlike Translate, which keeps it.
    SetPosition2D(FixedAdd(position_.x, dx), FixedAdd(position_.y, dy));
}

void K_Transform::TranslateBack2D(Fixed dx, Fixed dy) {
    SetPosition2D(FixedSub(position_.x, dx), FixedSub(position_.y, dy));
}

FixedPoint2 K_Transform::LocalToWorld2D(const FixedPoint2& point) const {
    Fixed x = point.x;
    Fixed y = point.y;
    if (scale_.x != kFixedOne || scale_.y != kFixedOne) {
        x = Mul(x, scale_.x);
        y = Mul(y, scale_.y);
    }
    // With z taken as 0, the shear terms in z vanish, so shear_.x is the only factor that counts.
    if (shear_.x != 0) x = FixedAdd(x, Mul(y, shear_.x));
    if (rotation_.z != 0) Turn(&x, &y, sine_.z, cosine_.z);
    return {FixedAdd(x, position_.x), FixedAdd(y, position_.y)};
}

FixedPoint2 K_Transform::WorldToLocal2D(const FixedPoint2& point) const {
    Fixed x = FixedSub(point.x, position_.x);
    Fixed y = FixedSub(point.y, position_.y);
    if (rotation_.z != 0) TurnBack(&x, &y, sine_.z, cosine_.z);
    // The turn has already restored the sheared y, and the plane shear leaves y alone, so this y
    // is the one that was added.
    if (shear_.x != 0) x = FixedSub(x, Mul(y, shear_.x));
    if (scale_.x != kFixedOne || scale_.y != kFixedOne) {
        x = Mul(x, reciprocalScale_.x);
        y = Mul(y, reciprocalScale_.y);
    }
    return {x, y};
}

namespace {

// Scale(sx, sy, 1) . Shear(shear[0], 0, 0) . R[2] of the current plane parameters.
FixedMatrix3 CurrentPlaneMatrix(const K_Transform& t) {
    FixedMatrix3 m;
    m.Init();
    const FixedPoint2 scale = t.GetScale2D();
    // Reads only the plane parameters: a z scale, a z shear or a turn out of the plane held by the
    // transform does not enter the matrix.
    m.ApplyScale(scale.x, scale.y, kFixedOne);
    m.ApplyShear(t.GetShear2D(), 0, 0);
    m.ApplyAxisRotation(t.Sine().z, t.Cosine().z, kTurnXY);
    return m;
}

// A plane change (rotation angle k1; shear factor k1; scale factors k1, k2) about (cx, cy), or
// its inverse.  The position moves through a temporary transform that holds only the change.
void ApplyPlaneChange(K_Transform* transform, Change kind, Fixed k1, Fixed k2, Fixed cx, Fixed cy,
                      bool back) {
    K_Transform t;
    t.SetPosition2D(cx, cy);
    switch (kind) {
        case Change::kRotate:
            t.SetRotation2D(k1);
            break;
        case Change::kShear:
            t.SetShear2D(k1);
            break;
        case Change::kScale:
            t.SetScale2D(k1, k2);
            break;
    }
    const FixedPoint2 position = transform->GetPosition2D();
    // Same handling of the centre as in ComposeChange: before the forward mapping it is taken off,
    // after the backward mapping it is put back.
    const FixedPoint2 moved = back ? FixedPointAdd(t.WorldToLocal2D(position), {cx, cy})
                                   : t.LocalToWorld2D(FixedPointSub(position, {cx, cy}));
    transform->SetPosition2D(moved.x, moved.y);
    if (kind == Change::kRotate) {
        // Turns within one plane add up, so no matrix is needed and scale and shear stay
        // untouched. The sum is not reduced to one turn: 6.0 plus 1.0 is stored as 7.0 radians.
        const Fixed angle = transform->GetRotation2D();
        transform->SetRotation2D(back ? FixedSub(angle, k1) : FixedAdd(angle, k1));
        return;
    }
    FixedMatrix3 m = CurrentPlaneMatrix(*transform);
    if (kind == Change::kShear) {
        // With a single factor the inverse is just its negative; the mixed term needed by the 3D
        // inverse is 0.
        m.ApplyShear(back ? FixedNegate(k1) : k1, 0, 0);
    } else if (back) {
        m.ApplyScale(gFixedDivProc(kFixedOne, k1), gFixedDivProc(kFixedOne, k2), kFixedOne);
    } else {
        m.ApplyScale(k1, k2, kFixedOne);
    }
    m.Decompose();
    // The full setters take all three components from the decomposition and refresh the caches.
    transform->SetRotation(m.rotation);
    transform->SetShear(m.shear);
    transform->SetScale(m.scale);
}

}  // namespace

void K_Transform::RotateAbout2D(Fixed angle, Fixed cx, Fixed cy) {
    if (angle != 0) ApplyPlaneChange(this, Change::kRotate, angle, 0, cx, cy, false);
}

void K_Transform::RotateBackAbout2D(Fixed angle, Fixed cx, Fixed cy) {
    if (angle != 0) ApplyPlaneChange(this, Change::kRotate, angle, 0, cx, cy, true);
}

void K_Transform::ShearAbout2D(Fixed factor, Fixed cx, Fixed cy) {
    if (factor != 0) ApplyPlaneChange(this, Change::kShear, factor, 0, cx, cy, false);
}

void K_Transform::ShearBackAbout2D(Fixed factor, Fixed cx, Fixed cy) {
    if (factor != 0) ApplyPlaneChange(this, Change::kShear, factor, 0, cx, cy, true);
}

void K_Transform::ScaleAbout2D(Fixed kx, Fixed ky, Fixed cx, Fixed cy) {
    // Either factor differing from 1.0 is enough to make this a real change.
    if (kx != kFixedOne || ky != kFixedOne) {
        ApplyPlaneChange(this, Change::kScale, kx, ky, cx, cy, false);
    }
}

void K_Transform::ScaleBackAbout2D(Fixed kx, Fixed ky, Fixed cx, Fixed cy) {
    if (kx != kFixedOne || ky != kFixedOne) {
        ApplyPlaneChange(this, Change::kScale, kx, ky, cx, cy, true);
    }
}

// ---- one-dimensional form ----------------------------------------------------------------------

void K_Transform::SetPosition1D(Fixed x) {
    SetPosition({x, 0, 0});
}

void K_Transform::SetScale1D(Fixed k) {
    SetScale({k, kFixedOne, kFixedOne});
}

void K_Transform::Translate1D(Fixed d) {
    SetPosition1D(FixedAdd(position_.x, d));
}

void K_Transform::TranslateBack1D(Fixed d) {
    SetPosition1D(FixedSub(position_.x, d));
}

Fixed K_Transform::LocalToWorld1D(Fixed v) const {
    if (scale_.x != kFixedOne) v = Mul(v, scale_.x);
    return FixedAdd(v, position_.x);
}

Fixed K_Transform::WorldToLocal1D(Fixed v) const {
    v = FixedSub(v, position_.x);
    if (scale_.x != kFixedOne) v = Mul(v, reciprocalScale_.x);
    return v;
}

void K_Transform::ScaleAbout1D(Fixed k, Fixed centre) {
    if (k == kFixedOne) return;
    const Fixed scaleX = Mul(scale_.x, k);
    // Works on the offset from the centre: position 13, centre 10 and k = 2.0 give 10 + 2 * 3 =
    // 16. Both setters reset the y and z components to their neutral values.
    SetPosition1D(FixedAdd(centre, Mul(k, FixedSub(position_.x, centre))));
    SetScale1D(scaleX);
}

void K_Transform::ScaleBackAbout1D(Fixed k, Fixed centre) {
    if (k == kFixedOne) return;
    K_Transform t;
    t.SetPosition1D(centre);
    t.SetScale1D(k);
    // Dividing directly keeps the stored scale more exact than a rounded reciprocal would: 3.0 /
    // 3.0 is 1.0, where 3.0 times 0x5555 is 0xFFFF. The position below does go through t's
    // reciprocal.
    const Fixed scaleX = gFixedDivProc(scale_.x, k);
    SetPosition1D(FixedAdd(t.WorldToLocal1D(position_.x), centre));
    SetScale1D(scaleX);
}

// ---- stream transfer ---------------------------------------------------------------------------

std::int32_t K_Transform::ReadWrite(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    // The same calls serve both directions: when writing, the locals carry the current values out;
    // when reading, they start neutral and receive the data. The order of the four transfers is
    // the stored layout.
    FixedVector3 position = writing ? position_ : FixedVector3{};
    FixedVector3 rotation = writing ? rotation_ : FixedVector3{};
    FixedVector3 shear = writing ? shear_ : FixedVector3{};
    FixedVector3 scale = writing ? scale_ : FixedVector3{kFixedOne, kFixedOne, kFixedOne};
    std::int32_t result = ReadWriteToolboxRecord(stream, &position, kRecordVector);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &rotation, kRecordVector2);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &shear, kRecordVector3);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &scale, kRecordVector);
    // Nothing is stored until all four records have arrived, and the setters then rebuild the
    // sines, cosines and reciprocals, which are not in the stream.
    if (result == 0 && !writing) {
        SetPosition(position);
        SetRotation(rotation);
        SetShear(shear);
        SetScale(scale);
    }
    return result;
}

std::int32_t K_Transform::ReadWrite2D(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    FixedPoint2 position = writing ? GetPosition2D() : FixedPoint2{};
    Fixed rotation = writing ? rotation_.z : 0;
    Fixed shear = writing ? shear_.x : 0;
    FixedPoint2 scale = writing ? GetScale2D() : FixedPoint2{kFixedOne, kFixedOne};
    std::int32_t result = ReadWriteToolboxRecord(stream, &position, kRecordLongs2);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &rotation, kRecordLong);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &shear, kRecordLong);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &scale, kRecordLongs2);
    if (result == 0 && !writing) {
        // The plane setters write whole vectors, so a successful read also resets the components
        // that this form does not carry.
        SetPosition2D(position.x, position.y);
        SetRotation2D(rotation);
        SetShear2D(shear);
        SetScale2D(scale.x, scale.y);
    }
    return result;
}

std::int32_t K_Transform::ReadWrite1D(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    Fixed position = writing ? position_.x : 0;
    Fixed scale = writing ? scale_.x : kFixedOne;
    std::int32_t result = ReadWriteToolboxRecord(stream, &position, kRecordLong);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &scale, kRecordLong);
    if (result == 0 && !writing) {
        // Resets the y and z parts of position and scale, but rotation and shear keep what they
        // held before the read.
        SetPosition1D(position);
        SetScale1D(scale);
    }
    return result;
}

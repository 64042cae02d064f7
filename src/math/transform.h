// K_Transform: the fixed-point placement of every model object, surface feature and tracing
// template.
//
// Local to world applies, in order: scale; shear (x += y * shear[0] + z * shear[1], then
// y += z * shear[2]); the rotation in the x-y plane (rotation[2], about z), in the y-z plane
// (rotation[1], about x) and in the z-x plane (rotation[0], about y); then the translation.
// World to local applies the exact inverse steps in reverse order.  Angles are radians, every
// value is Fixed, and each step whose parameters are neutral is skipped.  The sines, cosines and
// reciprocal scales are cached whenever angles or scales are set, so a transform read back from
// a stream reproduces exactly the caches it had.
//
// Changes about a centre compose the change with the current parameters through a FixedMatrix3
// and split the product back, so a transform always keeps the same parameter form.  The same
// object also serves in a plane form (position x and y, rotation[2], shear[0], scale x and y) for
// surface features, and in a one-dimensional form.
//
// Overflow in any product wraps silently; a scale factor of 0 gives a reciprocal of 0x7FFFFFFF
// (callers keep scale factors non-zero).
#pragma once

#include <cstdint>

#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_Stream;

class K_Transform : public K_Object {
public:
    K_Transform() = default;

    // Both set the identity: position 0, rotation 0, shear 0, scale 1.0.
    void Init() { Reset(); }
    void Reset();
    // Frees the object, which must come from new.
    void Free() { delete this; }

    // Sets other's parameters from this one's (its caches are recomputed).
    void CopyTo(K_Transform* other) const;

    void SetPosition(const FixedVector3& position) { position_ = position; }
    void SetShear(const FixedVector3& shear) { shear_ = shear; }
    // Stores the angles and their sines and cosines (an angle of 0 gives exactly 0 and 1.0).
    void SetRotation(const FixedVector3& angles);
    // Stores the factors and their reciprocals (FixedDiv of 1.0 by each factor).
    void SetScale(const FixedVector3& factors);
    void StorePosition(const FixedVector3& position) { SetPosition(position); }
    void StoreShear(const FixedVector3& shear) { SetShear(shear); }
    void StoreRotation(const FixedVector3& angles) { SetRotation(angles); }
    void StoreScale(const FixedVector3& factors) { SetScale(factors); }

    FixedVector3 GetPosition() const { return position_; }
    FixedVector3 GetRotation() const { return rotation_; }
    FixedVector3 GetShear() const { return shear_; }
    FixedVector3 GetScale() const { return scale_; }
    FixedVector3 LoadPosition() const { return position_; }
    FixedVector3 LoadRotation() const { return rotation_; }
    FixedVector3 LoadShear() const { return shear_; }
    FixedVector3 LoadScale() const { return scale_; }
    FixedVector3 Sine() const { return sine_; }
    FixedVector3 Cosine() const { return cosine_; }
    FixedVector3 ReciprocalScale() const { return reciprocalScale_; }

    // Position plus or minus d.
    void Translate(const FixedVector3& d);
    void TranslateBack(const FixedVector3& d);
    // Adds a rotation, shear or scale about a centre, or removes it: the position moves as the
    // change moves it about the centre, and the parameters become those of the current
    // transform followed by the change.  Nothing happens for a neutral change.
    void RotateAbout(const FixedVector3& angles, const FixedVector3& centre);
    void RotateBackAbout(const FixedVector3& angles, const FixedVector3& centre);
    void ShearAbout(const FixedVector3& factors, const FixedVector3& centre);
    void ShearBackAbout(const FixedVector3& factors, const FixedVector3& centre);
    void ScaleAbout(const FixedVector3& factors, const FixedVector3& centre);
    void ScaleBackAbout(const FixedVector3& factors, const FixedVector3& centre);
    // Applies other after this transform (its scale, shear, rotation about the origin, then its
    // translation), or the inverse of other.
    void Append(const K_Transform& other);
    void AppendInverse(const K_Transform& other);

    FixedVector3 LocalToWorld(const FixedVector3& point) const;
    FixedVector3 WorldToLocal(const FixedVector3& point) const;

    // Plane form.  The setters write whole vectors: position (x, y, 0), rotation (0, 0, a),
    // shear (f, 0, 0), scale (kx, ky, 1.0).
    void SetPosition2D(Fixed x, Fixed y);
    void SetRotation2D(Fixed angle);
    void SetShear2D(Fixed factor);
    void SetScale2D(Fixed kx, Fixed ky);
    FixedPoint2 GetPosition2D() const { return {position_.x, position_.y}; }
    Fixed GetRotation2D() const { return rotation_.z; }
    Fixed GetShear2D() const { return shear_.x; }
    FixedPoint2 GetScale2D() const { return {scale_.x, scale_.y}; }
    void Translate2D(Fixed dx, Fixed dy);
    void TranslateBack2D(Fixed dx, Fixed dy);
    void RotateAbout2D(Fixed angle, Fixed cx, Fixed cy);
    void RotateBackAbout2D(Fixed angle, Fixed cx, Fixed cy);
    void ShearAbout2D(Fixed factor, Fixed cx, Fixed cy);
    void ShearBackAbout2D(Fixed factor, Fixed cx, Fixed cy);
    void ScaleAbout2D(Fixed kx, Fixed ky, Fixed cx, Fixed cy);
    void ScaleBackAbout2D(Fixed kx, Fixed ky, Fixed cx, Fixed cy);
    FixedPoint2 LocalToWorld2D(const FixedPoint2& point) const;
    FixedPoint2 WorldToLocal2D(const FixedPoint2& point) const;

    // One-dimensional form: position (x, 0, 0), scale (k, 1.0, 1.0).
    void SetPosition1D(Fixed x);
    void SetScale1D(Fixed k);
    Fixed GetPosition1D() const { return position_.x; }
    Fixed GetScale1D() const { return scale_.x; }
    void Translate1D(Fixed d);
    void TranslateBack1D(Fixed d);
    void ScaleAbout1D(Fixed k, Fixed centre);
    void ScaleBackAbout1D(Fixed k, Fixed centre);
    Fixed LocalToWorld1D(Fixed v) const;
    Fixed WorldToLocal1D(Fixed v) const;

    // The 48-byte payload of a 'POSN' chunk: position, rotation, shear and scale, each three
    // big-endian 32-bit values (toolbox records 107, 108, 109, 107).  No chunk of its own.
    // Returns 0 or the first non-zero stream result; a failed read leaves the transform as it
    // was.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // The 24-byte plane form: position x and y, rotation[2], shear[0], scale x and y.
    std::int32_t ReadWrite2D(K_Stream* stream);
    // The 8-byte one-dimensional form: position x and scale x.
    std::int32_t ReadWrite1D(K_Stream* stream);

private:
    FixedVector3 position_;
    FixedVector3 rotation_;
    FixedVector3 shear_;
    FixedVector3 scale_{kFixedOne, kFixedOne, kFixedOne};
    FixedVector3 sine_;
    FixedVector3 cosine_{kFixedOne, kFixedOne, kFixedOne};
    FixedVector3 reciprocalScale_{kFixedOne, kFixedOne, kFixedOne};
};

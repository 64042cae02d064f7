// FixedRotation: the 3x3 rotation matrix of 2.14 values (0x4000 = 1.0) that the user turns with
// the mouse in the tumble view and the preview panes.
//
// The turns are integer throughout: binary angles (0x4000 per full turn, one table step of 64
// units = 1/256 turn) select entries of a 256-entry table of signed-byte sines, and products are
// rounded 2.14 products.  Rows 0 and 1 carry the orientation; the turns change only them and
// Orthonormalize rebuilds row 2 as their cross product.  Each turn can be locked through the
// lock byte (bit 1 RotateX, bit 2 RotateY, bit 4 RotateZ; a clear bit locks the turn), so a tool
// can turn about one axis only.  Only the conversions to and from angles use floating point.
#pragma once

#include <cstdint>

enum RotationLock : std::uint8_t {
    kTurnXFree = 1,
    kTurnYFree = 2,
    kTurnZFree = 4,
    kAllTurnsFree = 7,
};

// Entry i = round(128 * sin(2 pi i / 256)), clipped to -128..127 (entry 64 is 127, 192 is -128).
extern const std::int8_t gByteSineTable[256];

// Turns a pair of 2.14 values in place by a binary angle: with S and C the table's sine and
// cosine, p' = (p C + q S) >> 7 and q' = (q C - p S) >> 7.
void RotatePairByTable(std::int32_t* p, std::int32_t* q, std::int32_t angle);

struct FixedRotation {
    std::int32_t m[3][3] = {{0x4000, 0, 0}, {0, 0x4000, 0}, {0, 0, 0x4000}};
    std::uint8_t axisLocks = kAllTurnsFree;

    // The identity with every turn free.
    void Init();
    // The matrix of three angles in radians (entries truncated toward zero).
    void SetFromAngles(double a, double b, double c);
    // The three angles back, each in 0 .. 2 pi; SetFromAngles of them gives the matrix back
    // (within the table's precision), at the gimbal limits too.
    void GetAngles(double* a, double* b, double* c) const;
    // Rows 0 and 1 made unit and orthogonal, row 2 their cross product; a zero row becomes
    // (0x4000, 0, 0).
    void Orthonormalize();
    // Turns by a binary angle unless that turn is locked: RotateX turns columns 0 and 1, RotateY
    // columns 0 and 2, RotateZ columns 1 and 2.
    void RotateX(std::int32_t angle);
    void RotateY(std::int32_t angle);
    void RotateZ(std::int32_t angle);
    // The same turns by an angle in radians with the library's sine and cosine.
    void RotateXExact(double angle);
    void RotateYExact(double angle);
    void RotateZExact(double angle);
    // One mouse step of a virtual trackball of radius r pixels centred on the origin: (x, y) is
    // the pointer relative to the centre, (dx, dy) its motion.  Horizontal motion spins, vertical
    // motion tilts, circular motion near the rim twists; pointers more than two radii away, and a
    // radius below 1, change nothing.  Ends with Orthonormalize.
    void TrackballDrag(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                       std::int32_t r);
    void SetAxisLocks(std::uint8_t flags) { axisLocks = flags; }
    std::uint8_t AxisLocks() const { return axisLocks; }
    // Copy the nine entries (not the locks).
    void CopyTo(FixedRotation* other) const;
    void CopyFrom(const FixedRotation& other);
    // Each output is the rounded product of one row with (x, y, z).
    void TransformVector(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t* outX,
                         std::int32_t* outY, std::int32_t* outZ) const;
    // m = m x other with rounded 2.14 products.
    void Multiply(const FixedRotation& other);
};

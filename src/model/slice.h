// K_Slice: the cutting plane of a document object.  Beside the plane (which travels in the
// object's 'SLIC' chunk) it keeps what the tumble editor shows and edits of a slice: a 3-D
// position and two 2-D points, which travel in the object's 'ESLC' chunk as one 40-byte entry
// per slice (SliceEditState).  Previews and galleries keep plain K_FixedPlanes.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/scale_plane.h"

class K_Stream;

// The size of one slice's entry in an 'ESLC' chunk: three reserved 32-bit values (written as 0,
// ignored when read), the position and the two points, all 16.16 big-endian.
inline constexpr std::int32_t kSliceEditStateSize = 40;

class K_Slice : public K_FixedPlane {
public:
    // Position (0, 0, 0), then the plane; the two points stay as they are.
    void Init(Fixed newA, Fixed newB, Fixed newC, Fixed newD) override;
    // Stores the four plane values.
    void SetPlane(Fixed newA, Fixed newB, Fixed newC, Fixed newD);
    void SetPosition(const FixedVector3& position) { position_ = position; }
    FixedVector3* GetPosition(FixedVector3* out) const {
        *out = position_;
        return out;
    }
    void SetPointPairs(const FixedPoint2& first, const FixedPoint2& second) {
        firstPoint_ = first;
        secondPoint_ = second;
    }
    void GetPointPairs(FixedPoint2* first, FixedPoint2* second) const {
        *first = firstPoint_;
        *second = secondPoint_;
    }
    // The points change places and the plane faces the other way; the position stays.
    void Flip();
    // Multiplies the points' coordinates and the plane's distance by the factor; the position
    // stays.
    void Scale(Fixed factor);
    // One 40-byte entry in the stream's direction.  The first failing transfer's result, else 0;
    // a failed read changes nothing.
    std::int32_t TransferEditState(K_Stream* stream);

private:
    FixedVector3 position_;
    FixedPoint2 firstPoint_;
    FixedPoint2 secondPoint_;
};

// A new zero-filled slice; null without memory.
K_Slice* NewSlice();

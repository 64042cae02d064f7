/*
 * Keeps a slice's plane together with its editing position and two points, and changes or streams
 * them; Flip and Scale carry the points along with the plane, while SetPlane touches the plane
 * alone.
 */
#include "model/slice.h"

#include <initializer_list>
#include <new>

#include "core/stream.h"
#include "core/toolbox_records.h"

K_Slice* NewSlice() {
    return new (std::nothrow) K_Slice;
}

void K_Slice::Init(Fixed newA, Fixed newB, Fixed newC, Fixed newD) {
    position_ = FixedVector3{};
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    K_FixedPlane::Init(newA, newB, newC, newD);
}

void K_Slice::SetPlane(Fixed newA, Fixed newB, Fixed newC, Fixed newD) {
    a = newA;
    b = newB;
    c = newC;
    d = newD;
}

void K_Slice::Flip() {
    const FixedPoint2 first = firstPoint_;
    firstPoint_ = secondPoint_;
    secondPoint_ = first;
    SetPlane(FixedNegate(a), FixedNegate(b), FixedNegate(c), FixedNegate(d));
}

void K_Slice::Scale(Fixed factor) {
    for (FixedPoint2* point : {&firstPoint_, &secondPoint_})
        *point = {gFixedMulProc(point->x, factor), gFixedMulProc(point->y, factor)};
    ScaleDistance(factor);
}

std::int32_t K_Slice::TransferEditState(K_Stream* stream) {
    FixedVector3 reserved;
    // Copies serve both directions: they carry the values out when writing, and on a read the
    // members change after all four transfers have succeeded.
    FixedVector3 position = position_;
    FixedPoint2 first = firstPoint_;
    FixedPoint2 second = secondPoint_;
    std::int32_t result = ReadWriteToolboxRecord(stream, &reserved, kRecordVector);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &position, kRecordVector2);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &first, kRecordLongs2);
    if (result == 0) result = ReadWriteToolboxRecord(stream, &second, kRecordLongs2);
    if (result != 0 || stream->IsWriting()) return result;
    position_ = position;
    firstPoint_ = first;
    secondPoint_ = second;
    return 0;
}

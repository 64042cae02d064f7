// K_ModelObject: the planes that faces read from a .MAP file were read with.  Every face of an
// imported brush keeps one, so they are held as tightly as they can be: one record per polygon in
// one array, made with the first plane.  Editors write whole numbers for almost every face; while
// every plane of the object is whole and fits 16 bits, a record is nine 16-bit numbers, and the
// first plane that does not turns the array into records of the nine doubles as read.  A polygon
// without a plane holds a mark that no plane kept can hold (-32768 in 16 bits, a NaN in doubles:
// planes that are not finite numbers are never kept).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/model_object.h"
#include "model/source_plane.h"

namespace {

constexpr std::int32_t kCoordinates = 9;
using WholeRecord = std::int16_t[kCoordinates];
constexpr std::int32_t kWholeRecordBytes = sizeof(WholeRecord);
constexpr std::int32_t kExactRecordBytes = sizeof(SourcePlane);
constexpr std::int16_t kNoWholePlane = std::numeric_limits<std::int16_t>::min();

const double* Coordinates(const SourcePlane& plane) {
    return &plane.points[0][0];
}
double* Coordinates(SourcePlane& plane) {
    return &plane.points[0][0];
}

bool IsWhole(double coordinate) {
    return coordinate >= -32767 && coordinate <= 32767 && coordinate == std::trunc(coordinate) &&
           !(coordinate == 0 && std::signbit(coordinate));
}

bool IsWhole(const SourcePlane& plane) {
    for (std::int32_t k = 0; k < kCoordinates; ++k)
        if (!IsWhole(Coordinates(plane)[k])) return false;
    return true;
}

bool IsWholeForm(const K_Array* records) {
    return records->ElementSize() == kWholeRecordBytes;
}

// Record k holds `plane`, or the mark of no plane when it is null.
void StoreRecord(K_Array* records, std::int32_t k, const SourcePlane* plane) {
    if (IsWholeForm(records)) {
        auto* whole = static_cast<std::int16_t*>(records->ElementAt(k));
        for (std::int32_t c = 0; c < kCoordinates; ++c)
            whole[c] = plane ? static_cast<std::int16_t>(Coordinates(*plane)[c]) : kNoWholePlane;
        return;
    }
    SourcePlane exact;
    if (plane)
        exact = *plane;
    else
        Coordinates(exact)[0] = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(records->ElementAt(k), &exact, sizeof exact);
}

// Whether record k holds a plane; the plane into *plane when given.
bool LoadRecord(const K_Array* records, std::int32_t k, SourcePlane* plane) {
    if (IsWholeForm(records)) {
        const auto* whole = static_cast<const std::int16_t*>(records->ElementAt(k));
        if (whole[0] == kNoWholePlane) return false;
        for (std::int32_t c = 0; plane && c < kCoordinates; ++c)
            Coordinates(*plane)[c] = whole[c];
        return true;
    }
    SourcePlane exact;
    std::memcpy(&exact, records->ElementAt(k), sizeof exact);
    if (std::isnan(Coordinates(exact)[0])) return false;
    if (plane) *plane = exact;
    return true;
}

// Grown a record at a time: a brush's few faces take no more room than they need.
K_Array* NewRecords(std::int32_t count, std::int32_t recordBytes) {
    K_Array* records = NewArray(count, recordBytes, 1);
    for (std::int32_t k = 0; records && k < count; ++k)
        StoreRecord(records, k, nullptr);
    return records;
}

// The same planes in records of doubles; null without memory.
K_Array* ExactRecords(const K_Array* whole) {
    K_Array* exact = NewRecords(whole->Count(), kExactRecordBytes);
    for (std::int32_t k = 0; exact && k < whole->Count(); ++k) {
        SourcePlane plane;
        if (LoadRecord(whole, k, &plane)) StoreRecord(exact, k, &plane);
    }
    return exact;
}

}  // namespace

bool K_ModelObject::GetSourcePlane(std::int32_t i, SourcePlane* plane) const {
    if (!sourcePlanes_ || IsNonGeometric() || i < 0 || i >= PolygonCount()) return false;
    return i < sourcePlanes_->Count() && LoadRecord(sourcePlanes_, i, plane);
}

bool K_ModelObject::KeepsSourcePlanes() const {
    if (!sourcePlanes_ || IsNonGeometric()) return false;
    const std::int32_t count = std::min(sourcePlanes_->Count(), PolygonCount());
    for (std::int32_t k = 0; k < count; ++k)
        if (LoadRecord(sourcePlanes_, k, nullptr)) return true;
    return false;
}

std::int32_t K_ModelObject::SetSourcePlane(std::int32_t i, const SourcePlane& plane) {
    if (IsNonGeometric() || i < 0 || i >= PolygonCount()) return kArrayBadIndex;
    const bool whole = IsWhole(plane);
    if (!sourcePlanes_) {
        sourcePlanes_ = NewRecords(0, whole ? kWholeRecordBytes : kExactRecordBytes);
        if (!sourcePlanes_) return kArrayNoMemory;
    } else if (!whole && IsWholeForm(sourcePlanes_)) {
        K_Array* exact = ExactRecords(sourcePlanes_);
        if (!exact) return kArrayNoMemory;
        sourcePlanes_->Destroy();
        sourcePlanes_ = exact;
    }
    const std::int32_t count = sourcePlanes_->Count();
    if (i >= count) {
        if (sourcePlanes_->SetCount(i + 1) != kArrayOk) return kArrayNoMemory;
        for (std::int32_t k = count; k < i; ++k)
            StoreRecord(sourcePlanes_, k, nullptr);
    }
    StoreRecord(sourcePlanes_, i, &plane);
    return kArrayOk;
}

void K_ModelObject::ShiftSourcePlanes(std::int32_t at, std::int32_t count) {
    if (!sourcePlanes_ || count == 0) return;
    if (count < 0) {
        const std::int32_t first = std::max(at + count, 0);
        for (std::int32_t k = std::min(at, sourcePlanes_->Count()) - 1; k >= first; --k)
            sourcePlanes_->Delete(k);
        return;
    }
    const SourcePlane room;  // as large as a record of either form
    for (std::int32_t n = 0; n < count && at < sourcePlanes_->Count(); ++n) {
        // Without room the planes from there on are dropped: never left on other polygons.
        if (sourcePlanes_->Insert(at, &room) != kArrayOk) {
            DropSourcePlanesFrom(at);
            return;
        }
        StoreRecord(sourcePlanes_, at, nullptr);
    }
}

void K_ModelObject::DropSourcePlanesFrom(std::int32_t count) {
    if (sourcePlanes_ && count >= 0 && count < sourcePlanes_->Count())
        sourcePlanes_->SetCount(count);
}

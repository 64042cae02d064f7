/*
 * Holds the state of an export (stream, viewpoint, current object and face, axis choice) and
 * answers most of its steps with 0 and no output. The methods that do work count progress, copy
 * points through TransformPoint or by an index list, bring entity children together, and turn a
 * point towards one of six axis directions. SetAxisChoice has to run before MapPoint and IsBeyond,
 * because the 0 that Reset leaves selects no direction.
 */
#include "quake/writer/export_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "model/attachment.h"
#include "model/model_object.h"

namespace {

// A null object or one that is not a K_ModelObject gives false, so OrderChildren can pass list
// entries here untested.
bool IsQuakeEntity(K_Object* object) {
    const auto* model = dynamic_cast<K_ModelObject*>(object);
    K_Attachment* record = nullptr;
    return model && model->GetAttachments() &&
           model->GetAttachments()->FindByTag(kTagQuake, &record) != 0;
}

}  // namespace

std::int32_t K_ExportWriter::Reset() {
    output_ = nullptr;
    axisChoice_ = 0;
    viewPosition_ = viewOrientation_ = FixedVector3{};
    currentObject_ = nullptr;
    currentFace_ = nullptr;
    currentFeature_ = nullptr;
    pass_ = 0;
    return 0;
}

std::int32_t K_ExportWriter::Begin(K_Stream* output, std::int32_t, double) {
    output_ = output;
    return 0;
}

// Only forgets the stream; closing or freeing it is left to its owner.
std::int32_t K_ExportWriter::End() {
    output_ = nullptr;
    return 0;
}

std::int32_t K_ExportWriter::SetLayers(K_Array*) {
    return 0;
}

K_ModelObject* K_ExportWriter::SetCurrentObject(K_ModelObject* object) {
    currentObject_ = object;
    return object;
}

std::int32_t K_ExportWriter::BeginObject(K_Array*, ExportColour, ExportColour, std::int32_t) {
    return 0;
}

std::int32_t K_ExportWriter::EndObject() {
    SetProgressValue(GetProgressValue() + 1);
    StepProgress(0);
    // A non-zero answer from the progress step becomes -2, so a caller has to check the result of
    // each object.
    return StepProgress(0) != 0 ? -2 : 0;
}

K_WalkFace* K_ExportWriter::SetCurrentFace(K_WalkFace* face) {
    currentFace_ = face;
    return face;
}

std::int32_t K_ExportWriter::BeginFace(K_Array*, ExportColour, ExportColour, const FixedVector3&) {
    return 0;
}

std::int32_t K_ExportWriter::EndFace() {
    return 0;
}

std::int32_t K_ExportWriter::AddPolygon(K_Array*, ExportColour, std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t K_ExportWriter::EndPolygon() {
    return 0;
}

// Leaves the output untouched. With this body, TransformPoints sets the destination's size but
// fills none of its elements.
void K_ExportWriter::TransformPoint(const FixedVector3&, FixedVector3*) {}

std::int32_t K_ExportWriter::NeedsSecondPass() {
    return 0;
}

std::int32_t K_ExportWriter::CloseEntity() {
    return 0;
}

void K_ExportWriter::SetViewpoint(const FixedVector3& position, const FixedVector3& orientation) {
    viewPosition_ = position;
    viewOrientation_ = orientation;
}

// Results are written straight into the destination's storage, so its elements must be
// FixedVector3. If it cannot be resized, the method returns without a sign of failure.
void K_ExportWriter::TransformPoints(const K_Array* source, K_Array* destination) {
    if (destination->SetCount(source->Count()) != kArrayOk) return;
    for (std::int32_t i = 0; i < source->Count(); ++i) {
        FixedVector3 from;
        source->Get(i, &from);
        TransformPoint(from, static_cast<FixedVector3*>(destination->ElementAt(i)));
    }
}

// The indices are 16-bit and count from 0: with four points, 3 is accepted and 4 gives
// kArrayBadIndex. On a bad index or a failed append the destination keeps the points gathered so
// far.
std::int32_t K_ExportWriter::GatherByIndex(const K_Array* points, const K_Array* indices,
                                           K_Array* destination) const {
    if (destination->SetCount(0) != kArrayOk) return kArrayLocked;
    for (std::int32_t i = 0; i < indices->Count(); ++i) {
        std::int16_t index = 0;
        indices->Get(i, &index);
        if (index < 0 || index >= points->Count()) return kArrayBadIndex;
        FixedVector3 point;
        points->Get(index, &point);
        if (destination->Append(&point) < 0) return kArrayNoMemory;
    }
    return 0;
}

// Two entities compare as "greater" whichever comes first, and every other pair as equal. This is
// no consistent order, so the outcome depends on the steps of the sort, which OrderChildren
// follows by hand.
std::int32_t K_ExportWriter::CompareChildren(K_Object* first, K_Object* second) {
    return IsQuakeEntity(first) && IsQuakeEntity(second) ? 1 : 0;
}

// With a, b, c plain and E1, E2, E3 entities, the list a E1 b E2 c E3 becomes a E3 E2 E1 c b. The
// partition swaps b with E3, the pivot E1 then trades places with E2, and the turn puts E3 before
// E2. A null list counts as empty.
void K_ExportWriter::OrderChildren(K_Array* children) {
    const std::int32_t count = children ? children->Count() : 0;
    std::vector<K_Object*> order(static_cast<std::size_t>(count));
    std::vector<char> entity(order.size());
    std::int32_t first = -1;
    for (std::int32_t k = 0; k < count; ++k) {
        order[k] = static_cast<K_Object*>(children->PointerAt(k));
        entity[k] = IsQuakeEntity(order[k]);
        if (first < 0 && entity[k]) first = k;
    }
    // The quicksort leaves every child before the first entity where it is (each is a pivot
    // that nothing sorts below).  The first entity is the pivot of one partition of the rest:
    // entities are swapped to the front from the back, in pairs, as the quicksort's two scans
    // meet them.
    if (first < 0) return;
    const auto exchange = [&](std::int32_t a, std::int32_t b) {
        std::swap(order[a], order[b]);
        std::swap(entity[a], entity[b]);
    };
    std::int32_t i = first + 1;
    std::int32_t j = count - 1;
    while (j >= i) {
        // The entry at `first` is an entity, so this scan stops there at the latest and cannot run
        // below the list.
        while (j >= first && !entity[j])
            --j;
        while (i < count && entity[i])
            ++i;
        if (j > i) exchange(i++, j--);
    }
    // The pivot goes to the end of the entities; sorting those among themselves (every pair
    // "greater") moves each first one to the end in turn: a turn by one place.  The other
    // children, all equal, stay in place.
    if (first < j) {
        exchange(first, j);
        // The end of the range is exclusive, so the pivot just placed at j does not move.
        std::rotate(order.begin() + first, order.begin() + first + 1, order.begin() + j);
    }
    for (std::int32_t k = 0; k < count; ++k)
        children->Set(k, &order[k]);
}

// The first non-zero component decides, in the order x, y, z, whatever the sizes: (0, -1, 5) gives
// 3. A zero vector gives 1, the same as a positive z.
void K_ExportWriter::SetAxisChoice(double x, double y, double z) {
    if (x > 0)
        axisChoice_ = 6;
    else if (x < 0)
        axisChoice_ = 5;
    else if (y > 0)
        axisChoice_ = 4;
    else if (y < 0)
        axisChoice_ = 3;
    else if (z < 0)
        axisChoice_ = 2;
    else
        axisChoice_ = 1;
}

// Each choice puts the coordinate along the chosen direction last, with its sign set so that it
// grows that way. For choice 3, the negative y direction, (1, 2, 3) becomes (1, 3, -2).
AxisMappedPoint K_ExportWriter::MapPoint(double a, double b, double c) const {
    switch (axisChoice_) {
        case 1:
            return {a, b, c};
        case 2:
            return {-a, b, -c};
        case 3:
            return {a, c, -b};
        case 4:
            return {-a, c, b};
        case 5:
            return {-b, c, -a};
        case 6:
            return {b, c, a};
        default:
            return {};
    }
}

// Measures along the chosen direction: with choice 5, a = -8 maps to 8 and gives 1. Exactly 5
// still gives 0.
std::int32_t K_ExportWriter::IsBeyond(double a, double b, double c) const {
    return MapPoint(a, b, c).z > 5.0 ? 1 : 0;
}

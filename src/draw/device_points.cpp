/*
 * Turns polygon corners given relative to the pane's centre into device points, along with the
 * shading values, records or texture points that belong to them. The public converters check the
 * scratch arrays, choose a functor that finds a corner's point, directly or through an index list,
 * and pass it to Convert, which orders, filters and writes. CopyPolygonPoints and Flip run their
 * own loops and do not use the centre. Results live in shared global arrays, so an input must not
 * be an array that the same call writes, and gDeviceCentre must be set before converting.
 */
#include "draw/device_points.h"

#include <algorithm>
#include <cstring>

#include "draw/clip_region.h"

IntPoint gDeviceCentre;

namespace {

constexpr std::int32_t kPointSize = static_cast<std::int32_t>(sizeof(IntPoint));
constexpr std::int32_t kRecordSize = static_cast<std::int32_t>(sizeof(ProjectedVertex));

// The vertical axis turns over here: with the centre at (200, 150), the centred point (10, 20)
// becomes (210, 130).
IntPoint ToDevice(const IntPoint& point) {
    return IntPoint{gDeviceCentre.h + point.h, gDeviceCentre.v - point.v};
}

// The point of vertex `index` of an array of points or of projected vertex records; false for an
// index outside the array.
bool VertexPoint(const K_Array* vertices, std::int32_t index, IntPoint* out) {
    if (!vertices || index < 0 || index >= vertices->Count()) return false;
    // The element size is what tells the two layouts apart: 14 bytes is a record, 8 bytes a plain
    // point, and any other size is refused.
    if (vertices->ElementSize() == kRecordSize) {
        ProjectedVertex vertex;
        vertices->Get(index, &vertex);
        *out = IntPoint{vertex.x, vertex.y};
        return true;
    }
    if (vertices->ElementSize() != kPointSize) return false;
    vertices->Get(index, out);
    return true;
}

std::int32_t IndexAt(const K_Array* indices, std::int32_t corner) {
    // Starting from -1 means that a Get which writes nothing yields an index that VertexPoint
    // refuses.
    std::int16_t index = -1;
    indices->Get(corner, &index);
    return index;
}

// What a conversion takes with each corner besides its point.
struct Companions {
    // A null pointer switches that companion off: Convert then neither clears nor writes its
    // scratch array.
    const K_Array* values = nullptr;         // 4 bytes per corner
    const K_Array* records = nullptr;        // 14 bytes per corner, or per vertex index
    const K_Array* recordIndices = nullptr;  // when set, records are taken by these indices
    const K_Array* texturePoints = nullptr;  // 16.16 per corner
    std::int32_t height = 1;
};

// The corners in order (or backwards), each through `point` (false: the corner is left out),
// repeated points and a closing point dropped with their companions when `filter` is set.
template <typename PointOf>
void Convert(std::int32_t count, bool forward, bool filter, PointOf point, const Companions& with) {
    // The outputs in use are emptied first, since they still hold the previous conversion's
    // results.
    gDevicePoints->SetCount(0);
    if (with.values) gVertexValues->SetCount(0);
    if (with.records) gVertexRecords->SetCount(0);
    if (with.texturePoints) gTexturePoints->SetCount(0);
    // The last row in 16.16. For a height of 64 it is 63 x 65536, so a v of 10 x 65536 comes out
    // as 53 x 65536.
    const std::int32_t lastRow = (with.height - 1) * 65536;
    // Points alone are written straight into the block, sized for every corner at once.
    const bool alone = !with.values && !with.records && !with.texturePoints;
    // If the array cannot be sized for all corners, direct stays null and the loop falls back to
    // appending one point at a time.
    IntPoint* direct = alone && count > 0 && gDevicePoints->SetCount(count) == kArrayOk
                           ? static_cast<IntPoint*>(gDevicePoints->Data())
                           : nullptr;
    std::int32_t written = direct ? 0 : gDevicePoints->Count();
    IntPoint first, kept;
    for (std::int32_t k = 0; k < count; ++k) {
        // Backwards, a count of 4 visits corners 3, 2, 1, 0. Companions are fetched by corner, not
        // by k, so they stay with their point in either order.
        const std::int32_t corner = forward ? k : count - 1 - k;
        IntPoint p;
        // A corner left out does not touch kept, so the corners on either side of it are still
        // compared with each other.
        if (!point(corner, &p)) continue;
        // The comparison uses centred points; adding the same centre to both would not change
        // whether they are equal. The written test keeps the first corner from being compared with
        // an unset kept.
        if (filter && written > 0 && p == kept) continue;
        if (written == 0) first = p;
        kept = p;
        const IntPoint device = ToDevice(p);
        if (direct) {
            direct[written++] = device;
            continue;
        }
        if (gDevicePoints->Append(&device) >= 0) written = gDevicePoints->Count();
        if (with.values) {
            std::int32_t value = 0;
            with.values->Get(corner, &value);
            gVertexValues->Append(&value);
        }
        if (with.records) {
            ProjectedVertex record;
            // For an indexed polygon the record comes from the same index that gave the point, so
            // an index outside the vertex array has already been skipped above.
            const std::int32_t at =
                with.recordIndices ? IndexAt(with.recordIndices, corner) : corner;
            with.records->Get(at, &record);
            gVertexRecords->Append(&record);
        }
        if (with.texturePoints) {
            IntPoint uv;
            // A texture point is appended just when the read succeeds, so this list can end up
            // shorter than the points.
            if (with.texturePoints->Get(corner, &uv) == kArrayOk) {
                const IntPoint flipped{uv.h, lastRow - uv.v};
                gTexturePoints->Append(&flipped);
            }
        }
    }
    // The block was sized for all corners; this cuts off the tail left by skipped and repeated
    // ones.
    if (direct) gDevicePoints->SetCount(written);
    const std::int32_t keptCount = gDevicePoints->Count();
    // The corners A, B, C, A end with kept equal to first, so the last A goes. One removal is
    // enough, because the loop already made neighbours differ. A single remaining point is its own
    // first and last and must stay, hence the count test.
    if (filter && keptCount > 1 && kept == first) {
        gDevicePoints->SetCount(keptCount - 1);
        if (with.values) gVertexValues->SetCount(keptCount - 1);
        if (with.records) gVertexRecords->SetCount(keptCount - 1);
        // The texture list may already be shorter, and SetCount must not lengthen it.
        if (with.texturePoints && gTexturePoints->Count() > keptCount - 1)
            gTexturePoints->SetCount(keptCount - 1);
    }
}

// Each array is asked for before the answers are combined, so a null from one does not stop the
// others from being requested.
bool ScratchReady() {
    const bool points = ScratchArray(&gDevicePoints, kPointSize) != nullptr;
    const bool values = ScratchArray(&gVertexValues, 4) != nullptr;
    const bool records = ScratchArray(&gVertexRecords, kRecordSize) != nullptr;
    return ScratchArray(&gTexturePoints, kPointSize) && points && values && records;
}

// The functor keeps the bare pointer, so the array must outlive the Convert call. A null list is
// harmless because CountOf gives 0 and the functor is then not called.
auto CentredPoints(const K_Array* points) {
    return
        [points](std::int32_t corner, IntPoint* out) { return VertexPoint(points, corner, out); };
}

// Read from the arrays' blocks: every polygon of every frame passes here.
auto IndexedPoints(const K_Array* vertices, const K_Array* indices) {
    // Count, element size and block addresses are read once here and captured by value, so neither
    // array may be resized or freed while the functor is in use.
    const std::int32_t vertexCount = vertices ? vertices->Count() : 0;
    const std::int32_t size = vertices ? vertices->ElementSize() : 0;
    const auto* block =
        vertexCount > 0 ? static_cast<const std::uint8_t*>(vertices->Data()) : nullptr;
    const bool shorts = indices && indices->ElementSize() == 2 && indices->Count() > 0;
    const auto* index = shorts ? static_cast<const std::int16_t*>(indices->Data()) : nullptr;
    return [=](std::int32_t corner, IntPoint* out) {
        // Index arrays that are not 2 bytes wide take the slower route through the arrays' own
        // Get.
        if (!index) return VertexPoint(vertices, IndexAt(indices, corner), out);
        // The corner needs no range check as long as the count given to Convert is that of the
        // index array, as the callers here do. The index itself comes from data and is checked.
        const std::int32_t at = index[corner];
        if (!block || at < 0 || at >= vertexCount) return false;
        // Index 3 in an array of 14-byte records starts at byte 42.
        const std::uint8_t* element = block + static_cast<std::size_t>(at) * size;
        if (size == kRecordSize) {
            ProjectedVertex vertex;
            // Records are packed to 2 bytes, so the element is copied out instead of being read
            // through a cast pointer.
            std::memcpy(&vertex, element, sizeof vertex);
            *out = IntPoint{vertex.x, vertex.y};
            return true;
        }
        if (size != kPointSize) return false;
        std::memcpy(out, element, sizeof *out);
        return true;
    };
}

std::int32_t CountOf(const K_Array* array) {
    return array ? array->Count() : 0;
}

}  // namespace

K_Array* ToDevicePoints(const K_Array* points, std::int32_t forward) {
    if (!ScratchReady()) return nullptr;
    // A null list gives an empty result array; a null return is kept for scratch arrays that are
    // not ready.
    Convert(CountOf(points), forward != 0, true, CentredPoints(points), Companions{});
    return gDevicePoints;
}

K_Array* IndexedToDevicePoints(const K_Array* vertices, const K_Array* indices,
                               std::int32_t forward) {
    if (!ScratchReady()) return nullptr;
    Convert(CountOf(indices), forward != 0, true, IndexedPoints(vertices, indices), Companions{});
    return gDevicePoints;
}

std::int32_t ToDeviceShadedPoints(const K_Array* points, std::int32_t forward,
                                  const K_Array* values, K_Array** outPoints, K_Array** outValues) {
    // On -1 the output pointers are left as the caller had them.
    if (!ScratchReady() || !values) return -1;
    Companions with;
    with.values = values;
    Convert(CountOf(points), forward != 0, true, CentredPoints(points), with);
    *outPoints = gDevicePoints;
    *outValues = gVertexValues;
    return 0;
}

std::int32_t IndexedToDeviceShadedPoints(const K_Array* vertices, const K_Array* indices,
                                         std::int32_t forward, const K_Array* values,
                                         K_Array** outPoints, K_Array** outValues) {
    if (!ScratchReady() || !values) return -1;
    Companions with;
    with.values = values;
    // Values belong to corners, not vertices: two corners that share a vertex index can carry
    // different values.
    Convert(CountOf(indices), forward != 0, true, IndexedPoints(vertices, indices), with);
    *outPoints = gDevicePoints;
    *outValues = gVertexValues;
    return 0;
}

std::int32_t ToDeviceTexturedPoints(const K_Array* points, const K_Array* records,
                                    const K_Array* texturePoints, std::int32_t height,
                                    std::int32_t forward, K_Array** outPoints, K_Array** outRecords,
                                    K_Array** outTexturePoints, std::int32_t* count) {
    *count = 0;
    if (!ScratchReady() || !records) return -1;
    Companions with;
    with.records = records;
    with.texturePoints = texturePoints;
    with.height = height;
    Convert(CountOf(points), forward != 0, true, CentredPoints(points), with);
    *outPoints = gDevicePoints;
    *outRecords = gVertexRecords;
    *outTexturePoints = gTexturePoints;
    *count = gDevicePoints->Count();
    return 0;
}

std::int32_t IndexedToDeviceTexturedPoints(const K_Array* vertexRecords,
                                           const K_Array* textureCoords, const K_Array* indices,
                                           std::int32_t imageHeight, std::int32_t forward,
                                           K_Array** devicePoints, K_Array** orderedRecords,
                                           K_Array** textureOffsets, std::int32_t* count) {
    *count = 0;
    // The indices must be present here because their count is read directly below, without
    // CountOf.
    if (!ScratchReady() || !vertexRecords || !indices) return -1;
    Companions with;
    with.records = vertexRecords;
    with.recordIndices = indices;
    with.texturePoints = textureCoords;
    with.height = imageHeight;
    Convert(indices->Count(), forward != 0, true, IndexedPoints(vertexRecords, indices), with);
    *devicePoints = gDevicePoints;
    *orderedRecords = gVertexRecords;
    *textureOffsets = gTexturePoints;
    *count = gDevicePoints->Count();
    return 0;
}

std::int32_t PrepareTexturedPolygon(const K_Array* vertexRecords, const K_Array* textureCoords,
                                    std::int32_t imageHeight, K_Array** devicePoints,
                                    K_Array** textureOffsets, std::int32_t* count) {
    *count = 0;
    if (!ScratchReady() || !vertexRecords || !textureCoords) return -1;
    // With 5 records and 4 texture points, 4 corners are converted, so neither list is read past
    // its end.
    const std::int32_t n = std::min(vertexRecords->Count(), textureCoords->Count());
    Companions with;
    with.texturePoints = textureCoords;
    with.height = imageHeight;
    // Filtering is off so that repeated corners keep their places and points pair with texture
    // points by position.
    Convert(
        n, true, false,
        [vertexRecords](std::int32_t corner, IntPoint* out) {
            return VertexPoint(vertexRecords, corner, out);
        },
        with);
    *devicePoints = gDevicePoints;
    *textureOffsets = gTexturePoints;
    *count = n;
    return 0;
}

K_Array* CopyPolygonPoints(const K_Array* points, std::int32_t reverse) {
    // This form needs just the point array, so it does not ask for the other three.
    if (!ScratchArray(&gDevicePoints, kPointSize)) return nullptr;
    gDevicePoints->SetCount(0);
    const std::int32_t count = CountOf(points);
    for (std::int32_t k = 0; k < count; ++k) {
        IntPoint point;
        points->Get(reverse ? count - 1 - k : k, &point);
        gDevicePoints->Append(&point);
    }
    return gDevicePoints;
}

namespace {

K_Array* Flip(const K_Array* texturePoints, std::int32_t height, bool reverse, bool unique) {
    if (!ScratchArray(&gTexturePoints, kPointSize)) return nullptr;
    gTexturePoints->SetCount(0);
    const std::int32_t count = CountOf(texturePoints);
    const std::int32_t lastRow = (height - 1) * 65536;
    IntPoint kept;
    for (std::int32_t k = 0; k < count; ++k) {
        IntPoint uv;
        texturePoints->Get(reverse ? count - 1 - k : k, &uv);
        // Compares the texture points before flipping, and neighbours alone: a closing point equal
        // to the first stays, unlike in Convert.
        if (unique && gTexturePoints->Count() > 0 && uv == kept) continue;
        kept = uv;
        const IntPoint flipped{uv.h, lastRow - uv.v};
        gTexturePoints->Append(&flipped);
    }
    return gTexturePoints;
}

}  // namespace

K_Array* FlipTextureCoords(const K_Array* texturePoints, std::int32_t height,
                           std::int32_t reverse) {
    return Flip(texturePoints, height, reverse != 0, false);
}

K_Array* FlipTextureCoordsUnique(const K_Array* texturePoints, std::int32_t height,
                                 std::int32_t reverse) {
    return Flip(texturePoints, height, reverse != 0, true);
}

K_Array* ToDevicePointsUnfiltered(const K_Array* points, std::int32_t reverse) {
    if (!ScratchReady()) return nullptr;
    // The reverse flag is turned into Convert's forward, so 0 keeps the corners in order.
    Convert(CountOf(points), reverse == 0, false, CentredPoints(points), Companions{});
    return gDevicePoints;
}

K_Array* IndexedToDevicePointsUnfiltered(const K_Array* vertices, const K_Array* indices,
                                         std::int32_t reverse) {
    if (!ScratchReady()) return nullptr;
    Convert(CountOf(indices), reverse == 0, false, IndexedPoints(vertices, indices), Companions{});
    return gDevicePoints;
}

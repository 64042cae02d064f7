/*
 * Keeps one polygon of an object ready for drawing in the walk view: its normal, colours, shade
 * levels, outline, texture coordinates and world points, and cuts it by planes. Init copies the
 * polygon's vertex indices and finds the local normal; TransformNormal then derives the world
 * normal, which shading and texture mapping both read, so it has to run before them. Sides are
 * numbered 0 (inner) and 2 (outer) and stored in slots 0 and 1. Settings come from the bound
 * surface where it overrides them, otherwise from the node's object. Outlines, texture coordinates
 * and world points are made on request, and the shading getters first let the node finish any
 * shading it has put off.
 */
#include "model/walk_face.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/cursor.h"
#include "core/result.h"
#include "draw/color_cube.h"
#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/texture_projection.h"
#include "walk/walk_node.h"

namespace {

// The last row of the shade table: the highest that RowForLevel returns, and the row given to a
// side without a light list.
constexpr std::int32_t kNoLightRow = kShadingLevelCount - 1;

std::int16_t IndexAt(const K_Array* indices, std::int32_t position) {
    std::int16_t index = 0;
    indices->Get(position, &index);
    return index;
}

// Returns a copy, so the result stays good even if the list later grows. A null list gives a
// default vertex.
FixedVector3 VertexAt(const K_Array* vertices, std::int16_t index) {
    FixedVector3 vertex;
    if (vertices) vertices->Get(index, &vertex);
    return vertex;
}

// The arithmetic shift rounds toward minus infinity, also below zero: -1.5 gives -2.
std::int16_t FloorToShort(Fixed value) {
    return static_cast<std::int16_t>(value >> 16);
}

// Rounds up by adding one when there is a fraction: 1.25 gives 2 and -1.5 gives -1. The cap
// matters just above 32767, where 32768 would wrap to a negative short.
std::int16_t CeilToShort(Fixed value) {
    const std::int32_t whole = (value >> 16) + ((value & 0xFFFF) != 0 ? 1 : 0);
    return static_cast<std::int16_t>(whole > 32767 ? 32767 : whole);
}

}  // namespace

// Rounds outward, so the whole-unit box still encloses the point: a coordinate of 2.5 pulls the
// minimum down to 2 and pushes the maximum up to 3. The box only ever grows here, so the caller
// chooses its starting extent.
void WidenBox(WalkBox* box, const FixedVector3& point) {
    const Fixed coordinates[3] = {point.x, point.y, point.z};
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        const std::int16_t low = FloorToShort(coordinates[axis]);
        const std::int16_t high = CeilToShort(coordinates[axis]);
        if (low < box->minimum[axis]) box->minimum[axis] = low;
        if (high > box->maximum[axis]) box->maximum[axis] = high;
    }
}

namespace {

// The shade-table row for a level: its integer part, within the table.
const ShadingLevel* RowForLevel(Fixed level) {
    // Drops the fraction, so level 3.75 uses row 3. Levels below zero use row 0 and levels past
    // the table use its last row.
    std::int32_t row = level >> 16;
    if (row < 0) row = 0;
    if (row > kNoLightRow) row = kNoLightRow;
    return CurrentShadingRow(row);
}

}  // namespace

// Scales a vector to a length of about 256 in integer arithmetic. For (3, 4, 0) the doubling step
// gives (6144, 8192, 0) with length 10240, and the result is (153, 204, 0) because the division
// truncates. A zero vector gives zeros.
void NormaliseTo256(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t out[3]) {
    std::int32_t v[3] = {x, y, z};
    for (std::int32_t k = 0; k < 3; ++k) {
        // The magnitude is taken in unsigned arithmetic because the most negative 32-bit value has
        // no positive counterpart.
        const std::uint32_t magnitude =
            v[k] < 0 ? 0u - static_cast<std::uint32_t>(v[k]) : static_cast<std::uint32_t>(v[k]);
        // Halved until it fits in 14 bits.
        const std::int32_t halvings =
            std::max(0, static_cast<std::int32_t>(std::bit_width(magnitude)) - 14);
        // All three components are shifted together, which keeps the direction. Afterwards none
        // exceeds 0x4000 in size, so the sum of the three squares below is at most 3 * 2^28 and
        // fits in 32 bits.
        for (std::int32_t j = 0; j < 3; ++j)
            v[j] >>= halvings;
    }
    // The integer root is coarse for small sums (it gives 0 for 2 and 3): a short vector is
    // first doubled until its largest component reaches 0x2000, which keeps its direction.
    std::int32_t largest = 0;
    for (const std::int32_t c : v)
        largest = std::max(largest, c < 0 ? -c : c);
    if (largest != 0) {
        const std::int32_t doublings = std::max(
            0, 14 - static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(largest))));
        for (std::int32_t& c : v)
            c *= 1 << doublings;
    }
    // A zero length occurs for the zero vector and must be tested before the division. Multiplying
    // by 256 first keeps the precision, and 0x4000 * 256 still fits easily.
    const std::int32_t length = IntegerSquareRoot(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (std::int32_t k = 0; k < 3; ++k)
        out[k] = length == 0 ? 0 : static_cast<std::int16_t>(v[k] * 256 / length);
}

// Takes a copy of the indices, so later reversing or cutting changes this face alone. The source
// list must hold 2-byte elements. The node, the polygon index and the copied indices have to be in
// place before ComputeNormal, which reads them all; a polygon without a usable normal makes Init
// fail.
std::int32_t K_WalkFace::Init(WalkNode* node, K_Surface* surface, std::int16_t polygonIndex,
                              const K_Array* vertexIndices) {
    SetCursorById(kBusyCursorId);
    node_ = node;
    surface_ = surface;
    polygonIndex_ = polygonIndex;
    if (indexList_.Init(0, 2, 4) != kArrayOk) return kResultNoMemory;
    vertexIndices_ = &indexList_;
    if (!vertexIndices || vertexIndices->ElementSize() != 2 ||
        vertexIndices->CopyTo(vertexIndices_) != kArrayOk)
        return kResultFailed;
    // The world points are made when first asked for (GetWorldPoints): a large shape's faces
    // are often cut or dropped before any is drawn.
    if (drawList_.Init(0, 2, 4) != kArrayOk) return kResultNoMemory;
    // Both sides start out sharing the one draw list held in the face.
    drawIndices_[0] = drawIndices_[1] = &drawList_;
    return ComputeNormal();
}

// Deletes the face itself, so it must have been made with new and no pointer to it may be used
// afterwards. The vertexLights_ slots are left out of the array because OwnList points them at
// lists held in the face.
void K_WalkFace::Destroy() {
    // The lists held in the face go with it.
    K_Array* owned[] = {worldPoints_,      outline2D_,           textureCoords_[0],
                        textureCoords_[1], textureCoordsAlt_[0], textureCoordsAlt_[1],
                        vertexShades_[0],  vertexShades_[1]};
    for (K_Array* array : owned) {
        if (array) array->Destroy();
    }
    delete this;
}

K_ModelObject* K_WalkFace::Object() const {
    return node_ ? node_->object : nullptr;
}

// The normal from the shape when it gives one exactly, else from three of the polygon's vertices.
// -1 for a polygon with fewer than 3 indices, an index outside the vertices, or collinear samples.
std::int32_t K_WalkFace::ComputeNormal() {
    const K_ModelObject* object = Object();
    const K_Array* vertices = object ? object->LocalVertices() : nullptr;
    const std::int32_t n = vertexIndices_->Count();
    if (!vertices || n < 3) return kResultFailed;
    const auto* indices = static_cast<const std::int16_t*>(vertexIndices_->Data());
    for (std::int32_t k = 0; k < n; ++k) {
        if (indices[k] < 0 || indices[k] >= vertices->Count()) return kResultFailed;
    }
    // A zero vector from the shape means it has no exact normal for this polygon, and the normal
    // is then worked out from the vertices.
    const FixedVector3 exact = object->GetPolygonNormal(polygonIndex_);
    if (!(exact == FixedVector3{})) {
        NormaliseTo256(exact.x, exact.y, exact.z, localNormal_);
        return 0;
    }
    // Every index is one of the vertices (checked above).
    const auto* points = static_cast<const FixedVector3*>(vertices->Data());
    const FixedVector3 a = points[indices[0]];
    // Samples the corners at the start, about a quarter and about half of the way round, which
    // spreads them over a polygon with many corners. Three or four corners use positions 0, 1 and
    // 2; eight corners use 0, 2 and 4.
    const FixedVector3 b = points[indices[(n + 2) / 4]];
    const FixedVector3 c = points[indices[(n + 1) / 2]];
    const double u[3] = {FixedToDouble(a.x) - FixedToDouble(b.x),
                         FixedToDouble(a.y) - FixedToDouble(b.y),
                         FixedToDouble(a.z) - FixedToDouble(b.z)};
    const double w[3] = {FixedToDouble(c.x) - FixedToDouble(b.x),
                         FixedToDouble(c.y) - FixedToDouble(b.y),
                         FixedToDouble(c.z) - FixedToDouble(b.z)};
    // The cross product of a-b and c-b, so the order of the indices decides which way the normal
    // points. For a = (1, 0, 0), b = (0, 0, 0) and c = (0, 1, 0) the result is (0, 0, 1), stored
    // as (0, 0, 256).
    const double x = u[1] * w[2] - w[1] * u[2];
    const double y = u[2] * w[0] - w[2] * u[0];
    const double z = w[1] * u[0] - u[1] * w[0];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return kResultFailed;
    // The unit vector is scaled up to 32767 before truncation; truncating it directly would leave
    // nothing but zeros and ones.
    NormaliseTo256(TruncateToInt32(x * 32767 / length), TruncateToInt32(y * 32767 / length),
                   TruncateToInt32(z * 32767 / length), localNormal_);
    return 0;
}

void K_WalkFace::UpdateOrientation(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                                   std::int32_t reverse) {
    // The normal comes first because the lighting reads worldNormal_.
    UpdateNormal(a, s, b, reverse);
    ComputeLighting();
}

void K_WalkFace::UpdateNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                              std::int32_t reverse) {
    TransformNormal(a, s, b);
    // Reverses the stored order in place, so a second call with reverse set turns it back again.
    // The normals are not negated here.
    if (reverse) vertexIndices_->Reverse();
}

// Applies a, then the shear of s, then b; a null transform is skipped. It starts from localNormal_
// each time, so repeated calls do not build up rounding errors.
void K_WalkFace::TransformNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b) {
    FixedVector3 v{localNormal_[0] * kFixedOne, localNormal_[1] * kFixedOne,
                   localNormal_[2] * kFixedOne};
    if (a) v = a->LocalToWorld(v);
    if (s) {
        // Applies the inverse transpose of the shear, which keeps the normal square to a face
        // whose points move by x + y * shear.x + z * shear.y and y + z * shear.z. With shear.x =
        // 0.5, normal (1, 0, 0) becomes (1, -0.5, 0), square to the slanted edge (0.5, 1, 0).
        const FixedVector3 shear = s->GetShear();
        const Fixed cross = FixedSub(shear.y, FixedMul(shear.x, shear.z));
        // z must be changed before y, because its formula needs the y from before the shear.
        v.z = FixedSub(v.z, FixedAdd(FixedMul(v.y, shear.z), FixedMul(v.x, cross)));
        v.y = FixedSub(v.y, FixedMul(v.x, shear.x));
    }
    if (b) v = b->LocalToWorld(v);
    // The shear can change the length, so the result is brought back to 256, the length the
    // averaging of vertex normals counts on to weigh faces alike.
    NormaliseTo256(v.x, v.y, v.z, worldNormal_);
}

void K_WalkFace::ComputeLighting() {
    ComputeColours();
    ComputeShading();
}

void K_WalkFace::ComputeColours() {
    SetCursorById(kBusyCursorId);
    K_ModelObject* object = Object();
    if (!object) return;
    // A bound surface supplies both colours and the opacity together, with no flag test, unlike
    // textures and smooth shading, which it overrides side by side.
    if (surface_) {
        colour_[0] = surface_->GetColour(0);
        colour_[1] = surface_->GetColour(2);
        opacity_ = surface_->GetOpacity();
    } else {
        colour_[0] = object->GetColour(0);
        colour_[1] = object->GetColour(2);
        opacity_ = object->GetOpacity();
    }
    // Taken whether or not there are lights: unlit views paint with the plain colours.
    for (std::int32_t side = 0; side < 2; ++side)
        paletteIndex_[side] = static_cast<std::uint8_t>(NearestCubeIndex(colour_[side]));
    if (surface_) surface_->RelightFeatures();
}

// Uses colour_ and worldNormal_, so both must be up to date. Each side is lit with the normal that
// points away from it: the negated one for the inner side.
void K_WalkFace::ComputeShading() {
    K_ModelObject* object = Object();
    if (!object) return;
    const std::int16_t inward[3] = {static_cast<std::int16_t>(-worldNormal_[0]),
                                    static_cast<std::int16_t>(-worldNormal_[1]),
                                    static_cast<std::int16_t>(-worldNormal_[2])};
    const K_LightList* inner = object->GetLights();
    // The outer side faces the space of the parent object and takes the parent's lights. An object
    // without a parent uses its own list for both sides.
    const K_LightList* outer = object->Parent() ? object->Parent()->GetLights() : inner;
    const K_LightList* lights[2] = {inner, outer};
    const std::int16_t* normals[2] = {inward, worldNormal_};
    // The node's index, when it relights all its faces at once, keeps the levels already found.
    WalkFacesByVertex* byVertex = node_ ? node_->facesByVertex : nullptr;
    for (std::int32_t side = 0; side < 2; ++side) {
        if (lights[side]) {
            litColour_[side] = lights[side]->ShadeColour(colour_[side], normals[side]);
            shadeEntry_[side] =
                RowForLevel(byVertex ? byVertex->ShadeLevel(side, lights[side], normals[side])
                                     : lights[side]->ShadeLevel(kShadingLevelCount, normals[side]));
        } else {
            // A side with no light list gets the default colour and the last table row, so no
            // stale values remain from an earlier pass.
            litColour_[side] = RgbColor{};
            shadeEntry_[side] = CurrentShadingRow(kNoLightRow);
        }
    }
    // ComputeVertexLights uses the lists without testing them, so both must exist, even if only
    // one side is smooth shaded.
    if (!inner || !outer || object->LightingDeferred()) return;
    ComputeVertexLights(lights);
}

// The per-vertex shade levels of the smooth-shaded sides: at each vertex the side's normal is
// averaged with those of the node's other faces there that turn less than a right angle from it.
void K_WalkFace::ComputeVertexLights(const K_LightList* lights[2]) {
    const std::int32_t n = vertexIndices_->Count();
    K_Array* levels[2] = {nullptr, nullptr};
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        // Uses VertexLightList because GetVertexLights goes through EnsureShaded, which could ask
        // the node to shade while this face is being shaded. A flat side gives null and is passed
        // over below.
        levels[slot] = VertexLightList(slot == 0 ? 0 : 2);
        if (levels[slot]) levels[slot]->SetCount(n);
    }
    if (!levels[0] && !levels[1]) return;
    // The node's index of the faces at each vertex when it relights all its faces at once (with
    // their unit normals and the levels already found); otherwise every face is asked.  Either
    // way each face counts once.
    WalkFacesByVertex* byVertex = node_ ? node_->facesByVertex : nullptr;
    double unit[3];
    UnitNormal(worldNormal_, unit);
    // Straight from the blocks: this runs for every corner of every face of a large node.
    Fixed* written[2] = {nullptr, nullptr};
    std::int32_t writable[2] = {0, 0};
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        if (!levels[slot]) continue;
        written[slot] = static_cast<Fixed*>(levels[slot]->Data());
        // The count is read back from the list, so that if SetCount left it shorter than n the
        // writes below stop at its end.
        writable[slot] = written[slot] ? levels[slot]->Count() : 0;
    }
    const std::int32_t* starts = nullptr;
    const std::int32_t* holders = nullptr;
    const double* unitNormals = nullptr;
    K_WalkFace* const* faces = nullptr;
    const std::size_t vertexCount = byVertex ? byVertex->VertexCount() : 0;
    if (vertexCount > 0) {
        // The faces at vertex v are holders[starts[v]] up to, but not including, holders[starts[v
        // + 1]]. With starts[5] = 12 and starts[6] = 15, entries 12 to 14 name the faces at vertex
        // 5. Each name is a position in the node's face list, and its unit normal takes three
        // doubles at three times that position.
        starts = byVertex->start.data();
        holders = byVertex->faces.data();
        unitNormals = byVertex->unitNormals.data();
        faces = static_cast<K_WalkFace* const*>(node_->faces->Data());
    }
    // A vertex's average normal, outward, from the sum of the normals counted and their count.
    // Division and truncation go toward zero, so the inner side's normal is the outer's negated
    // exactly.
    auto averageOf = [](const std::int32_t sum[3], std::int32_t count, std::int16_t outward[3]) {
        double average[3];
        // Normals (0, 0, 256) and (181, 0, 181) sum to (181, 0, 437); halved and truncated that is
        // (90, 0, 218), which scales to (97, 0, 236).
        for (std::int32_t c = 0; c < 3; ++c)
            average[c] = static_cast<std::int16_t>(sum[c] / count);
        const double length =
            std::sqrt(average[0] * average[0] + average[1] * average[1] + average[2] * average[2]);
        // A zero average has no direction and gives a zero normal; the test avoids dividing by
        // zero.
        for (std::int32_t c = 0; c < 3; ++c)
            outward[c] = length > 0
                             ? static_cast<std::int16_t>(TruncateToInt32(average[c] / length * 256))
                             : std::int16_t{0};
    };
    auto levelOf = [&](const std::int16_t outward[3], std::int32_t slot) {
        const std::int16_t inward[3] = {static_cast<std::int16_t>(-outward[0]),
                                        static_cast<std::int16_t>(-outward[1]),
                                        static_cast<std::int16_t>(-outward[2])};
        const std::int16_t* normal = slot == 0 ? inward : outward;
        return byVertex ? byVertex->ShadeLevel(slot, lights[slot], normal)
                        : lights[slot]->ShadeLevel(kShadingLevelCount, normal);
    };
    const auto* indices = static_cast<const std::int16_t*>(vertexIndices_->Data());
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int16_t vertex = indices[k];
        // When the node has an index but this vertex lies outside it, no neighbours are added
        // below and the corner keeps the face's own normal.
        const bool indexed =
            vertexCount > 0 && vertex >= 0 && static_cast<std::size_t>(vertex) < vertexCount;
        if (WalkFacesByVertex::SharedAverage* shared =
                indexed ? byVertex->SharedAt(vertex, faces) : nullptr) {
            // Every face here counts in every other's average: this face's is the shared one.
            std::int16_t outward[3] = {};
            bool averaged = false;
            for (std::int32_t slot = 0; slot < 2; ++slot) {
                if (!levels[slot]) continue;
                // The first face to reach a shared vertex works out the level for a side and
                // stores it; later faces copy it. The averaged flag spares a second averaging when
                // both sides need a level.
                if (!shared->levelKnown[slot]) {
                    if (!averaged) averageOf(shared->sum, shared->count, outward);
                    averaged = true;
                    shared->level[slot] = levelOf(outward, slot);
                    shared->levelKnown[slot] = 1;
                }
                if (k < writable[slot]) written[slot][k] = shared->level[slot];
            }
            continue;
        }
        // The outer side's sum: the inner side's is its negation, with the same count.
        std::int32_t sum[3] = {worldNormal_[0], worldNormal_[1], worldNormal_[2]};
        std::int32_t count = 1;
        if (indexed) {
            const std::int32_t end = starts[vertex + 1];
            for (std::int32_t at = starts[vertex]; at < end; ++at) {
                const K_WalkFace* other = faces[holders[at]];
                // This face is already in the sum.
                if (other == this) continue;
                const double* w = unitNormals + 3 * static_cast<std::size_t>(holders[at]);
                // UnitCosine, written out.
                if (unit[0] * w[0] + unit[1] * w[1] + unit[2] * w[2] <= 0) continue;
                sum[0] += other->worldNormal_[0];
                sum[1] += other->worldNormal_[1];
                sum[2] += other->worldNormal_[2];
                ++count;
            }
        } else if (!byVertex) {
            // Without an index, each corner asks each face of the node, which is slow for large
            // nodes. The rule for counting a neighbour is the same as in the indexed branch.
            for (std::int32_t i = 0; node_ && i < node_->FaceCount(); ++i) {
                const K_WalkFace* other = node_->FaceAt(i);
                if (other == this || !other->HasVertex(vertex) ||
                    NormalCosine(worldNormal_, other->worldNormal_) <= 0)
                    continue;
                sum[0] += other->worldNormal_[0];
                sum[1] += other->worldNormal_[1];
                sum[2] += other->worldNormal_[2];
                ++count;
            }
        }
        std::int16_t outward[3];
        averageOf(sum, count, outward);
        for (std::int32_t slot = 0; slot < 2; ++slot)
            if (levels[slot] && k < writable[slot]) written[slot][k] = levelOf(outward, slot);
    }
}

// A zero normal stays zero, so its cosine with anything is 0 and it is not counted as a neighbour.
void K_WalkFace::UnitNormal(const std::int16_t normal[3], double unit[3]) {
    for (std::int32_t c = 0; c < 3; ++c)
        unit[c] = double(normal[c]);
    const double length = std::sqrt(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2]);
    for (std::int32_t c = 0; c < 3 && length != 0; ++c)
        unit[c] /= length;
}

double K_WalkFace::UnitCosine(const double u[3], const double w[3]) {
    return u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
}

// Lengths do not matter, since both normals are brought to unit length first. The result is 0 when
// either is zero.
double K_WalkFace::NormalCosine(const std::int16_t a[3], const std::int16_t b[3]) {
    double u[3];
    double w[3];
    UnitNormal(a, u);
    UnitNormal(b, w);
    return UnitCosine(u, w);
}

// ---- what the face shows ---------------------------------------------------------------------

TextureRecord* K_WalkFace::GetTexture(std::int32_t side) const {
    const K_ModelObject* object = Object();
    if ((side != 0 && side != 2) || !object) return nullptr;
    const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
    // The flag alone decides: once it is set the surface's answer stands, even if that is null,
    // and the object is not asked.
    if (surface_ && (surface_->Flags() & bit)) return surface_->OverrideTexture(side);
    return object->GetTexture(side);
}

std::int32_t K_WalkFace::IsSmoothShaded(std::int32_t side) const {
    const K_ModelObject* object = Object();
    if ((side != 0 && side != 2) || !object) return 0;
    const std::uint16_t bit = side == 0 ? kSurfaceInnerShading : kSurfaceOuterShading;
    if (surface_ && (surface_->Flags() & bit)) return surface_->GetSmoothShading(side) != 0;
    return object->GetSmoothShading(side) != 0;
}

void K_WalkFace::SetSmoothShading(std::uint8_t flag, std::int32_t side) {
    K_ModelObject* object = Object();
    if (!object) return;
    // For sides 0 and 2 the flag goes to the same owner, surface or object, that IsSmoothShaded
    // reads. Another side value tests the flags under the common mask and is passed on unchanged.
    const std::uint16_t bits = side == 0   ? kSurfaceInnerShading
                               : side == 2 ? kSurfaceOuterShading
                                           : kSurfaceShadingMask;
    if (surface_ && (surface_->Flags() & bits)) {
        surface_->SetSmoothShading(flag, side);
    } else {
        object->SetSmoothShading(flag, side);
    }
}

// Makes the list on first use and keeps it in the slot. The slot stays null if that fails, so
// callers must test the result. The face owns the list and Destroy releases it.
K_Array* K_WalkFace::OwnArray(K_Array*& slot, std::int32_t elementSize) {
    if (!slot) slot = NewArray(0, elementSize, 4);
    return slot;
}

// Like OwnArray, but with storage held in the face. The slot is set only once Init succeeds, so a
// null slot means the list is not ready and the next call tries again.
K_Array* K_WalkFace::OwnList(K_Array*& slot, K_Array& list, std::int32_t elementSize) {
    if (!slot && list.Init(0, elementSize, 4) == kArrayOk) slot = &list;
    return slot;
}

K_Array* K_WalkFace::GetTextureCoords(std::int32_t side) {
    if (side != 0 && side != 2) return nullptr;
    const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
    if (surface_ && (surface_->Flags() & bit)) return surface_->GetTextureCoords(side, 0);
    const std::int32_t slot = side == 0 ? 0 : 1;
    // RefreshTextureCoords sets this bit (1 for the inner side, 2 for the outer) instead of
    // computing. Clearing it here means the coordinates are computed once and then reused until
    // the next refresh.
    if (pendingCoords_ & (1 << slot)) {
        pendingCoords_ = static_cast<std::uint8_t>(pendingCoords_ & ~(1 << slot));
        MakeTextureCoords(side, &textureCoords_[slot]);
    }
    // If nothing could be computed, for instance with no texture image, the caller gets an empty
    // list.
    return OwnArray(textureCoords_[slot], sizeof(FixedPoint2));
}

K_Array* K_WalkFace::GetTextureCoordsAlt(std::int32_t side) {
    if (side != 0 && side != 2) return nullptr;
    const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
    if (surface_ && (surface_->Flags() & bit)) return surface_->GetTextureCoords(side, 1);
    // The face's own second set is created here but not computed.
    return OwnArray(textureCoordsAlt_[side == 0 ? 0 : 1], sizeof(FixedPoint2));
}

// The node may put off shading its faces; the getters below call this first so that they do not
// return levels from before the last change.
void K_WalkFace::EnsureShaded() const {
    if (node_ && node_->shadingLeft) node_->EnsureShaded();
}

RgbColor K_WalkFace::LitColour(std::int32_t side) const {
    EnsureShaded();
    return litColour_[side == 0 ? 0 : 1];
}

const ShadingLevel* K_WalkFace::ShadeEntry(std::int32_t side) const {
    EnsureShaded();
    return shadeEntry_[side == 0 ? 0 : 1];
}

// Shades before fetching the list, so the levels are in it. A flat-shaded side gives null.
K_Array* K_WalkFace::GetVertexLights(std::int32_t side) {
    EnsureShaded();
    return VertexLightList(side);
}

K_Array* K_WalkFace::VertexLightList(std::int32_t side) {
    if (!IsSmoothShaded(side)) return nullptr;
    const std::int32_t slot = side == 0 ? 0 : 1;
    return OwnList(vertexLights_[slot], vertexLightLists_[slot], sizeof(Fixed));
}

K_Array* K_WalkFace::GetVertexShades(std::int32_t side) {
    if (!IsSmoothShaded(side)) return nullptr;
    EnsureShaded();
    return OwnArray(vertexShades_[side == 0 ? 0 : 1], 4);
}

K_Array* K_WalkFace::GetOutline2D() {
    // A surface that overrides a texture supplies its own outline. Otherwise the face keeps a
    // copy, built once and reused until ReleaseCaches drops it.
    if (surface_ && (surface_->Flags() & kSurfaceTextureMask)) return surface_->Outline();
    if (!outline2D_) BuildOutline2D();
    return outline2D_;
}

void K_WalkFace::BuildOutline2D() {
    if (!OwnArray(outline2D_, sizeof(FixedPoint2))) return;
    if (surface_) {
        if (const K_Array* outline = surface_->Outline()) outline->CopyTo(outline2D_);
        return;
    }
    // Without a surface the outline is that of a surface bound to the polygon.
    const K_ModelObject* object = Object();
    // The frame is needed only for the call; the outline is what is kept.
    K_Transform frame;
    if (object)
        BindPolygonFrame(localNormal_, vertexIndices_, object->LocalVertices(), &frame, outline2D_);
}

// Fills the caller's transform from the surface when it has a frame. Otherwise it derives one from
// the polygon, passing null because no outline is wanted, and with no object it resets the
// transform.
void K_WalkFace::GetSurfaceFrame(K_Transform* frame) const {
    if (surface_ && surface_->Frame()) {
        surface_->Frame()->CopyTo(frame);
        return;
    }
    const K_ModelObject* object = Object();
    if (object)
        BindPolygonFrame(localNormal_, vertexIndices_, object->LocalVertices(), frame, nullptr);
    else
        frame->Reset();
}

void K_WalkFace::RefreshTextureCoords() {
    for (const std::int32_t side : {0, 2}) {
        const TextureRecord* texture = GetTexture(side);
        // A side without a texture image is left alone, and any coordinates it holds stay as they
        // are.
        if (!texture || !texture->GetImage(0)) continue;
        const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
        const std::int32_t slot = side == 0 ? 0 : 1;
        if (surface_ && (surface_->Flags() & bit)) {
            K_Array* coords = surface_->GetTextureCoords(side, 0);
            if (coords) MakeTextureCoords(side, &coords);
        } else if (textureCoords_[slot]) {
            // The coordinates are computed on the next line, so an older request must not cause
            // the work to be done again.
            pendingCoords_ = static_cast<std::uint8_t>(pendingCoords_ & ~(1 << slot));
            MakeTextureCoords(side, &textureCoords_[slot]);
        } else {
            // Nobody has asked for them yet: they are made when first asked for, so that the
            // faces of a large level hold none until they are drawn or written.
            pendingCoords_ = static_cast<std::uint8_t>(pendingCoords_ | (1 << slot));
        }
    }
}

// Depends on the current worldNormal_ and on the object's world vertices, so it must run after the
// orientation has been updated. Without a texture image or an object it leaves the coordinates
// untouched.
void K_WalkFace::MakeTextureCoords(std::int32_t side, K_Array** coords) {
    TextureRecord* texture = GetTexture(side);
    const K_ModelObject* object = Object();
    if (!texture || !texture->GetImage(0) || !object) return;
    IntRect rect;
    IntRect bounds;
    texture->GetImageRect(&rect, 0);
    texture->GetImageBounds(&bounds, 0);
    // Declared outside the branch because frame may point to it until the end of the method.
    K_Transform own;
    const K_Transform* frame = surface_ ? surface_->Frame() : nullptr;
    if (!frame) {
        GetSurfaceFrame(&own);
        frame = &own;
    }
    QuakeMapping mapping;
    // A face without a surface uses the default alignment.
    FillQuakeMapping(&mapping, frame, object->WorldTransform(), worldNormal_,
                     surface_ ? surface_->GetQuakeAlignment() : QuakeAlignment{});
    ComputeTextureCoords(GetWorldPoints(), coords, rect, bounds, texture,
                         object->TextureUnitsScale(), &mapping);
}

// ---- bounds and points -----------------------------------------------------------------------

void K_WalkFace::ExtendBounds(WalkBox* box, std::int32_t mode) const {
    const K_ModelObject* object = Object();
    if (!object) return;
    // Mode 1 measures in the object's local coordinates, other modes in world coordinates. The
    // features below receive the same mode.
    const K_Array* vertices = mode == 1 ? object->LocalVertices() : object->WorldVertices();
    if (!vertices) return;
    const auto* points = static_cast<const FixedVector3*>(vertices->Data());
    const auto* indices = static_cast<const std::int16_t*>(vertexIndices_->Data());
    const std::int32_t pointCount = vertices->Count();
    const std::int32_t count = vertexIndices_->Count();
    // The corners' least and greatest coordinates first: the box's rounding keeps their order,
    // so two points widen it as every corner would.
    FixedVector3 low{};
    FixedVector3 high{};
    // Stays false when no corner has a valid index, so that the zero starting points do not pull
    // the box to the origin.
    bool any = false;
    for (std::int32_t k = 0; k < count; ++k) {
        if (indices[k] < 0 || indices[k] >= pointCount) continue;
        const FixedVector3& p = points[indices[k]];
        if (!any) {
            low = high = p;
            any = true;
            continue;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    if (any) {
        WidenBox(box, low);
        WidenBox(box, high);
    }
    // Features are included as well, since they may reach beyond the polygon they are attached to.
    for (std::int32_t side = 0; surface_ && side < 3; ++side) {
        const K_Array* features = surface_->FeatureList(side);
        for (std::int32_t i = 0; features && i < features->Count(); ++i)
            static_cast<const K_SurfaceFeature*>(features->PointerAt(i))->GrowBox(box, mode);
    }
}

std::int32_t K_WalkFace::HasVertex(std::int16_t index) const {
    return vertexIndices_->FindBytes(&index) >= 0;
}

K_Array* K_WalkFace::GetWorldPoints() {
    const K_ModelObject* object = Object();
    const std::int32_t count = vertexIndices_->Count();
    // The list is made again only when the number of corners has changed, for instance after a
    // cut, so a pointer from an earlier call may then be stale. The points themselves are read
    // afresh on every call and follow the object's current world vertices.
    if (!worldPoints_ || worldPoints_->Count() != count) {
        if (worldPoints_) worldPoints_->Destroy();
        worldPoints_ = NewArray(count, sizeof(FixedVector3), 4);
        if (!worldPoints_) return nullptr;
    }
    for (std::int32_t k = 0; k < count; ++k) {
        const FixedVector3 point =
            VertexAt(object ? object->WorldVertices() : nullptr, IndexAt(vertexIndices_, k));
        worldPoints_->Set(k, &point);
    }
    return worldPoints_;
}

void K_WalkFace::ReleaseCaches() {
    if (outline2D_) outline2D_->Destroy();
    // The null slot is what makes GetOutline2D build the outline again.
    outline2D_ = nullptr;
}

// ---- cutting by a plane ----------------------------------------------------------------------

namespace {

// Whether the indices name at least three distinct vertices.
bool HasThreeDistinct(const std::int16_t* corners, std::int32_t count) {
    // Two remembered indices are enough, because the third new one ends the search. Corners 4, 7,
    // 4, 7 give false and 4, 7, 9 give true.
    std::int16_t seen[2] = {};
    std::int32_t distinct = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int16_t index = corners[k];
        if (std::find(seen, seen + distinct, index) != seen + distinct) continue;
        if (distinct == 2) return true;
        seen[distinct++] = index;
    }
    return false;
}

}  // namespace

// Keeps the part of the polygon on or above a plane. The distances list holds one double per local
// vertex, looked up by vertex index, and zero counts as kept. Returns 1 while at least three
// distinct corners remain, else 0. Cut points may be appended to the object's local vertices, and
// cutEdges, if given, receives the new edge along the plane.
std::int32_t K_WalkFace::ClipByPlane(const K_Array* distances, K_Array* cutEdges) {
    const std::int32_t n = vertexIndices_->Count();
    if (n == 0 || !distances) return 0;
    // An index without a distance counts as below the plane.
    const auto* values = static_cast<const double*>(distances->Data());
    const std::int32_t valueCount = distances->Count();
    const auto distanceOf = [values, valueCount](std::int16_t index) {
        return index >= 0 && index < valueCount ? values[index] : -1.0;
    };
    // A face wholly on one side is kept as it is or dropped whole, with no cut edge.
    const auto* corners = static_cast<const std::int16_t*>(vertexIndices_->Data());
    std::int32_t keptCorners = 0;
    for (std::int32_t k = 0; k < n; ++k)
        keptCorners += distanceOf(corners[k]) >= 0 ? 1 : 0;
    if (keptCorners == n) return HasThreeDistinct(corners, n) ? 1 : 0;
    if (keptCorners == 0) {
        vertexIndices_->SetCount(0);
        return 0;
    }
    K_Array kept;
    if (kept.Init(0, 2, 4) != kArrayOk) return 0;
    const auto append = [&kept](std::int32_t index) {
        const auto value = static_cast<std::int16_t>(index);
        kept.Append(&value);
    };
    // Called at both crossings, but records an edge only once both ends are known. Exit 3 and
    // entry 5 are packed as 3 * 65536 + 5 = 196613. Equal ends mean the plane only touches a
    // corner, which makes no edge.
    const auto noteCut = [cutEdges](std::int32_t exit, std::int32_t entry) {
        if (!cutEdges || exit < 0 || entry < 0 || exit == entry) return;
        const std::int32_t edge = exit * 65536 + entry;
        cutEdges->Append(&edge);
    };
    // The kept corner is passed first whichever way the edge is walked. Two faces that share an
    // edge run along it in opposite directions, and this order gives both exactly the same rounded
    // point, so FindOrAddVertex can match it.
    const auto crossing = [&](std::int16_t inside, std::int16_t outside) {
        const K_Array* vertices = Object()->LocalVertices();
        return FindOrAddVertex(CutPoint(VertexAt(vertices, inside), VertexAt(vertices, outside),
                                        distanceOf(inside), distanceOf(outside)));
    };
    std::int32_t entry = -1;
    std::int32_t exit = -1;
    // Step 0 only places the first corner; step k then handles the edge from corner k-1 to corner
    // k, and step n the closing edge back to the start. For corners 0, 1, 2 with distances 1, 1,
    // -1, the result is 0, 1, the exit point on edge 1-2 and the entry point on edge 2-0.
    for (std::int32_t step = 0; step <= n; ++step) {
        const bool closing = step == n;
        const std::int16_t current = corners[step % n];
        const bool in = distanceOf(current) >= 0;
        if (step == 0) {
            if (in) append(current);
            continue;
        }
        const std::int16_t previous = corners[step - 1];
        const bool previousIn = distanceOf(previous) >= 0;
        if (in && previousIn) {
            // The closing step must not add the first corner a second time.
            if (!closing) append(current);
        } else if (in) {
            entry = crossing(current, previous);
            // A negative index means the vertex could not be added; the corner is then left out.
            if (entry >= 0) append(entry);
            if (!closing) append(current);
            noteCut(exit, entry);
        } else if (previousIn) {
            exit = crossing(previous, current);
            if (exit >= 0) append(exit);
            noteCut(exit, entry);
        }
    }
    if (kept.CopyTo(vertexIndices_) != kArrayOk) return 0;
    // The copy may have moved the indices, so they are fetched again and the earlier corners
    // pointer is not used. Duplicates are possible: distances 0, -1, -1 cut the polygon down to
    // its first corner repeated, and the result is 0.
    return HasThreeDistinct(static_cast<const std::int16_t*>(vertexIndices_->Data()),
                            vertexIndices_->Count())
               ? 1
               : 0;
}

// Linear interpolation at the point where the distance reaches zero. Distances 1 and -3 give t =
// 0.25, a quarter of the way from a to b. Equal distances would divide by zero, so they give a
// itself.
FixedVector3 K_WalkFace::CutPoint(const FixedVector3& a, const FixedVector3& b, double da,
                                  double db) {
    const double t = da - db != 0 ? da / (da - db) : 0;
    FixedVector3 point;
    for (std::int32_t c = 0; c < 3; ++c) {
        const double from = FixedToDouble(a[c]);
        point[c] = DoubleToFixed(from + (FixedToDouble(b[c]) - from) * t);
    }
    return point;
}

// Reuses a vertex with exactly the same coordinates, so neighbouring faces cut by one plane stay
// joined at common vertices. Returns its index, or -1 when there is no vertex list, the shape is
// at its limit or the append fails.
std::int32_t K_WalkFace::FindOrAddVertex(const FixedVector3& point) {
    K_ModelObject* object = Object();
    K_Array* vertices = object ? object->LocalVertices() : nullptr;
    if (!vertices) return -1;
    // The node's index of the vertices while it cuts all its faces; else a search.
    WalkPointIndex* byPoint = node_ ? node_->vertexByPoint : nullptr;
    const std::int32_t found = byPoint ? byPoint->Find(point) : vertices->FindBytes(&point);
    if (found >= 0) return found;
    if (vertices->Count() >= kMaxShapeVertices) return -1;
    if (vertices->Append(&point) < 0) return -1;
    return vertices->Count() - 1;
}

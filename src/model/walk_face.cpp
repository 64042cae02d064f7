#include "model/walk_face.h"

#include <cmath>

#include "draw/cursor.h"
#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "textures/texture_record.h"
#include "walk/walk_node.h"

namespace {

constexpr std::int32_t kNoLightRow = kShadeLevels - 1;

K_Array* NewIndexArray() {
    return NewArray(0, 2, 4);
}

std::int16_t IndexAt(const K_Array* indices, std::int32_t position) {
    std::int16_t index = 0;
    indices->Get(position, &index);
    return index;
}

FixedVector3 VertexAt(const K_Array* vertices, std::int16_t index) {
    FixedVector3 vertex;
    if (vertices) vertices->Get(index, &vertex);
    return vertex;
}

std::int16_t FloorToShort(Fixed value) {
    return static_cast<std::int16_t>(value >> 16);
}

std::int16_t CeilToShort(Fixed value) {
    const std::int32_t whole = (value >> 16) + ((value & 0xFFFF) != 0 ? 1 : 0);
    return static_cast<std::int16_t>(whole > 32767 ? 32767 : whole);
}

// The shade-table row for a level: its integer part, within the table.
const std::uint8_t* RowForLevel(Fixed level) {
    std::int32_t row = level >> 16;
    if (row < 0) row = 0;
    if (row > kNoLightRow) row = kNoLightRow;
    return CurrentShadingRow(row);
}

}  // namespace

void NormaliseTo256(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t out[3]) {
    std::int32_t v[3] = {x, y, z};
    for (std::int32_t k = 0; k < 3; ++k) {
        std::uint32_t magnitude =
            v[k] < 0 ? 0u - static_cast<std::uint32_t>(v[k]) : static_cast<std::uint32_t>(v[k]);
        std::int32_t halvings = 0;
        while (magnitude > 0x3FFF) {
            magnitude >>= 1;
            ++halvings;
        }
        for (std::int32_t j = 0; j < 3; ++j)
            v[j] >>= halvings;
    }
    const std::int32_t length = IntegerSquareRoot(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (std::int32_t k = 0; k < 3; ++k)
        out[k] = length == 0 ? 0 : static_cast<std::int16_t>(v[k] * 256 / length);
}

std::int32_t K_WalkFace::Init(WalkNode* node, K_Surface* surface, std::int16_t polygonIndex,
                              const K_Array* vertexIndices) {
    SetCursorById(kBusyCursorId);
    node_ = node;
    surface_ = surface;
    polygonIndex_ = polygonIndex;
    vertexIndices_ = NewIndexArray();
    if (!vertexIndices_) return -3;
    if (!vertexIndices || vertexIndices->ElementSize() != 2 ||
        vertexIndices->CopyTo(vertexIndices_) != kArrayOk)
        return -1;
    worldPoints_ = NewArray(vertexIndices_->Count(), sizeof(FixedVector3), 4);
    clipList_[0] = clipList_[1] = NewIndexArray();
    drawIndices_[0] = drawIndices_[1] = NewIndexArray();
    if (!worldPoints_ || !clipList_[1] || !drawIndices_[1]) return -3;
    return ComputeNormal();
}

void K_WalkFace::Destroy() {
    K_Array* owned[] = {vertexIndices_,       worldPoints_,      outline2D_,
                        textureCoords_[0],    textureCoords_[1], textureCoordsAlt_[0],
                        textureCoordsAlt_[1], clipList_[1],      drawIndices_[1],
                        vertexLights_[0],     vertexLights_[1],  vertexShades_[0],
                        vertexShades_[1]};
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
    if (!vertices || n < 3) return -1;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int16_t index = IndexAt(vertexIndices_, k);
        if (index < 0 || index >= vertices->Count()) return -1;
    }
    const FixedVector3 exact = object->GetPolygonNormal(polygonIndex_);
    if (!(exact == FixedVector3{})) {
        NormaliseTo256(exact.x, exact.y, exact.z, localNormal_);
        return 0;
    }
    const FixedVector3 a = VertexAt(vertices, IndexAt(vertexIndices_, 0));
    const FixedVector3 b = VertexAt(vertices, IndexAt(vertexIndices_, (n + 2) / 4));
    const FixedVector3 c = VertexAt(vertices, IndexAt(vertexIndices_, (n + 1) / 2));
    const double u[3] = {FixedToDouble(a.x) - FixedToDouble(b.x),
                         FixedToDouble(a.y) - FixedToDouble(b.y),
                         FixedToDouble(a.z) - FixedToDouble(b.z)};
    const double w[3] = {FixedToDouble(c.x) - FixedToDouble(b.x),
                         FixedToDouble(c.y) - FixedToDouble(b.y),
                         FixedToDouble(c.z) - FixedToDouble(b.z)};
    const double x = u[1] * w[2] - w[1] * u[2];
    const double y = u[2] * w[0] - w[2] * u[0];
    const double z = w[1] * u[0] - u[1] * w[0];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return -1;
    NormaliseTo256(TruncateToInt32(x * 32767 / length), TruncateToInt32(y * 32767 / length),
                   TruncateToInt32(z * 32767 / length), localNormal_);
    return 0;
}

void K_WalkFace::UpdateOrientation(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                                   std::int32_t reverse) {
    UpdateNormal(a, s, b, reverse);
    ComputeLighting();
}

void K_WalkFace::UpdateNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b,
                              std::int32_t reverse) {
    TransformNormal(a, s, b);
    if (reverse) vertexIndices_->Reverse();
}

void K_WalkFace::TransformNormal(const K_Transform* a, const K_Transform* s, const K_Transform* b) {
    FixedVector3 v{localNormal_[0] * kFixedOne, localNormal_[1] * kFixedOne,
                   localNormal_[2] * kFixedOne};
    if (a) v = a->LocalToWorld(v);
    if (s) {
        const FixedVector3 shear = s->GetShear();
        const Fixed cross = FixedSub(shear.y, FixedMul(shear.x, shear.z));
        v.z = FixedSub(v.z, FixedAdd(FixedMul(v.y, shear.z), FixedMul(v.x, cross)));
        v.y = FixedSub(v.y, FixedMul(v.x, shear.x));
    }
    if (b) v = b->LocalToWorld(v);
    NormaliseTo256(v.x, v.y, v.z, worldNormal_);
}

void K_WalkFace::ComputeLighting() {
    SetCursorById(kBusyCursorId);
    K_ModelObject* object = Object();
    if (!object) return;
    if (surface_) {
        colour_[0] = surface_->GetColour(0);
        colour_[1] = surface_->GetColour(2);
        opacity_ = surface_->GetOpacity();
    } else {
        colour_[0] = object->GetColour(0);
        colour_[1] = object->GetColour(2);
        opacity_ = object->GetOpacity();
    }
    const std::int16_t inward[3] = {static_cast<std::int16_t>(-worldNormal_[0]),
                                    static_cast<std::int16_t>(-worldNormal_[1]),
                                    static_cast<std::int16_t>(-worldNormal_[2])};
    const K_LightList* inner = object->GetLights();
    const K_LightList* outer = object->Parent() ? object->Parent()->GetLights() : inner;
    const K_LightList* lights[2] = {inner, outer};
    const std::int16_t* normals[2] = {inward, worldNormal_};
    for (std::int32_t side = 0; side < 2; ++side) {
        if (lights[side]) {
            litColour_[side] = lights[side]->ShadeColour(colour_[side], normals[side]);
            shadeEntry_[side] = RowForLevel(lights[side]->ShadeLevel(kShadeLevels, normals[side]));
        } else {
            litColour_[side] = RgbColor{};
            shadeEntry_[side] = CurrentShadingRow(kNoLightRow);
        }
    }
}

void K_WalkFace::ExtendBounds(WalkBox* box, std::int32_t mode) const {
    const K_ModelObject* object = Object();
    if (!object) return;
    const K_Array* vertices = mode == 1 ? object->LocalVertices() : object->WorldVertices();
    if (!vertices) return;
    for (std::int32_t k = 0; k < vertexIndices_->Count(); ++k) {
        FixedVector3 vertex;
        if (vertices->Get(IndexAt(vertexIndices_, k), &vertex) != kArrayOk) continue;
        const Fixed coordinates[3] = {vertex.x, vertex.y, vertex.z};
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            const std::int16_t low = FloorToShort(coordinates[axis]);
            const std::int16_t high = CeilToShort(coordinates[axis]);
            if (low < box->minimum[axis]) box->minimum[axis] = low;
            if (high > box->maximum[axis]) box->maximum[axis] = high;
        }
    }
}

std::int32_t K_WalkFace::HasVertex(std::int16_t index) const {
    return vertexIndices_->FindBytes(&index) >= 0;
}

K_Array* K_WalkFace::GetWorldPoints() {
    const K_ModelObject* object = Object();
    const std::int32_t count = vertexIndices_->Count();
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
    outline2D_ = nullptr;
}

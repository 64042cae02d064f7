#include "walk/camera.h"

#include "draw/device_points.h"
#include "draw/hit_test.h"
#include "math/fixed_vector.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"

namespace {

constexpr std::int32_t kProjectionScale = 256;
constexpr std::uint32_t kAllOptions = 0x3FFF;

}  // namespace

bool WalkHitRecordIsClear(const HitRecord& record) {
    constexpr std::uint16_t kVisible = 0x1000;
    if (record.feature) return record.feature->GetOpacity() < kVisible;
    if (!record.node || record.polygon == -1) return false;
    const K_WalkFace* face = record.node->FindFaceByIndex(record.polygon);
    return face && face->Opacity() < kVisible;
}

std::uint16_t MultiplyFractions(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint16_t>((a * b + 0x7FFF) >> 16);
}

std::uint16_t ClampedSum(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint16_t>(a + b > 0xFFFF ? 0xFFFF : a + b);
}

RgbColor ThreeQuarters(const RgbColor& fill) {
    const auto part = [](std::uint16_t c) {
        const std::uint16_t half = c / 2;
        return static_cast<std::uint16_t>(half + half / 2);
    };
    return {part(fill.red), part(fill.green), part(fill.blue)};
}

void K_Camera::Init(K_ModelHolder* holder) {
    holder_ = holder;
    SetRenderFlags(0);
    position_[0] = position_[1] = position_[2] = 0;
}

void K_Camera::Dispose() {
    delete this;
}

void K_Camera::SetRenderFlags(std::uint32_t flags) {
    options_ = flags & kAllOptions;
    faceMask_ = 0;
    if (options_ & kWalkFillFaces) faceMask_ |= 8;
    if (options_ & kWalkDrawOutlines) faceMask_ |= 4;
    if (options_ & kWalkDithering) faceMask_ |= 0x10;
    if (options_ & kWalkMeasuring) faceMask_ |= 0x20;
    if (options_ & kWalkSmoothShading) faceMask_ |= 0x40;
}

std::uint32_t K_Camera::GetRenderFlags(std::uint32_t mask) const {
    return options_ & mask;
}

void K_Camera::SetPosition(std::int16_t x, std::int16_t y, std::int16_t z) {
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
}

void K_Camera::TransformPointArray(const K_Array* worldPoints, K_Array* out) const {
    const std::int32_t count = worldPoints ? worldPoints->Count() : 0;
    if (!out || out->SetCount(count) != kArrayOk) return;
    for (std::int32_t k = 0; k < count; ++k) {
        FixedVector3 p;
        worldPoints->Get(k, &p);
        const CameraPoint point{(p.x >> 10) - 64 * position_[0], (p.y >> 10) - 64 * position_[1],
                                (p.z >> 10) - 64 * position_[2], 0};
        out->Set(k, &point);
    }
}

std::int32_t K_Camera::ClipFeaturePolygon(K_Array* points, const K_Array* textureCoords,
                                          K_Array* walkCoords) const {
    if (!points || points->Count() < 3) return 0;
    bool inFront = false;
    for (std::int32_t k = 0; k < points->Count(); ++k) {
        CameraPoint point;
        points->Get(k, &point);
        if (point.depth > 0) inFront = true;
    }
    if (!inFront) return 0;
    if (walkCoords) {
        if (textureCoords) {
            textureCoords->CopyTo(walkCoords);
        } else {
            walkCoords->SetCount(0);
        }
    }
    return 1;
}

void K_Camera::ProjectPointArray(const K_Array* points, K_Array* out) const {
    const std::int32_t count = points ? points->Count() : 0;
    if (!out || out->SetCount(count) != kArrayOk) return;
    for (std::int32_t k = 0; k < count; ++k) {
        CameraPoint point;
        points->Get(k, &point);
        const std::int32_t depth = point.depth > 0 ? point.depth : 1;
        ProjectedVertex vertex;
        vertex.x = static_cast<std::int16_t>(static_cast<std::int64_t>(point.x) * kProjectionScale /
                                             depth);
        vertex.y = static_cast<std::int16_t>(static_cast<std::int64_t>(point.z) * kProjectionScale /
                                             depth);
        vertex.depth = static_cast<std::int16_t>(depth >> 6);
        vertex.reciprocal = kProjectionScale * 65536 / (vertex.depth > 0 ? vertex.depth : 1);
        vertex.cameraX = static_cast<std::int16_t>(point.x >> 6);
        vertex.cameraZ = static_cast<std::int16_t>(point.z >> 6);
        out->Set(k, &vertex);
    }
}

void K_Camera::DrawObjectTree(WalkNode* node, K_ClipRegion* region, WalkNode* source,
                              K_WalkFace* face, const WalkTint& tint) {
    drawnTrees_.push_back({node, region, source, face, tint});
}

K_Array* ScreenPolygon(const K_Array* records, const K_Array* indices, std::int32_t forward) {
    const std::int32_t count = indices ? indices->Count() : (records ? records->Count() : 0);
    K_Array* centred = NewArray(0, sizeof(IntPoint), 8);
    if (!centred || !records) {
        if (centred) centred->Destroy();
        return nullptr;
    }
    for (std::int32_t k = 0; k < count; ++k) {
        std::int16_t index = static_cast<std::int16_t>(k);
        if (indices) indices->Get(k, &index);
        ProjectedVertex vertex;
        if (records->Get(index, &vertex) != kArrayOk) continue;
        const IntPoint point{vertex.x, vertex.y};
        centred->Append(&point);
    }
    K_Array* device = ToDevicePoints(centred, forward);
    centred->Destroy();
    return device;
}

std::int32_t DrawNodeVisibility(WalkNode* node, K_Camera*) {
    return node != nullptr;
}

// K_Surface: the frame and outline that bind a surface to its polygon, and its per-vertex
// texture coordinates.
#include <cmath>
#include <initializer_list>

#include "math/fixed_vector.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"
#include "walk/texture_projection.h"

namespace {

constexpr Fixed kHalfTurn = 0x3243F;

// The frame of a surface on a plane with `normal` through (x, y, z): identity, tilted and turned
// so that its z axis follows the normal, then moved to the point.
void PlaceFrame(K_Transform* frame, Fixed x, Fixed y, Fixed z, const std::int16_t normal[3]) {
    frame->Reset();
    const FixedVector3 centre{};
    const double nx = normal[0];
    const double ny = normal[1];
    const double nz = normal[2];
    if (normal[0] != 0 || normal[1] != 0) {
        const double r = SafeSqrt(ny * ny + nx * nx);
        const double tilt = std::atan2(r, nz);
        const double heading = std::atan2(nx, -ny);
        // The tilt turns the z axis about x toward -y, and the heading about z brings it round
        // to the normal.
        frame->RotateAbout({0, DoubleToFixed(tilt), 0}, centre);
        frame->RotateAbout({0, 0, DoubleToFixed(heading)}, centre);
    } else if (normal[2] < 0) {
        frame->RotateAbout({0, kHalfTurn, 0}, centre);
    }
    frame->Translate({x, y, z});
}

// Moves the frame's origin to the polygon's smallest x and y in frame coordinates; `outline`
// (may be null) takes the polygon's points in the moved frame, after what it holds.
void FitFrameToPolygon(K_Transform* frame, K_Array* outline, const K_Array* vertexIndices,
                       const K_Array* vertices) {
    const std::int32_t start = outline ? outline->Count() : 0;
    bool any = false;
    Fixed lowX = 0;
    Fixed lowY = 0;
    for (std::int32_t k = 0; k < vertexIndices->Count(); ++k) {
        std::int16_t index = 0;
        FixedVector3 vertex;
        vertexIndices->Get(k, &index);
        if (vertices->Get(index, &vertex) != kArrayOk) continue;
        const FixedVector3 local = frame->WorldToLocal(vertex);
        const FixedPoint2 point{local.x, local.y};
        if (!any || FixedCompare(point.x, lowX) < 0) lowX = point.x;
        if (!any || FixedCompare(point.y, lowY) < 0) lowY = point.y;
        any = true;
        if (outline) outline->Append(&point);
    }
    for (std::int32_t k = start; outline && k < outline->Count(); ++k) {
        auto* point = static_cast<FixedPoint2*>(outline->ElementAt(k));
        point->x = FixedSub(point->x, lowX);
        point->y = FixedSub(point->y, lowY);
    }
    K_Transform moved;
    moved.Translate2D(lowX, lowY);
    moved.Append(*frame);
    moved.CopyTo(frame);
}

}  // namespace

void K_Surface::SetGeometry(const std::int16_t normal[3], const K_Array* vertexIndices,
                            const K_Array* vertices) {
    std::int16_t first = 0;
    FixedVector3 origin;
    if (!vertexIndices || !vertices || vertexIndices->Get(0, &first) != kArrayOk ||
        vertices->Get(first, &origin) != kArrayOk)
        return;
    SetFrame(origin.x, origin.y, origin.z, normal);
    BuildOutline(vertexIndices, vertices);
    for (const K_Array* list : features_) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            static_cast<K_SurfaceFeature*>(list->PointerAt(i))->Update();
    }
    RefreshTextureCoords();
}

bool BindPolygonFrame(const std::int16_t normal[3], const K_Array* vertexIndices,
                      const K_Array* vertices, K_Transform* frame, K_Array* outline) {
    frame->Reset();
    std::int16_t first = 0;
    FixedVector3 origin;
    if (!vertexIndices || !vertices || vertexIndices->Get(0, &first) != kArrayOk ||
        vertices->Get(first, &origin) != kArrayOk)
        return false;
    PlaceFrame(frame, origin.x, origin.y, origin.z, normal);
    FitFrameToPolygon(frame, outline, vertexIndices, vertices);
    return true;
}

void K_Surface::SetFrame(Fixed x, Fixed y, Fixed z, const std::int16_t normal[3]) {
    if (frame_) PlaceFrame(frame_, x, y, z, normal);
}

void K_Surface::BuildOutline(const K_Array* vertexIndices, const K_Array* vertices) {
    if (!frame_ || !vertexIndices || !vertices) return;
    if (!outline_) outline_ = NewArray(0, sizeof(FixedPoint2), 4);
    if (!outline_) return;
    outline_->SetCount(0);
    FitFrameToPolygon(frame_, outline_, vertexIndices, vertices);
}

void K_Surface::RefreshTextureCoords() {
    if (owner_ && (GetTexture(0) || GetTexture(2))) owner_->TextureCoordsChanged();
    for (const std::int32_t side : {0, 2}) {
        TextureRecord* texture = GetTexture(side);
        if (!texture) continue;
        IntRect rect;
        IntRect bounds;
        texture->GetImageRect(&rect, 0);
        texture->GetImageBounds(&bounds, 0);
        K_WalkFace* face = FaceAt(0);
        K_Array* outline = face ? face->GetOutline2D() : nullptr;
        if (!outline || !owner_) return;
        K_Array** coords = &textureCoords_[Slot(side)];
        const double units = owner_->TextureUnitsScale();
        if (texture->settings.fillOption == 0) {
            ComputeTextureCoords(outline, coords, rect, bounds, texture, units, nullptr);
            continue;
        }
        QuakeMapping mapping;
        FillQuakeMapping(&mapping, frame_, owner_->WorldTransform(), face->WorldNormal(), quake_);
        ComputeTextureCoords(face->GetWorldPoints(), coords, rect, bounds, texture, units,
                             &mapping);
    }
}

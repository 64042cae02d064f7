// The walk view's drawing of surface features: taking a feature's world outline to the screen
// once per change of the model, painting it with its colour, tint and texture, and drawing what
// a clear feature opens onto; and the share of a walk face's drawing that draws the features
// seen through it.
#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/paint_requests.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "textures/texture_record.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

constexpr std::uint16_t kOpaque = 0xF000;

// The rasteriser's shading level of a row of the texture manager's shading tables; null while
// either is missing.
const ShadingLevel* ShadingLevelOfRow(const std::uint8_t* row) {
    const std::uint8_t* first = CurrentShadingRow(0);
    if (!row || !first || !gShadingLevels) return nullptr;
    const auto index = static_cast<std::int32_t>((row - first) / kShadingRowSize);
    if (index < 0 || index >= kShadingLevelCount) return nullptr;
    return &gShadingLevels[index];
}
constexpr std::uint16_t kVisible = 0x1000;
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The fill blended under the tint of what lies in front, and the tint handed on to what lies
// behind the feature.
struct Blend {
    RgbColor fill;
    std::uint16_t opacity = 0;
    WalkTint behind;
};

Blend BlendUnderTint(const RgbColor& fill, const RgbColor& colour, std::uint16_t opacity,
                     const WalkTint& tint) {
    Blend blend{fill, opacity, {}};
    if (tint.opacity < kVisible) {
        blend.behind = {MultiplyFractions(colour.red, opacity),
                        MultiplyFractions(colour.green, opacity),
                        MultiplyFractions(colour.blue, opacity), opacity};
        return blend;
    }
    if (tint.opacity >= kOpaque) {
        blend.fill = {tint.red, tint.green, tint.blue};
        blend.opacity = 0xFFFF;
        return blend;
    }
    const std::uint16_t k = MultiplyFractions(0xFFFF - tint.opacity, opacity);
    const auto mix = [k](std::uint16_t front, std::uint16_t own) {
        return ClampedSum(front, MultiplyFractions(own, k));
    };
    blend.behind = {mix(tint.red, colour.red), mix(tint.green, colour.green),
                    mix(tint.blue, colour.blue), ClampedSum(tint.opacity, k)};
    blend.fill = {mix(tint.red, fill.red), mix(tint.green, fill.green), mix(tint.blue, fill.blue)};
    return blend;
}

// The face's far side shows something: a feature list there, or features of linked polygons.
bool FarSideShows(const K_WalkFace* face, std::int32_t inside) {
    const K_Surface* surface = face ? face->Surface() : nullptr;
    if (!surface) return false;
    const std::int32_t far = inside ? 2 : 0;
    return surface->FeatureList(far) || surface->SideCounter(far, inside ? 0 : 1) != 0;
}

WalkNode* NodeOf(const K_ModelObject* object) {
    return object ? object->WalkNodeAt(0) : nullptr;
}

}  // namespace

// ---- features --------------------------------------------------------------------------------

std::int32_t K_SurfaceFeature::PrepareWalkView(K_Camera* camera, std::int32_t) {
    const K_ModelObject* object = Object();
    const K_ModelHolder* holder = object ? object->Owner() : nullptr;
    if (!camera || !holder) return 0;
    if (holder->ChangeStamp() == walkStamp_) return walkVisible_;
    walkStamp_ = holder->ChangeStamp();
    walkVisible_ = 0;
    if (walkHidden_ || !worldOutline_ || worldOutline_->Count() < 3) return 0;
    camera->TransformPointArray(worldOutline_, walkPoints_);
    const bool textured = texture_ && texture_->GetImage(0);
    if (camera->ClipFeaturePolygon(walkPoints_, textured ? textureCoords_ : nullptr,
                                   walkTextureCoords_)) {
        camera->ProjectPointArray(walkPoints_, walkVertexData_);
        walkVisible_ = walkVertexData_ && walkVertexData_->Count() > 2;
    }
    return walkVisible_;
}

std::int32_t K_SurfaceFeature::DrawWalkView(K_Camera* camera, K_ClipRegion* clip,
                                            std::int32_t inside, std::int32_t listSide,
                                            const WalkOpening& opening, const WalkTint& tint) {
    if (!camera || !clip) return 0;
    const std::int32_t sideIndex = inside ? 0 : 1;
    const bool monochrome = camera->Has(kWalkMonochrome);
    const bool blended = camera->Has(kWalkBlendedTranslucency) && !monochrome;
    const bool fillFaces = camera->Has(kWalkFillFaces);
    const bool textured = camera->Has(kWalkTextures) && texture_ && texture_->GetImage(0) &&
                          !gWalkHitRecord && clip->mode_ != 0;

    RgbColor fill = monochrome                   ? kWhite
                    : camera->Has(kWalkLighting) ? shadedColour_[sideIndex]
                                                 : colour_;
    const RgbColor frame =
        monochrome || camera->Has(kWalkBlackOutlines) ? RgbColor{} : ThreeQuarters(fill);
    std::uint16_t opacity = opacity_;
    WalkTint behind;  // black and clear without blending
    if (blended) {
        const Blend blend = BlendUnderTint(fill, colour_, opacity_, tint);
        fill = blend.fill;
        opacity = blend.opacity;
        behind = blend.behind;
    }

    // What a clear feature opens onto, drawn first, clipped to the feature.
    std::int32_t result = 1;
    if (opacity < kOpaque && (!textured || texture_->background)) {
        if (opening.viewNode || opening.covering) {
            K_Array* points = ScreenPolygon(walkVertexData_, nullptr, !inside);
            K_ClipRegion* narrowed = points ? clip->IntersectPolygon(points) : nullptr;
            if (!points) result = 0;
            if (narrowed) {
                if (opening.viewNode && opening.uncovered)
                    camera->DrawObjectTree(opening.viewNode, narrowed, opening.sourceNode, nullptr,
                                           behind);
                const K_Array* indices = opening.coveringIndices;
                for (std::int32_t i = 0;
                     opening.linkCount > 0 && indices && opening.covering && i < indices->Count();
                     ++i) {
                    std::int32_t j = 0;
                    indices->Get(i, &j);
                    if (j < 0 || j >= opening.covering->Count()) continue;
                    const auto* entry =
                        static_cast<const SurfaceLink*>(opening.covering->ElementAt(j));
                    K_WalkFace* linked = entry->surface ? entry->surface->FaceAt(0) : nullptr;
                    camera->DrawObjectTree(NodeOf(entry->object), narrowed, opening.sourceNode,
                                           linked, behind);
                }
                if (FarSideShows(opening.startFace, opening.startInside))
                    opening.startFace->DrawInWalkView(camera, narrowed, opening.startInside, 2,
                                                      behind);
                narrowed->Dispose();
            }
        } else if (listSide == 1) {
            opacity = 0xFFFF;
        }
    }

    // The feature itself.
    std::int32_t flags = -1;
    std::int32_t translucent = 0;
    const bool painted = !textured || (texture_->background && opacity >= kVisible);
    if (!textured && opacity < kVisible) {
        if (camera->Has(kWalkDrawOutlines)) flags = 4;
    } else if (painted) {
        if (opacity >= kOpaque || !fillFaces) {
            flags = camera->FaceMask();
        } else if (!blended && !monochrome) {
            flags = camera->FaceMask();
            translucent = 1;
        } else if (camera->Has(kWalkDrawOutlines)) {
            flags = 4;
        }
    }
    if (flags >= 0) {
        WalkHitRecord hit;
        const K_WalkFace* face = owner_ ? owner_->FaceAt(0) : nullptr;
        if (gWalkHitRecord) {
            hit = {Object(), face ? face->Node() : nullptr, this, face ? face->PolygonIndex() : -1,
                   inside ? 0 : 2};
        }
        if (const K_Array* points = ScreenPolygon(walkVertexData_, nullptr, !inside)) {
            clip->PaintPolygon(points, flags, nullptr, translucent, 1, &fill, &frame, sideIndex,
                               gWalkHitRecord ? &hit : nullptr);
        }
    }

    // The texture over it.
    if (fillFaces && textured && gSharedOffscreen) {
        IntRect rect;
        texture_->GetImageRect(&rect, 0);
        K_Array* devicePoints = nullptr;
        K_Array* offsets = nullptr;
        std::int32_t count = 0;
        if (PrepareTexturedPolygon(walkVertexData_, walkTextureCoords_, rect.bottom - rect.top,
                                   &devicePoints, &offsets, &count) == 0) {
            TextureDrawSettings settings;
            settings.transparent = texture_->background;
            settings.mappingKind = texture_->mappingMode;
            settings.flipU =
                texture_->mirrorH ^ TextureRecord::MirrorForSide(sideIndex, texture_->mappingMode);
            settings.flipV = texture_->mirrorV;
            settings.levels = ShadingLevelOfRow(texture_->shading ? shadingRow_[sideIndex]
                                                                  : CurrentShadingRow(0));
            settings.image = static_cast<K_Offscreen*>(const_cast<void*>(texture_->GetImage(0)));
            settings.imageRect = rect;
            FillTexturedPolygon(gSharedOffscreen, offsets, devicePoints, walkVertexData_, clip,
                                settings);
        }
    }
    return result;
}

// ---- the features seen through a walk face ---------------------------------------------------

namespace {

// Draws one feature list in order (last to first when `backwards`).
void DrawFeatureList(const K_Array* list, bool backwards, K_Camera* camera, K_ClipRegion* clip,
                     std::int32_t inside, std::int32_t listSide, std::int32_t mirror,
                     const WalkOpening& opening, const K_Surface* surface,
                     std::int32_t useSurfaceFlag, const WalkTint& tint) {
    const std::int32_t count = list ? list->Count() : 0;
    for (std::int32_t n = 0; n < count; ++n) {
        auto* feature =
            static_cast<K_SurfaceFeature*>(list->PointerAt(backwards ? count - 1 - n : n));
        if (!feature || !feature->PrepareWalkView(camera, mirror)) continue;
        WalkOpening own = opening;
        own.uncovered = useSurfaceFlag && surface ? surface->Uncovered(inside ? 0 : 1)
                                                  : feature->Uncovered(inside ? 0 : 1);
        own.coveringIndices = feature->CoveringIndices(inside ? 0 : 1);
        feature->DrawWalkView(camera, clip, inside, listSide, own, tint);
    }
}

}  // namespace

std::int32_t K_WalkFace::DrawInWalkView(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                                        std::int32_t pass, const WalkTint& tint) {
    if (!surface_ || !camera || !clip) return 1;
    const std::int32_t viewedList = inside ? 0 : 1;
    const std::int32_t listSide = inside ? pass : 2 - pass;
    const bool backwards = pass == 2;
    WalkOpening opening;  // the face drawing decides what its openings show
    opening.startFace = this;
    opening.startInside = inside;
    const K_Array* covering = surface_->Covering(viewedList);

    // The features of the linked polygons seen through the face.
    if (covering && surface_->SideCounter(listSide, viewedList) != 0) {
        K_ClipRegion* narrowed = clip;
        if (inside) {
            const K_ModelObject* object = Object();
            K_Array* points =
                object ? ScreenPolygon(object->ProjectedPoints(), DrawIndices(), 1) : nullptr;
            narrowed = points ? clip->IntersectPolygon(points) : nullptr;
        }
        for (std::int32_t j = 0; narrowed && j < covering->Count(); ++j) {
            const SurfaceLink entry = *static_cast<const SurfaceLink*>(covering->ElementAt(j));
            WalkNode* node = NodeOf(entry.object);
            if (!entry.surface || !node || !DrawNodeVisibility(node, camera)) continue;
            const std::int32_t seenFromInside = inside && j >= surface_->InnerLinkCount() ? 1 : 0;
            const std::int32_t side = seenFromInside ? pass : 2 - pass;
            DrawFeatureList(entry.surface->FeatureList(side), backwards, camera, narrowed,
                            seenFromInside, side, node->mirror, opening, entry.surface, !backwards,
                            tint);
        }
        if (narrowed && narrowed != clip) narrowed->Dispose();
    }
    // Then the face's own features of that list.
    DrawFeatureList(surface_->FeatureList(listSide), backwards, camera, clip, inside, listSide,
                    node_ ? node_->mirror : 0, opening, surface_, 0, tint);
    return 1;
}

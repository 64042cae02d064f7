// The walk view's drawing of surface features and walk faces: taking a feature's world outline
// to the screen once per change of the model, painting a feature or one side of a face with its
// colour, tint and texture, and drawing what a translucent polygon opens onto and the features
// seen through a face.
#include <algorithm>

#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "raster/raster.h"
#include "raster/textured_fill.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/camera.h"
#include "walk/model_holder.h"
#include "walk/walk_node.h"

namespace {

// Draws faces and their features recursively, back to front, inside clip regions that narrow at
// see-through polygons. DrawInWalkView works out what the viewed side opens onto, has DrawSide
// paint the face, then paints linked polygons and the feature list of the requested pass. DrawSide
// and DrawWalkView first draw what lies behind a translucent polygon, handing on the accumulated
// tint, and then paint the polygon and its texture over it. PrepareWalkView must succeed before
// DrawWalkView, because it fills the projected points that painting reads. Stamps on nodes and
// features carry state from one call to the next.
constexpr std::uint16_t kOpaque = 0xF000;

// The rasteriser's shading level of the texture manager's level `row`; null while either is
// missing.
const ShadingLevel* ShadingLevelOfRow(const ShadingLevel* row) {
    const ShadingLevel* first = CurrentShadingRow(0);
    if (!row || !first || !gShadingLevels) return nullptr;
    // The two tables are parallel, so a row's distance from row 0 is also its index in
    // gShadingLevels. The row has to come from the manager's own table for this subtraction to
    // mean anything; the range check below catches only an index outside the level count.
    const auto index = static_cast<std::int32_t>(row - first);
    if (index < 0 || index >= kShadingLevelCount) return nullptr;
    return &gShadingLevels[index];
}
// The textured fill's settings of a texture record's image 0 (of rectangle `rect`): drawn with
// `shadeRow` when the record uses the face's shading, else at full light; the first mirror flag
// turned when TextureRecord::MirrorForSide answers 1 for `mirrorSide`.
TextureDrawSettings DrawSettingsOf(const TextureRecord& texture, const IntRect& rect,
                                   std::int32_t mirrorSide, const ShadingLevel* shadeRow) {
    TextureDrawSettings settings;
    settings.transparent = texture.settings.mappingMode;
    settings.mappingKind = texture.settings.fillOption;
    // The exclusive-or makes a mirrored record on a mirrored side come out unmirrored, where an OR
    // would leave it flipped.
    settings.flipU = texture.settings.mirrorH ^
                     TextureRecord::MirrorForSide(mirrorSide, texture.settings.mappingMode);
    settings.flipV = texture.settings.mirrorV;
    settings.mirrorU = texture.settings.fillFlagA;
    settings.mirrorV = texture.settings.fillFlagB;
    settings.exchange = texture.settings.fillFlagC;
    settings.levels =
        ShadingLevelOfRow(texture.settings.surfaceShading ? shadeRow : CurrentShadingRow(0));
    settings.image = texture.GetImage(0);
    settings.imageRect = rect;
    return settings;
}

// Opacities are 16-bit fractions. Below this value, one sixteenth, a polygon gets no fill and a
// tint counts as absent; from kOpaque, fifteen sixteenths, nothing behind is drawn. The
// translucent paths cover what lies between.
constexpr std::uint16_t kVisible = 0x1000;
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The fill blended under the tint of what lies in front, and the tint handed on to what lies
// behind the feature.
struct Blend {
    RgbColor fill;
    std::uint16_t opacity = 0;
    // Its colour is already multiplied by its opacity, unlike fill, so the next polygon back can
    // simply add its own share to it.
    WalkTint behind;
};

// The caller passes the possibly lit fill and the plain colour separately: the fill is what gets
// painted, while the plain colour goes into the tint for what lies behind. The result's opacity
// stays the polygon's own unless the tint in front is opaque.
Blend BlendUnderTint(const RgbColor& fill, const RgbColor& colour, std::uint16_t opacity,
                     const WalkTint& tint) {
    Blend blend{fill, opacity, {}};
    if (tint.opacity < kVisible) {
        blend.behind = {MultiplyFractions(colour.red, opacity),
                        MultiplyFractions(colour.green, opacity),
                        MultiplyFractions(colour.blue, opacity), opacity};
        return blend;
    }
    // Nothing of the polygon can show through such a tint, so it takes the tint's colour outright.
    // Raising the opacity to 0xFFFF makes the callers skip drawing what lies behind, which is why
    // the tint for it can stay empty.
    if (tint.opacity >= kOpaque) {
        blend.fill = {tint.red, tint.green, tint.blue};
        blend.opacity = 0xFFFF;
        return blend;
    }
    // k is the share of the polygon's colour that survives both the tint in front and its own
    // opacity. With both at 0x8000, k is about 0x4000, a quarter: a full channel under a tint
    // channel of 0x4000 becomes about 0x8000, and the opacity handed on is about 0xC000.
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
    // This is the list that pass 2 of DrawInWalkView selects for the same side, and the counter is
    // the one it tests there. The three must agree, or callers would skip a pass that has
    // something to draw.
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
    // The holder's stamp is the cache key, so a feature reached through several openings is
    // transformed once and later calls return the stored answer.
    if (holder->ChangeStamp() == walkStamp_) return walkVisible_;
    // The stamp is stored before the early exits, so a hidden or degenerate feature is also
    // remembered as not visible until the holder's stamp changes.
    walkStamp_ = holder->ChangeStamp();
    walkVisible_ = 0;
    if (walkHidden_ || !worldOutline_ || worldOutline_->Count() < 3) return 0;
    camera->TransformVertices(worldOutline_, walkPoints_);
    const bool textured = texture_ && texture_->GetImage(0);
    // The texture coordinates are clipped together with the points, so that vertices added or
    // removed at the clip planes keep matching coordinates. Without an image null is passed, and
    // only the points are clipped.
    if (camera->ClipFeature(walkPoints_, textured ? textureCoords_ : nullptr, walkTextureCoords_)) {
        camera->ProjectVertices(walkPoints_, walkVertexData_, nullptr, nullptr);
        // Clipping can leave fewer than three vertices, which enclose no area, so such a feature
        // counts as not visible.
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
                          !gHitTestActive && clip->mode_ != 0;

    RgbColor fill = monochrome                   ? kWhite
                    : camera->Has(kWalkLighting) ? shadedColour_[sideIndex]
                                                 : colour_;
    // Taken before blending, so the outline keeps three quarters of the unblended colour even when
    // the fill is tinted. DrawSide differs: it derives its outline from the blended fill.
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
    // A texture without mappingMode set counts as covering the feature, so nothing behind it is
    // drawn, however low the opacity.
    if (opacity < kOpaque && (!textured || texture_->settings.mappingMode)) {
        if (opening.viewNode || opening.covering) {
            K_Array* points = ScreenPolygon(walkVertexData_, nullptr, !inside);
            K_ClipRegion* narrowed = points ? clip->IntersectPolygon(points) : nullptr;
            // A failed screen polygon is reported through the result, but the feature itself is
            // still painted below. A null narrowed region merely skips what lies behind.
            if (!points) result = 0;
            if (narrowed) {
                if (opening.viewNode && opening.uncovered)
                    camera->DrawObjectTree(opening.viewNode, narrowed, opening.sourceNode, nullptr,
                                           behind);
                const K_Array* indices = opening.coveringIndices;
                // The indices pick the entries of the covering list that lie behind this feature.
                // An index outside the list is skipped rather than ending the loop, so the
                // remaining links are still drawn.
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
                // This nested call cannot recurse without end: pass 2 hands its features an
                // opening with neither node nor covering list, so they do not enter this branch
                // again.
                if (FarSideShows(opening.startFace, opening.startInside))
                    opening.startFace->DrawInWalkView(camera, narrowed, opening.startInside, 2,
                                                      behind);
                narrowed->Dispose();
            }
        } else if (listSide == 1) {
            // List 1 is the one drawn with the face itself in pass 1. A feature there with nothing
            // to open onto is painted solid, whereas features of lists 0 and 2 keep their
            // translucency.
            opacity = 0xFFFF;
        }
    }

    // The feature itself.
    std::int32_t flags = -1;
    std::int32_t translucent = 0;
    const bool painted = !textured || (texture_->settings.mappingMode && opacity >= kVisible);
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
        HitRecord hit;
        const K_WalkFace* face = owner_ ? owner_->FaceAt(0) : nullptr;
        if (gHitTestActive) {
            hit = {Object(), face ? face->Node() : nullptr, this, face ? face->PolygonIndex() : -1,
                   inside ? 0 : 2};
        }
        // The projected vertices in the order of the seen side; the translucent flag is the
        // fill pattern and the frame is drawn solid.
        clip->PaintPolygon(walkVertexData_, flags, nullptr, translucent, 1, &fill, &frame,
                           sideIndex, gHitTestActive ? &hit : nullptr);
    }

    // The texture over it.
    if (fillFaces && textured && gSharedOffscreen) {
        IntRect rect;
        texture_->GetImageRect(&rect, 0);
        K_Array* devicePoints = nullptr;
        K_Array* offsets = nullptr;
        std::int32_t count = 0;
        // Zero means success here. The image height is passed unscaled, unlike in DrawSide, which
        // applies the record's vertical scale to it first.
        if (PrepareTexturedPolygon(walkVertexData_, walkTextureCoords_, rect.bottom - rect.top,
                                   &devicePoints, &offsets, &count) == 0) {
            const TextureDrawSettings settings =
                DrawSettingsOf(*texture_, rect, sideIndex, shadingRow_[sideIndex]);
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
        // This call has to come first: it refreshes the projected points and texture coordinates
        // that DrawWalkView uses, and a feature that ends up outside the view is dropped here.
        if (!feature || !feature->PrepareWalkView(camera, mirror)) continue;
        // Each feature works on its own copy, because the uncovered flag and the covering indices
        // differ between features while the nodes and the covering list are shared.
        WalkOpening own = opening;
        own.uncovered = useSurfaceFlag && surface ? surface->Uncovered(inside ? 0 : 1)
                                                  : feature->Uncovered(inside ? 0 : 1);
        own.coveringIndices = feature->CoveringIndices(inside ? 0 : 1);
        feature->DrawWalkView(camera, clip, inside, listSide, own, tint);
    }
}

}  // namespace

namespace {

// What the face's viewed side opens onto: the nodes and the covering list of that side.
struct SideOpening {
    WalkNode* viewNode = nullptr;
    WalkNode* sourceNode = nullptr;
    const K_Array* covering = nullptr;
    std::int32_t linkCount = 0;
};

// The inner side's opening (its surface's inner covering list and the space it sees out into),
// as the render options allow; `stampTest` drops the nodes without fill when the space was
// already drawn in this frame.
SideOpening InnerOpening(const K_WalkFace* face, const K_Camera* camera, bool stampTest) {
    SideOpening opening;
    const K_Surface* surface = face->Surface();
    // A covering list names its own view object and source. Without one, the inner side looks out
    // into the container of the face's object, with the face's own node as the source.
    if (surface && surface->Covering(0)) {
        opening.covering = surface->Covering(0);
        opening.linkCount = surface->InnerLinkCount();
        opening.viewNode = NodeOf(surface->ViewObject());
        opening.sourceNode = NodeOf(surface->ViewSource());
    } else {
        const K_ModelObject* object = face->Object();
        opening.viewNode = NodeOf(object ? object->GetContainer() : nullptr);
        opening.sourceNode = face->Node();
    }
    // The two options act separately: without see-through the linked polygons go but the space
    // behind stays, and without see-out the nodes go but the covering list stays.
    if (!camera->Has(kWalkSeeThrough)) {
        opening.covering = nullptr;
        opening.linkCount = 0;
    }
    const K_ModelObject* object = face->Object();
    const K_ModelHolder* holder = object ? object->Owner() : nullptr;
    // OuterOpening sets this stamp on the face's node when the object is looked into from outside.
    // In a view without fill, finding the current frame's stamp here keeps the drawing from going
    // straight back out of a space it has just entered.
    const bool drawn =
        opening.sourceNode && holder && opening.sourceNode->drawnStamp == holder->FrameStamp();
    if (!camera->Has(kWalkSeeOut) || (stampTest && !camera->Has(kWalkFillFaces) && drawn)) {
        opening.viewNode = nullptr;
        opening.sourceNode = nullptr;
    }
    return opening;
}

// The outer side's opening: the object's own interior with its surface's outer covering list.
SideOpening OuterOpening(K_WalkFace* face, const K_Camera* camera, bool stamp) {
    SideOpening opening;
    // The empty opening makes DrawSide find neither node nor covering list, so a translucent face
    // is painted solid instead of showing an empty interior.
    if (!camera->Has(kWalkSeeIn)) return opening;
    opening.viewNode = face->Node();
    const K_ModelObject* object = face->Object();
    const K_ModelHolder* holder = object ? object->Owner() : nullptr;
    if (stamp && opening.viewNode && holder) opening.viewNode->drawnStamp = holder->FrameStamp();
    const K_Surface* surface = face->Surface();
    if (surface && surface->Covering(1)) {
        opening.covering = surface->Covering(1);
        opening.linkCount = surface->Covering(1)->Count();
    }
    return opening;
}

WalkOpening AsWalkOpening(const SideOpening& side, K_WalkFace* startFace,
                          std::int32_t startInside) {
    // The uncovered flag and the covering indices are left at their defaults, because
    // DrawFeatureList sets them for each feature.
    WalkOpening opening;
    opening.viewNode = side.viewNode;
    opening.sourceNode = side.sourceNode;
    opening.covering = side.covering;
    opening.linkCount = side.linkCount;
    opening.startFace = startFace;
    opening.startInside = startInside;
    return opening;
}

}  // namespace

std::int32_t K_WalkFace::DrawInWalkView(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                                        std::int32_t pass, const WalkTint& tint) {
    if (!camera || !clip) return 1;
    const std::int32_t viewedList = inside ? 0 : 1;
    SideOpening own;
    // The face itself belongs to pass 1 alone. Other passes leave the opening empty and draw just
    // feature lists, which keeps the nested pass 2 calls from painting the face again.
    if (pass == 1) {
        own = inside ? InnerOpening(this, camera, true) : OuterOpening(this, camera, true);
        const std::int32_t uncovered = surface_ ? surface_->Uncovered(viewedList) : 1;
        if (!DrawSide(camera, clip, inside, own.viewNode, uncovered, own.covering, own.sourceNode,
                      own.linkCount, this, inside, tint)) {
            return 0;
        }
    }
    if (!surface_) return 1;
    // Maps the pass to a list as seen from the viewed side: pass 1 gives list 1 from both sides,
    // while pass 2 gives list 2 from inside and list 0 from outside, the far one in either case.
    const std::int32_t listSide = inside ? pass : 2 - pass;
    const bool backwards = pass == 2;
    const K_Array* covering = surface_->Covering(viewedList);

    // What the linked polygons show through the face: in pass 1 the polygons themselves, then
    // their features.
    if (covering && surface_->SideCounter(listSide, viewedList) != 0) {
        K_ClipRegion* narrowed = clip;
        if (inside) {
            const K_ModelObject* object = Object();
            K_Array* points =
                object ? ScreenPolygon(object->ProjectedPoints(), DrawIndices(), 1) : nullptr;
            // From inside, the linked polygons are confined to this face's screen outline. From
            // outside the caller's region is used as it is, so it must not be disposed of at the
            // end.
            narrowed = points ? clip->IntersectPolygon(points) : nullptr;
        }
        for (std::int32_t j = 0; narrowed && j < covering->Count(); ++j) {
            // Copied by value, so the entry stays valid through the nested drawing even if the
            // list's storage moves.
            const SurfaceLink entry = *static_cast<const SurfaceLink*>(covering->ElementAt(j));
            WalkNode* node = NodeOf(entry.object);
            if (!entry.surface || !node || !DrawNodeVisibility(node, camera)) continue;
            // The inner covering list holds two groups. With an InnerLinkCount of 2 and three
            // entries, entries 0 and 1 are seen from their outer side and entry 2 from its inner
            // side. Seen from outside, entries show their outer side throughout.
            const std::int32_t seenFromInside = inside && j >= surface_->InnerLinkCount() ? 1 : 0;
            const std::int32_t side = seenFromInside ? pass : 2 - pass;
            K_WalkFace* linked = entry.surface->FaceAt(0);
            SideOpening through;
            if (linked && pass == 1) {
                if (seenFromInside) {
                    through = InnerOpening(linked, camera, false);
                } else if ((inside && camera->Has(kWalkSeeThrough)) ||
                           (!inside && camera->Has(kWalkSeeIn))) {
                    through = OuterOpening(linked, camera, false);
                    through.sourceNode = nullptr;
                }
                // An opaque linked polygon is not painted here, but its features still are, by the
                // call after this block.
                if (!linked->IsHidden() && linked->Opacity() < kOpaque) {
                    linked->DrawSide(camera, narrowed, seenFromInside, through.viewNode,
                                     entry.surface->Uncovered(seenFromInside ? 0 : 1),
                                     through.covering, through.sourceNode, through.linkCount, this,
                                     inside, tint);
                }
            }
            DrawFeatureList(entry.surface->FeatureList(side), backwards, camera, narrowed,
                            seenFromInside, side, node->mirror,
                            AsWalkOpening(through, this, inside), entry.surface, !backwards, tint);
        }
        if (narrowed && narrowed != clip) narrowed->Dispose();
    }
    // Then the face's own features of that list.
    DrawFeatureList(surface_->FeatureList(listSide), backwards, camera, clip, inside, listSide,
                    node_ ? node_->mirror : 0, AsWalkOpening(own, this, inside), surface_, 0, tint);
    return 1;
}

// ---- one side of a walk face -----------------------------------------------------------------

namespace {

// The side's texture record when the options let it be drawn.
TextureRecord* UsableTexture(K_WalkFace* face, const K_Camera* camera, const K_ClipRegion* clip,
                             std::int32_t sideCode) {
    // Hit testing needs the polygons themselves, so textures are switched off for it, as they are
    // in monochrome views and for a clip region whose mode is 0.
    if (!camera->Has(kWalkTextures) || camera->Has(kWalkMonochrome) || gHitTestActive ||
        clip->mode_ == 0) {
        return nullptr;
    }
    TextureRecord* texture = face->GetTexture(sideCode);
    return texture && texture->GetImage(0) ? texture : nullptr;
}

}  // namespace

std::int32_t K_WalkFace::DrawSide(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                                  WalkNode* viewNode, std::int32_t uncovered,
                                  const K_Array* covering, WalkNode* sourceNode,
                                  std::int32_t linkCount, K_WalkFace* startFace,
                                  std::int32_t startInside, const WalkTint& tint) {
    if (!camera || !clip) return 0;
    const std::int32_t sideCode = inside ? 0 : 2;
    const std::int32_t sideFlag = inside ? 0 : 1;
    const bool monochrome = camera->Has(kWalkMonochrome);
    const bool blended = camera->Has(kWalkBlendedTranslucency) && !monochrome;
    const bool fillFaces = camera->Has(kWalkFillFaces);

    // Colours, the tint and the working opacity.
    RgbColor fill = monochrome                   ? kWhite
                    : camera->Has(kWalkLighting) ? LitColour(sideCode)
                                                 : Colour(sideCode);
    std::uint16_t opacity = opacity_;
    WalkTint behind;
    if (blended) {
        const Blend blend = BlendUnderTint(fill, Colour(sideCode), opacity_, tint);
        fill = blend.fill;
        opacity = blend.opacity;
        behind = blend.behind;
    }
    const RgbColor frame =
        monochrome || camera->Has(kWalkBlackOutlines) ? RgbColor{} : ThreeQuarters(fill);

    // The textures in use.
    TextureRecord* innerTexture = opacity ? UsableTexture(this, camera, clip, 0) : nullptr;
    TextureRecord* outerTexture = opacity ? UsableTexture(this, camera, clip, 2) : nullptr;
    TextureRecord* texture = startInside ? innerTexture : outerTexture;
    const bool textured = texture != nullptr;
    const TextureRecord* backgroundSource = innerTexture ? innerTexture : outerTexture;
    const bool background = backgroundSource && backgroundSource->settings.mappingMode;
    const K_ModelObject* object = Object();
    K_Array* screen = object ? object->ProjectedPoints() : nullptr;

    // What lies behind a translucent face, clipped to it.
    if (opacity < kOpaque && (!textured || background)) {
        if (viewNode || covering) {
            K_Array* points = ScreenPolygon(screen, DrawIndices(), sideFlag);
            // Returning 0 makes DrawInWalkView stop before the linked polygons and features of
            // this face.
            if (!points) return 0;
            if (K_ClipRegion* narrowed = clip->IntersectPolygon(points)) {
                if (viewNode && uncovered)
                    camera->DrawObjectTree(viewNode, narrowed, sourceNode, nullptr, behind);
                if (covering) {
                    // The lock spans the loop because entry points into the list while
                    // DrawObjectTree runs nested drawing.
                    const_cast<K_Array*>(covering)->Lock();
                    // The minimum keeps the index inside the list if the link count is larger. For
                    // the inner list it also limits the loop to the first group, the entries seen
                    // from their outer side.
                    for (std::int32_t j = std::min(linkCount, covering->Count()) - 1; j >= 0; --j) {
                        const auto* entry = static_cast<const SurfaceLink*>(covering->ElementAt(j));
                        camera->DrawObjectTree(NodeOf(entry->object), narrowed, sourceNode,
                                               entry->surface ? entry->surface->FaceAt(0) : nullptr,
                                               behind);
                    }
                    const_cast<K_Array*>(covering)->Unlock();
                }
                if (FarSideShows(startFace, startInside))
                    startFace->DrawInWalkView(camera, narrowed, startInside, 2, behind);
                narrowed->Dispose();
            }
        } else {
            // With nothing to show behind it, the face is painted solid instead of leaving
            // whatever the screen held visible through it.
            opacity = 0xFFFF;
        }
    }

    // The face itself.
    std::int32_t flags = -1;
    std::int32_t translucent = 0;
    const bool painted = !textured || (background && opacity >= kVisible);
    // A face textured without mappingMode skips the flat paint, since its texture is laid over the
    // same area below. In that case result keeps its initial 1, so the texture step still runs.
    if (painted) {
        if (opacity < kVisible) {
            if (camera->Has(kWalkDrawOutlines)) flags = 4;
        } else if (opacity >= kOpaque || !fillFaces) {
            flags = camera->FaceMask();
        } else if (!monochrome && !camera->Has(kWalkBlendedTranslucency)) {
            flags = camera->FaceMask();
            translucent = 1;
        } else if (camera->Has(kWalkDrawOutlines)) {
            flags = 4;
        }
    }
    std::int32_t result = 1;
    if (flags >= 0) {
        HitRecord hit;
        if (gHitTestActive) hit = {Object(), node_, nullptr, polygonIndex_, sideCode};
        // The shades carry the side's palette index for the rasteriser; the translucent flag is
        // the fill pattern, the frame pattern is left alone, and the side flag gives the order.
        ShadeDescriptor shading;
        shading.values =
            camera->Has(kWalkSmoothShading) && !monochrome ? GetVertexShades(sideCode) : nullptr;
        shading.shade = PaletteIndex(sideCode);
        result =
            clip->PaintIndexedPolygon(screen, DrawIndices(), flags, &shading, translucent, 0, &fill,
                                      &frame, sideFlag, gHitTestActive ? &hit : nullptr);
    }

    // The texture over it.
    if (result && fillFaces && textured && gSharedOffscreen) {
        IntRect rect;
        texture->GetImageRect(&rect, 0);
        // The rows: the image's height by the record's vertical scale, rounded half up.
        const std::int32_t rows = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(rect.bottom - rect.top) * texture->settings.scaleV +
             0x8000) >>
            16);
        K_Array* devicePoints = nullptr;
        K_Array* records = nullptr;
        K_Array* offsets = nullptr;
        std::int32_t count = 0;
        if (IndexedToDeviceTexturedPoints(screen, GetTextureCoordsAlt(sideCode), DrawIndices(),
                                          rows, sideFlag, &devicePoints, &records, &offsets,
                                          &count) == 0) {
            // The inner side asks for its mirror flag with 1, the outer side with 0: the first
            // mirror flag is inverted for the inner side.
            const TextureDrawSettings settings =
                DrawSettingsOf(*texture, rect, inside, ShadeEntry(sideCode));
            FillTexturedPolygon(gSharedOffscreen, offsets, devicePoints, records, clip, settings);
        }
    }
    // A paint call that answers 0 suppresses the texture but is not passed on, so the caller still
    // goes on to the linked polygons and the features.
    return 1;
}

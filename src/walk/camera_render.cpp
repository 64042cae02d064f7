// The walk camera's frames: the background, the nodes depth first from the one that holds the
// eye, the per-node visibility (cached per change stamp), the visible children back to front
// refined by their contacts, and each face filled flat through the clip region or handed to the
// face drawing (textures, smooth shading, translucency, features, openings).
#include <algorithm>
#include <new>
#include <vector>

#include "core/ticks.h"
#include "draw/clip_region.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/hit_test.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "textures/pict_texture_source.h"
#include "textures/texture_record.h"
#include "walk/behind_pixels.h"
#include "walk/camera.h"
#include "walk/depth_key.h"
#include "walk/model_holder.h"

namespace {

// Active DrawObjectTree calls, program-wide: openings nest at most 26 deep.
std::int32_t gTreeNesting = 0;
constexpr std::int32_t kMaxTreeNesting = 25;
constexpr std::uint16_t kFaintOpacity = 0x1000;
constexpr std::uint16_t kSolidOpacity = 0xF000;
constexpr RgbColor kWhiteColour{0xFFFF, 0xFFFF, 0xFFFF};

// The visible children of a node, sorted by their minimum depth, farthest first.
class K_NodeDepthList : public K_DepthKeyList {
protected:
    std::int32_t KeyOf(const void* record) const override {
        return static_cast<const WalkNode*>(record)->screenMinimum[1];
    }
};

K_Array* NewNodeDepthList() {
    auto* list = new (std::nothrow) K_NodeDepthList;
    if (list && list->Init(0, kPointerSize, 4) != kArrayOk) {
        list->Destroy();
        return nullptr;
    }
    return list;
}

std::uint32_t FrameTicks() {
    return gWalkFrameServices.ticks ? gWalkFrameServices.ticks() : SixteenthTicks();
}

void EraseToWhite(const IntRect& rect) {
    if (gWalkFrameServices.eraseToWhite) {
        gWalkFrameServices.eraseToWhite(rect);
        return;
    }
    if (!gSharedOffscreen) return;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        for (std::int32_t x = rect.left; x < rect.right; ++x)
            gSharedOffscreen->SetPixel(x, y, kWhiteColour);
    }
}

void SetFillPattern(std::int32_t pattern) {
    if (gWalkFrameServices.setFillPattern) gWalkFrameServices.setFillPattern(pattern);
}

// A colour seen through translucent things in front: under a tint of at least 0x1000 and below
// 0xF000 each channel is c x (1 - amount) + the tint's channel; from 0xF000 the tint alone.
RgbColor BlendWithTint(const RgbColor& colour, const WalkTint& tint) {
    if (tint.opacity < kFaintOpacity) return colour;
    if (tint.opacity >= kSolidOpacity) return {tint.red, tint.green, tint.blue};
    const std::uint32_t f = ((0xFFFFu - tint.opacity) * 0xFFFFu + 0x7FFF) >> 16;
    const auto blend = [f](std::uint16_t c, std::uint16_t t) {
        return ClampedSum(MultiplyFractions(c, f), t);
    };
    return {blend(colour.red, tint.red), blend(colour.green, tint.green),
            blend(colour.blue, tint.blue)};
}

bool SeenThisFrame(const WalkNode* node, std::uint16_t stamp) {
    return node->visibilityStamp == stamp && node->visible;
}

bool RangesOverlap(const WalkNode* a, const WalkNode* b, std::int32_t axis) {
    return a->screenMinimum[axis] <= b->screenMaximum[axis] &&
           b->screenMinimum[axis] <= a->screenMaximum[axis];
}

bool HasFeatures(const K_Surface* surface, std::int32_t list, std::int32_t viewed) {
    if (!surface) return false;
    const K_Array* features = surface->FeatureList(list);
    return (features && features->Count() > 0) || surface->SideCounter(list, viewed) != 0;
}

// A bounded region's extent in whole device pixels, ends included; false when the region has
// none to test against (unbounded, or covering nothing).
bool RegionPixelBounds(const K_ClipRegion* region, PixelBounds* out) {
    if (!region || !region->bounded_) return false;
    if (region->mode_) {
        // The rasteriser's outline lies within its 16.16 box (smallest y, largest y, smallest x,
        // largest x).
        if (!region->outline_ || region->empty_) return false;
        *out = {region->box_[2] >> 16, region->box_[0] >> 16, (region->box_[3] >> 16) + 1,
                (region->box_[1] >> 16) + 1};
        return true;
    }
    if (region->Count() == 0) return false;
    const RegionSpan& first = region->Span(0);
    *out = {first.x0, first.y0, first.x1, first.y0};
    for (std::int32_t k = 1; k < region->Count(); ++k) {
        const RegionSpan& span = region->Span(k);
        out->left = std::min(out->left, span.x0);
        out->right = std::max(out->right, span.x1);
        out->top = std::min(out->top, span.y0);
        out->bottom = std::max(out->bottom, span.y0);
    }
    return true;
}

// Whether a face of the node shows linked surfaces or features, which may lie beyond the
// node's own outline on the screen.
bool ShowsBeyondOwnOutline(const WalkNode* node) {
    for (std::int32_t i = 0; i < node->FaceCount(); ++i) {
        const K_Surface* surface = node->FaceAt(i)->Surface();
        if (!surface) continue;
        if (surface->Covering(0) || surface->Covering(1)) return true;
        for (std::int32_t side = 0; side < 3; ++side) {
            const K_Array* features = surface->FeatureList(side);
            if ((features && features->Count() > 0) || surface->SideCounter(side, 0) != 0 ||
                surface->SideCounter(side, 1) != 0)
                return true;
        }
    }
    return false;
}

// The node's screen bounds from this frame's projection in device pixels, widened for rounding;
// false when it has none.
bool NodePixelBounds(const WalkNode* node, PixelBounds* out) {
    constexpr std::int32_t kMargin = 4;
    if (node->screenMinimum[0] > node->screenMaximum[0] ||
        node->screenMinimum[2] > node->screenMaximum[2])
        return false;
    *out = {gDeviceCentre.h + node->screenMinimum[0] - kMargin,
            gDeviceCentre.v - node->screenMaximum[2] - kMargin,
            gDeviceCentre.h + node->screenMaximum[0] + kMargin,
            gDeviceCentre.v - node->screenMinimum[2] + kMargin};
    return true;
}

// Whether drawing the node seen from outside would leave every pixel of the region as it is:
// its screen bounds lie wholly beside the region, and it draws nothing beyond its own outline.
bool DrawsNothingIn(const WalkNode* node, const PixelBounds& region) {
    PixelBounds own;
    if (!NodePixelBounds(node, &own)) return false;
    if (own.right >= region.left && own.left <= region.right && own.bottom >= region.top &&
        own.top <= region.bottom)
        return false;
    return !ShowsBeyondOwnOutline(node);
}

// Whether a face of the node may show what lies behind it.
bool HasSeeThroughFace(const WalkNode* node) {
    for (std::int32_t i = 0; i < node->FaceCount(); ++i) {
        const K_WalkFace* face = node->FaceAt(i);
        if (!face->IsHidden() && face->Opacity() < kSolidOpacity) return true;
    }
    return false;
}

// The background: the view window filled with the world's colour (white with "White"), blended
// with the tint.
void FillBackground(K_Camera* camera, WalkNode* root, K_ClipRegion* region, const WalkTint& tint) {
    const K_Array* corners = camera->ViewCorners();
    if (!camera->Has(kWalkFillFaces) || !region || !corners) return;
    RgbColor fill = camera->Has(kWalkMonochrome) ? kWhiteColour : root->object->GetColour(0);
    if (camera->Has(kWalkBlendedTranslucency)) fill = BlendWithTint(fill, tint);
    const RgbColor edge{};
    if (corners->Count() < 3) return;
    HitRecord hit;
    if (gHitTestActive) hit = {root->object, root, nullptr, -1, -1};
    // The corners run counter-clockwise on the screen, and the rasteriser fills only polygons
    // that run clockwise (as a face seen from its front does): taken backwards, the fill covers
    // the view instead of nothing, and no pixel keeps an earlier frame.
    constexpr std::int32_t kBackwards = 0;
    region->PaintPolygon(corners, (camera->FaceMask() & 0x10) | 8, nullptr, 0, 0, &fill, &edge,
                         kBackwards, gHitTestActive ? &hit : nullptr);
}

}  // namespace

std::int32_t& WalkTreeNesting() {
    return gTreeNesting;
}

// ---- the frame -------------------------------------------------------------------------------

std::int32_t K_Camera::RenderFrame(std::int32_t interruptible, std::int32_t) {
    // Objects rebuilt since the eye was located have freed the nodes it held.
    if (holder_ && holder_->NodeGeneration() != nodeGeneration_) LocateInScene();
    K_ClipRegion* reset = NewClipRegion();
    if (!reset) return 0;
    reset->Reset();
    frameStart_ = FrameTicks();
    incomplete_ = 0;
    stopRequested_ = false;
    gRenderAbort = 0;
    nodeCounter_ = 0;
    interruptible_ = static_cast<std::int16_t>(interruptible);
    const WalkTint none;
    if (!Has(kWalkFillFaces)) EraseToWhite(drawingRect_);
    K_ClipRegion* frame = reset->IntersectRect(drawingRect_);
    K_ClipRegion* region = frame ? frame : reset;
    if (Has(kWalkDithering)) SetFillPattern(7);
    if (Has(kWalkMeasuring)) {
        for (std::int32_t k = 0; k < 3; ++k) {
            sceneBounds_[k] = 16383;
            sceneBounds_[3 + k] = -16383;
        }
    }
    // What a drawing of the world has drawn is kept under each see-through child as it is drawn,
    // for its faces to show instead of drawing the world behind them again: only with every face
    // filled (the world's background then covers the whole region first), and not while the
    // paint requests are gathered, which must see every polygon.  The pixels are kept where the
    // rasteriser draws into memory; a hit-test pass keeps the hit so far instead.
    keepBehind_ = keepingAllowed_ && Has(kWalkFillFaces) && !Has(kWalkMeasuring) &&
                  !gPaintRequests && corners_ && corners_->Count() >= 3 &&
                  (gHitTestActive || (region->mode_ != 0 && BehindPixels::TargetKeepable()));
    if (currentNode_) DrawObjectTree(currentNode_, region, nullptr, nullptr, none);
    if (nearNodes_) {
        nearNodes_->Lock();
        for (std::int32_t i = 0; i < nearNodes_->Count(); ++i)
            DrawObjectTree(static_cast<WalkNode*>(nearNodes_->PointerAt(i)), region, nullptr,
                           nullptr, none);
        nearNodes_->Unlock();
    }
    keepBehind_ = false;
    behindDepth_ = 0;
    for (KeptBehind& kept : behind_)
        kept.pixels.Release();
    if (Has(kWalkDithering)) SetFillPattern(1);
    if (frame) frame->Dispose();
    reset->Dispose();
    gRenderAbort = 0;  // the interrupted frame is over: later loads go on
    if (incomplete_ && holder_) return holder_->BumpChangeStamp();
    return 0;
}

void K_Camera::DrawObjectTree(WalkNode* node, K_ClipRegion* region, WalkNode* stop,
                              K_WalkFace* opening, const WalkTint& tint) {
    if (recordTrees_) {
        drawnTrees_.push_back({node, region, stop, opening, tint});
        return;
    }
    if (!node || !node->object || gTreeNesting > kMaxTreeNesting) return;
    // The world behind a child the world's drawing is drawing, seen through one of the child's
    // faces: the pixels kept before that child was drawn.
    if (!opening && stop && PutBackWhatLiesBehind(node, stop, tint, region)) return;
    ++gTreeNesting;
    ++treesDrawn_;
    K_ClipRegion* narrowed = nullptr;
    bool visible = true;
    if (node->object->IsWorld()) {
        FillBackground(this, node, region, tint);
    } else if (!DrawNodeVisibility(node, this)) {
        visible = false;
    } else if (!opening) {
        DrawNodeFaces(node, this, region, 1, tint);
    } else {
        const K_ModelObject* owner = opening->Object();
        K_Array* points = owner && !opening->IsHidden()
                              ? ScreenPolygon(owner->ProjectedPoints(), opening->DrawIndices(), 1)
                              : nullptr;
        narrowed = points && region ? region->IntersectPolygon(points) : nullptr;
        if (narrowed) {
            DrawNodeFaces(node, this, narrowed, 1, tint);
        } else {
            visible = false;
        }
    }
    if (visible && node->ChildNodeCount() > 0) {
        K_ClipRegion* target = narrowed ? narrowed : region;
        const std::uint16_t stamp = holder_ ? holder_->ChangeStamp() : 0;
        if (!node->visibleChildren) node->visibleChildren = NewNodeDepthList();
        K_Array* list = node->visibleChildren;
        const bool rebuilt = node->childListStamp != stamp;
        if (list && rebuilt) {
            node->childListStamp = stamp;
            list->SetCount(0);
            node->childNodes->Lock();
            for (std::int32_t i = 0; i < node->ChildNodeCount(); ++i) {
                WalkNode* child = node->ChildNodeAt(i);
                if (Has(kWalkMeasuring) || DrawNodeVisibility(child, this))
                    list->AppendPointer(child);
            }
            node->childNodes->Unlock();
            if (list->Count() > 1) {
                list->Sort();
                OrderNodesForPainter(list, this);
            }
            node->drawnCount = 0;
        }
        if (list) {
            // Children wholly beside a narrowed region are passed over (a see-through face
            // redraws the world behind it through its own small outline), counted as drawn.  A
            // test that records the paint requests sees every one, as painted or not.
            PixelBounds bounds;
            const bool passOver = Has(kWalkFillFaces) && !Has(kWalkMeasuring) && !gPaintRequests &&
                                  RegionPixelBounds(target, &bounds);
            // The world's background covered the whole region before its children.
            const bool keeps = keepBehind_ && node->object->IsWorld() && target == region &&
                               RegionPixelBounds(target, &bounds);
            list->Lock();
            const std::int32_t count = rebuilt ? list->Count() : node->drawnCount;
            for (std::int32_t i = 0; i < count && i < list->Count(); ++i) {
                auto* child = static_cast<WalkNode*>(list->PointerAt(i));
                if (child == stop) break;
                if (passOver && DrawsNothingIn(child, bounds)) {
                    CountNodeAndTestStop(child);
                } else {
                    const bool kept = keeps && KeepWhatLiesBehind(node, child, tint, bounds);
                    DrawNodeFaces(child, this, target, 0, tint);
                    if (kept) behind_[--behindDepth_].pixels.Forget();
                }
                if (rebuilt) ++node->drawnCount;
            }
            list->Unlock();
        }
    }
    if (narrowed) narrowed->Dispose();
    --gTreeNesting;
}

bool K_Camera::KeepWhatLiesBehind(const WalkNode* world, const WalkNode* child,
                                  const WalkTint& tint, const PixelBounds& region) {
    // Each world drawing under way keeps its own child's pixels; a few levels are enough, as a
    // kept child's faces draw no world again.
    constexpr std::size_t kMostKeptLevels = 4;
    PixelBounds own;
    if (behindDepth_ >= kMostKeptLevels ||
        !SeenThisFrame(child, holder_ ? holder_->ChangeStamp() : 0) ||
        !NodePixelBounds(child, &own) || ShowsBeyondOwnOutline(child) || !HasSeeThroughFace(child))
        return false;
    try {
        if (behind_.size() <= behindDepth_) behind_.resize(behindDepth_ + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    KeptBehind& kept = behind_[behindDepth_];
    if (gHitTestActive) {
        kept.hit = gHitResult;
    } else if (!kept.pixels.Keep({std::max(own.left, region.left), std::max(own.top, region.top),
                                  std::min(own.right, region.right),
                                  std::min(own.bottom, region.bottom)})) {
        return false;
    }
    kept.world = world;
    kept.child = child;
    kept.tint = tint;
    ++behindDepth_;
    return true;
}

bool K_Camera::PutBackWhatLiesBehind(const WalkNode* world, const WalkNode* stop,
                                     const WalkTint& tint, const K_ClipRegion* region) {
    for (std::size_t level = behindDepth_; level > 0; --level) {
        const KeptBehind& kept = behind_[level - 1];
        if (kept.world != world || kept.child != stop) continue;
        if (!(kept.tint == tint)) return false;
        // Drawn again, the world would end with the same hit where the region holds the point,
        // and test nothing elsewhere.
        if (gHitTestActive) {
            if (RegionHoldsHitPoint(region)) gHitResult = kept.hit;
            return true;
        }
        return kept.pixels.PutBack(region);
    }
    return false;
}

std::int32_t K_Camera::CountNodeAndTestStop(const WalkNode* node) {
    if (++nodeCounter_ >= 25) {
        nodeCounter_ = 0;
        if (interruptible_ && gWalkFrameServices.hasPendingInput &&
            gWalkFrameServices.hasPendingInput()) {
            // The user interrupts: texture loads still to come in this frame give up too.
            stopRequested_ = true;
            gRenderAbort = 1;
        }
        if (FrameTicks() - frameStart_ >= 30 && gWalkFrameServices.showBusyCursor)
            gWalkFrameServices.showBusyCursor();
    }
    const bool lowMemory = gWalkFrameServices.lowMemory && gWalkFrameServices.lowMemory();
    if ((stopRequested_ || incomplete_ || lowMemory) && node != currentNode_) {
        incomplete_ = 1;
        return 1;
    }
    return 0;
}

void K_Camera::WidenSceneBounds(const WalkBox& box) {
    if (box.minimum[0] > box.maximum[0]) return;
    for (std::int32_t k = 0; k < 3; ++k) {
        sceneBounds_[k] = std::min(sceneBounds_[k], box.minimum[k]);
        sceneBounds_[3 + k] = std::max(sceneBounds_[3 + k], box.maximum[k]);
    }
}

// ---- nodes -----------------------------------------------------------------------------------

std::int32_t DrawNodeVisibility(WalkNode* node, K_Camera* camera) {
    if (!node || !camera) return 0;
    if (camera->CountNodeAndTestStop(node)) {
        node->visible = 0;
        return 0;
    }
    const std::uint16_t stamp = camera->holder_ ? camera->holder_->ChangeStamp() : 0;
    if (node->visibilityStamp == stamp && stamp != 0) return node->visible;
    node->visibilityStamp = stamp;
    node->visible = 0;
    K_ModelObject* object = node->object;
    if (!object || object->GetDisplayFlags() != 0 || !camera->HasProjection()) return 0;
    std::int32_t depth = 0;
    const std::int32_t flags = camera->TransformPoint(node->worldCentre[0], node->worldCentre[1],
                                                      node->worldCentre[2], node->radius, &depth);
    if (flags < 0) return 0;
    node->clipFlags = static_cast<std::uint8_t>(flags);
    node->centreDepth = static_cast<std::int16_t>(depth);
    K_Array* cameraPoints = object->CameraVertices();
    camera->TransformVertices(object->WorldVertices(), cameraPoints);
    if (!camera->ClipFaces(node->faces, object->WorldVertices(), cameraPoints, flags)) return 0;
    camera->ProjectVertices(cameraPoints, object->ProjectedPoints(), node->screenMinimum,
                            node->screenMaximum);
    node->visible = 1;
    return 1;
}

K_Array* DrawNodeFaces(WalkNode* node, K_Camera* camera, K_ClipRegion* region, std::int32_t inside,
                       const WalkTint& tint) {
    if (!node || !camera) return nullptr;
    if (camera->CountNodeAndTestStop(node)) return node->faces;
    if (node->insideDrawing != 0 && !inside) return node->faces;
    if (inside) ++node->insideDrawing;
    if (camera->Has(kWalkMeasuring)) camera->WidenSceneBounds(node->worldBox);
    // A node counted in only by measuring has no drawing lists for this frame.
    const std::uint16_t stamp = camera->holder_ ? camera->holder_->ChangeStamp() : 0;
    if (!SeenThisFrame(node, stamp)) {
        if (inside && node->insideDrawing > 0) --node->insideDrawing;
        return node->faces;
    }
    const std::int32_t side = inside ? 0 : 2;
    const std::int32_t viewedList = inside ? 0 : 1;
    const bool white = camera->Has(kWalkMonochrome);
    const bool textures = camera->Has(kWalkTextures) && !white;
    K_ModelObject* object = node->object;
    node->faces->Lock();
    for (std::int32_t i = 0; region && i < node->FaceCount(); ++i) {
        K_WalkFace* face = node->FaceAt(i);
        if (face->IsHidden() || face->Facing() != (inside ? 1 : 2)) continue;
        K_Surface* surface = face->Surface();
        const bool smooth = face->IsSmoothShaded(side) && region->mode_ != 0 && !white;
        const TextureRecord* texture = textures ? face->GetTexture(side) : nullptr;
        const bool textured = texture && texture->GetImage(0);
        // Smooth, translucent, textured or with features on both sides: the face drawing.
        if (smooth || textured || face->Opacity() < kSolidOpacity ||
            HasFeatures(surface, 1, viewedList)) {
            face->DrawInWalkView(camera, region, inside, 1, tint);
        } else {
            RgbColor fill = white                        ? kWhiteColour
                            : camera->Has(kWalkLighting) ? face->LitColour(side)
                                                         : face->Colour(side);
            if (!white && camera->Has(kWalkBlendedTranslucency)) fill = BlendWithTint(fill, tint);
            const RgbColor edge =
                white || camera->Has(kWalkBlackOutlines)
                    ? RgbColor{}
                    : RgbColor{static_cast<std::uint16_t>((fill.red >> 1) + (fill.red >> 2)),
                               static_cast<std::uint16_t>((fill.green >> 1) + (fill.green >> 2)),
                               static_cast<std::uint16_t>((fill.blue >> 1) + (fill.blue >> 2))};
            // The descriptor carries the side's vertex shades and its palette index; the
            // vertices run backwards for a face seen from its inner side.
            ShadeDescriptor shading;
            shading.values = camera->Has(kWalkSmoothShading) && !white && face->IsSmoothShaded(side)
                                 ? face->GetVertexShades(side)
                                 : nullptr;
            shading.shade = face->PaletteIndex(side);
            HitRecord hit;
            if (gHitTestActive) hit = {object, node, nullptr, face->PolygonIndex(), side};
            region->PaintIndexedPolygon(object->ProjectedPoints(), face->DrawIndices(),
                                        camera->FaceMask(), &shading, 0, 0, &fill, &edge,
                                        inside ? 0 : 1, gHitTestActive ? &hit : nullptr);
        }
        if (HasFeatures(surface, side, viewedList))
            face->DrawInWalkView(camera, region, inside, 0, tint);
    }
    node->faces->Unlock();
    if (inside && node->insideDrawing > 0) --node->insideDrawing;
    return node->faces;
}

std::int32_t ContactPlaneFacesEye(const WalkContact& contact, const K_Camera* camera) {
    const std::int16_t* eye = camera->Position();
    std::int64_t sum = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        sum += std::int64_t{contact.normal[k]} * (std::int64_t{contact.point[k]} - eye[k]);
    return sum >= 0 ? 1 : 0;
}

namespace {

// The refinement of a back-to-front list under way.  The settled nodes lead the list in the
// order they were settled; the others run in the order of their keys: the nodes moved forward, the
// latest first (negative keys), then the rest in the list's own order (their slot, the place each
// node had in the list).  A move changes one key where it would shift every node between, so
// finding a node's place, comparing two places and moving a node each take constant time.
class PainterRefinement {
public:
    PainterRefinement(K_Array* list, K_Camera* camera)
        : camera_(camera), stamp_(camera->Holder() ? camera->Holder()->ChangeStamp() : 0) {
        const std::int32_t count = list->Count();
        nodes_.reserve(static_cast<std::size_t>(count));
        for (std::int32_t slot = 0; slot < count; ++slot) {
            auto* node = static_cast<WalkNode*>(list->PointerAt(slot));
            node->painterSlot = slot;
            nodes_.push_back(node);
            keys_.push_back(slot);
        }
        movedAt_.assign(nodes_.size(), -1);
        settled_.assign(nodes_.size(), false);
        order_.reserve(nodes_.size());
    }

    // Settles the nodes one position at a time: the node at the position gives way to the
    // nearest node after it that it touches across a plane facing the eye, on overlapping screen
    // ranges, unless it gave way at this position before.
    void Run() {
        const auto count = static_cast<std::int64_t>(nodes_.size());
        std::int32_t current = 0;
        for (std::int64_t budget = count * count + count; Placed() < count && budget > 0;
             --budget) {
            const std::int32_t before = NodeToMoveBefore(current);
            if (before < 0) {
                settled_[Index(current)] = true;
                order_.push_back(nodes_[Index(current)]);
                current = NextToSettle();
                continue;
            }
            movedAt_[Index(current)] = Placed();
            MoveToFront(before);
            current = before;
        }
    }

    // The list in the refined order: the settled nodes, then the others in the order of their
    // keys, as a run cut short by its budget leaves them.
    void WriteTo(K_Array* list) {
        for (auto entry = moved_.rbegin(); entry != moved_.rend(); ++entry)
            if (IsCurrent(*entry)) order_.push_back(nodes_[Index(entry->slot)]);
        for (std::size_t slot = 0; slot < nodes_.size(); ++slot)
            if (!settled_[slot] && keys_[slot] >= 0) order_.push_back(nodes_[slot]);
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(order_.size()); ++k)
            list->Set(k, &order_[static_cast<std::size_t>(k)]);
    }

private:
    struct MovedEntry {
        std::int32_t slot;
        std::int64_t key;  // the node's key when it moved: a later move or its settling stales it
    };

    static std::size_t Index(std::int32_t slot) { return static_cast<std::size_t>(slot); }
    std::int32_t Placed() const { return static_cast<std::int32_t>(order_.size()); }
    bool IsCurrent(const MovedEntry& entry) const {
        return !settled_[Index(entry.slot)] && keys_[Index(entry.slot)] == entry.key;
    }

    // The slot of a node of the list, else -1 (a node of another list keeps a stale slot).
    std::int32_t SlotOf(const WalkNode* node) const {
        const std::int32_t slot = node ? node->painterSlot : -1;
        return slot >= 0 && Index(slot) < nodes_.size() && nodes_[Index(slot)] == node ? slot : -1;
    }

    // The slot of the nearest unsettled node after `current` that `current` must be drawn
    // after, else -1.
    std::int32_t NodeToMoveBefore(std::int32_t current) const {
        WalkNode* node = nodes_[Index(current)];
        if (!node->contacts || movedAt_[Index(current)] == Placed()) return -1;
        std::int32_t found = -1;
        for (std::int32_t c = 0; c < node->contacts->Count(); ++c) {
            const WalkContact* contact = node->contacts->ElementAt(c);
            WalkNode* other = contact->other;
            const std::int32_t slot = SlotOf(other);
            if (slot < 0 || slot == current || settled_[Index(slot)]) continue;
            if (found >= 0 && keys_[Index(slot)] >= keys_[Index(found)]) continue;
            if (!SeenThisFrame(other, stamp_) || !RangesOverlap(node, other, 0) ||
                !RangesOverlap(node, other, 2) || !ContactPlaneFacesEye(*contact, camera_))
                continue;
            found = slot;
        }
        return found;
    }

    // Gives the node the lowest key.  Stale entries are dropped when they outnumber the nodes,
    // so that a run of many moves keeps no more entries than twice the nodes.
    void MoveToFront(std::int32_t slot) {
        if (moved_.size() >= 2 * nodes_.size())
            std::erase_if(moved_, [this](const MovedEntry& entry) { return !IsCurrent(entry); });
        keys_[Index(slot)] = -(++moves_);
        moved_.push_back({slot, keys_[Index(slot)]});
    }

    // The unsettled node of the lowest key: the latest moved that is neither settled nor moved
    // again since, else the first unmoved one in the list's order.
    std::int32_t NextToSettle() {
        while (!moved_.empty() && !IsCurrent(moved_.back()))
            moved_.pop_back();
        if (!moved_.empty()) return moved_.back().slot;
        while (Index(nextUnmoved_) < nodes_.size() &&
               (settled_[Index(nextUnmoved_)] || keys_[Index(nextUnmoved_)] < 0))
            ++nextUnmoved_;
        return nextUnmoved_;
    }

    K_Camera* camera_;
    std::uint16_t stamp_;
    std::vector<WalkNode*> nodes_;       // by slot
    std::vector<std::int64_t> keys_;     // by slot
    std::vector<std::int32_t> movedAt_;  // by slot: the position at which the node gave way
    std::vector<bool> settled_;          // by slot
    std::vector<MovedEntry> moved_;      // the moves, latest last (stale entries dropped lazily)
    std::vector<WalkNode*> order_;       // the settled nodes in order
    std::int32_t nextUnmoved_ = 0;
    std::int64_t moves_ = 0;
};

}  // namespace

void OrderNodesForPainter(K_Array* list, K_Camera* camera) {
    if (!list || !camera || list->Count() == 0) return;
    try {
        PainterRefinement refinement(list, camera);
        refinement.Run();
        refinement.WriteTo(list);
    } catch (const std::bad_alloc&) {
        // Without memory for the refinement the list keeps its order by depth.
    }
}

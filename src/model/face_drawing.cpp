/*
 * Turns the projected outline of a surface or feature into pixel points, paints that outline flat
 * or textured, and answers mouse and rectangle queries about it. The points, plane bounds and
 * reference point are computed together and only when the rebuild flag is set, so code that
 * changes the view or the shown shape must also raise that flag. Points are stored in world pixels
 * and the scroll position is taken off at each use, so scrolling needs no rebuild. A hit test
 * records the part and index it found, and the reshaping and vertex drags read them back, so a hit
 * must be recorded before such a drag is drawn.
 */
#include "model/face_drawing.h"

#include <algorithm>
#include <new>

#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/outline_canvas.h"
#include "math/angles.h"
#include "math/fixed_vector.h"
#include "math/plane_geometry.h"
#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "raster/textured_fill.h"
#include "textures/texture_item.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"

namespace {

// Seeds the search for the smallest and largest coordinates in Rebuild; 32767 is the largest whole
// number a signed 16.16 value can hold.
constexpr Fixed kLargestPlaneValue = 32767 * kFixedOne;
constexpr std::int32_t kLeastDevicePixel = -32767;
// The same limit at which FillStyle turns a face black; Draw relies on the two agreeing when it
// lays black under a texture.
constexpr std::uint16_t kBlackBelow = 0x1000;
constexpr RgbColor kBlack{};

// The shared scratch lists of the textured fill: the device points, and the texture
// coordinates handed to the fill (which may exchange them in place, so never the face's own).
K_Array* gFaceDevicePoints = nullptr;
K_Array* gFaceTexturePoints = nullptr;

// Makes the list on first use and empties it on every call, so a second request for the same slot
// wipes what the first one held. The result is null when the list could not be made.
K_Array* Scratch(K_Array** slot) {
    if (!*slot) *slot = NewArray(0, sizeof(IntPoint), 8);
    if (*slot) (*slot)->SetCount(0);
    return *slot;
}

// Does no wrapping of its own: i must already lie within the list, which is why PanePoint wraps
// first.
IntPoint PointAt(const K_Array* points, std::int32_t i) {
    IntPoint p;
    points->Get(i, &p);
    return p;
}

// The remainder in C++ keeps the sign of i, hence the added n and the second remainder: -2 with n
// = 5 gives -2, then 3, then 3. An n of zero would divide by zero, so it answers 0.
std::int32_t Wrap(std::int32_t i, std::int32_t n) {
    return n > 0 ? ((i % n) + n) % n : 0;
}

IntPoint Minus(IntPoint a, IntPoint b) {
    return {a.h - b.h, a.v - b.v};
}

// Left and top belong to the rectangle, right and bottom do not.
bool InsideRect(IntPoint p, const IntRect& r) {
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

// d scaled by the factor, rounded to the nearest pixel.
std::int32_t ScaleRounded(Fixed factor, std::int32_t d) {
    // The product is formed in 64 bits so that it cannot overflow before the shift. Halves go
    // upward: a factor of 1.5 turns 5 into 8 and -5 into -7.
    return static_cast<std::int32_t>((std::int64_t{factor} * d + 0x8000) >> 16);
}

// Whether the software rasteriser may draw into the shared off-screen buffer: the conditions
// under which a clip region takes the rasteriser's mode.
bool RasteriserAvailable() {
    // The buffer pointer is tested first, so HasRasterProcs is not called through a null pointer.
    return gSharedOffscreen && gFlashGraphics && gSharedOffscreen->HasRasterProcs() &&
           !gRasterSuppressed && !gHitTestActive;
}

}  // namespace

// Clearing each slot lets Scratch make a new list if a face is drawn later, and makes a repeated
// call do nothing.
void FreeDesignPointBuffers() {
    for (K_Array** slot : {&gFaceDevicePoints, &gFaceTexturePoints}) {
        if (*slot) (*slot)->Destroy();
        *slot = nullptr;
    }
}

FaceDrawing* NewFaceDrawing() {
    return new (std::nothrow) FaceDrawing;
}

// Call it once for each drawing, since it overwrites the points pointer without destroying an
// earlier list. After a failure the drawing still exists and the caller still has to free it.
std::int32_t FaceDrawing::Init() {
    points = NewArray(0, sizeof(IntPoint), 4);
    side = 1;
    rebuild = 1;
    return points ? 0 : -3;
}

// The surface, feature and view are only borrowed and stay untouched. The drawing must come from
// new, and no member may be used after this call.
void FaceDrawing::Free() {
    if (points) points->Destroy();
    delete this;
}

// The flag is cleared before the early returns, so a rebuild that found no view or no outline is
// not tried again until the flag is set once more. An attached feature takes precedence over the
// surface.
void FaceDrawing::Rebuild() {
    rebuild = 0;
    if (!points) return;
    points->SetCount(0);
    const K_Array* shown =
        feature ? feature->EditorPoints() : (surface ? surface->ProjectedPoints() : nullptr);
    const std::int32_t count = shown ? shown->Count() : 0;
    // Zeroes the bounds and the reference point so that they do not keep describing an earlier
    // outline whose points are already gone.
    if (!view || count == 0) {
        for (std::int32_t& bound : planeBounds)
            bound = 0;
        referencePoint = IntPoint{};
        return;
    }
    const bool inner = view->SurfaceSide() == 0;
    // The seeds are the wrong way round on purpose, so that the first point replaces them all.
    Fixed least[2] = {kLargestPlaneValue, kLargestPlaneValue};
    Fixed most[2] = {-kLargestPlaneValue, -kLargestPlaneValue};
    for (std::int32_t i = 0; i < count; ++i) {
        FixedPoint2 q;
        shown->Get(i, &q);
        least[0] = std::min(least[0], q.x);
        least[1] = std::min(least[1], q.y);
        most[0] = std::max(most[0], q.x);
        most[1] = std::max(most[1], q.y);
        IntPoint p = view->PlaneToPixels(q.x, q.y);
        if (inner) p.h = -p.h;  // the inner side is seen from behind
        points->Append(&p);
    }
    // Integer parts, by arithmetic shift.
    planeBounds[0] = least[0] >> 16;
    planeBounds[1] = least[1] >> 16;
    // The largest values are rounded down as well: 2.75 becomes 2 and -0.25 becomes -1.
    planeBounds[2] = most[0] >> 16;
    planeBounds[3] = most[1] >> 16;
    // Must follow the loop, because Bounds reads the points just appended. Halving the width
    // rather than the sum gives -2 for a left of -5 and a right of 2.
    const IntRect pixels = Bounds();
    referencePoint = IntPoint{((pixels.right - pixels.left) >> 1) + pixels.left,
                              ((pixels.bottom - pixels.top) >> 1) + pixels.top};
}

FaceFillStyle FaceDrawing::FillStyle(const RgbColor& colour, std::uint16_t colourIndex,
                                     std::int32_t viewSide) const {
    FaceFillStyle style;
    style.colour = colour;
    // Side 1 shows filled from either side. Otherwise the sides must match: a face with side 0
    // seen from side 2 is framed whatever its colour index.
    if (side != 1 && side != viewSide) {
        style.frameOnly = true;
        style.pattern = kFacePatternGrey;
        return style;
    }
    if (colourIndex < 0x1000) {
        style.colour = RgbColor{};
    } else if (colourIndex < 0xF000) {
        style.pattern = kFacePatternLight;
    }
    return style;
}

// Wrapping lets callers ask for neighbours of the hit index without range checks: with four
// points, -1 gives point 3 and 5 gives point 1. Without points or a view the answer is (0, 0).
IntPoint FaceDrawing::PanePoint(std::int32_t i) const {
    const std::int32_t n = points ? points->Count() : 0;
    if (n == 0 || !view) return IntPoint{};
    return Minus(PointAt(points, Wrap(i, n)), IntPoint{view->scrollH, view->scrollV});
}

void FaceDrawing::DrawFlat(const FaceFillStyle& style) {
    if (!gFullPortRegion) return;
    K_Array* clipped = ClipPolygonToRect(points, view->screenRect, view->scrollH, view->scrollV);
    // Clipping can leave fewer than three points, and then there is no area to paint.
    if (!clipped || clipped->Count() < 3) return;
    if (style.frameOnly) {
        gFullPortRegion->PaintPolygonGdi(clipped, 4, 0, kCanvasCopy, 0, kFacePatternGrey, nullptr,
                                         &kBlack, 1, nullptr);
        return;
    }
    gFullPortRegion->PaintPolygonGdi(clipped, 12, 0, kCanvasCopy, style.pattern, kFacePatternSolid,
                                     &style.colour, &kBlack, 1, nullptr);
}

// Each false return comes before anything is painted, so Draw can still fall back on the flat
// fill. The caller must already have checked that the rasteriser is available, that points exist
// and that a feature or surface is attached.
bool FaceDrawing::DrawTextured(TextureRecord* texture, std::int32_t viewSide) {
    // Image 0 is preferred and the icon stands in for it; the rectangle is taken from the same
    // source so that the two belong together.
    K_Offscreen* image = texture->GetImage(0);
    IntRect imageRect;
    if (image) {
        texture->GetImageRect(&imageRect, 0);
    } else {
        image = texture->GetIcon();
        texture->GetIconRect(&imageRect);
    }
    if (!image) return false;
    K_Array* coords = nullptr;
    if (feature) {
        coords = feature->GetTextureCoords();
    } else if (K_WalkFace* face = surface->FaceAt(0)) {
        coords = face->GetTextureCoords(viewSide);
    }
    const std::int32_t n = points->Count();
    // Coordinates that do not pair with the points cannot be drawn textured.
    if (!coords || coords->Count() != n) return false;
    K_Array* device = Scratch(&gFaceDevicePoints);
    K_Array* uv = Scratch(&gFaceTexturePoints);
    if (!device || !uv) return false;
    IntRect bounds;
    image->GetBounds(&bounds);
    // The image height times the 16.16 vertical scale, rounded to whole pixels: 64 rows at 1.5
    // give 96.
    const std::int64_t scaled = std::int64_t{bounds.bottom - bounds.top} * texture->settings.scaleV;
    const std::int64_t height = (scaled + 0x8000) >> 16;
    // The flipped coordinates are 16.16 values: a scale that takes the height past them has
    // no textured picture.
    if (height < 1 || height > 32767) return false;
    const bool inner = viewSide == 0;
    // Point and texture coordinate are read with the same i, so reversing the order keeps each
    // pair together.
    for (std::int32_t k = 0; k < n; ++k) {
        // The inner side's mirrored points turn the other way: reversed, they turn as the
        // outer side's do.
        const std::int32_t i = inner ? n - 1 - k : k;
        const IntPoint p = PanePoint(i);
        const IntPoint kept{std::max(p.h, kLeastDevicePixel), std::max(p.v, kLeastDevicePixel)};
        FixedPoint2 t;
        coords->Get(i, &t);
        // Flips v within the scaled height: with a height of 96, a coordinate of 0 becomes 95.0
        // and 95.0 becomes 0.
        const IntPoint turned{
            t.x, static_cast<std::int32_t>((height - 1) * kFixedOne - std::int64_t{t.y})};
        device->Append(&kept);
        uv->Append(&turned);
    }
    // The fill needs one coordinate for each point, so a list that took fewer than n entries is
    // not passed on.
    if (device->Count() != n || uv->Count() != n) return false;
    TextureDrawSettings settings;
    settings.transparent = texture->settings.mappingMode;
    settings.mappingKind = texture->settings.fillOption;
    // The exclusive or makes two mirrorings cancel: a texture mirrored by its own setting and
    // again for the side is drawn unmirrored.
    settings.flipU = texture->settings.mirrorH ^
                     TextureRecord::MirrorForSide(inner ? 1 : 0, texture->settings.mappingMode);
    settings.flipV = texture->settings.mirrorV;
    settings.mirrorU = texture->settings.fillFlagA;
    settings.mirrorV = texture->settings.fillFlagB;
    settings.exchange = texture->settings.fillFlagC;
    settings.levels = CurrentShadingRow(0);
    settings.image = image;
    settings.imageRect = imageRect;
    // Lock and unlock must stay paired around the fill, so no return may be placed between them. A
    // texture without an item is drawn without locking.
    K_TextureItem* item = texture->Item();
    if (item) item->LockImages();
    FillTexturedPolygonClipped(settings, gSharedOffscreen, uv, device, nullptr);
    if (item) item->UnlockImages();
    return true;
}

void FaceDrawing::Draw(std::int32_t) {
    if (rebuild) Rebuild();
    // Counts the pass even when the checks below leave nothing to draw.
    ++drawCount;
    if (!view || !points || points->Count() < 3 || (!feature && !surface)) return;
    const std::int32_t viewSide = view->SurfaceSide();
    const RgbColor colour = feature ? feature->GetColour() : surface->GetColour(viewSide);
    TextureRecord* texture = feature ? feature->GetTexture() : surface->GetTexture(viewSide);
    const std::uint16_t index = feature ? feature->GetOpacity() : surface->GetOpacity();
    const FaceFillStyle style = FillStyle(colour, index, viewSide);
    if (OutlineCanvas* canvas = gOutlineCanvas) canvas->SetPenMode(kCanvasCopy);
    if (!style.frameOnly && texture && RasteriserAvailable()) {
        // At index 0x0800 the black fill goes down first and the texture over it, so a failed
        // texture still leaves a black face. At 0x8000 the texture is tried alone and the flat
        // fill follows only if it fails.
        if (index < kBlackBelow) DrawFlat(style);
        if (!DrawTextured(texture, viewSide) && index >= kBlackBelow) DrawFlat(style);
    } else {
        DrawFlat(style);
    }
    // Puts the pen back to solid black for whatever is drawn next.
    if (OutlineCanvas* canvas = gOutlineCanvas) {
        canvas->SetForeColor(kBlack);
        canvas->SetPenPattern(kFacePatternSolid);
    }
}

// Not-XOR drawing undoes itself, so painting the same handles a second time removes them. A before
// of 2 with a size of 5 centres the square: a point at 10 gives 8 to 13. Copy mode is restored at
// the end because other drawing expects it.
void FaceDrawing::DrawHandles(std::int32_t before, std::int32_t size, bool framed) const {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || !view || !points) return;
    canvas->SetPenMode(kCanvasNotXor);
    canvas->SetPenPattern(kFacePatternSolid);
    canvas->SetForeColor(kBlack);
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const IntPoint p = PanePoint(i);
        // Only the point itself is tested, not the whole square around it.
        if (!InsideRect(p, view->screenRect)) continue;
        const IntRect square{p.h - before, p.v - before, p.h - before + size, p.v - before + size};
        if (framed)
            canvas->FrameRect(square);
        else
            canvas->PaintRect(square);
    }
    canvas->SetPenMode(kCanvasCopy);
}

void FaceDrawing::PaintVertexHandles() {
    if (rebuild) Rebuild();
    DrawHandles(2, 5, false);
}

void FaceDrawing::FrameVertexHandles() {
    if (rebuild) Rebuild();
    DrawHandles(2, 5, true);
}

void FaceDrawing::PaintSmallVertexHandles() {
    if (rebuild) Rebuild();
    DrawHandles(1, 3, false);
}

// Tries vertices, then edges, then the inside, and the first match in index order wins, so a
// corner is preferred to the edges that meet there. The index stays -1 and the point unmoved
// unless a vertex or edge is hit.
std::int32_t FaceDrawing::Test(IntPoint* point, std::int32_t testParts, std::int32_t* index) {
    if (rebuild) Rebuild();
    *index = -1;
    const std::int32_t n = points ? points->Count() : 0;
    const IntPoint at = *point;
    if (testParts) {
        for (std::int32_t i = 0; i < n; ++i) {
            const IntPoint p = PointAt(points, i);
            if (p.h - 3 <= at.h && at.h < p.h + 3 && p.v - 3 <= at.v && at.v < p.v + 3) {
                *index = i;
                *point = p;
                return kFacePartVertex;
            }
        }
        // One point makes no edge. Edge i runs from point i to the next, and the last edge closes
        // back to point 0.
        for (std::int32_t i = 0; n >= 2 && i < n; ++i) {
            const IntPoint a = PointAt(points, i);
            const IntPoint b = PointAt(points, (i + 1) % n);
            if (PointNearSegment(at.h, at.v, a.h, a.v, b.h, b.v)) {
                FootOfPerpendicular(at.h, at.v, a.h, a.v, b.h, b.v, &point->h, &point->v);
                *index = i;
                return kFacePartEdge;
            }
        }
    }
    if (n < 3) return kFacePartNone;
    // The points turn the other way in the inner side's mirrored pixels.
    const std::int32_t outside = view && view->SurfaceSide() == 2 ? 1 : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const IntPoint a = PointAt(points, i);
        const IntPoint b = PointAt(points, (i + 1) % n);
        // A single edge with the point on its outer side settles the answer, a test that fits
        // convex outlines.
        if (TurnSide(at.h, at.v, a.h, a.v, b.h, b.v) == outside) return kFacePartNone;
    }
    return kFacePartInside;
}

std::int32_t FaceDrawing::HitTest(IntPoint* point, std::int32_t mode, std::int32_t testParts) {
    std::int32_t index = -1;
    const std::int32_t part = Test(point, testParts, &index);
    // An inside or outside answer leaves the index at -1, so the index of an earlier vertex or
    // edge hit is kept.
    if (index >= 0) hitIndex = static_cast<std::int16_t>(index);
    if (testParts)
        hitPart = static_cast<std::int16_t>(part == kFacePartNone ? kFacePartInside : part);
    else if (!(mode & 4))
        hitPart = static_cast<std::int16_t>(part);
    else if (part == kFacePartInside)
        hitPart = 0;
    // Returns what was really found, even where the recorded part differs: with testParts, an
    // outside point returns 0 but records 8.
    return part;
}

// Still rebuilds flagged points. Test writes the index unconditionally, so a local one takes the
// place of a missing pointer.
std::int32_t FaceDrawing::ProbeHit(IntPoint* point, std::int32_t, std::int32_t testParts,
                                   std::int32_t* index) {
    std::int32_t scratch = -1;
    return Test(point, testParts, index ? index : &scratch);
}

// Shared borders count as inside: bounds of 2, 3, 9, 8 fit a rectangle with left 0, bottom 3,
// right 9 and top 10. An outline found empty has zero bounds and is judged like a point at the
// origin.
std::int32_t FaceDrawing::LiesInsideRect(const IntRect& rect) {
    if (rebuild) Rebuild();
    return rect.left <= planeBounds[0] && planeBounds[2] <= rect.right &&
                   rect.bottom <= planeBounds[1] && planeBounds[3] <= rect.top
               ? 1
               : 0;
}

// Right and bottom are the coordinates of actual points, not one past them, so a single point
// gives a rectangle of no width or height.
IntRect FaceDrawing::Bounds() const {
    IntRect bounds;
    for (std::int32_t i = 0; points && i < points->Count(); ++i) {
        const IntPoint p = PointAt(points, i);
        if (i == 0) bounds = {p.h, p.v, p.h, p.v};
        if (p.h < bounds.left) bounds.left = p.h;
        if (p.h > bounds.right) bounds.right = p.h;
        if (p.v < bounds.top) bounds.top = p.v;
        if (p.v > bounds.bottom) bounds.bottom = p.v;
    }
    return bounds;
}

IntPoint FaceDrawing::ReferenceOffset(std::int32_t forcePolygon) {
    if (rebuild) Rebuild();
    if (!feature || !view) return IntPoint{};
    const std::int32_t kind = forcePolygon ? std::int32_t{kFeatureFreePolygon} : feature->GetKind();
    // PanePoint wraps the index, so hit corner 3 of a rectangle gives corner 1.
    if (kind == kFeatureRectangle) return PanePoint(hitIndex + 2);
    return Minus(referencePoint, IntPoint{view->scrollH, view->scrollV});
}

// ---- drag feedback ------------------------------------------------------------------------------

std::int32_t FaceDrawing::DrawReshapeOutline(std::int32_t pressH, std::int32_t pressV,
                                             std::int32_t currentH, std::int32_t currentV,
                                             std::int32_t flags) {
    if (!feature || !view) return 0;
    if (rebuild) Rebuild();
    const std::int32_t n = points ? points->Count() : 0;
    if (n == 0) return 0;
    // Press minus current, so subtracting it adds the movement: pressed at 100 and now at 130
    // gives -30, and a point at 50 goes to 80.
    const IntPoint offset{pressH - currentH, pressV - currentV};
    const IntPoint current{currentH, currentV};
    if (hitPart == kFacePartInside) {
        StrokeClosedOutline(n, [&](std::int32_t i) { return Minus(PanePoint(i), offset); });
        return 1;
    }
    const bool free = (flags & 8) != 0;
    const std::int32_t kind = free ? std::int32_t{kFeatureFreePolygon} : feature->GetKind();
    const std::int32_t i = hitIndex;
    if (kind == kFeatureRectangle) {
        const IntPoint moving = PanePoint(i);
        Fixed angle = feature->Placement() ? feature->Placement()->GetRotation2D() : 0;
        // The inner side's mirrored pixels reverse the sense of a rotation, so the sign is turned
        // to match.
        if (view->SurfaceSide() == 0) angle = -angle;
        // A hit corner moves freely, while a hit edge moves along one axis chosen by its index.
        const std::int32_t mode = hitPart == kFacePartVertex ? kDragFree
                                  : (i == 0 || i == 2)       ? kDragHorizontalOnly
                                                             : kDragVerticalOnly;
        IntPoint quad[4];
        MakeRotatedDragQuad(quad, moving, PanePoint(i + 2), Minus(current, moving), angle, mode,
                            gOutlineCanvas);
        return 1;
    }
    if (kind == kFeatureRegularPolygon) {
        const IntPoint centre = Minus(referencePoint, IntPoint{view->scrollH, view->scrollV});
        // Dragging a vertex sets both size and direction. Dragging an edge changes only the size,
        // as the direction stays that of point 0.
        const IntPoint through = hitPart == kFacePartVertex ? current : PanePoint(0);
        const std::int64_t dx = current.h - centre.h;
        const std::int64_t dy = current.v - centre.v;
        // Limited to what the 32-bit square root accepts, which caps the radius at about 46340. A
        // distance of 30 across and 40 down gives 2500 and a radius of 50.
        const std::int64_t squared = std::min<std::int64_t>(dx * dx + dy * dy, INT32_MAX);
        const std::int32_t radius = IntegerSquareRoot(static_cast<std::int32_t>(squared));
        K_Array* corners =
            MakeCirclePoints(n, centre.h, centre.v, radius,
                             VectorAngleDegrees(through.h - centre.h, through.v - centre.v));
        if (!corners) return 0;
        StrokeClosedOutline(corners->Count(), [&](std::int32_t k) { return PointAt(corners, k); });
        // The list was made for this figure alone and can go only after the stroke, which reads
        // its points from it.
        corners->Destroy();
        return 1;
    }
    if (hitPart == kFacePartVertex) {
        // The check looks at two points on either side of the moved vertex. On refusal a straight
        // line between its neighbours is drawn and 0 returned.
        if (!free && !MovedVertexKeepsConvex(PanePoint(i - 2), PanePoint(i - 1), PanePoint(i + 2),
                                             PanePoint(i + 1), current)) {
            StrokeOutline({PanePoint(i - 1), PanePoint(i + 1)});
            return 0;
        }
        StrokeOutline({PanePoint(i - 1), current, PanePoint(i + 1)});
        return 1;
    }
    // Both ends shift by the same amount, so the dragged edge keeps its length and direction while
    // the two neighbouring edges stretch to meet it.
    const IntPoint a = Minus(PanePoint(i), offset);
    const IntPoint b = Minus(PanePoint(i + 1), offset);
    // The check needs more than four points, since with four of them i + 3 and i - 1 are the same
    // point.
    if (n > 4 && !free &&
        !MovedEdgeKeepsConvex(PanePoint(i + 3).h, PanePoint(i + 3).v, PanePoint(i + 2).h,
                              PanePoint(i + 2).v, PanePoint(i - 2).h, PanePoint(i - 2).v,
                              PanePoint(i - 1).h, PanePoint(i - 1).v, a.h, a.v, b.h, b.v)) {
        StrokeOutline({PanePoint(i + 2), PanePoint(i - 1)});
        return 0;
    }
    StrokeOutline({PanePoint(i - 1), a, b, PanePoint(i + 2)});
    return 1;
}

// Anchor and points are both in pane pixels. With an anchor at 100 and a factor of 0.5, a point at
// 140 lands on 120; a negative factor carries it to the anchor's other side.
std::int32_t FaceDrawing::DrawResizeOutline(IntPoint anchor, const Fixed factors[2]) {
    if (!feature || !view) return 0;
    if (rebuild) Rebuild();
    const Fixed fh = factors[0] == 0 ? kFixedOne : factors[0];
    const Fixed fv = factors[1] == 0 ? kFixedOne : factors[1];
    StrokeClosedOutline(points ? points->Count() : 0, [&](std::int32_t i) {
        const IntPoint p = PanePoint(i);
        return IntPoint{anchor.h + ScaleRounded(fh, p.h - anchor.h),
                        anchor.v + ScaleRounded(fv, p.v - anchor.v)};
    });
    return 1;
}

std::int32_t FaceDrawing::DrawRotateOutline(IntPoint centre, Fixed angle) {
    if (!feature || !view) return 0;
    if (rebuild) Rebuild();
    // The angle is passed on unchanged for either side and applies to pane points that are already
    // mirrored on the inner side.
    StrokeTurnedOutline(
        points ? points->Count() : 0, [&](std::int32_t i) { return PanePoint(i); }, centre, angle);
    return 1;
}

std::int32_t FaceDrawing::DrawVertexDragOutline(IntPoint newPoint) {
    if (!feature || !view) return 0;
    if (rebuild) Rebuild();
    if (!points || points->Count() == 0) return 0;
    // The callback wraps its index, so the neighbours of the first and last points are found
    // without special cases.
    return StrokeNeighbourEdges([&](std::int32_t i) { return PanePoint(i); }, hitIndex, newPoint,
                                hitPart == kFacePartEdge);
}

// Compares world pixels with v down and no scroll taken off, unlike LiesInsideRect, which works in
// plane units with v up. Rectangles that merely touch count as overlapping.
std::int32_t FaceDrawing::IntersectsRect(const IntRect& rect) {
    if (rebuild) Rebuild();
    if (!points || points->Count() == 0) return 0;
    const IntRect b = Bounds();
    return rect.left <= b.right && b.left <= rect.right && rect.top <= b.bottom &&
                   b.top <= rect.bottom
               ? 1
               : 0;
}

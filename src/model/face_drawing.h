// FaceDrawing: the picture of one flat polygon, a surface or a surface feature, in the surface
// editor's view of one side of a surface (view kind 7 the inner side, 8 the outer side).  It
// keeps the face's points in world pixels (v down, h mirrored on the inner side), the face's
// bounds in whole view-plane units, the last hit, and the side filter that decides whether the
// face shows filled from this side or only framed.  It draws the face (by colour index, or
// textured through the software rasteriser), its vertex handles and the rubber-band figures of
// reshaping, resizing and rotating drags, and hit-tests the mouse against vertices, edges and
// the inside.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_EditableFeature;
class K_EditableSurface;
class TextureRecord;
struct ViewRecord;

// HitTest answers.
enum FaceDrawingPart : std::int32_t {
    kFacePartNone = 0,
    kFacePartVertex = 1,
    kFacePartEdge = 2,
    kFacePartInside = 8,
};

// Patterns of a face: solid, light (translucent faces), the grey of the other side's frames.
inline constexpr std::int32_t kFacePatternSolid = 1;
inline constexpr std::int32_t kFacePatternLight = 2;
inline constexpr std::int32_t kFacePatternGrey = 3;

// How a face is drawn from one side: filled in a colour with a pattern and framed in black, or
// only framed (a face of the other side).
struct FaceFillStyle {
    RgbColor colour;
    std::int32_t pattern = kFacePatternSolid;
    bool frameOnly = false;
};

struct FaceDrawing {
    K_Array* points = nullptr;  // IntPoint world pixels of the shown outline
    K_EditableSurface* surface = nullptr;
    K_EditableFeature* feature = nullptr;
    ViewRecord* view = nullptr;
    std::int16_t side = 1;
    std::int16_t rebuild = 1;
    std::int16_t hitPart = 0;
    std::int16_t hitIndex = -1;
    std::int32_t drawCount = 0;  // drawing passes, for the tests
    // Smallest h, smallest v, largest h, largest v of the face's points in whole view-plane
    // units (not mirrored); after a rebuild.
    std::int32_t planeBounds[4] = {};
    // The centre of the points' pixel bounds, after a rebuild.
    IntPoint referencePoint;

    // An empty point array, side filter 1, rebuild flag set.  0, or -3 without memory.
    std::int32_t Init();
    // Frees the points and the drawing (made by NewFaceDrawing).
    void Free();
    void AttachSurface(K_EditableSurface* shown) { surface = shown; }
    void AttachFeature(K_EditableFeature* shown) { feature = shown; }
    void SetView(ViewRecord* newView) { view = newView; }
    void SetSide(std::int32_t code) { side = static_cast<std::int16_t>(code); }
    std::int32_t Side() const { return side; }
    void SetRebuild(std::int32_t flag) { rebuild = static_cast<std::int16_t>(flag); }
    // Rebuilds the points when flagged, then draws the face in copy mode into the current port,
    // less the scroll position and clipped to the view's screen rectangle.  A face that shows
    // from this side is filled in its style and framed in black; textured, when it has a
    // texture image and the software rasteriser may draw (K_ClipRegion::Reset's conditions), by
    // the clipped textured fill over the shared off-screen buffer (black first for a colour
    // index below 0x1000).  A face of the other side is only framed, in the grey pattern.
    // Nothing without a view or for fewer than three points.
    void Draw(std::int32_t locked);
    // The style for a colour and colour index (opacity word) seen from `viewSide` (0 inner,
    // 2 outer): below 0x1000 black and solid, up to 0xEFFF the colour in the light pattern, from
    // 0xF000 the colour solid; a face whose side filter is neither 1 nor `viewSide` only
    // framed in the grey pattern.
    FaceFillStyle FillStyle(const RgbColor& colour, std::uint16_t colourIndex,
                            std::int32_t viewSide) const;
    // Not-XOR black squares on every point whose pane pixel lies in the view's screen
    // rectangle: painted 5 x 5, framed 5 x 5, or painted 3 x 3; copy mode afterwards.
    void PaintVertexHandles();
    void FrameVertexHandles();
    void PaintSmallVertexHandles();

    // Computes the points, the plane bounds and the reference point from the surface's or the
    // feature's outline.
    void Rebuild();

    // The part at a world-pixel point: with `testParts` a vertex (1) when the point lies from 3
    // pixels before to 2 after it on both axes (the point moves onto it), else an edge (2) within
    // 5 pixels (the point moves onto the edge); otherwise inside (8) or outside (0), by the side
    // of every edge the point lies on.  Records the index of the vertex or edge, and the hit
    // part: with `testParts` the result (outside recorded as 8); without, the result unless mode
    // bit 4 is set, which records 0 for inside and leaves an outside result unrecorded.  A face
    // of fewer than three points has no inside.
    std::int32_t HitTest(IntPoint* point, std::int32_t mode, std::int32_t testParts);
    // The same answer and the same move of the point, recording nothing; the index of the
    // vertex or edge into `index` when given.
    std::int32_t ProbeHit(IntPoint* point, std::int32_t mode, std::int32_t testParts,
                          std::int32_t* index = nullptr);
    // 1 when the plane bounds lie inside the rectangle, given in view-plane units with v up
    // (top the larger): left <= smallest h, largest h <= right, bottom <= smallest v,
    // largest v <= top.
    std::int32_t LiesInsideRect(const IntRect& rect);
    void SetHitPart(std::int32_t part) { hitPart = static_cast<std::int16_t>(part); }
    std::int32_t HitPart() const { return hitPart; }
    std::int32_t HitIndex() const { return hitIndex; }
    // The fixed point of a reshaping drag in pane pixels: (0, 0) without a feature; for a
    // polygon (any feature when `forcePolygon` is set) or a regular polygon the reference
    // point, for a rectangle the corner opposite the hit one (hit index + 2).
    IntPoint ReferenceOffset(std::int32_t forcePolygon);
    // Whether the rectangle (pixels) overlaps the points' bounds.
    std::int32_t IntersectsRect(const IntRect& rect);

    // Drag feedback with the current pen, in pane pixels: 1, or 0 when there is no feature or
    // the figure would break the feature's shape (its stand-in line is drawn then).
    //
    // The outline moved from the press point to the current point (hit part 8), or the hit
    // vertex or edge moved with its neighbouring edges by the feature's kind (flag 8 reshapes
    // every kind as a free polygon and skips the convexity checks).
    std::int32_t DrawReshapeOutline(std::int32_t pressH, std::int32_t pressV, std::int32_t currentH,
                                    std::int32_t currentV, std::int32_t flags);
    // The outline scaled about the anchor by the two factors (0 meaning 1.0).
    std::int32_t DrawResizeOutline(IntPoint anchor, const Fixed factors[2]);
    // The outline turned about the centre by the angle (whole degrees in 16.16).
    std::int32_t DrawRotateOutline(IntPoint centre, Fixed angle);
    // The edges at the hit vertex, or the hit edge bent through the new point.
    std::int32_t DrawVertexDragOutline(IntPoint newPoint);

private:
    std::int32_t Test(IntPoint* point, std::int32_t testParts, std::int32_t* index);
    IntRect Bounds() const;
    // Point i (wrapping either way) less the scroll position.
    IntPoint PanePoint(std::int32_t i) const;
    // The closed outline of the clipped pane points in its fill style, or only framed.
    void DrawFlat(const FaceFillStyle& style);
    // The texture over the face; false when it cannot be drawn textured.
    bool DrawTextured(TextureRecord* texture, std::int32_t viewSide);
    void DrawHandles(std::int32_t before, std::int32_t size, bool framed) const;
};

// A new zero-filled drawing, not yet initialised; null without memory.
FaceDrawing* NewFaceDrawing();

// Frees the face drawings' shared scratch point lists (made on first use); at shutdown.
void FreeDesignPointBuffers();

// FaceDrawing: the drawing and hit-test state of one surface or feature shown in a 2-D view of
// the surface editor: its points in the view's pixels, the surface or feature it shows, the view,
// the side filter and the last hit.
//
// This form projects the surface's or the feature's 2-D points through the view and answers hit
// tests from that polygon; its drawing only counts, until the surface editor draws for real.  A
// test may set the answer of HitTest.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_EditableFeature;
class K_EditableSurface;
struct ViewRecord;

// HitTest answers.
enum FaceDrawingPart : std::int32_t {
    kFacePartNone = 0,
    kFacePartVertex = 1,
    kFacePartEdge = 2,
    kFacePartInside = 8,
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
    std::int32_t drawCount = 0;  // what drawing did, for the tests
    std::int32_t scriptedPart = -1;
    std::int32_t scriptedIndex = -1;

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
    // Rebuilds the points when flagged, then draws.
    void Draw(std::int32_t locked);
    void PaintVertexHandles() { ++drawCount; }
    void FrameVertexHandles() { ++drawCount; }
    void PaintSmallVertexHandles() { ++drawCount; }

    // 1 when a vertex lies within 3 pixels, 2 when the point is on an edge (with the
    // vertex-and-edge flag), 8 inside, 0 outside; records the part and the index (the vertex, or
    // the edge's first vertex).  ProbeHit answers the same without recording, the index into
    // `index` when given.
    std::int32_t HitTest(IntPoint* point, std::int32_t argument, std::int32_t vertexAndEdge);
    std::int32_t ProbeHit(IntPoint* point, std::int32_t argument, std::int32_t vertexAndEdge,
                          std::int32_t* index = nullptr);
    void SetHitPart(std::int32_t part) { hitPart = static_cast<std::int16_t>(part); }
    std::int32_t HitPart() const { return hitPart; }
    std::int32_t HitIndex() const { return hitIndex; }
    // The centre of the points' bounds, in pixels.
    IntPoint ReferenceOffset(std::int32_t part);
    // Whether the rectangle (pixels) overlaps the points' bounds.
    std::int32_t IntersectsRect(const IntRect& rect);

private:
    // Projects the shown 2-D points into the view's pixels.
    void RebuildPoints();
    std::int32_t Test(IntPoint point, std::int32_t vertexAndEdge, std::int32_t* index);
    IntRect Bounds() const;
};

// A new zero-filled drawing, not yet initialised; null without memory.
FaceDrawing* NewFaceDrawing();

// ScreenOutline: the picture of one object or feature in one design view: its vertices projected
// into the view's world pixels, the list of those that form the outline seen from the view, its
// screen bounds and the projected box.  The object node builds it, flags it for rebuilding when
// the object changes, and asks it to draw, to hit-test a point and to draw drag feedback.
//
// This form projects, keeps its bounds and answers hit tests from the projected polygons; its
// drawing and drag feedback only count and remember what they were asked, until the design views
// draw outlines into their panes.  A test may set the answers of HitTest and HitPart.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Layer;
struct ViewRecord;
struct WalkNode;

// What an object hands its outline for one drawing pass.
struct OutlineDrawContext {
    K_Array* vertices = nullptr;  // the object's world vertices (FixedVector3)
    K_Layer* layer = nullptr;
    K_Array* walkNodeList = nullptr;
    WalkNode* walkNode = nullptr;
    ViewRecord* view = nullptr;
    RgbColor colour;  // the layer's colour when it colours by layer, else the outer colour
    FixedVector3 position;
    FixedVector3 rotation;
    std::int16_t boxMinimum[3] = {};
    std::int16_t boxMaximum[3] = {};
    std::int16_t outlineKind = 0;
    std::int16_t editable = 0;      // 0 when the object is locked
    std::int16_t skip = 0;          // a feature's shape: lines and pictures are not drawn
    const void* picture = nullptr;  // a feature's picture, or null
};

// Shape kinds.
enum OutlineShape : std::int16_t {
    kOutlineEndView = 1,
    kOutlineSideView = 2,
    kOutlineBox = 4,
};

// The drag feedback an outline was last asked to draw.
enum OutlineFeedback : std::int32_t {
    kFeedbackNone = 0,
    kFeedbackMove,
    kFeedbackRotate,
    kFeedbackResize,
    kFeedbackNeighbourEdges,
    kFeedbackVertexDrag,
    kFeedbackVertexDepthDrag,
    kFeedbackReferenceDrag,
    kFeedbackEdgeDrag,
    kFeedbackEdgeDepthDrag,
    kFeedbackEdgeReferenceDrag,
};

struct ScreenOutline {
    K_Array* indices = nullptr;  // 16-bit positions in `points`, in drawing order
    K_Array* points = nullptr;   // IntPoint world pixels: the vertices, then the box corners
    ViewRecord* view = nullptr;
    IntRect boxRect;  // the projected box, whole units, v up, grown by 1
    IntPoint largest;
    IntPoint smallest;
    IntPoint centre;
    std::int16_t rebuild = 1;
    std::int16_t shapeKind = kOutlineEndView;
    std::int16_t boxMode = 0;
    std::int16_t boxMinimum[3] = {};
    std::int16_t boxMaximum[3] = {};
    // What drawing and feedback did, for the tests until outlines draw for real.
    std::int32_t drawCount = 0;
    std::int32_t rebuildCount = 0;
    OutlineFeedback lastFeedback = kFeedbackNone;
    IntPoint lastOffset;
    // Answers a test sets: HitTest's face (-2: compute it), HitPart's part and index.
    std::int32_t scriptedFace = -2;
    std::int32_t scriptedPart = -1;
    std::int32_t scriptedIndex = -1;

    // Empty lists, rebuild flag 1, shape kind 1.  0, or -3 without memory.
    std::int32_t Init();
    // Frees the lists and the outline (made by NewScreenOutline).
    void Free();
    void SetView(ViewRecord* newView) { view = newView; }
    void SetRebuild(std::int32_t flag) { rebuild = static_cast<std::int16_t>(flag); }

    // Chooses the shape kind and the index list from the object's extrusion, then projects the
    // vertices.  boxMode 1 (groups, meshes, tilted prisms) shows the object by its box; axis 0
    // (a feature's world outline) takes every point in order.
    void Build(const K_Array* vertices, std::int32_t boxModeFlag, std::int32_t axis,
               std::int32_t ringCount, std::int32_t option, std::int32_t levels, Fixed lowExtent,
               Fixed highExtent);
    // The box rectangle from the box's corners (whole units); a box outline takes the corners in.
    void SetBoundsFromBox(const std::int16_t minimum[3], const std::int16_t maximum[3]);
    // Projects the context's vertices again.
    void Rebuild(const OutlineDrawContext& context);
    // Nothing when the box misses the clip rectangle; rebuilds when flagged; draws.
    void Draw(const OutlineDrawContext& context);
    std::int32_t DrawSelected(const OutlineDrawContext& context, std::int32_t part,
                              std::int32_t flags);
    // Draws a feature's shape through the drawing layer's pen (draw/feature_shape.h): its kind
    // is the context's kind word; a flagged outline is rebuilt first.
    void DrawShape(const OutlineDrawContext& context);
    void FrameVertexHandles(std::int32_t style);
    void PaintVertexHandles(std::int32_t style);

    // The face under the world-pixel point, or -1: mode 2 tests the faces' edges, mode 12 their
    // inside; the point must lie more than `margin` pixels inside the bounds.
    std::int32_t HitTest(K_Array* walkNodeList, WalkNode* walkNode, IntPoint* point,
                         std::int32_t mode, std::int32_t margin);
    // Which part of the outline the point hits (0 none, 1 vertex, 2 and 4 edges, 8 inside a box)
    // and its list position; a vertex hit moves the point onto it.
    std::int32_t HitPart(IntPoint* point, std::int16_t* index, std::int16_t* second,
                         std::int32_t option);
    // The fixed point of a reshaping drag: the centre for modes 1 and 3, list position
    // index + 2 for mode 2; pane pixels.
    IntPoint ReferenceOffset(std::int32_t dragMode, std::int32_t index) const;

    // Drag feedback: remembers the request; 1, or 0 when refused.
    std::int32_t DrawMoveOutline(IntPoint offset);
    std::int32_t DrawRotateOutline(IntPoint centre, Fixed angle);
    std::int32_t DrawResizeOutline(IntPoint anchor, const Fixed factors[2], std::int32_t value);
    std::int32_t DrawNeighbourEdges(IntPoint point, std::int32_t index, std::int32_t split);
    std::int32_t DrawVertexDrag(IntPoint point, std::int32_t flags, std::int32_t index);
    std::int32_t DrawVertexDepthDrag(IntPoint point, Fixed depth, std::int32_t index);
    std::int32_t DrawReferenceDrag(IntPoint point, std::int32_t value, std::int32_t count,
                                   std::int32_t index);
    std::int32_t DrawEdgeDrag(IntPoint offset, std::int32_t value, std::int32_t index,
                              std::int32_t option, std::int32_t flags);
    std::int32_t DrawEdgeDepthDrag(IntPoint point, Fixed depth, std::int32_t index);
    std::int32_t DrawEdgeReferenceDrag(IntPoint point, std::int32_t count, std::int32_t index);

    // The point at list position i (wrapping), or (0, 0).
    IntPoint OutlinePoint(std::int32_t i) const;
    // The vertex number at list position i (wrapping), or -1.
    std::int32_t VertexAt(std::int32_t i) const;

private:
    void Project(const K_Array* vertices);
    void AppendBoxPoints();
    void GrowBounds(IntPoint p);
    // The bounds (4 pixels beyond the points) and the centre from the points.
    void MeasurePoints();
    std::int32_t FaceAt(const WalkNode* node, IntPoint point, std::int32_t mode) const;
    std::int32_t Remember(OutlineFeedback feedback, IntPoint offset);
};

// A new zero-filled outline, not yet initialised; null without memory.
ScreenOutline* NewScreenOutline();

// ScreenOutline: the picture of one object or feature in one design view: its vertices projected
// into the view's world pixels, the list of those that form the outline seen from the view, its
// screen bounds and the projected box.  The object node builds it, flags it for rebuilding when
// the object changes, and asks it to draw, to hit-test a point and to draw drag feedback.
//
// Drawing goes through the current OutlineCanvas (draw/outline_canvas.h); without one the
// outline still rebuilds, hit-tests and answers whether a drag's figure is refused.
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
    std::int16_t edgeOn = 0;        // 2 while features of a face seen edge-on draw, else 0
    std::int16_t skip = 0;          // a feature's shape: lines and pictures are not drawn
    const void* picture = nullptr;  // a feature's picture, or null
};

// Shape kinds.
enum OutlineShape : std::int16_t {
    kOutlineEndView = 1,
    kOutlineSideView = 2,
    kOutlineBox = 4,
};

struct ScreenOutline {
    K_Array* indices = nullptr;  // 16-bit positions in `points`, in drawing order
    K_Array* points = nullptr;   // IntPoint world pixels: the vertices, then the box corners
    ViewRecord* view = nullptr;
    // The vertices of the last Build: a feature's outline is projected again from them.
    const K_Array* source = nullptr;
    IntRect boxRect;  // the projected box, whole units, v up, grown by 1
    IntPoint largest;
    IntPoint smallest;
    IntPoint centre;
    std::int16_t rebuild = 1;
    std::int16_t shapeKind = kOutlineEndView;
    std::int16_t boxMode = 0;
    std::int16_t boxMinimum[3] = {};
    std::int16_t boxMaximum[3] = {};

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
    // Nothing when the box misses the clip rectangle; rebuilds when flagged; nothing more on a
    // hidden layer; else frames the faces in copy mode.
    void Draw(const OutlineDrawContext& context);
    // Frames every face that faces the viewer (every face when none does), less the scroll
    // position, in the context's colour; the features of faces seen or edge-on draw themselves
    // when the layer shows features.
    void DrawFaces(K_Array* walkNodeList, WalkNode* walkNode, std::int32_t scrollH,
                   std::int32_t scrollV, const OutlineDrawContext& context);
    // The selection marks in not-XOR: a square on every outline point (painted, or framed for a
    // side view), then one dot per 8 x 8 cell inside the outline; red with flags bit 4, else
    // black.  Drawing them twice restores the screen.  Returns 0.
    std::int32_t DrawSelected(const OutlineDrawContext& context, std::int32_t part,
                              std::int32_t flags);
    // Draws a feature's shape through the drawing layer's pen (draw/feature_shape.h): its kind
    // is the context's kind word; a flagged outline is projected again from its own points (the
    // context holds the object's).
    void DrawShape(const OutlineDrawContext& context);
    // Not-XOR handles on every outline point: a filled 3 x 3 or a framed 5 x 5 square.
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

    // Drag feedback in pane pixels with the current pen (the caller picks the exclusive-or pen,
    // so a second drawing erases the first); 1, or 0 when the figure would lose the outline's
    // convexity and only its stand-in line is drawn.
    std::int32_t DrawMoveOutline(IntPoint offset);
    std::int32_t DrawRotateOutline(IntPoint centre, Fixed angle);
    // The closed outline with the points of the vertices first .. first + count - 1 moved by
    // the offset (as DrawMoveOutline moves them all): a prism with one end moved.
    std::int32_t DrawEndMoveOutline(IntPoint offset, std::int32_t first, std::int32_t count);
    std::int32_t DrawResizeOutline(IntPoint anchor, const Fixed factors[2], std::int32_t value);
    std::int32_t DrawNeighbourEdges(IntPoint point, std::int32_t index, std::int32_t split);
    std::int32_t DrawVertexDrag(IntPoint point, std::int32_t flags, std::int32_t index);
    std::int32_t DrawVertexDepthDrag(IntPoint point, Fixed angle, std::int32_t index);
    std::int32_t DrawReferenceDrag(IntPoint point, std::int32_t value, std::int32_t count,
                                   std::int32_t index);
    std::int32_t DrawEdgeDrag(IntPoint offset, std::int32_t value, std::int32_t index,
                              std::int32_t option, std::int32_t flags);
    std::int32_t DrawEdgeDepthDrag(IntPoint point, Fixed angle, std::int32_t index);
    std::int32_t DrawEdgeReferenceDrag(IntPoint point, std::int32_t count, std::int32_t index);

    // The point at list position i (wrapping), or (0, 0).
    IntPoint OutlinePoint(std::int32_t i) const;
    // The same in pane pixels: less the view's scroll position.
    IntPoint PanePoint(std::int32_t i) const;
    // The vertex number at list position i (wrapping), or -1.
    std::int32_t VertexAt(std::int32_t i) const;

private:
    void Project(const K_Array* vertices);
    void AppendBoxPoints();
    void GrowBounds(IntPoint p);
    // The bounds (4 pixels beyond the points) and the centre from the points.
    void MeasurePoints();
    std::int32_t FaceAt(const WalkNode* node, IntPoint point, std::int32_t mode) const;
    // The points of the index list (16-bit positions in `points`) less `less`, clipped to the
    // view's screen rectangle; null without memory.  The caller destroys it.
    K_Array* GatherPanePoints(const K_Array* order, IntPoint less) const;
    void FrameFace(const K_Array* faceIndices, IntPoint scroll) const;
    // A regular polygon of as many corners as the outline about its centre, through `through`.
    void DrawRegularFigure(IntPoint through, std::int32_t startDegrees) const;
    // Not-XOR squares of `size` pixels (odd), starting `before` pixels before each outline point
    // whose (h - 2, v) lies on the screen; painted, or framed.
    void DrawHandles(std::int32_t size, std::int32_t before, bool framed) const;
};

// A new zero-filled outline, not yet initialised; null without memory.
ScreenOutline* NewScreenOutline();

// Drawing a surface feature's screen outline in a design view by its shape kind: open and
// closed lines, nothing, a picture's rectangle, or a filled polygon inside the view's clip
// rectangle.  Portable: the port is reached through a ShapePen.  The outline's owner (the
// object's screen outline) hands over its projected points and its view's facts.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/angles.h"
#include "math/int_types.h"

// What the shape drawing needs of the port besides lines.
class ShapePen : public virtual OutlinePen {
public:
    virtual void SetForeColor(const RgbColor& colour) = 0;
    virtual void SetPenPattern(std::int32_t pattern) = 0;
    virtual void SetPenSize(std::int32_t width, std::int32_t height) = 0;
    // Fills the polygon of IntPoints with the colour, framed with the pen.
    virtual void PaintPolygon(const K_Array* points, const RgbColor& colour) = 0;
    // A feature's picture over the rectangle: nothing draws pictures yet.
    virtual void DrawPicture(const IntRect& /*rect*/, const void* /*picture*/) {}
};

// The facts of the view the shape is drawn in.
struct ShapeView {
    std::int32_t pixelDepth = 0;
    IntPoint origin;  // the scroll origin, subtracted from every point drawn
    IntRect clip;
    std::int32_t penSize = 1;
    std::int32_t secondPenSize = 1;
};

// The drawing record the feature drawing fills.
struct FeatureShapeRecord {
    RgbColor colour;
    std::int16_t shapeKind = 0;
    std::int16_t skip = 0;
    const void* picture = nullptr;
};

// Shape kinds.
inline constexpr std::int16_t kShapeOpenLine = 10;
inline constexpr std::int16_t kShapeOpenLineToo = 11;
inline constexpr std::int16_t kShapeClosedLine = 12;
inline constexpr std::int16_t kShapePicture = 15;

// The pen over the drawing layer's current port while the layer runs (Win32), else null.
extern ShapePen* gShapePen;

// Draws the points (IntPoint, view pixels) as the record's kind asks.
void DrawFeatureShape(const K_Array* points, const ShapeView& view,
                      const FeatureShapeRecord& record, ShapePen* pen);
// The polygon clipped to the rectangle: until polygons are clipped for the design views, a copy.
// Null without memory.
K_Array* ClipPolygonToRect(const K_Array* points, const IntRect& clip);

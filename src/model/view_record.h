// ViewRecord: how one 2-D editing view (the six design views, and the inner and outer side of a
// surface in the surface editor) maps world coordinates into its plane and its pixels.  Objects
// and features key their per-view outlines by the view's number; every outline and face drawing
// projects through the record of its view.
//
// Kinds: 1 Top, 2 Bottom, 3 Front, 4 Back, 5 Right, 6 Left, 7 the inner and 8 the outer side of
// a surface.  View coordinates: h to the right, v up, d toward the viewer.  World pixels: the
// view coordinates times the scale, v negated (pixels grow downward).
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Array;

enum ViewKind : std::int16_t {
    kViewTop = 1,
    kViewBottom = 2,
    kViewFront = 3,
    kViewBack = 4,
    kViewRight = 5,
    kViewLeft = 6,
    kViewInnerSide = 7,
    kViewOuterSide = 8,
};

// A world point in world pixels with its depth: h right, v down, d away from the viewer.
struct PixelPoint3 {
    std::int32_t h = 0;
    std::int32_t v = 0;
    std::int32_t d = 0;
    bool operator==(const PixelPoint3&) const = default;
};

// A point scaled into pixels with no axis mapping, and a fourth word 0: the view projector's
// view-space vertex.
struct ScaledPoint4 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t w = 0;
    bool operator==(const ScaledPoint4&) const = default;
};

// Three whole world units (x, y, z), the form of bounding boxes.
struct ShortPoint3 {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
    bool operator==(const ShortPoint3&) const = default;
};

struct ViewRecord {
    std::int32_t number = 0;
    IntRect screenRect;  // pane pixels, grown by 5 on every side
    IntRect clipRect;    // whole world units of the view plane, v up (top is the larger value)
    std::int32_t scrollH = 0;
    std::int32_t scrollV = 0;
    // The clip rectangle in world units: left and right times the scale, top and bottom negated
    // times the scale (the world's vertical axis points up).
    IntRect worldRect;
    // Where drawing starts from: the scroll position as of the last refresh.
    std::int32_t originH = 0;
    std::int32_t originV = 0;
    Fixed scale = kFixedOne;
    std::int16_t portDepth = 0;
    std::int16_t kind = kViewTop;
    std::int16_t penSize = 1;
    std::int16_t secondPenSize = 1;

    // Both pen sizes 1.
    void Init();
    std::int32_t Number() const { return number; }
    void SetNumber(std::int32_t n) { number = n; }
    std::int16_t Kind() const { return kind; }
    void SetKind(std::int16_t k) { kind = k; }
    Fixed Scale() const { return scale; }
    IntPoint Origin() const { return {originH, originV}; }
    std::int16_t PixelDepth() const { return portDepth; }
    void SetPenSizes(std::int16_t pen, std::int16_t secondPen);
    // The state of one drawing pass: the screen rectangle grown by 5 on each side, the clip
    // rectangle, the scroll position (and the drawing origin), the scale and the port's depth,
    // and the visible world rectangle.  The drawing origin.
    IntPoint Update(const IntRect& screen, const IntRect& clip, std::int32_t h, std::int32_t v,
                    Fixed newScale, std::int16_t depth);

    // The drawing layer's one-dot pattern with its dot at the scroll position modulo 8, so that
    // dotted fills line up from one drawing pass to the next.
    void AlignDotPattern() const;

    // 1 when the rectangle (view-plane units, v up) meets the clip rectangle; touching counts.
    std::int32_t IntersectsClip(const IntRect& rect) const;
    // 0 for the inner side (kind 7), 2 for the outer side (kind 8), else 0.
    std::int32_t SurfaceSide() const { return kind == kViewOuterSide ? 2 : 0; }
    // Side 0 makes the view the inner side, side 2 the outer side; others change nothing.
    void SetSurfaceSide(std::int32_t side);
    // The world axis into the screen: 3 for Top, Bottom and the surface sides, 2 for Front and
    // Back, 1 for Right and Left, 0 otherwise.
    std::int32_t DepthAxis() const;
    // The kind seen through the table of `selector` (an object's extrusion axis: which of its
    // sides faces the view); selector 3 gives the kind itself; 0 outside the tables.
    std::int32_t MappedKind(std::int32_t selector) const;

    // Direction 0: world (x, y, z) to view (h, v, d); direction 1 back.  Other kinds map a point
    // to itself.
    FixedVector3 ProjectPoint(std::int32_t direction, const FixedVector3& point) const;
    // ProjectPoint with a third value of 0.
    FixedVector3 ProjectPlanePoint(std::int32_t direction, Fixed a, Fixed b) const;
    FixedPoint2 ProjectPointFlat(std::int32_t direction, const FixedVector3& point) const;
    // The same mapping on whole units, in 16-bit arithmetic (kinds 1 to 6).
    void ProjectShortPoint(std::int32_t direction, const std::int16_t in[3],
                           std::int16_t out[3]) const;
    // World point to world pixels.
    IntPoint WorldToPixels(const FixedVector3& point) const;
    // The same with the depth in pixels too (negated like v).
    PixelPoint3 WorldToPixels3(const FixedVector3& point) const;
    // Each value times the scale, rounded half up to a whole pixel; no axis mapping and no
    // negation.
    ScaledPoint4 ScaleToPixels(Fixed a, Fixed b, Fixed c) const;
    // A point already in the view plane to world pixels.
    IntPoint PlaneToPixels(Fixed h, Fixed v) const;
    Fixed FlipForInnerSide(Fixed a) const { return kind == kViewInnerSide ? -a : a; }
    FixedPoint2 FlipPairForInnerSide(Fixed a, Fixed b) const { return {FlipForInnerSide(a), b}; }
    // One of three values by the kind: the component along the depth axis, signed toward the
    // viewer in mode 1.
    Fixed DepthValue(Fixed a, Fixed b, Fixed c, std::int32_t mode) const;
    // How a face with this 16-bit normal is seen: 2 edge-on; else 1 when it faces the viewer,
    // plus 8 when oblique or 4 when square to the view.  0 for the surface sides.
    std::int32_t ClassifyFace(const std::int16_t normal[3]) const;

    // The rotation an object shows in this view, in whole degrees 0 to 359, from its three
    // rotation angles (radians); an exact half degree rounds down.
    std::int16_t InPlaneAngle(Fixed rx, Fixed ry, Fixed rz) const;
    // Three rotation angles from world order to view order (direction 0; the third result is the
    // turn in the view plane) or back (direction 1); zeros for another kind or direction.
    FixedVector3 MapAngles(std::int32_t direction, Fixed a, Fixed b, Fixed c) const;
    // A turn in the view plane as angles about the world axes.
    FixedVector3 AngleToAxes(Fixed angle) const;
    // Turns an outline of view-plane points (a K_Array of FixedPoint2, changed in place) drawn in
    // this view into a profile of the view-independent orientation, centred on the origin: with
    // useOffset on (a, b), else on the middle of its bounds.  The outline runs one way in every
    // design view.  Returns the centre in world coordinates (c its depth).
    FixedVector3 OrientOutline(K_Array* points, Fixed a, Fixed b, Fixed c,
                               std::int32_t useOffset) const;
};

// A packed point (h in the low 16 bits, v in the high 16 bits) and a depth, in whole units, as
// three Fixed values.
FixedVector3 FixedVectorFromPoint(std::int32_t packedPoint, std::int32_t depth);
// Three Fixed values rounded to whole units (a half rounds up).
ShortPoint3 ShortPointFromFixed(Fixed a, Fixed b, Fixed c);

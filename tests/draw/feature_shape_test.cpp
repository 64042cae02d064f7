// A surface feature's shape by kind, drawn through a pen that writes down its calls.
#include "draw/feature_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_shape_pen.h"

namespace {

// Checks the sequence of pen calls DrawFeatureShape makes for several shape kinds, on one set of
// three points that the cases share. Each case gets a fresh pen and record, so its list of calls
// starts empty.
K_Array* Triangle() {
    K_Array* points = NewArray(0, sizeof(IntPoint), 4);
    for (const IntPoint p : {IntPoint{10, 10}, IntPoint{30, 10}, IntPoint{30, 40}})
        points->Append(&p);
    return points;
}

}  // namespace

TEST(FeatureShape, DrawsByKind) {
    K_Array* points = Triangle();
    ShapeView view;
    view.pixelDepth = 8;
    // Taken off the points before they reach the pen: 30,40 becomes 20,40 and 10,10 becomes 0,10.
    view.origin = IntPoint{10, 0};
    view.penSize = 1;
    view.secondPenSize = 2;
    using Calls = std::vector<std::string>;
    struct Case {
        std::int16_t kind;
        std::int16_t skip;
        Calls calls;
    };
    // Kind 12 moves to the last point first, so its lines close the outline; kind 10 starts at the
    // first point and stays open.
    const Case cases[] = {
        {12, 0, {"colour", "move 20,40", "line 0,10", "line 20,10", "line 20,40"}},
        {10, 0, {"colour", "move 0,10", "line 20,10", "line 20,40"}},
        {12, 1, {"colour"}},
        {13, 0, {"colour"}},
        {15, 0, {"colour", "picture 20,40"}},
        {1, 0, {"colour", "pen 1,0", "polygon 3,0", "pen 1,0"}},
        {1, 1, {"colour", "pen 7,0", "polygon 3,0", "pen 1,0"}},
    };
    for (const Case& c : cases) {
        RecordingShapePen pen;
        FeatureShapeRecord record;
        record.shapeKind = c.kind;
        record.skip = c.skip;
        DrawFeatureShape(points, view, record, &pen);
        EXPECT_EQ(pen.calls, c.calls) << c.kind << " skip " << c.skip;
    }
    // Black and white views keep the port's colour.
    view.pixelDepth = 1;
    RecordingShapePen pen;
    // At 8 bits kind 13 made the colour call alone, so an empty list shows that call gone.
    DrawFeatureShape(points, view, FeatureShapeRecord{{}, 13, 0, nullptr}, &pen);
    EXPECT_TRUE(pen.calls.empty());
    points->Destroy();
}

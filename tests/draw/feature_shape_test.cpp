// A surface feature's shape by kind, drawn through a pen that writes down its calls.
#include "draw/feature_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingShapePen : public ShapePen {
public:
    void MovePenTo(std::int32_t x, std::int32_t y) override { Note("move", x, y); }
    void DrawLineTo(std::int32_t x, std::int32_t y) override { Note("line", x, y); }
    void FrameRect(const IntRect&) override { calls.push_back("frame"); }
    void EraseRect(const IntRect&) override { calls.push_back("erase"); }
    void DrawOval(const IntRect&) override { calls.push_back("oval"); }
    void SetForeColor(const RgbColor&) override { calls.push_back("colour"); }
    void SetPenPattern(std::int32_t) override {}
    void SetPenSize(std::int32_t width, std::int32_t) override { Note("pen", width, 0); }
    void PaintPolygon(const K_Array* points, const RgbColor&) override {
        Note("polygon", points->Count(), 0);
    }
    void DrawPicture(const IntRect& rect, const void*) override {
        Note("picture", rect.right, rect.bottom);
    }
    void Note(const char* what, std::int32_t a, std::int32_t b) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    }
    std::vector<std::string> calls;
};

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
    view.origin = IntPoint{10, 0};
    view.penSize = 1;
    view.secondPenSize = 2;
    using Calls = std::vector<std::string>;
    struct Case {
        std::int16_t kind;
        std::int16_t skip;
        Calls calls;
    };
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
    DrawFeatureShape(points, view, FeatureShapeRecord{{}, 13, 0, nullptr}, &pen);
    EXPECT_TRUE(pen.calls.empty());
    points->Destroy();
}

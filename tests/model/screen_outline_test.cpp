// A feature's screen outline drawn by its shape kind through the drawing layer's pen.
#include "model/screen_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/view_record.h"
#include "model_test_support.h"
#include "recording_shape_pen.h"

namespace {

std::string At(const char* what, const IntPoint& p) {
    return std::string(what) + " " + std::to_string(p.h) + "," + std::to_string(p.v);
}

}  // namespace

TEST(ScreenOutlineShape, DrawsTheFeaturesPointsByKind) {
    ViewRecord view;
    view.Init();
    view.SetNumber(1);
    view.portDepth = 8;
    K_Array* vertices = NewArray(0, sizeof(FixedVector3), 4);
    for (const FixedVector3 v :
         {FixedVector3{Units(1), Units(1), 0}, FixedVector3{Units(9), Units(1), 0},
          FixedVector3{Units(9), Units(6), 0}})
        vertices->Append(&v);
    ScreenOutline* outline = NewScreenOutline();
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->Init(), 0);
    outline->SetView(&view);
    outline->Build(vertices, 0, 0, 3, 1, 0, 0, 0);
    std::vector<IntPoint> pixels;
    for (std::int32_t i = 0; i < 3; ++i) {
        FixedVector3 v;
        vertices->Get(i, &v);
        pixels.push_back(view.WorldToPixels(v));
    }

    RecordingShapePen pen;
    gShapePen = &pen;
    OutlineDrawContext context;
    context.view = &view;
    context.outlineKind = 12;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls,
              (std::vector<std::string>{"colour", At("move", pixels[2]), At("line", pixels[0]),
                                        At("line", pixels[1]), At("line", pixels[2])}));
    pen.calls.clear();
    context.outlineKind = 10;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls.size(), 4u);
    EXPECT_EQ(pen.calls[1], At("move", pixels[0]));
    pen.calls.clear();
    context.outlineKind = 12;
    context.skip = 1;
    outline->DrawShape(context);
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"colour"}));
    gShapePen = nullptr;

    outline->Free();
    vertices->Destroy();
}

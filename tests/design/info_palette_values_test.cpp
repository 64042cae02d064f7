// The info palette's field values and texts: view and world coordinates, the design box along
// the depth axis, lengths, angles, resize scales and the mirrored views.
#include "design/info_palette_values.h"

#include <gtest/gtest.h>

#include "model/view_record.h"

namespace {

// Converts to fixed point with 16 fraction bits: 1.5 becomes 98304. The cast drops what is left
// beyond those bits, but the values used here are exact.
constexpr Fixed F(double value) {
    return static_cast<Fixed>(value * 65536.0);
}

FixedVector3 Point(double x, double y, double z) {
    return FixedVector3{F(x), F(y), F(z)};
}

// The kind is set after Init, so nothing that Init writes can replace it.
ViewRecord View(std::int16_t kind) {
    ViewRecord view{};
    view.Init();
    view.SetKind(kind);
    return view;
}

// Runs both steps, from record to value and from value to text, as the text depends on the view's
// kind too. Without a view, kind 1 is used.
std::string Shown(std::int32_t index, const InfoRecord& record, const InfoContext& context) {
    static const InfoFormats formats;
    const std::int32_t kind = context.view ? context.view->Kind() : 1;
    return FormatInfoField(index, InfoFieldValue(index, record, context), kind, formats);
}

}  // namespace

TEST(InfoPaletteValues, FieldsShowTheRecordAsTheirRulesSay) {
    const ViewRecord top = View(kViewTop);
    const ViewRecord bottom = View(kViewBottom);
    const ViewRecord right = View(kViewRight);
    InfoContext topContext{&top, 3, false, {}};
    InfoContext bottomContext{&bottom, 3, false, {}};
    // The 1 makes x the depth axis, so x is read from element 0 of the box and not from the
    // record: From is 2, the size 5.5 - 2 = 3.5.
    InfoContext rightContext{&right, 1, true, {}};
    rightContext.box.from[0] = F(2.0);
    rightContext.box.to[0] = F(5.5);

    InfoRecord pointer;
    pointer.current = Point(1.5, 2.0, 0.25);
    InfoRecord drag;
    // The drag covers 3 in x and 4 in y, so its length in the plane is 5.
    drag.anchor = Point(1.0, 1.0, 0.0);
    drag.current = Point(4.0, 5.0, 0.0);
    InfoRecord turn;
    turn.angles = Point(0, 0, 270.0);
    InfoRecord resize;
    resize.anchor = Point(0, 0, 0);
    resize.current = Point(2.0, 3.0, 0);
    // Horizontally the span is 0 - 0, which must give 100% and not a division by zero; vertically
    // 3 / 6 gives 50%.
    resize.secondAnchor = Point(0, 6.0, 0);  // level with the anchor horizontally

    struct Case {
        const char* name;
        std::int32_t index;
        const InfoRecord* record;
        const InfoContext* context;
        const char* text;
    };
    const Case cases[] = {
        {"x in a Top view", 4, &pointer, &topContext, " 1.5m"},
        {"x in a Bottom view is negated", 4, &pointer, &bottomContext, "-1.5m"},
        // The view mirrors h, and the field turns it back as its ruler labels it.
        {"h in a Bottom view reads as its ruler", 0, &pointer, &bottomContext, " 1.5m"},
        {"y in a Bottom view is not", 5, &pointer, &bottomContext, " 2m"},
        {"x along the depth axis is the box's From", 4, &pointer, &rightContext, " 2m"},
        {"x size along the depth axis is To - From", 7, &drag, &rightContext, " 3.5m"},
        {"y size is current - anchor", 8, &drag, &topContext, " 4m"},
        {"length in the view plane", 10, &drag, &topContext, " 5m"},
        {"270 degrees shows as -90", 11, &turn, &topContext, "-90\xB0"},
        {"a span of 0 gives 100%", 13, &resize, &topContext, " 100%"},
        {"v scale 3 / 6", 14, &resize, &topContext, " 50%"},
        {"depth From", 18, &pointer, &rightContext, " 2m"},
        {"depth size", 19, &pointer, &rightContext, " 3.5m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.index, *c.record, *c.context), c.text);
    }
    // A drag gives 0 for field 20, and an index below the first has an empty label rather than a
    // null one.
    EXPECT_EQ(InfoFieldValue(20, drag, topContext), 0);
    EXPECT_STREQ(InfoFieldLabel(10), "l");
    EXPECT_TRUE(InfoFieldMarked(13));
    EXPECT_FALSE(InfoFieldMarked(4));
    EXPECT_STREQ(InfoFieldLabel(-1), "");
}

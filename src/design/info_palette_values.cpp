/*
 * Turns an info record into the numbers and texts of the palette's fields. InfoFieldValue picks a
 * computation by field index: the view fields project the record's points through the context's
 * view first, while the world fields read the components directly and give way to the design box
 * on the depth axis. FormatInfoField then prints such a value with one of the formats in
 * InfoFormats, chosen by the same index. The label table, the value switch and the format switch
 * share one numbering, so a change to a field's meaning has to be made in all three.
 */
#include "design/info_palette_values.h"

#include <cmath>

#include "model/view_record.h"

namespace {

struct FieldInfo {
    const char* label;
    bool marked;
};

// The position in the table is the field index. Letter and marker together do not identify a
// field: 2 and 13 are both a marked h, the first a distance and the second a scale.
constexpr FieldInfo kFields[kInfoFieldCount] = {
    {"h", false}, {"v", false}, {"h", true},  {"v", true},  {"x", false},
    {"y", false}, {"z", false}, {"x", true},  {"y", true},  {"z", true},
    {"l", false}, {"a", false}, {"a", true},  {"h", true},  {"v", true},
    {"x", false}, {"y", false}, {"z", false}, {"f", false}, {"d", false},
};

bool InRange(std::int32_t index) {
    return index >= 0 && index < kInfoFieldCount;
}

// Without a view the point passes through unchanged, so the h and v fields then show world x and
// y.
FixedVector3 InView(const InfoContext& context, const FixedVector3& point) {
    return context.view ? context.view->ProjectPoint(0, point) : point;
}

Fixed Component(const FixedVector3& point, std::int32_t axis) {
    return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

// `axis` counts from 0 and `depthAxis` from 1, hence the + 1: a depth axis of 3 matches axis 2, z.
// A depth axis of 0 matches none.
bool IsDepth(const InfoContext& context, std::int32_t axis) {
    return context.hasDesignBox && context.depthAxis == axis + 1;
}

// Fields 4-6 and 15-17: the current point, or the design box's "From" along the depth axis.
Fixed Coordinate(const InfoRecord& record, const InfoContext& context, std::int32_t axis) {
    return IsDepth(context, axis) ? context.box.from[axis] : Component(record.current, axis);
}

// Fields 7-9: the drag's extent, or the design box's depth along the depth axis.
Fixed Extent(const InfoRecord& record, const InfoContext& context, std::int32_t axis) {
    if (IsDepth(context, axis)) return context.box.to[axis] - context.box.from[axis];
    return Component(record.current, axis) - Component(record.anchor, axis);
}

// Both ends are projected before measuring, so this is the length as seen in the view: 3 across
// and 4 down give 5. The squares are taken in double, which keeps the range and the fraction that
// long drags need.
Fixed ViewLength(const InfoRecord& record, const InfoContext& context) {
    const FixedVector3 a = InView(context, record.anchor), c = InView(context, record.current);
    const double h = FixedToDouble(c.x - a.x), v = FixedToDouble(c.y - a.y);
    return DoubleToFixed(std::sqrt(h * h + v * v));
}

Fixed ShownAngle(const InfoRecord& record) {
    const Fixed angle = record.angles.z;
    // The test looks at whole degrees only: 270 becomes -90 and 181 becomes -179, but 180.5 has
    // the whole part 180 and stays as it is.
    return (angle >> 16) > 180 ? angle - 360 * kFixedOne : angle;
}

// (current - anchor) / (second anchor - anchor) along h (0) or v (1) of the view; 1.0 when
// either difference is 0.
Fixed ViewScale(const InfoRecord& record, const InfoContext& context, std::int32_t along) {
    const FixedVector3 a = InView(context, record.anchor), c = InView(context, record.current),
                       s = InView(context, record.secondAnchor);
    const Fixed moved = along == 0 ? c.x - a.x : c.y - a.y;
    const Fixed span = along == 0 ? s.x - a.x : s.y - a.y;
    // The test on `span` keeps zero out of the division. With the anchor at 10, the second anchor
    // at 30 and the pointer at 50, the result is 40 / 20 = 2.0.
    if (moved == 0 || span == 0) return kFixedOne;
    return FixedDiv(moved, span);
}

Fixed DepthFrom(const InfoContext& context) {
    const std::int32_t axis = context.depthAxis - 1;
    // A depth axis of 0 gives index -1, which the range test rejects before the box is read.
    return context.hasDesignBox && axis >= 0 && axis < 3 ? context.box.from[axis] : 0;
}

Fixed DepthSize(const InfoContext& context) {
    const std::int32_t axis = context.depthAxis - 1;
    if (!context.hasDesignBox || axis < 0 || axis >= 3) return 0;
    // A box from 16 to 80 along the depth axis gives 64.
    return context.box.to[axis] - context.box.from[axis];
}

}  // namespace

const char* InfoFieldLabel(std::int32_t index) {
    return InRange(index) ? kFields[index].label : "";
}

bool InfoFieldMarked(std::int32_t index) {
    return InRange(index) && kFields[index].marked;
}

Fixed InfoFieldValue(std::int32_t index, const InfoRecord& record, const InfoContext& context) {
    switch (index) {
        case 0:
            return InView(context, record.current).x;
        case 1:
            return InView(context, record.current).y;
        case 2:
            return InView(context, record.current).x - InView(context, record.anchor).x;
        case 3:
            return InView(context, record.current).y - InView(context, record.anchor).y;
        case 4:
        case 5:
        case 6:
            return Coordinate(record, context, index - 4);
        case 7:
        case 8:
        case 9:
            return Extent(record, context, index - 7);
        case 10:
            return ViewLength(record, context);
        case 11:
        case 12:
            return ShownAngle(record);
        case 13:
        case 14:
            return ViewScale(record, context, index - 13);
        case 15:
        case 16:
        case 17:
            // The same values as fields 4 to 6; what differs is the format FormatInfoField picks
            // for them.
            return Coordinate(record, context, index - 15);
        case 18:
            return DepthFrom(context);
        case 19:
            return DepthSize(context);
        default:
            return 0;
    }
}

InfoFormats::InfoFormats() {
    horizontal.Init();
    vertical.Init();
    plain.Init();
    angle.Init();
    angle.SetUnit(kUnitDegree);
    angle.SetStyle(0);
    percentage.Init();
    percentage.SetUnit(kUnitNamed);
    percentage.SetUnitName("%");
    percentage.SetStyle(0);
    // Scale values are ratios with 1.0 for an unchanged size, hence the factor of 100 beside the
    // "%" name.
    percentage.SetFactor(100 * kFixedOne);
    percentage.SetOffset(0);
    percentage.SetPrefix(0);
}

std::string FormatInfoField(std::int32_t index, Fixed value, std::int32_t viewKind,
                            const InfoFormats& formats) {
    const bool mirrored = viewKind == 2 || viewKind == 4 || viewKind == 6 || viewKind == 7;
    // Only the printed copy changes sign: in view kind 4 a value of 12 prints as -12, while the
    // caller's value stays 12. The distance in field 2 is not negated.
    if (mirrored && (index == 0 || index == 4)) value = -value;
    const NumberFormat* format = &formats.plain;
    switch (index) {
        case 0:
        case 4:
            format = &formats.horizontal;
            break;
        case 1:
        case 5:
            format = &formats.vertical;
            break;
        case 11:
        case 12:
            format = &formats.angle;
            break;
        case 13:
        case 14:
        case 15:
        case 16:
            // The scale fields, and 15 and 16, which stand in for them in the resize tool's
            // world layouts.
            format = &formats.percentage;
            break;
        default:
            break;
    }
    // Zero-filled, so the result is a valid string even if nothing is written; the return copies
    // it out of the local buffer.
    char text[kFormattedValueSize] = {};
    format->FormatValue(value, text);
    return text;
}

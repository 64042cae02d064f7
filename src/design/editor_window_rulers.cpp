#include "design/editor_window_rulers.h"

#include "core/array.h"
#include "model/ruler_record.h"

namespace {

struct UnitChoice {
    std::int32_t unit;
    std::int16_t prefix;
};

constexpr UnitChoice kRulerUnits[] = {
    {kUnitNamed, 0},  {kUnitInch, 0},       {kUnitFoot, 0},   {kUnitYard, 0},  {kUnitMile, 0},
    {kUnitMetre, -1}, {kUnitCentimetre, 0}, {kUnitMetre, 0},  {kUnitMetre, 1}, {kUnitPica, 0},
    {kUnitPoint, 0},  {kUnitAngstrom, 0},   {kUnitParsec, 0},
};

}  // namespace

NumberFormat RulerFormatForUnit(std::int32_t unitIndex, const char* customSymbol, bool promotable,
                                double unitSize) {
    NumberFormat format;
    format.Init();
    const bool known = unitIndex >= 0 && unitIndex < 13;
    const UnitChoice choice = known ? kRulerUnits[unitIndex] : UnitChoice{kUnitMetre, 0};
    format.SetUnit(choice.unit);
    format.SetPrefix(choice.prefix);
    if (choice.unit == kUnitNamed) format.SetUnitName(customSymbol);
    format.SetStyle(promotable ? 1 : 0);
    if (unitSize > 0.0) format.SetFactor(DoubleToFixed(unitSize));
    return format;
}

RulerAxes RulerAxesForDepth(std::int32_t depthAxis) {
    switch (depthAxis) {
        case 1:
            return {2, 3};
        case 2:
            return {1, 3};
        default:
            return {1, 2};
    }
}

std::int32_t HorizontalFlipMode(std::int32_t viewKind) {
    return viewKind == 2 || viewKind == 4 || viewKind == 6 || viewKind == 7 ? 8 : 4;
}

std::vector<Fixed> GuidePositionsOnAxis(const K_Array* guides, std::int32_t axis) {
    std::vector<Fixed> positions;
    for (std::int32_t i = 0; guides && i < guides->Count(); ++i) {
        const auto* guide = static_cast<const RulerRecord*>(guides->PointerAt(i));
        if (guide && guide->Axis() == axis) positions.push_back(guide->OriginH());
    }
    return positions;
}

Fixed SnapRotationAngle(Fixed angle) {
    const std::int32_t whole = angle >> 16;
    const std::int32_t fraction = angle & 0xFFFF;
    std::int32_t snapped = (whole + 2) / 5 * 5;
    if (snapped >= 360) snapped -= 360;
    return static_cast<Fixed>(static_cast<std::uint32_t>(snapped) << 16) | fraction;
}

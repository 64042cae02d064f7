/*
 * Turns unit choices, view directions, guide lists and editor preferences into plain values that
 * window code can apply to rulers. The functions keep no state of their own: results come back as
 * values, through the state a caller passes in, or in the defaults object. RulerSetupOf joins the
 * axis and mirroring rules for one view, while the ruler mark functions decide where a moved mark
 * is stored, whether it is shown again and which notice follows. ApplyEditorPreferences compares
 * before it copies, so its answer covers only what differs.
 */
#include "design/editor_window_rulers.h"

#include "app/notice_codes.h"
#include "app/settings.h"
#include "core/array.h"
#include "model/ruler_record.h"
#include "model/view_record.h"

namespace {

struct UnitChoice {
    std::int32_t unit;
    std::int16_t prefix;
};

// Indexed directly by the unit list's position, so the order of rows is part of the contract.
// Three rows share kUnitMetre and differ only in prefix: index 5 has -1, index 7 has 0 and index 8
// has 1.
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
    // The bound 13 is the row count of kRulerUnits and must change with the table.
    const bool known = unitIndex >= 0 && unitIndex < 13;
    const UnitChoice choice = known ? kRulerUnits[unitIndex] : UnitChoice{kUnitMetre, 0};
    format.SetUnit(choice.unit);
    format.SetPrefix(choice.prefix);
    if (choice.unit == kUnitNamed) format.SetUnitName(customSymbol);
    format.SetStyle(promotable ? 1 : 0);
    // A size of zero or less leaves the factor as Init set it.
    if (unitSize > 0.0) format.SetFactor(DoubleToFixed(unitSize));
    return format;
}

// The two axes other than the depth axis, lower number first: depth 2 gives x across and z down
// the side. Any value but 1 and 2 is treated as depth 3.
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

RulerSetup RulerSetupOf(const ViewRecord* view) {
    RulerSetup setup;
    setup.axes = RulerAxesForDepth(view ? view->DepthAxis() : 3);
    setup.horizontalFlip = HorizontalFlipMode(view ? std::int32_t{view->Kind()} : kViewTop);
    return setup;
}

std::vector<Fixed> GuidePositionsOnAxis(const K_Array* guides, std::int32_t axis) {
    std::vector<Fixed> positions;
    // The null test sits in the loop condition, so a missing list simply gives an empty result.
    for (std::int32_t i = 0; guides && i < guides->Count(); ++i) {
        const auto* guide = static_cast<const RulerRecord*>(guides->PointerAt(i));
        if (guide && guide->Axis() == axis) positions.push_back(guide->OriginH());
    }
    return positions;
}

Fixed SnapRotationAngle(Fixed angle) {
    const std::int32_t whole = angle >> 16;
    const std::int32_t fraction = angle & 0xFFFF;
    // Adding 2 before the integer division rounds to the nearest multiple of 5: 47 gives 49 / 5 *
    // 5 = 45, and 48 gives 50. An angle of 358.5 reaches 360, wraps to 0 and keeps its fraction,
    // giving 0.5.
    std::int32_t snapped = (whole + 2) / 5 * 5;
    if (snapped >= 360) snapped -= 360;
    return static_cast<Fixed>(static_cast<std::uint32_t>(snapped) << 16) | fraction;
}

namespace {

// Points into the caller's vector, so writing through the result changes that one component in
// place. Null marks an axis outside 1 to 3.
Fixed* AxisComponent(FixedVector3* point, std::int32_t axis) {
    switch (axis) {
        case 1:
            return &point->x;
        case 2:
            return &point->y;
        case 3:
            return &point->z;
        default:
            return nullptr;
    }
}

}  // namespace

bool RecordRulerMarkInDefaults(K_DefaultSettings* defaults, std::int32_t kind,
                               const RulerRecord& record) {
    if (!defaults) return false;
    const std::int32_t axis = record.Axis();
    if (kind == kRulerMarkOrigin) {
        Fixed* origin = AxisComponent(&defaults->spare, axis);
        if (!origin) return false;
        *origin = record.OriginH();
        return true;
    }
    if (kind != kRulerMarkRange) return false;
    Fixed* from = AxisComponent(&defaults->depthFrom, axis);
    Fixed* to = AxisComponent(&defaults->depthTo, axis);
    // Both ends are checked before either is written, so a refused record leaves the stored range
    // as it was.
    if (!from || !to) return false;
    *from = record.OriginH() < record.OriginV() ? record.OriginH() : record.OriginV();
    *to = record.OriginH() < record.OriginV() ? record.OriginV() : record.OriginH();
    return true;
}

std::int32_t ApplyEditorPreferences(const K_EditorSettings& editor, bool designWindow,
                                    EditorPreferenceState* state) {
    std::int32_t mark = 0;
    // Compares and copies in one step; true means the held colour really changed.
    const auto take = [](RgbColor* held, const RgbColor& wanted) {
        if (*held == wanted) return false;
        *held = wanted;
        return true;
    };
    if (take(&state->background, editor.background)) mark = kPreferRedrawView;
    if (take(&state->grid, editor.grid)) mark = kPreferRedrawView;
    if (take(&state->ruler, editor.ruler)) mark |= kPreferRedrawRulers;
    // The window test comes first, so in other windows the held depth colour is not even updated.
    if (designWindow && take(&state->depth, editor.depth)) mark |= kPreferRedrawRulers;
    if (take(&state->guide, editor.guide)) mark |= kPreferRedrawRulers;
    if (take(&state->origin, editor.origin)) mark = kPreferRedrawView | kPreferRedrawRulers;
    const std::uint32_t aids = editor.aidFlags;
    state->snaps = (aids & kAidSnapToGrid) != 0;
    std::uint8_t viewFlags = 0;
    if (aids & kAidShowGrid) viewFlags |= 1;
    if (aids & kAidShowGuides) viewFlags |= 2;
    if (aids & kAidShowOrigin) viewFlags |= 4;
    if (aids & kAidObjectClass) viewFlags |= 8;
    if (aids & 0x80) viewFlags |= 0x10;
    if (viewFlags != state->viewFlags) {
        state->viewFlags = viewFlags;
        mark |= kPreferRedrawView;
    }
    state->coordinateMode = editor.trackingMode == 1 ? 1 : 2;
    std::uint8_t features = 0;
    if (aids & kAidShowRuler) features |= 1;
    if (aids & kAidShowDepth) features |= 0x10;
    if (aids & kAidShowGuides) features |= 4;
    if (aids & kAidShowOrigin) features |= 8;
    // Any one of the three aids brings in both bits of 0x22; guides alone give 4 | 0x22 = 0x26.
    if (aids & (kAidShowDepth | kAidShowOrigin | kAidShowGuides)) features |= 0x22;
    if (features != state->rulerFeatures) {
        state->rulerFeatures = features;
        // Assigned, not joined: a relayout replaces whatever redraw marks were gathered above.
        mark = kPreferRelayout;
    }
    return mark;
}

bool RulerMarkKeptInDefaults(std::int32_t kind, bool designWindow) {
    return kind == kRulerMarkRange || (kind == kRulerMarkOrigin && designWindow);
}

bool RulerMarkShowsOnRulers(std::int32_t kind) {
    return kind == kRulerMarkGuide || kind == kRulerMarkOrigin;
}

std::int32_t RulerMarkNotice(std::int32_t kind) {
    if (kind == kRulerMarkGuide) return kCodeHorizontalMarks;
    return kind == kRulerMarkOrigin ? kCodeRulerOrigin : kCodeDesignBox;
}

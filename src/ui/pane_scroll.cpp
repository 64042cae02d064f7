/*
 * Works out scroll ranges and positions from plain numbers, touching no bar or window.
 * ComputeScrollLimits gives the ranges, ScrollAxisOf joins one of them with a bar's position, and
 * PlanScrollBy decides from two such axes whether a scroll happens. ScrollCodeTarget serves the
 * bar's own messages separately. The caller applies the results.
 */
#include "ui/pane_scroll.h"

ScrollLimits ComputeScrollLimits(const IntRect& extent, std::int32_t contentWidth,
                                 std::int32_t contentHeight) {
    ScrollLimits limits;
    limits.horizontalMinimum = extent.left;
    limits.verticalMinimum = extent.top;
    limits.verticalMaximum = extent.bottom - contentHeight;
    // Content larger than the extent would put the maximum below the minimum: an extent of 0 to
    // 500 with a height of 600 gives -100, raised here to 0.
    if (limits.verticalMaximum < limits.verticalMinimum)
        limits.verticalMaximum = limits.verticalMinimum;
    limits.horizontalMaximum = extent.right - contentWidth;
    if (limits.horizontalMaximum < limits.horizontalMinimum)
        limits.horizontalMaximum = limits.horizontalMinimum;
    return limits;
}

std::int32_t ClampScrollPosition(std::int32_t position, std::int32_t minimum,
                                 std::int32_t maximum) {
    // The minimum is checked last, so it wins if the range is ever reversed.
    if (position > maximum) position = maximum;
    if (position < minimum) position = minimum;
    return position;
}

namespace {

std::int32_t MovedPosition(const ScrollAxis& axis, std::int32_t amount) {
    if (!axis.present) return 0;
    // The amount is subtracted: from 50, an amount of 20 leads to 30.
    return ClampScrollPosition(axis.position - amount, axis.minimum, axis.maximum);
}

}  // namespace

ScrollPlan PlanScrollBy(const ScrollAxis& horizontal, const ScrollAxis& vertical, std::int32_t dh,
                        std::int32_t dv) {
    ScrollPlan plan;
    const std::int32_t currentH = horizontal.present ? horizontal.position : 0;
    const std::int32_t currentV = vertical.present ? vertical.position : 0;
    plan.horizontal = MovedPosition(horizontal, dh);
    plan.vertical = MovedPosition(vertical, dv);
    // A shortened move still counts as one: from 5 with minimum 0, an amount of 20 reaches 0. An
    // axis without its bar compares 0 with 0, so any amount asked of it is refused.
    if (dv != 0 && plan.vertical == currentV) plan.result += 1;
    if (dh != 0 && plan.horizontal == currentH) plan.result += 2;
    // One blocked axis holds back the other, so a diagonal scroll never moves halfway.
    if (plan.result != 0) {
        plan.horizontal = currentH;
        plan.vertical = currentV;
    }
    return plan;
}

bool ScrollCodeTarget(std::int32_t code, std::int32_t current, std::int32_t lineStep,
                      std::int32_t pageStep, std::int32_t thumb, std::int32_t minimum,
                      std::int32_t maximum, std::int32_t* target) {
    // Steps are not clamped here: a page up of 50 from 10 gives -40.
    switch (code) {
        case kScrollLineUp:
            *target = current - lineStep;
            return true;
        case kScrollLineDown:
            *target = current + lineStep;
            return true;
        case kScrollPageUp:
            *target = current - pageStep;
            return true;
        case kScrollPageDown:
            *target = current + pageStep;
            return true;
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            *target = thumb;
            return true;
        case kScrollTop:
            *target = minimum;
            return true;
        case kScrollBottom:
            *target = maximum;
            return true;
        default:
            // SB_ENDSCROLL (8) ends up here; `target` is left untouched.
            return false;
    }
}

ScrollAxis ScrollAxisOf(std::int32_t position, const ScrollLimits& limits, bool vertical) {
    ScrollAxis axis;
    axis.present = true;
    axis.position = position;
    axis.minimum = vertical ? limits.verticalMinimum : limits.horizontalMinimum;
    axis.maximum = vertical ? limits.verticalMaximum : limits.horizontalMaximum;
    return axis;
}

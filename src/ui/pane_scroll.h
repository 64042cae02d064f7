// The scrolling arithmetic of panes: scroll limits from the content extent, the positions a
// scroll by an amount moves to, and the position a scroll-bar code asks for.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

struct ScrollLimits {
    std::int32_t horizontalMinimum = 0;
    std::int32_t verticalMinimum = 0;
    std::int32_t horizontalMaximum = 0;
    std::int32_t verticalMaximum = 0;
};

// The ranges a pane gives its bars: from the extent's origin to the extent less the visible
// content, never below the origin.
ScrollLimits ComputeScrollLimits(const IntRect& extent, std::int32_t contentWidth,
                                 std::int32_t contentHeight);

// One axis of a pane: whether it has its bar, and the bar's position and range.
struct ScrollAxis {
    bool present = false;
    std::int32_t position = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// The axis of a pane with its bar at `position`, its range the limits of that axis.
ScrollAxis ScrollAxisOf(std::int32_t position, const ScrollLimits& limits, bool vertical);

std::int32_t ClampScrollPosition(std::int32_t position, std::int32_t minimum, std::int32_t maximum);

// K_Pane::ScrollBy's decision.  A positive amount moves the contents down or right (towards the
// start).  `result`: 1 when dv asked to move and the vertical position cannot, plus 2 likewise
// for dh; when it is not 0 nothing scrolls.  An axis without its bar stays at 0.
struct ScrollPlan {
    std::int32_t result = 0;
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
};
ScrollPlan PlanScrollBy(const ScrollAxis& horizontal, const ScrollAxis& vertical, std::int32_t dh,
                        std::int32_t dv);

// Scroll-bar codes (SB_ values).
enum ScrollCode : std::int32_t {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
};

// The position a scroll-bar code asks for, or false for a code that does nothing (above 7).
bool ScrollCodeTarget(std::int32_t code, std::int32_t current, std::int32_t lineStep,
                      std::int32_t pageStep, std::int32_t thumb, std::int32_t minimum,
                      std::int32_t maximum, std::int32_t* target);

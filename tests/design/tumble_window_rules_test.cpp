// The tumble window's routes for the commands and notices it receives.
#include "design/tumble_window_rules.h"

#include <gtest/gtest.h>

#include "app/notice_codes.h"

namespace {

TEST(TumbleWindowRules, EditCommandsRouteByCodeAndOtherKindsStop) {
    using R = TumbleCommandRoute;
    struct Case {
        std::int32_t kind, code;
        TumbleCommandRoute route;
    };
    const Case cases[] = {
        {kNoticeChange, kCodeZoomAndTools, R::kRedraw},
        {kNoticeRefresh, kCodeSlices, R::kDeselectSlices},
        {kNoticeEdit, kCodeSelection, R::kRedrawAndPassOn},
        {kNoticeEdit, kCodeColour, R::kTakeColour},
        {kNoticeEdit, kCodeViewTurned, R::kTurnPreview},
        {kNoticeEdit, kCodeMoveEnded, R::kTurnView},
        {kNoticeEdit, kCodeRulerOrigin, R::kShowRulerOrigins},
        {kNoticeEdit, kCodeSlices, R::kSlicesChanged},
        {kNoticeEdit, kCodeHorizontalMarks, R::kConfigureRulers},
        {kNoticeEdit, kCodeVerticalMarks, R::kConfigureRulers},
        {kNoticeEdit, kCodeAxisLocks, R::kGiveLocks},
        {kNoticeEdit, kCodeObject, R::kPassOn},
        {kNoticeEdit, kCodeZoomAndTools, R::kPassOn},
        // Other kinds go no further than the editor window.
        {kNoticeChange, kCodeSelection, R::kNone},
        {kNoticeRefresh, kCodeZoomAndTools, R::kNone},
        {kNoticeRemoval, kCodeObject, R::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleCommandRouteOf(c.kind, c.code), c.route) << c.kind << " " << c.code;
}

TEST(TumbleWindowRules, NoticesRedrawReprojectAndEveryRefreshGivesTheLocks) {
    struct Case {
        std::int32_t kind, code;
        std::uint32_t actions;
    };
    const Case cases[] = {
        {kNoticeEvent, kCodeSlices, kTumbleNoticeAttachSlices},
        {kNoticeEvent, kNoticeResetScene, kTumbleNoticeResetZoom},
        {kNoticeEvent, kCodeObject, kTumbleNoticeIgnored},
        {kNoticeChange, kCodeLayerContents, kTumbleNoticeRedrawFresh},
        {kNoticeEdit, kCodeLayerContents, kTumbleNoticeRedrawFresh},
        {kNoticeEdit, kCodePreferences, kTumbleNoticeApplyUnits | kTumbleNoticeRedrawFull},
        {kNoticeChange, kCodePreferences, kTumbleNoticeIgnored},
        {kNoticeRefresh, kCodeObject,
         kTumbleNoticeRedrawProjected | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeLayerContents,
         kTumbleNoticeRedrawProjected | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeColour,
         kTumbleNoticeRedrawFull | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeZoomAndTools, kTumbleNoticeTumbleTool | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeSelection, kTumbleNoticeGiveLocks},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleNoticeActions(c.kind, c.code), c.actions) << c.kind << " " << c.code;
}

}  // namespace

#include "design/tumble_window_rules.h"

#include "app/notice_codes.h"

TumbleCommandRoute TumbleCommandRouteOf(std::int32_t kind, std::int32_t code) {
    using R = TumbleCommandRoute;
    if (kind == kNoticeChange && code == kCodeZoomAndTools) return R::kRedraw;
    if (kind == kNoticeRefresh && code == kCodeSlices) return R::kDeselectSlices;
    if (kind != kNoticeEdit) return R::kNone;
    switch (code) {
        case kCodeSelection:
            return R::kRedrawAndPassOn;
        case kCodeColour:
            return R::kTakeColour;
        case kCodeViewTurned:
            return R::kTurnPreview;
        case kCodeMoveEnded:
            return R::kTurnView;
        case kCodeRulerOrigin:
            return R::kShowRulerOrigins;
        case kCodeSlices:
            return R::kSlicesChanged;
        case kCodeHorizontalMarks:
        case kCodeVerticalMarks:
            return R::kConfigureRulers;
        case kCodeAxisLocks:
            return R::kGiveLocks;
        default:
            return R::kPassOn;
    }
}

std::uint32_t TumbleNoticeActions(std::int32_t kind, std::int32_t code) {
    if (kind == kNoticeEvent && code == kCodeSlices) return kTumbleNoticeAttachSlices;
    if (kind == kNoticeEvent && code == kNoticeResetScene) return kTumbleNoticeResetZoom;
    if ((kind == kNoticeChange || kind == kNoticeEdit) && code == kCodeLayerContents)
        return kTumbleNoticeRedrawFresh;
    if (kind == kNoticeEdit && code == kCodePreferences)
        return kTumbleNoticeApplyUnits | kTumbleNoticeRedrawFull;
    if (kind != kNoticeRefresh) return kTumbleNoticeIgnored;
    switch (code) {
        case kCodeObject:
        case kCodeLayerContents:
        case kCodeSlices:
            return kTumbleNoticeRedrawProjected | kTumbleNoticeReproject | kTumbleNoticeGiveLocks;
        case kCodeColour:
            return kTumbleNoticeRedrawFull | kTumbleNoticeReproject | kTumbleNoticeGiveLocks;
        case kCodeZoomAndTools:
            return kTumbleNoticeTumbleTool | kTumbleNoticeGiveLocks;
        default:
            return kTumbleNoticeGiveLocks;
    }
}

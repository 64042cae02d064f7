/*
 * Decides what a tumble window does without touching a window, so the same answers serve the Win32
 * and the headless build. Apart from the palette maker, the functions here are pure: they turn
 * codes, row counts or a rectangle into a value and keep no state. The controller asks for a
 * command's single route or a notice's set of action bits and then carries them out itself. The
 * slice list and the preview's layout likewise take their answers from here and apply them.
 */
#include "design/tumble_window_rules.h"

#include <new>

#include "app/button_palettes.h"
#include "app/notice_codes.h"
#include "design/tool_palettes.h"

namespace {

constexpr const char* kReturnHelp = "Return to the previous editor.";

}  // namespace

bool IsTumblePaletteKind(std::int32_t kind) {
    return kind == kTumbleToolsKind || kind == kTumbleReturnKind || kind == kTumbleShadingKind ||
           kind == kTumbleOpacityKind;
}

K_Object* MakeTumblePalette(std::int32_t kind) {
    switch (kind) {
        case kTumbleToolsKind: {
            auto* palette = new (std::nothrow) K_TumbleToolPalette;
            if (palette) palette->Build(0);
            return palette;
        }
        case kTumbleReturnKind: {
            auto* palette = new (std::nothrow) K_ReturnPalette;
            // Returns early because the help text below needs a palette to be set on.
            if (!palette) return nullptr;
            palette->Build(0);
            palette->SetButtonData(0, kReturnHelp);
            return palette;
        }
        case kTumbleShadingKind:
        case kTumbleOpacityKind: {
            // The two new expressions have different pointer types, so one is cast to the common
            // base to give the conditional a single type.
            K_RadioPalette* palette =
                kind == kTumbleShadingKind
                    ? static_cast<K_RadioPalette*>(new (std::nothrow) K_ShadingPalette)
                    : new (std::nothrow) K_TransparencyPalette;
            if (palette) palette->Build(0);
            return palette;
        }
        default:
            return nullptr;
    }
}

IntRect TumblePreviewFrame(const IntRect& axisPane) {
    IntRect frame;
    frame.left = axisPane.left;
    frame.right = axisPane.right;
    frame.bottom = axisPane.top;
    // The top is the pane's top less its width, as y grows downwards: a pane from 10 to 110 with
    // its top at 300 gives a frame from 200 to 300.
    frame.top = axisPane.top - (axisPane.right - axisPane.left);
    return frame;
}

SliceListChange SliceListAfterRebuild(std::int32_t before, std::int32_t selected,
                                      std::int32_t now) {
    SliceListChange change;
    // The test for no rows also catches an empty list that stays empty, where before equals now.
    // From 3 rows to 2 the choice is dropped even if its row survived.
    if (now < before || now == 0) {
        change.deselect = true;
    } else if (now > before || selected >= 0) {
        // From 3 rows to 4 row 3 is chosen, whatever was chosen before. With 3 rows still there
        // and row 1 chosen, row 1 stays; its index is valid because the count is the same.
        change.select = now > before ? now - 1 : selected;
        change.shown = true;
    }
    return change;
}

TumbleCommandRoute TumbleCommandRouteOf(std::int32_t kind, std::int32_t code) {
    using R = TumbleCommandRoute;
    // The two pairs that are not edits must be tested before the line that turns away every other
    // kind.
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
        // An edit without a route of its own goes to the document, so a new edit code is passed on
        // until it gets a case here.
        default:
            return R::kPassOn;
    }
}

std::uint32_t TumbleNoticeActions(std::int32_t kind, std::int32_t code) {
    if (kind == kNoticeEvent && code == kCodeSlices) return kTumbleNoticeAttachSlices;
    if (kind == kNoticeEvent && code == kNoticeResetScene) return kTumbleNoticeResetZoom;
    // The same layer code under a refresh is handled in the switch below, with a projected redraw
    // and a new projection for the preview.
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
        // A refresh with an unlisted code still gives the view its locks.
        default:
            return kTumbleNoticeGiveLocks;
    }
}

#include "design/ruler_pane.h"

#include <windows.h>

#include <algorithm>

#include "app/controller.h"
#include "draw/port_win32.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kSolid = 1;
constexpr std::int32_t kGrey = 3;
constexpr std::int32_t kPenCopy = 7;
constexpr std::int32_t kPenNotXor = 1;
constexpr std::int32_t kBandDepth = 8;  // how far the mark band moves the ticks outward
constexpr std::int32_t kEndBoxLength = 15;
constexpr std::int32_t kIndicatorLength = 11;
constexpr std::int32_t kLabelHeight = 9;
constexpr std::int32_t kCellHeight = 6;
constexpr RgbColor kEndBoxGrey{135 * 257, 135 * 257, 135 * 257};

// Tick lengths by kind (major, minor, medium), one more pixel being drawn.
std::int32_t TickLength(std::int16_t kind) {
    switch (kind) {
        case kTickMajor:
            return 12;
        case kTickMedium:
            return 5;
        default:
            return 2;
    }
}

}  // namespace

void K_RulerPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    features_ = kRulerTicks;
    snaps_ = false;
    indicatorState_ = 0;
    pointerPixel_ = 0;
    lineColour_ = kBlackColor;
    backColour_ = kWhiteColor;
    axis_ = 1;
    scale_.SetSnapping(false);
    scale_.SetOrientation(kRulerHorizontal);
    scale_.SetScale(1.0);
    originRecord_ = RulerRecord::New();
    if (originRecord_) {
        originRecord_->Init();
        originRecord_->SetKind(kRulerMarkOrigin);
        originRecord_->SetAxis(static_cast<std::uint8_t>(axis_));
    }
}

void K_RulerPane::Destroy() {
    for (RulerRecord** owned : {&originRecord_, &rangeRecord_}) {
        if (!*owned) continue;
        DiscardRulerStepTargeting(*owned);
        (*owned)->Free();
        *owned = nullptr;
    }
    K_Pane::Destroy();
}

void K_RulerPane::SetAxis(std::int32_t axis) {
    axis_ = axis;
    for (RulerRecord* owned : {originRecord_, rangeRecord_})
        if (owned) owned->SetAxis(static_cast<std::uint8_t>(axis));
}

RulerRecord* K_RulerPane::EnsureRangeRecord() {
    if (rangeRecord_) return rangeRecord_;
    rangeRecord_ = RulerRecord::New();
    if (rangeRecord_) {
        rangeRecord_->Init();
        rangeRecord_->SetKind(kRulerMarkRange);
        rangeRecord_->SetAxis(static_cast<std::uint8_t>(axis_));
    }
    return rangeRecord_;
}

void K_RulerPane::SetOrientation(std::int32_t orientation) {
    scale_.SetOrientation(orientation);
    FitLength();
}

void K_RulerPane::SetFlags(std::int32_t value, std::int32_t mode) {
    if (mode == kRulerSetFeatures) features_ = static_cast<std::uint8_t>(value);
    if (mode == kRulerAddFeatures) features_ = static_cast<std::uint8_t>(features_ | value);
    if (mode == kRulerSnapFlag) {
        snaps_ = value != 0;
        scale_.SetSnapping(snaps_);
    }
    scale_.SetShowsGuides((features_ & kRulerGuides) != 0);
}

std::int32_t K_RulerPane::Flags(std::int32_t mode) const {
    return mode == kRulerSnapFlag ? std::int32_t{snaps_} : std::int32_t{features_};
}

std::int32_t K_RulerPane::Thickness() const {
    return ((features_ & kRulerMarkBand) ? 7 : 0) + ((features_ & kRulerTicks) ? 12 : 0);
}

void K_RulerPane::SetNumberFormat(const NumberFormat& format) {
    if (scale_.SetNumberFormat(format)) PlayAlertBeep(1);
}

void K_RulerPane::SetScale(double scale) {
    if (scale_.SetScale(scale)) PlayAlertBeep(1);
}

Fixed K_RulerPane::ScrollToValue(Fixed value) {
    return scale_.ScrollToValue(value);
}

std::int32_t K_RulerPane::Length() const {
    const IntRect& area = ContentRect();
    return Orientation() == kRulerVertical ? area.bottom - area.top : area.right - area.left;
}

void K_RulerPane::FitLength() {
    if (Length() != scale_.Length()) scale_.SetLength(Length());
}

std::int32_t K_RulerPane::ViewKind() const {
    return record_ ? std::int32_t{record_->Kind()} : std::int32_t{kViewTop};
}

void K_RulerPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    const std::int32_t reach = Thickness() + 2;
    if (Orientation() == kRulerVertical) {
        rect->top = reach;
        rect->right = rect->left + reach;
    } else {
        rect->left = reach;
        rect->bottom = rect->top + reach;
    }
    if (window_)
        window_->AdjustPaneFrame(
            rect, small,
            Orientation() == kRulerVertical ? kVerticalRulerKind : kHorizontalRulerKind);
}

// ---- drawing ---------------------------------------------------------------------------------

void K_RulerPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    FitLength();
    indicatorState_ = kIndicatorHidden;  // the redrawn ruler no longer shows it
    const IntRect area = ContentRect();
    if (PortDepth() > 3) {
        SetForeColor(backColour_);
        PaintRect(area);
    } else {
        EraseRect(area);
    }
    SetForeColor(PortDepth() > 2 ? lineColour_ : kBlackColor);
    const std::int32_t thickness = Thickness();
    const std::int32_t bandInset = (features_ & kRulerMarkBand) ? kBandDepth : 0;
    if (features_ & kRulerTicks) DrawTicks(thickness, bandInset);
    DrawEndBox();
    // The part beyond the world's last pixel.
    const std::int32_t limit = scale_.PixelLimit();
    if (limit < Length()) {
        SetPenPattern(kGrey);
        if (Orientation() == kRulerVertical)
            PaintRect(IntRect{area.left, area.top + limit, area.right, area.bottom});
        else
            PaintRect(IntRect{area.left + limit, area.top, area.right, area.bottom});
        SetPenPattern(kSolid);
    }
    SetForeColor(kBlackColor);
}

void K_RulerPane::DrawTicks(std::int32_t thickness, std::int32_t bandInset) {
    const IntRect area = ContentRect();
    const bool vertical = Orientation() == kRulerVertical;
    const std::int32_t end = std::min(Length(), scale_.PixelLimit());
    // The frame line along the view's side, T - d + 1 from the outer edge.
    const std::int32_t line = thickness - bandInset + 1;
    if (vertical) {
        MovePenTo(area.left + line, area.top);
        DrawLineTo(area.left + line, area.top + end);
    } else {
        MovePenTo(area.left, area.top + line);
        DrawLineTo(area.left + end, area.top + line);
    }
    const std::int32_t base = thickness - bandInset;
    SelectPortFont(vertical ? 126 : 2, vertical ? 6 : 9, 0);
    SetTextMode(kTextModeTransparent);
    const K_TickList* ticks = scale_.Ticks();
    std::int32_t majors = 0;
    for (std::int32_t i = 0; i < ticks->Count(); ++i) {
        const TickEntry& tick = ticks->EntryAt(i);
        if (tick.kind == kTickGuide) continue;
        if (tick.kind == kTickMajor) ++majors;
        if (tick.pixel < 0 || tick.pixel >= end) continue;
        const std::int32_t length = TickLength(tick.kind);
        if (vertical) {
            MovePenTo(area.left + base, area.top + tick.pixel);
            DrawLineTo(area.left + base - length - 1, area.top + tick.pixel);
        } else {
            MovePenTo(area.left + tick.pixel, area.top + base);
            DrawLineTo(area.left + tick.pixel, area.top + base - length - 1);
        }
        if (tick.kind == kTickMajor)
            DrawLabel(scale_.TickValue(majors, 0), tick.pixel, thickness, bandInset);
    }
    SelectPortFont(0, 12, 0);
}

void K_RulerPane::DrawLabel(Fixed value, std::int32_t pixel, std::int32_t thickness,
                            std::int32_t bandInset) {
    char text[kFormattedValueSize];
    scale_.LabelText(value, ViewKind(), text);
    const IntRect area = ContentRect();
    const std::int32_t length = static_cast<std::int32_t>(std::char_traits<char>::length(text));
    if (Orientation() == kRulerVertical) {
        // Character by character upward, each in a 6-pixel cell, from 7 pixels past the tick.
        const std::int32_t across = area.left + thickness - 21 + (bandInset ? 0 : 8);
        for (std::int32_t i = 0; i < length; ++i)
            DrawCharAt(text[i], IntPoint{std::max(area.left, across),
                                         area.top + pixel - 7 - kCellHeight * (i + 1)});
        return;
    }
    // Text is placed by its top: the 9-pixel box ends T - 12 from the outer edge.
    const std::int32_t bottom = area.top + thickness - (bandInset ? 12 : 4);
    DrawTextAt(text, 0, length, IntPoint{area.left + pixel - 11, bottom - kLabelHeight});
}

void K_RulerPane::DrawEndBox() {
    const IntRect area = ContentRect();
    const std::int32_t end = std::min(Length(), scale_.PixelLimit());
    if (end < kEndBoxLength) return;
    const bool vertical = Orientation() == kRulerVertical;
    const std::int32_t reach = Thickness() + 1;
    const IntRect box =
        vertical
            ? IntRect{area.left, area.top + end - kEndBoxLength, area.left + reach, area.top + end}
            : IntRect{area.left + end - kEndBoxLength, area.top, area.left + end, area.top + reach};
    if (PortDepth() >= 3) {
        SetForeColor(kEndBoxGrey);
        PaintRect(box);
    } else {
        EraseRect(box);
    }
    SetForeColor(kBlackColor);
    FrameRect(box);
    if (axis_ >= 1 && axis_ <= 3) {
        SelectPortFont(2, 9, 0);
        SetTextMode(kTextModeTransparent);
        const char letter = "XYZ"[axis_ - 1];
        // Placed by its bottom-left corner, less the 9-pixel glyph height.
        DrawCharAt(letter, vertical ? IntPoint{box.left + 4, box.top + 11 - kLabelHeight}
                                    : IntPoint{box.left + 5, box.top + 10 - kLabelHeight});
        SelectPortFont(0, 12, 0);
    }
}

// ---- the pointer -----------------------------------------------------------------------------

void K_RulerPane::DrawIndicator(std::int32_t pixel) {
    const IntRect area = ContentRect();
    const std::int32_t base = Thickness() - ((features_ & kRulerMarkBand) ? kBandDepth : 0);
    if (Orientation() == kRulerVertical) {
        MovePenTo(area.left + base, area.top + pixel);
        DrawLineTo(area.left + base - kIndicatorLength, area.top + pixel);
    } else {
        MovePenTo(area.left + pixel, area.top + base);
        DrawLineTo(area.left + pixel, area.top + base - kIndicatorLength);
    }
}

Fixed K_RulerPane::TrackPointer(std::int32_t* pixel, std::int32_t mode) {
    const Fixed value = scale_.SnapValueAtPixel(pixel);
    if (*pixel == pointerPixel_ && mode == indicatorState_) return value;
    if (!(features_ & kRulerTicks) || !GetHwnd()) {
        pointerPixel_ = *pixel;
        return value;
    }
    BeginPaneDrawing();
    SetPenMode(kPenNotXor);
    SetPenPattern(kGrey);
    if (indicatorState_ == kIndicatorShown) {
        DrawIndicator(pointerPixel_);  // drawn again, it goes
        indicatorState_ = kIndicatorHidden;
    }
    pointerPixel_ = *pixel;
    if (mode == kIndicatorShown && indicatorState_ == kIndicatorHidden) {
        DrawIndicator(pointerPixel_);
        indicatorState_ = kIndicatorShown;
    }
    SetPenPattern(kSolid);
    SetPenMode(kPenCopy);
    EndPaneDrawing();
    return value;
}

void K_RulerPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                            std::int32_t inside) {
    if (!IsPaneEnabled()) return;
    if (!inside && !(modifiers & 1)) {
        std::int32_t pixel = pointerPixel_;
        TrackPointer(&pixel, kIndicatorHidden);
        return;
    }
    std::int32_t pixel = Orientation() == kRulerVertical ? v : h;
    TrackPointer(&pixel, kIndicatorShown);
}

void K_RulerPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    const IntRect around{h - 8, v - 8, h + 8, v + 8};
    ShowHelpText(h, v, &around, "Rulers show object size.");
}

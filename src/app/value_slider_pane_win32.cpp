// The value slider pane.
#include "app/value_slider_pane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/controller.h"
#include "app/settings.h"
#include "core/cursor.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "ui/value_slider.h"

namespace {

// Shows a vertical scale with a thumb and an edit box, and turns a drag or a typed number into the
// lens of the host's navigation settings. SetValue keeps value_, position_, the marker and the
// edit text in step, while a drag moves only the marker and the text. The mouse methods change
// this state and ask for a full update, and DrawContents paints everything from it. Releasing the
// mouse and taking the typed number both end in SetValue followed by Apply.
constexpr std::int32_t kThumbResource = 32761;
constexpr std::int32_t kMaskResource = 32762;
// Either of the two bits is enough to keep Return and '+' from being taken as the slider's own
// keys.
constexpr std::int32_t kAltBits = 0x12;
constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kApplyKey = '+';
constexpr std::int32_t kLeftButton = 1;
constexpr std::int32_t kTickStep = 25;
constexpr std::int32_t kEditFont = 4;
constexpr std::int32_t kEditSize = 9;
constexpr std::int32_t kArrowCursor = 0;
constexpr IntRect kEditRect{10, 24, 58, 44};
constexpr std::int32_t kLabelLeft = 50;

void DrawLabel(const char* text, std::int32_t h, std::int32_t v) {
    DrawTextAt(text, 0, static_cast<std::int32_t>(std::strlen(text)), IntPoint{h, v});
}

// Returns a picture that the caller owns, or null. One whose bitmap fails to load is disposed of
// here, so the drawing code need only test for null.
K_Offscreen* LoadPicture(std::int32_t id) {
    K_Offscreen* picture = NewOffscreen();
    if (picture && picture->InitFromBitmapResource(id, 1) != 0) {
        picture->Dispose();
        return nullptr;
    }
    return picture;
}

}  // namespace

std::int32_t K_SliderEditField::HandleKey(std::int32_t key, std::int32_t modifiers) {
    // Only the low byte is compared; the host pane and the base class still get the whole key.
    const std::int32_t low = key & 0xFF;
    if (!(modifiers & kAltBits) && (low == kReturnKey || low == kApplyKey) && slider_) {
        slider_->TakeEditedValue();
        return 1;
    }
    if (slider_ && slider_->HostPane()) return slider_->HostPane()->KeyDown(key, modifiers);
    return K_EditField::HandleKey(key, modifiers);
}

// Rows grow downwards and positions upwards: position 0 is row 259 and position 199 is row 60. The
// position is not limited here.
std::int32_t K_ValueSliderPane::RowOfPosition(std::int32_t position) {
    return kSliderScaleRect.bottom - 1 - position;
}

// The inverse of RowOfPosition, limited so that the result can index the position table: row 300
// gives -41 and so 0, row 50 gives 209 and so 199.
std::int32_t K_ValueSliderPane::PositionOfRow(std::int32_t row) {
    return std::clamp(kSliderScaleRect.bottom - 1 - row, 0, kSliderPositions - 1);
}

void K_ValueSliderPane::Init(std::int32_t creationFlags) {
    K_Pane::Init(creationFlags);
    // Cleared here, so SetHost and SetHostPane must be called after Init to have an effect.
    host_ = nullptr;
    hostPane_ = nullptr;
    dragging_ = 0;
    value_ = kSliderInitialValue;
    position_ = SliderPositionOf(value_);
    marker_ = previousMarker_ = position_;
    edit_ = new (std::nothrow) K_SliderEditField;
    if (edit_) {
        edit_->Init();
        ControlTextStyle style;
        // The style is read first so that only font and size change and its other fields keep
        // their values.
        edit_->GetTextStyle(&style);
        style.font = kEditFont;
        style.size = kEditSize;
        edit_->SetTextStyle(style);
        edit_->SetBounds(kEditRect);
        edit_->SetSlider(this);
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value_));
        edit_->SetText(text);
        AddControl(edit_);
    }
    thumb_ = LoadPicture(kThumbResource);
    mask_ = LoadPicture(kMaskResource);
}

void K_ValueSliderPane::Destroy() {
    if (thumb_) thumb_->Dispose();
    if (mask_) mask_->Dispose();
    // Nulled before the base class runs, because DrawThumb returns at once on a null thumb_ and so
    // cannot use a disposed picture.
    thumb_ = mask_ = nullptr;
    K_Pane::Destroy();
}

void K_ValueSliderPane::DrawThumb() {
    if (!thumb_) return;
    // The pane draws through the shared buffer when there is one, else on its window.
    K_Drawable* target = gSharedOffscreen ? static_cast<K_Drawable*>(gSharedOffscreen) : this;
    const IntRect source{0, 0, kSliderThumbWidth, kSliderThumbHeight};
    // Centres the thumb on the row of position_, not of marker_, so it stays put during a drag.
    // Position 0 is row 259, which puts the thumb from 243 to 275.
    const std::int32_t top = RowOfPosition(position_) - kSliderThumbHeight / 2;
    const IntRect place{kSliderScaleRect.right, top, kSliderScaleRect.right + kSliderThumbWidth,
                        top + kSliderThumbHeight};
    // With a mask and enough colour depth only the thumb's shape is copied; otherwise its whole
    // rectangle is.
    if (mask_ && PortDepth() >= 4) {
        thumb_->CopyMaskedTo(target, mask_, source, source, place);
    } else {
        thumb_->CopyBitsTo(target, source, place);
    }
}

void K_ValueSliderPane::DrawCamera() {
    SliderLine lines[kSliderDrawingLines];
    SliderDrawing(position_, lines);
    const IntPoint& at = kSliderDrawingOrigin;
    for (const SliderLine& line : lines) {
        MovePenTo(at.h + line.from.h, at.v + line.from.v);
        DrawLineTo(at.h + line.to.h, at.v + line.to.v);
    }
}

void K_ValueSliderPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    EraseRect(IntRect{0, 0, frame_.right - frame_.left, frame_.bottom - frame_.top});
    PenNormal();
    SetForeColor(kBlackColor);
    const IntRect& scale = kSliderScaleRect;
    const std::int32_t middle = (scale.left + scale.right) / 2;
    MovePenTo(middle, scale.top);
    DrawLineTo(middle, scale.bottom - 1);
    // Ticks stand at 25, 50 and so on up to 500. Equal steps in millimetres draw closer together
    // towards the top because the scale is logarithmic.
    for (std::int32_t mm = kTickStep; mm <= kSliderMaximum; mm += kTickStep) {
        const std::int32_t row = RowOfPosition(SliderPositionOf(mm));
        MovePenTo(scale.left, row);
        DrawLineTo(scale.right, row);
    }
    SetTextMode(kTextModeTransparent);
    DrawLabel("500", kLabelLeft, scale.top - 6);
    DrawLabel("15", kLabelLeft, scale.bottom - 8);
    DrawLabel("mm", kEditRect.right + 4, kEditRect.top + 4);
    DrawThumb();
    DrawCamera();
    // Drawn after the thumb, since it inverts the pixels already there. PenNormal then restores
    // the pen before the base class draws.
    if (dragging_) {
        // The marker inverts what lies under it.
        SetPenMode(kPenModeNotXor);
        const std::int32_t row = RowOfPosition(marker_);
        MovePenTo(scale.left - 4, row);
        DrawLineTo(scale.right + kSliderThumbWidth, row);
        PenNormal();
    }
    K_Pane::DrawContents(reason, h, v);
}

void K_ValueSliderPane::MouseDown(std::int32_t, std::int32_t v, std::int32_t) {
    const std::int32_t row = RowOfPosition(position_);
    if (v < row - 15 || v > row + 16) return;
    dragging_ = 1;
    // Remembers how far from the thumb's row the press was. Pressing 5 rows below it and not
    // moving gives the same position again, so the marker does not jump.
    grab_ = v - row;
    marker_ = previousMarker_ = position_;
    Update(kUpdateFull);
}

void K_ValueSliderPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                  std::int32_t inside) {
    SetCursorById(kArrowCursor);
    if (!dragging_ || !(modifiers & kLeftButton)) {
        K_Pane::MouseMove(h, v, modifiers, inside);
        return;
    }
    const std::int32_t position = PositionOfRow(v - grab_);
    // Moves within one row change nothing, which spares a new text and a full redraw.
    if (position == marker_) return;
    previousMarker_ = marker_;
    marker_ = position;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(SliderPositions()[marker_]));
    if (edit_) edit_->SetText(text);
    Update(kUpdateFull);
}

void K_ValueSliderPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {
    if (!dragging_) return;
    // Cleared before SetValue, whose redraw would otherwise still show the marker line.
    dragging_ = 0;
    SetValue(SliderPositions()[marker_]);
    Apply();
}

void K_ValueSliderPane::SetValue(std::int32_t value) {
    // Out-of-range values are limited, not refused: 600 becomes 500 and 3 becomes 15. The host is
    // not told here; callers that want that call Apply afterwards.
    value_ = std::clamp(value, kSliderMinimum, kSliderMaximum);
    position_ = SliderPositionOf(value_);
    marker_ = previousMarker_ = position_;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value_));
    if (edit_) edit_->SetText(text);
    if (GetHwnd()) Update(kUpdateFull);
}

void K_ValueSliderPane::TakeEditedValue() {
    if (!edit_ || !host_ || !OwnerWindow()) return;
    char text[kEditFieldTextLimit + 1];
    edit_->GetText(text, sizeof text);
    // Text that does not start with a number reads as 0 and so becomes 15. SetValue writes the
    // limited number back into the edit box.
    SetValue(std::atoi(text));
    Apply();
}

void K_ValueSliderPane::Apply() {
    if (!host_) return;
    auto* settings = static_cast<K_Settings*>(host_->Settings());
    if (!settings) return;
    K_NavigationSettings* navigation = settings->Navigation();
    // The cast loses nothing, because SetValue and Init keep value_ between 15 and 500.
    navigation->lens = static_cast<std::uint16_t>(value_);
    // The host applies the sections marked modified; the mark lasts for this one update.
    const std::int32_t stamp = navigation->Modified();
    navigation->SetModified(1);
    host_->ApplySettings(settings, 0);
    navigation->SetModified(stamp);
}

/*
 * Draws the palette's rows and keeps the last value and text of the fields. DrawContents paints
 * the background, frames and labels and then calls UpdateValues to fill in the texts; UpdateValues
 * is also the path for each new record while the user works. Values and texts are stored by field
 * index, but places on screen go by slot in the layout, so a field keeps its stored value when the
 * layout changes.
 */
#include "design/info_palette.h"

#include <windows.h>

#include "design/design_window.h"
#include "design/editor_window.h"
#include "draw/port_win32.h"
#include "model/view_record.h"

namespace {

constexpr std::int32_t kFieldPitch = 13;  // 10 high, 3 apart
// Six rows of 13 and 5 pixels above the first make 83; the sixth row ends 80 pixels below the top.
constexpr std::int32_t kPaletteHeight = 6 * kFieldPitch + 5;
constexpr RgbColor kPaletteGrey{0xBAE1, 0xBAE1, 0xBAE1};
// FieldText returns a reference, so an index out of range needs a string that outlives the call.
const std::string kNoText;

}  // namespace

void K_InfoPalette::SetLayout(const std::vector<std::int16_t>& fields) {
    layout_.clear();
    for (std::int16_t index : fields) {
        if (index < 0 || index >= kInfoFieldCount) continue;
        // Tested after the skip above, so a rejected index does not use up one of the eight
        // places.
        if (layout_.size() == static_cast<std::size_t>(kInfoLayoutSize)) break;
        layout_.push_back(index);
    }
    Invalidate();
}

// The angle and percentage formats keep their own settings. Neither this nor SetOrigins redraws: a
// shown text keeps its old form until UpdateValues draws that field again, which the record's
// force bit brings about even for equal values.
void K_InfoPalette::SetNumberFormat(const NumberFormat& format) {
    formats_.horizontal.Copy(format);
    formats_.vertical.Copy(format);
    formats_.plain.Copy(format);
}

void K_InfoPalette::SetOrigins(Fixed h, Fixed v) {
    formats_.horizontal.SetOffset(h);
    formats_.vertical.SetOffset(v);
}

Fixed K_InfoPalette::FieldValue(std::int32_t index) const {
    return index >= 0 && index < kInfoFieldCount ? values_[index] : 0;
}

const std::string& K_InfoPalette::FieldText(std::int32_t index) const {
    return index >= 0 && index < kInfoFieldCount ? texts_[index] : kNoText;
}

// Slot 2 starts 5 + 2 * 13 = 31 pixels below the top and ends at 41. The 10 pixels on the left
// hold the label and the marker that DrawContents puts beside the frame.
IntRect K_InfoPalette::FieldRect(std::int32_t slot) const {
    const IntRect area = ContentRect();
    const std::int32_t top = area.top + 5 + slot * kFieldPitch;
    return IntRect{area.left + 10, top, area.right - 4, top + 10};
}

// Without a window or a view the kind is 0, for which FormatInfoField does not negate.
std::int32_t K_InfoPalette::ViewKind() const {
    const ViewRecord* view = window_ ? window_->ViewRecordOfView() : nullptr;
    return view ? view->Kind() : 0;
}

// The view and, for a design window, its design box: what the fields read besides the record.
InfoContext K_InfoPalette::ContextOfWindow() const {
    InfoContext context;
    context.view = window_ ? window_->ViewRecordOfView() : nullptr;
    context.depthAxis = context.view ? context.view->DepthAxis() : 0;
    // The cast also gives null for a null window, so then there is no design box.
    if (auto* design = dynamic_cast<K_DesignWindow*>(window_)) {
        context.hasDesignBox = true;
        // DesignRange takes the `to` end first and counts axes from 1, while the box arrays count
        // from 0.
        for (std::int32_t axis = 0; axis < 3; ++axis)
            design->DesignRange(&context.box.to[axis], &context.box.from[axis], axis + 1);
    }
    return context;
}

void K_InfoPalette::UpdateValues(const InfoRecord& record) {
    if (!window_) return;
    const InfoContext context = ContextOfWindow();
    const std::int32_t kind = ViewKind();
    BeginPaneDrawing();
    SetTextMode(kTextModeTransparent);
    SelectPortFont(4, 9, 0);
    for (std::size_t slot = 0; slot < layout_.size(); ++slot) {
        const std::int16_t index = layout_[slot];
        const Fixed old = values_[index];
        values_[index] = InfoFieldValue(index, record, context);
        // The new value is already stored here; an equal one leaves the text on screen alone, so
        // an update during a drag draws just the fields that moved.
        if (!(record.force & 1) && values_[index] == old) continue;
        texts_[index] = FormatInfoField(index, values_[index], kind, formats_);
        DrawFieldText(static_cast<std::int32_t>(slot), texts_[index]);
    }
    SelectPortFont(0, 12, 0);
    SetTextMode(4);
    EndPaneDrawing();
}

void K_InfoPalette::DrawFieldText(std::int32_t slot, const std::string& text) {
    const IntRect field = FieldRect(slot);
    // The text is drawn transparent, so without the erase the old digits would show through the
    // new ones. Font, text mode and pane drawing must already be set up, as UpdateValues does.
    EraseRect(field);
    DrawTextInRect(text.c_str(), 0, static_cast<std::int32_t>(text.size()),
                   IntRect{field.left + 2, field.bottom - 8, field.right, field.bottom - 1});
    ++textsDrawn_;
}

void K_InfoPalette::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    const IntRect area = ContentRect();
    if (PortDepth() >= 4) {
        SetForeColor(kPaletteGrey);
        PaintRect(area);
        SetForeColor(kBlackColor);
    } else {
        EraseRect(area);
    }
    // Draws the top, right and bottom edges; the left edge gets no line.
    MovePenTo(area.left, area.top);
    DrawLineTo(area.right - 1, area.top);
    DrawLineTo(area.right - 1, area.bottom - 1);
    DrawLineTo(area.left, area.bottom - 1);
    SetTextMode(kTextModeTransparent);
    SelectPortFont(1, 9, 0);
    for (std::size_t slot = 0; slot < layout_.size(); ++slot) {
        const std::int16_t index = layout_[slot];
        const IntRect field = FieldRect(static_cast<std::int32_t>(slot));
        FrameRect(IntRect{field.left - 1, field.top - 1, field.right + 1, field.bottom + 1});
        const char* label = InfoFieldLabel(index);
        // The length of 1 relies on one-letter labels, and SetLayout lets in only indices that
        // have one.
        DrawTextAt(label, 0, 1, IntPoint{field.left - 9, field.bottom - 1});
        if (InfoFieldMarked(index))
            FrameRect(IntRect{field.left - 7, field.top, field.left - 5, field.top + 2});
    }
    SetTextMode(4);
    // The background fill has wiped the texts and no earlier record is kept, so a zero record with
    // the force bit draws them all. The fields show the values for points at the origin until the
    // next update; without a window they stay blank.
    InfoRecord zero;
    zero.force = 1;
    UpdateValues(zero);
}

void K_InfoPalette::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (window_) window_->AdjustPaneFrame(rect, small, kInfoPaletteKind);
    // The window settles the other edges; the top then follows from the bottom, so a bottom of 500
    // gives a top of 417.
    rect->top = rect->bottom - kPaletteHeight;
}

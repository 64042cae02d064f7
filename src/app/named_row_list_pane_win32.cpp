// The named-row list: the controller's list of rows with its commands and long press.
#include "app/named_row_list_pane.h"

#include "app/controller.h"
#include "core/cursor.h"
#include "core/four_char_code.h"
#include "core/ticks.h"
#include "draw/port_win32.h"
#include "ui/event_utilities.h"

// Init clears the controller, so SetContext has to come after it. The steps and the drag setting
// follow the base Init, which sets up the list they apply to.
void K_NamedRowListPane::Init(std::int32_t creationFlags) {
    controller_ = nullptr;
    K_DragListPane::Init(creationFlags);
    SetVerticalSteps();
    SetDraggable(1);
}

void K_NamedRowListPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // A scroll is left wholly to the base class; the background and the frame below are not drawn
    // again.
    if (reason == kUpdateScrolled) {
        K_DragListPane::DrawContents(reason, h, v);
        return;
    }
    // The grey fill needs a port depth of at least 4; below that the background is erased instead.
    if (PortDepth() >= 4) {
        SetForeColor(RgbColor{0xBAE1, 0xBAE1, 0xBAE1});
        PaintRect(content_);
    } else {
        EraseRect(content_);
    }
    rows_.DrawRows(v, reason);
    // The fill may have left the pen grey, so the colour is set again before the frame.
    SetForeColor(RgbColor{});
    // The frame lies outside the content, with 8 extra pixels on the right, and the last two lines
    // add a shadow one pixel further out. For content from (10, 20) to (110, 220) the frame runs
    // from (9, 19) to (118, 220), and the shadow lies at y 221 and x 119.
    MovePenTo(content_.left - 1, content_.top - 1);
    DrawLineTo(content_.right + 8, content_.top - 1);
    DrawLineTo(content_.right + 8, content_.bottom);
    DrawLineTo(content_.left - 1, content_.bottom);
    DrawLineTo(content_.left - 1, content_.top - 1);
    MovePenTo(content_.left, content_.bottom + 1);
    DrawLineTo(content_.right + 9, content_.bottom + 1);
    DrawLineTo(content_.right + 9, content_.top);
}

void K_NamedRowListPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t small) {
    if (controller_ != nullptr) controller_->AdjustPaneFrame(rect, small, 10);
}

void K_NamedRowListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    BeginPaneDrawing();
    // The rows get the time of the press here and the current time with each held move, which lets
    // them tell a long press from a short one.
    rows_.NamedMouseDown(h, v, modifiers, SixteenthTicks());
    EndPaneDrawing();
}

void K_NamedRowListPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    BeginPaneDrawing();
    rows_.NamedMouseUp(h, v, modifiers);
    EndPaneDrawing();
}

void K_NamedRowListPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                   std::int32_t) {
    SetCursorById(0);
    // Moves without the button set the cursor and stop here, before pane drawing begins, so no
    // unmatched BeginPaneDrawing is left behind.
    if ((modifiers & kModifierButton) == 0) return;
    BeginPaneDrawing();
    rows_.NamedMouseMove(h, v, modifiers, SixteenthTicks());
    EndPaneDrawing();
}

std::int32_t K_NamedRowListPane::HandleCommand(std::int32_t code, std::int32_t) {
    std::int32_t kind;
    if (code == static_cast<std::int32_t>(FourCC("NLAY")))
        kind = kNoticeComing;
    else if (code == static_cast<std::int32_t>(FourCC("DLAY")))
        kind = kNoticeRemoval;
    else
        return 0;
    // Without a controller the command is dropped, yet 1 is still returned, so the caller sees it
    // as handled.
    if (controller_ != nullptr) controller_->ReceiveCommand(nullptr, kind, kCodeLayers, 0);
    return 1;
}

// The pointer is stored without being taken over: the controller must outlive its use here or be
// replaced by null, which AdjustFrame and HandleCommand both accept.
void K_NamedRowListPane::SetContext(K_Controller* controller) {
    controller_ = controller;
}

std::int32_t K_NamedRowListPane::NewRow() {
    return 0;
}

std::int32_t K_NamedRowListPane::DeleteSelectedRow() {
    if (rows_.RowCount() == 0) return 0;
    rows_.DeleteSelectedRow();
    // The list is one row shorter now, so the layout is worked out again.
    Relayout();
    return 1;
}

std::int32_t K_NamedRowListPane::SetRows(K_Array* rows, bool owned) {
    return rows_.SetRows(rows, owned);
}

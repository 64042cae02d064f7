/*
 * Keeps a label, the box around it and a menu in step. A press inside the box opens the menu at
 * the box's top right corner, and a positive result goes through SetCurrent, whose SetText call
 * makes the box fit the new text. ChoiceMade runs last, so an override already sees the new item.
 * The menu pointer is null before Init and after Free, and the item calls then do nothing.
 */
#include <windows.h>

#include <cstring>

#include "draw/port_win32.h"
#include "math/angles.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/popup_menu_control.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kBoxSideMargin = 16;

}  // namespace

void K_PopupMenuControl::MakeMenu() {
    menu_ = NewMenu("", ShellFrontFrame());
}

void K_PopupMenuControl::Init() {
    K_TextLabel::Init();
    current_ = 0;
    checkCurrent_ = 1;
    frame_ = IntRect{};
    MakeMenu();
    BuildMenu();
}

void K_PopupMenuControl::Free() {
    if (menu_) menu_->Dispose();
    menu_ = nullptr;
    K_TextLabel::Free();
}

void K_PopupMenuControl::Draw() {
    SetPenPattern(1);
    SetForeColor(kBlackColor);
    PortOutlinePen pen;
    DrawShadowedBox(&pen, frame_);
    K_TextLabel::Draw();
}

std::int32_t K_PopupMenuControl::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    if (!PointInRect(h, v, frame_)) return 0;
    if (!menu_) return 1;
    // Item numbers start at 1 here: 0 means no current item, so nothing gets a mark.
    if (checkCurrent_ && current_ > 0) menu_->CheckItem(current_, true);
    const std::int32_t chosen = menu_->PopUpAt(owner_, frame_.right, frame_.top, current_);
    if (chosen > 0) {
        // Unmark before SetCurrent, which overwrites the only record of the old item.
        if (checkCurrent_ && current_ > 0) menu_->CheckItem(current_, false);
        SetCurrent(chosen);
        ChoiceMade();
    }
    return 1;
}

void K_PopupMenuControl::SetBounds(const IntRect& rect) {
    IntRect bounds = rect;
    // The right edge is derived from the left one, so repeated calls don't widen the box. With
    // left 100 and a text 50 wide, right is 151 and the box spans 84 to 167.
    if (text_)
        bounds.right = bounds.left +
                       MeasureTextWidth(text_, 0, static_cast<std::int32_t>(std::strlen(text_))) +
                       1;
    bounds_ = bounds;
    frame_ = IntRect{bounds.left - kBoxSideMargin, bounds.top - 1, bounds.right + kBoxSideMargin,
                     bounds.bottom + 1};
}

bool K_PopupMenuControl::SetText(const char* text) {
    if (!K_TextLabel::SetText(text)) return false;
    SetBounds(bounds_);
    return true;
}

void K_PopupMenuControl::ChoiceMade() {
    if (owner_) owner_->Update(kUpdateFull);
}

void K_PopupMenuControl::SetCurrent(std::int32_t item) {
    current_ = item;
    if (menu_) SetText(menu_->GetItemText(item).c_str());
}

std::int32_t K_PopupMenuControl::GetCurrent() const {
    return current_;
}

void K_PopupMenuControl::BuildMenu() {}

void K_PopupMenuControl::AppendItem(const char* text) {
    if (menu_) menu_->AppendItem(text);
}

void K_PopupMenuControl::AppendSeparator() {
    if (menu_) menu_->AppendSeparator();
}

void K_PopupMenuControl::InsertItem(std::int32_t position, const char* text) {
    if (menu_) menu_->InsertItem(position, text);
}

void K_PopupMenuControl::ResetMenu() {
    if (menu_) menu_->Dispose();
    // BuildMenu comes after the new menu and the current item are in place, so an override can
    // append items and choose another current one.
    MakeMenu();
    current_ = 1;
    BuildMenu();
}

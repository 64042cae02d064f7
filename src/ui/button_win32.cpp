/*
 * Runs the native Windows controls behind the button family. Each object keeps its own title,
 * value, range and enabled flag, so it can be set up before it has a window; SetOwner then makes
 * the window from those fields if the pane lives in a framework window. From then on the state
 * setters store the value and pass it on, and GetCheck refreshes the stored value from the window.
 * Notifications enter through HandleCommand, which acts only for its own window and leads to
 * Click, ChoiceChanged or HandleScroll. Radio buttons exclude each other through a shared group
 * array.
 */
#include <windows.h>

#include <cstring>

#include "core/memory.h"
#include "draw/port_win32.h"
#include "ui/button.h"
#include "ui/button_rules.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

// Ties the portable constants of button_rules.h to the system's values; a mismatch stops the
// build.
static_assert(kStyleDefaultPush == BS_DEFPUSHBUTTON && kStyleCheckBox == BS_CHECKBOX &&
              kStyleRadioButton == BS_RADIOBUTTON && kStyleGroupBox == BS_GROUPBOX &&
              kStyleButtonTypes == BS_TYPEMASK);
constexpr std::int32_t kComboSelectionEnded = CBN_SELENDOK;

// The pane's system window when the pane lives in a framework window, else null.
HWND ParentWindowOf(K_Pane* pane) {
    if (!pane || !pane->OwnerWindow()) return nullptr;
    return Hwnd(pane->GetHwnd());
}

}  // namespace

// ---- K_Button ----------------------------------------------------------------------------------

void K_Button::Init() {
    // The pointers are cleared first because SetCheck and SetScrollRange below test window_ and
    // would otherwise send to a garbage handle.
    window_ = nullptr;
    title_ = nullptr;
    group_ = nullptr;
    K_Control::Init();
    SetCheck(0);
    SetScrollRange(0, 1);
    id_ = kDefaultControlId;
}

void K_Button::Free() {
    // The members share the group array, and the last one to leave destroys it. With three
    // buttons, the first two calls only remove themselves and the third finds the count at 0.
    if (group_) {
        RemoveFromGroup(group_);
        if (group_->Count() == 0) group_->Destroy();
        group_ = nullptr;
    }
    if (window_) DestroyWindow(Hwnd(window_));
    window_ = nullptr;
    FreeBlock(title_);
    title_ = nullptr;
    K_Control::Free();
}

bool K_Button::MakeWindow() {
    HWND parent = ParentWindowOf(owner_);
    if (!parent) return false;
    // A group box paints only its frame and title: left out of the pane's child clipping
    // (WS_EX_TRANSPARENT), its inside shows the pane's face rather than what was there before.
    const bool groupBox = IsGroupBoxStyle(WindowStyle());
    const DWORD exStyle = WS_EX_NOPARENTNOTIFY | (groupBox ? WS_EX_TRANSPARENT : 0);
    window_ = CreateWindowExA(exStyle, ClassName(), title_ ? title_ : "",
                              WindowStyle() | WS_CHILD | WS_VISIBLE, bounds_.left, bounds_.top,
                              bounds_.right - bounds_.left, bounds_.bottom - bounds_.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                              GetModuleHandleA(nullptr), nullptr);
    if (!window_) return false;
    // Setting the stored style again looks redundant, but only now is there a window to receive
    // the font.
    ControlTextStyle style;
    GetTextStyle(&style);
    SetTextStyle(style);
    // The window starts from the stored state.
    if (value_) SendMessageA(Hwnd(window_), BM_SETCHECK, static_cast<WPARAM>(value_), 0);
    if (!enabled_) EnableWindow(Hwnd(window_), FALSE);
    return true;
}

// A button that already has a window keeps it, so moving to another pane takes a ClearOwner first.
// If no window could be made, window_ stays null and the next SetOwner tries again.
void K_Button::SetOwner(K_Pane* pane) {
    owner_ = pane;
    if (!title_) SetText("");
    if (!window_) MakeWindow();
}

// Title, value, bounds and range survive, so a later SetOwner can build the window again. The
// window's state is not read back here; value_ stays as last stored or read.
void K_Button::ClearOwner() {
    if (!window_) return;
    owner_ = nullptr;
    DestroyWindow(Hwnd(window_));
    window_ = nullptr;
}

void K_Button::Draw() {
    if (window_)
        RedrawWindow(Hwnd(window_), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
}

// The system delivers the mouse to the child window itself, and a click comes back through
// HandleCommand.
std::int32_t K_Button::MouseDown(std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

void K_Button::SetBounds(const IntRect& rect) {
    // An unchanged rectangle returns early, which spares the window a move and a repaint.
    if (rect == bounds_) return;
    bounds_ = rect;
    if (window_ && owner_)
        MoveWindow(Hwnd(window_), rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
}

void K_Button::SetEnabled(std::int32_t flag) {
    enabled_ = flag;
    if (window_) EnableWindow(Hwnd(window_), flag != 0);
}

// This asks the window, not enabled_, so the answer is 0 as long as there is no window.
std::int32_t K_Button::IsEnabled() const {
    return window_ && IsWindowEnabled(Hwnd(window_)) ? 1 : 0;
}

void K_Button::SetTextStyle(const ControlTextStyle& style) {
    // The base call comes first because the font lookup below reads font_, size_ and style_.
    K_Control::SetTextStyle(style);
    if (window_)
        SendMessageA(Hwnd(window_), WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetCachedFont(font_, size_, style_)), TRUE);
}

// Zero means the control is not this button's; the window handle, never zero here, means it is,
// even when the code is one that gets no reaction.
std::intptr_t K_Button::HandleCommand(NativeWindow control, std::int32_t code) {
    if (!window_ || control != window_) return 0;
    if (code == BN_CLICKED) Click();
    return reinterpret_cast<std::intptr_t>(window_);
}

void K_Button::SetFocus() {
    if (window_) ::SetFocus(Hwnd(window_));
}

void K_Button::Click() {}

void K_Button::SetCheck(std::int32_t state) {
    value_ = state;
    if (window_) SendMessageA(Hwnd(window_), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

std::int32_t K_Button::GetCheck() {
    if (window_) value_ = static_cast<std::int32_t>(SendMessageA(Hwnd(window_), BM_GETCHECK, 0, 0));
    return value_;
}

bool K_Button::SetText(const char* title) {
    const std::size_t length = title ? std::strlen(title) : 0;
    // The copy is made before the old title is freed, so a failed allocation leaves the old title
    // in place. The extra zeroed byte ends the text, and a null title becomes an empty one.
    auto* copy = static_cast<char*>(AllocateZeroed(length + 1));
    if (!copy) return false;
    if (length) std::memcpy(copy, title, length);
    FreeBlock(title_);
    title_ = copy;
    if (window_) SetWindowTextA(Hwnd(window_), title_);
    return true;
}

void K_Button::GetTitle(char* buffer, std::size_t capacity) const {
    CopyButtonTitle(title_, buffer, capacity);
}

// The array holds a plain pointer to the button, and Free takes it out again. Order matters:
// ButtonGroupStyle treats the first member appended as the start of the group.
void K_Button::SetGroup(K_Array* group) {
    group_ = group;
    if (group) group->AppendPointer(this);
}

void K_Button::RemoveFromGroup(K_Array* group) {
    if (!group) return;
    const std::int32_t index = group->FindPointer(this);
    if (index >= 0) group->Delete(index);
}

void K_Button::SetScrollRange(std::int32_t minimum, std::int32_t maximum) {
    rangeMinimum_ = minimum;
    rangeMaximum_ = maximum;
    // Only a scroll bar window has a range to set; for other kinds the numbers just stay in the
    // fields.
    if (window_ && WindowStyle() == kStyleScrollBar)
        ::SetScrollRange(Hwnd(window_), SB_CTL, minimum, maximum, TRUE);
}

void K_Button::GetScrollRange(std::int32_t* minimum, std::int32_t* maximum) const {
    *minimum = rangeMinimum_;
    *maximum = rangeMaximum_;
    if (window_ && WindowStyle() == kStyleScrollBar) {
        int low = 0, high = 0;
        ::GetScrollRange(Hwnd(window_), SB_CTL, &low, &high);
        *minimum = low;
        *maximum = high;
    }
}

// ---- the family --------------------------------------------------------------------------------

void K_PushButton::Init() {
    default_ = 0;
    K_Button::Init();
}

// A flag set before the window existed takes effect here, so SetFocusFlag may be called before or
// after SetOwner.
void K_PushButton::SetOwner(K_Pane* pane) {
    K_Button::SetOwner(pane);
    if (default_ && window_) ::SetFocus(Hwnd(window_));
}

void K_PushButton::SetFocusFlag(std::int32_t flag) {
    default_ = flag;
    if (flag && window_) ::SetFocus(Hwnd(window_));
}

// BS_CHECKBOX does not switch its own mark, so the click has to do it. Any nonzero state goes to
// 0.
void K_CheckBox::Click() {
    SetCheck(GetCheck() ? 0 : 1);
}

void K_RadioButton::Click() {
    if (!group_) {
        SetCheck(1);
        return;
    }
    // Every member is set, not just the old choice, so exactly one is checked afterwards whatever
    // the states were. The cast requires that the group holds nothing but K_Button objects.
    for (std::int32_t i = 0; i < group_->Count(); ++i) {
        auto* member = static_cast<K_Button*>(group_->PointerAt(i));
        member->SetCheck(member == this ? 1 : 0);
    }
}

// ---- K_ComboBox --------------------------------------------------------------------------------

void K_ComboBox::SetOwner(K_Pane* pane) {
    // The list is filled only by the call that made the window; a repeated SetOwner would
    // otherwise add every string again.
    const bool made = !window_;
    K_Button::SetOwner(pane);
    if (made && window_) {
        FillList();
        if (value_ > 0) SendMessageA(Hwnd(window_), CB_SETCURSEL, value_ - 1, 0);
    }
}

std::intptr_t K_ComboBox::HandleCommand(NativeWindow control, std::int32_t code) {
    if (!window_ || control != window_) return 0;
    if (code == kComboSelectionEnded) ChoiceChanged();
    return reinterpret_cast<std::intptr_t>(window_);
}

void K_ComboBox::SetCheck(std::int32_t item) {
    value_ = item;
    // Items count from 1 here and from 0 in the control: item 3 selects index 2, and item 0 sends
    // -1, which clears the selection.
    if (window_) SendMessageA(Hwnd(window_), CB_SETCURSEL, static_cast<WPARAM>(item - 1), 0);
}

std::int32_t K_ComboBox::GetCheck() {
    if (window_)
        value_ = static_cast<std::int32_t>(SendMessageA(Hwnd(window_), CB_GETCURSEL, 0, 0)) + 1;
    return value_;
}

void K_ComboBox::FillList() {}

void K_ComboBox::ChoiceChanged() {
    if (!owner_) return;
    GetCurrent();
    owner_->Update(kUpdateFull);
}

void K_ComboBox::AddString(const char* text) {
    if (window_) SendMessageA(Hwnd(window_), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

std::int32_t K_ComboBox::IsDroppedDown() const {
    if (!window_) return 0;
    return SendMessageA(Hwnd(window_), CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0;
}

// ---- K_ListBox ---------------------------------------------------------------------------------

void K_ListBox::Init() {
    K_Button::Init();
    SetTextStyle(ControlTextStyle{0, 1, 0, 8, 3});
}

void K_ListBox::AddString(const char* text) {
    SendMessageA(Hwnd(window_), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void K_ListBox::DeleteString(std::int32_t index) {
    SendMessageA(Hwnd(window_), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// The index counts from 0, unlike a combo box's value, and is -1 when nothing is selected.
std::int32_t K_ListBox::GetCurrent() const {
    return static_cast<std::int32_t>(SendMessageA(Hwnd(window_), LB_GETCURSEL, 0, 0));
}

std::int32_t K_ListBox::GetSelectedCount() const {
    return static_cast<std::int32_t>(SendMessageA(Hwnd(window_), LB_GETSELCOUNT, 0, 0));
}

std::int32_t K_ListBox::GetSelectedItems(std::int32_t maximum, std::int32_t* indices) const {
    // The control writes ints straight into the caller's array, which must have room for `maximum`
    // of them.
    static_assert(sizeof(std::int32_t) == sizeof(int));
    return static_cast<std::int32_t>(SendMessageA(Hwnd(window_), LB_GETSELITEMS,
                                                  static_cast<WPARAM>(maximum),
                                                  reinterpret_cast<LPARAM>(indices)));
}

// ---- K_ScrollBarButton -------------------------------------------------------------------------

void K_ScrollBarButton::SetOwner(K_Pane* pane) {
    const bool made = !window_;
    K_Button::SetOwner(pane);
    if (made && window_) {
        // The range goes in before the position, because the control limits a position to the
        // range it has at that moment.
        SetScrollRange(rangeMinimum_, rangeMaximum_);
        SetCheck(value_);
    }
}

std::intptr_t K_ScrollBarButton::HandleCommand(NativeWindow control, std::int32_t code) {
    if (!window_ || control != window_) return 0;
    // Scroll requests arrive as kScrollNoticeBase plus the scroll-bar code; subtracting the base
    // recovers the code.
    if (code >= kScrollNoticeBase) HandleScroll(code - kScrollNoticeBase);
    return reinterpret_cast<std::intptr_t>(window_);
}

void K_ScrollBarButton::SetCheck(std::int32_t position) {
    value_ = position;
    if (window_) SetScrollPos(Hwnd(window_), SB_CTL, position, TRUE);
}

std::int32_t K_ScrollBarButton::GetCheck() {
    if (window_) value_ = GetScrollPos(Hwnd(window_), SB_CTL);
    return value_;
}

std::int32_t K_ScrollBarButton::PageStep() const {
    return owner_ ? ScrollButtonPageStep(owner_->Frame()) : kLineStep;
}

// A scroll bar control does not move its own thumb, so SetCheck at the end does it. If the drag
// position cannot be read, track stays at the current position.
void K_ScrollBarButton::HandleScroll(std::int32_t request) {
    const std::int32_t position = GetCheck();
    std::int32_t track = position;
    if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (window_ && GetScrollInfo(Hwnd(window_), SB_CTL, &info)) track = info.nTrackPos;
    }
    std::int32_t target = 0;
    if (ScrollButtonTarget(request, position, kLineStep, PageStep(), track, rangeMinimum_,
                           rangeMaximum_, &target))
        SetCheck(target);
}

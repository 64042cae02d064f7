/*
 * Keeps a system edit window in step with the text stored in the label. SetOwner creates the
 * window from the stored text, and ClearOwner reads the window back before destroying it. In
 * between, SetText writes to both places and GetText refreshes the stored text first. Loss of
 * focus and disabling both arrive at the virtual HandleKey, where a subclass can act on the value.
 * The number field adds parsing and range checks on top of GetText.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "core/alert.h"
#include "draw/port_win32.h"
#include "ui/dialog_rules.h"
#include "ui/edit_field.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr DWORD kEditWindowStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | WS_TABSTOP;
constexpr std::int32_t kAltBits = 0x12;
constexpr std::int32_t kTabKey = 9;
constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kApplyKey = '+';
constexpr std::int32_t kBeforeDisabling = -1;

}  // namespace

// ---- K_EditField -------------------------------------------------------------------------------

void K_EditField::Init() {
    K_TextLabel::Init();
    window_ = nullptr;
}

void K_EditField::Free() {
    if (window_) DestroyWindow(Hwnd(window_));
    window_ = nullptr;
    K_TextLabel::Free();
}

// The owner is recorded even if the pane has no window yet, and a later call can then create the
// edit window. An existing window is kept, so repeated calls do not make a second one.
void K_EditField::SetOwner(K_Pane* pane) {
    owner_ = pane;
    if (!text_) SetText("");
    if (window_ || !pane || !pane->OwnerWindow() || !pane->GetHwnd()) return;
    ApplyTextStyle();
    // The child id is the same for each field, so HandleCommand tells fields apart by window
    // handle. EditStyle is read at this moment; a different answer later does not alter the
    // window.
    window_ = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "EDIT", text_, kEditWindowStyle | EditStyle(),
                              bounds_.left, bounds_.top, bounds_.right - bounds_.left,
                              bounds_.bottom - bounds_.top, Hwnd(pane->GetHwnd()),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(5011)),
                              GetModuleHandleA(nullptr), nullptr);
    if (window_)
        SendMessageA(Hwnd(window_), WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetCachedFont(font_, size_, style_)), TRUE);
    RestoreTextStyle();
}

void K_EditField::ClearOwner() {
    if (!window_) return;
    // The text survives the window, as much of it as the window gives back.
    ReadWindowText();
    DestroyWindow(Hwnd(window_));
    window_ = nullptr;
    owner_ = nullptr;
}

void K_EditField::Draw() {
    if (window_)
        RedrawWindow(Hwnd(window_), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
}

void K_EditField::Idle() {
    if (!owner_) return;
    owner_->BeginPaneDrawing();
    owner_->EndPaneDrawing();
}

void K_EditField::SetBounds(const IntRect& rect) {
    bounds_ = rect;
    if (window_)
        MoveWindow(Hwnd(window_), rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
}

void K_EditField::TakeFocus() {
    if (!owner_) return;
    owner_->BeginPaneDrawing();
    SelectText(0, 0x7FFF);
    owner_->EndPaneDrawing();
}

void K_EditField::SetEnabled(std::int32_t flag) {
    if (!window_) return;
    if (flag) {
        EnableWindow(Hwnd(window_), TRUE);
        CreateCaret(Hwnd(window_), nullptr, 0, 0);
    } else {
        // Sent while the window is still enabled, so that an override can read and apply the value
        // first.
        HandleKey(kBeforeDisabling, 0);
        DestroyCaret();
        EnableWindow(Hwnd(window_), FALSE);
    }
}

std::int32_t K_EditField::IsEnabled() const {
    return window_ && IsWindowEnabled(Hwnd(window_)) ? 1 : 0;
}

std::intptr_t K_EditField::HandleCommand(NativeWindow control, std::int32_t code) {
    if (!window_ || control != window_) return 0;
    if (code == EN_KILLFOCUS) HandleKey(kApplyKey, 0);
    return reinterpret_cast<std::intptr_t>(window_);
}

void K_EditField::SetFocus() {
    if (window_) ::SetFocus(Hwnd(window_));
}

bool K_EditField::SetText(const char* text) {
    if (!K_TextLabel::SetText(text)) return false;
    if (window_) SetWindowTextA(Hwnd(window_), text_);
    return true;
}

void K_EditField::ReadWindowText() {
    if (!window_) return;
    char text[kEditFieldTextLimit + 1] = {};
    GetWindowTextA(Hwnd(window_), text, sizeof text);
    // Calls the label's SetText, because the field's own would write the text, cut to 255
    // characters, back into the window being read.
    K_TextLabel::SetText(text);
}

void K_EditField::GetText(char* buffer, std::size_t capacity) const {
    const_cast<K_EditField*>(this)->ReadWindowText();
    K_TextLabel::GetText(buffer, capacity);
}

// Counts the whole window text, which can be longer than what GetText returns: 300 characters give
// 300 here but 255 there.
std::int32_t K_EditField::GetTextLength() const {
    if (window_) return GetWindowTextLengthA(Hwnd(window_));
    return K_TextLabel::GetTextLength();
}

std::int32_t K_EditField::HandleKey(std::int32_t key, std::int32_t modifiers) {
    if (modifiers & kAltBits) return 0;
    // Masking keeps the low byte: 0x109 still counts as Tab (9), while -1 becomes 255 and is not
    // taken. Tab is reported as taken even when there is no control list to move in.
    switch (key & 0xFF) {
        case kTabKey:
            if (owner_ && owner_->Controls()) owner_->Controls()->FocusNext(this);
            return 1;
        case kReturnKey:
        case kApplyKey:
            return 1;
        default:
            return 0;
    }
}

std::uint32_t K_EditField::EditStyle() const {
    return 0;
}

void K_EditField::SelectText(std::int32_t start, std::int32_t end) {
    if (!window_) return;
    SendMessageA(Hwnd(window_), EM_SETSEL, static_cast<WPARAM>(start), end);
    ::SetFocus(Hwnd(window_));
}

// The limit is not stored, so a call before the window exists has no effect. The system applies it
// to typing, not to text set by the program.
std::int32_t K_EditField::SetTextLimit(std::int32_t limit) {
    if (window_) SendMessageA(Hwnd(window_), EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    return limit;
}

std::uint32_t K_MultiLineField::EditStyle() const {
    return ES_MULTILINE;
}

std::uint32_t K_MultiLineScrollField::EditStyle() const {
    return ES_MULTILINE | ES_AUTOVSCROLL;
}

std::uint32_t K_ReadOnlyTextField::EditStyle() const {
    return ES_MULTILINE | ES_READONLY;
}

// Without this style a single-line edit takes no more typing once its width is full.
std::uint32_t K_LongLineField::EditStyle() const {
    return ES_AUTOHSCROLL;
}

// ---- K_NumberField -----------------------------------------------------------------------------

void K_NumberField::SetRange(std::int32_t minimum, std::int32_t maximum, const char* name) {
    minimum_ = minimum;
    maximum_ = maximum;
    if (name) std::snprintf(name_, sizeof name_, "%s", name);
}

std::int32_t K_NumberField::GetInteger() const {
    char text[kEditFieldTextLimit + 1];
    GetText(text, sizeof text);
    // atoi stops at the first character that does not belong to the number: "12abc" gives 12 and
    // "abc" gives 0.
    return std::atoi(text);
}

void K_NumberField::SetInteger(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetText(text);
}

double K_NumberField::GetReal() const {
    char text[kEditFieldTextLimit + 1];
    GetText(text, sizeof text);
    return std::atof(text);
}

void K_NumberField::SetReal(double value) {
    char text[64];
    // Six decimals are written, so 0.1234567 is shown, and read back by GetReal, as 0.123457.
    std::snprintf(text, sizeof text, "%f", value);
    SetText(text);
}

void K_NumberField::SetRealRange(double minimum, double maximum, const char* name) {
    // The casts drop the fraction: 0.5 to 99.9 becomes 0 to 99.
    SetRange(static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum), name);
}

std::int32_t K_NumberField::CheckIntegerRange() const {
    // The text itself, not atoi's reading of it: "abc" is no 0, and "99x" no 99.
    char text[kEditFieldTextLimit + 1];
    GetText(text, sizeof text);
    if (WholeNumberWithin(text, minimum_, maximum_)) return 1;
    // Room for the longest case: 255 characters of name, 11 for each limit and 21 fixed ones make
    // 298, plus the NUL.
    char alert[320];
    std::snprintf(alert, sizeof alert, "%s out of range. (%d to %d)", name_,
                  static_cast<int>(minimum_), static_cast<int>(maximum_));
    ShowAlert(alert);
    return 0;
}

std::int32_t K_NumberField::CheckRealRange() const {
    if (RealWithin(GetReal(), minimum_, maximum_, zeroRefused_)) return 1;
    char text[kEditFieldTextLimit + 1];
    GetText(text, sizeof text);
    ShowAlert(RealRangeAlert(name_, text, minimum_, maximum_, zeroRefused_).c_str());
    return 0;
}

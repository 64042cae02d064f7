// K_Dialog's operations that need no window of their own: making its window and pane, its
// title, the default button and the keys that press it, the focus when shown, closing, renewing
// its controls; and the dialog buttons that answer it.  Portable; its drawing, modal run, the
// questions and the prompts are dialog_win32.cpp.
#include <cstdio>
#include <new>

#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/dialog_rules.h"
#include "ui/window.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kDialogRefNum = -4;
constexpr std::int32_t kNoSizeLimit = 32767;
// The id Escape presses (IDCANCEL).
constexpr std::int32_t kCancelButtonId = 2;

}  // namespace

// ---- K_Dialog ----------------------------------------------------------------------------------

std::int32_t K_Dialog::Init(const IntRect& screenRect) {
    return InitWindow(screenRect, 0, 0, kNoSizeLimit, kNoSizeLimit, 0, 0);
}

std::int32_t K_Dialog::InitWindow(const IntRect& screenRect, std::int32_t minWidth,
                                  std::int32_t minHeight, std::int32_t maxWidth,
                                  std::int32_t maxHeight, std::int32_t smallWidth,
                                  std::int32_t smallHeight) {
    horizontalResolution_ = verticalResolution_ = 72;
    // The state of an earlier run is cleared, but title_ is not: Create below takes the title that
    // SetTitle stored before Init.
    fill_ = 0;
    result_ = 0;
    answered_ = false;
    defaultButton_ = nullptr;
    K_Pane::Init(0);
    refNum_ = kDialogRefNum;
    auto* window = new (std::nothrow) K_Window;
    if (!window ||
        window->Create(screenRect, title_, minWidth, minHeight, maxWidth, maxHeight, smallWidth,
                       smallHeight, kDialogWindowFlags, kCloseDestroys) != 0) {
        // The dialog has not joined the window yet, so each is destroyed on its own. The window
        // object may exist even though Create failed, or be null when memory ran out.
        if (window) window->Destroy();
        K_Pane::Destroy();
        return -1;
    }
    enabled_ = 1;
    // Only now does the window hold the dialog, after every step that can fail here.
    window->AddPane(this);
    return 0;
}

void K_Dialog::Destroy() {
    K_Pane::Destroy();
}

std::int32_t K_Dialog::KeyDown(std::int32_t key, std::int32_t modifiers) {
    if (DialogKeyPressesDefault(key, modifiers)) PressDefaultButton();
    return 0;
}

std::int32_t K_Dialog::TakeCloseRequest() {
    // Click would post a second close command, so a dialog that has its answer ignores further
    // requests.
    if (answered_) return 1;
    K_Button* press = nullptr;
    std::int32_t dialogButtons = 0;
    K_DialogButton* onlyDialogButton = nullptr;
    // The walk stops at the first button with the cancel id and counts dialog buttons on the way.
    for (std::int32_t i = 0; controls_ && i < controls_->Count() && !press; ++i) {
        K_Control* control = controls_->ControlAt(i);
        if (auto* button = dynamic_cast<K_Button*>(control);
            button && button->Id() == kCancelButtonId)
            press = button;
        if (auto* ending = dynamic_cast<K_DialogButton*>(control)) {
            ++dialogButtons;
            onlyDialogButton = ending;
        }
    }
    // A lone button with id 1 is pressed here. With two dialog buttons, ids 6 and 7, the count is
    // 2, press stays null and the request has no effect, which forces a real choice.
    if (!press && dialogButtons == 1) press = onlyDialogButton;
    if (press) press->Click();
    return 1;
}

void K_Dialog::SetTitle(const char* text) {
    // A longer title is cut to 255 characters and still terminated; null gives an empty title.
    std::snprintf(title_, sizeof title_, "%s", text ? text : "");
    if (owner_) owner_->SetTitle(title_);
}

void K_Dialog::ShowAndFocus() {
    if (!owner_) return;
    owner_->Show();
    if (controls_ && controls_->TabOrder() && controls_->TabOrder()->Count() > 0)
        controls_->FocusNext(nullptr);
    else if (defaultButton_)
        defaultButton_->SetFocus();
}

void K_Dialog::Close() {
    if (owner_)
        owner_->Close();
    else
        Destroy();
}

void K_Dialog::SetDefaultButton(K_PushButton* button) {
    if (button == defaultButton_) return;
    // The old button gives up its flag before the new one gets it, so the two never carry it
    // together. Passing null just leaves the dialog without a default button.
    if (defaultButton_) defaultButton_->SetFocusFlag(0);
    defaultButton_ = button;
    if (button) button->SetFocusFlag(1);
}

void K_Dialog::PressDefaultButton() {
    if (defaultButton_) defaultButton_->Click();
}

bool K_Dialog::CanChangeControls() const {
    // The control list is locked while it passes calls to its controls, so a count above 0 means
    // such a walk is still running. Without a list the answer is false too.
    return controls_ && controls_->LockCount() == 0;
}

void K_Dialog::RenewControls(std::span<K_Control* const> kept) {
    // The kept controls outlive the old list: out of it, a new list, back in.
    for (K_Control* control : kept)
        if (control) RemoveControl(control);
    // Dispose frees every control still listed, which is why the kept ones were taken out first.
    // It also destroys the list itself, so this must not run during a walk over it;
    // CanChangeControls tells.
    controls_->Dispose();
    controls_ = NewControlList();
    controls_->AttachAll(this);
    // The controls return in the order of the span, which need not be their old order.
    for (K_Control* control : kept)
        if (control) AddControl(control);
}

// ---- K_DialogButton ----------------------------------------------------------------------------

void K_DialogButton::Init() {
    result_ = 0;
    K_PushButton::Init();
}

void K_DialogButton::Click() {
    // A button that is not attached to a pane does nothing.
    if (!owner_) return;
    if (auto* dialog = dynamic_cast<K_Dialog*>(owner_)) {
        // The result and the answered mark are stored before the command is posted, so both are in
        // place when the modal loop ends on it.
        dialog->SetResult(result_);
        dialog->NoteAnswered();
    }
    PostShellCommand(kCommandClose);
}

K_DialogButton* AddDialogButton(K_Dialog* dialog, const char* title, const IntRect& rect,
                                std::int32_t result, std::int32_t id, K_Array* group,
                                bool isDefault) {
    auto* button = new (std::nothrow) K_DialogButton;
    if (!button) return nullptr;
    button->Init();
    button->SetText(title);
    button->SetBounds(rect);
    button->SetResult(result);
    button->SetId(id);
    if (group) button->SetGroup(group);
    // The default flag before the window is made: it becomes BS_DEFPUSHBUTTON.
    if (isDefault) dialog->SetDefaultButton(button);
    // Attaching a window-backed control makes its child window, so title, rectangle, id and group
    // are set before this.
    dialog->AddControl(button);
    return button;
}

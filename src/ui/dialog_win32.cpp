#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory_status.h"
#include "draw/port_win32.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/edit_field.h"
#include "ui/icon_control.h"
#include "ui/window.h"
#include "ui/window_host.h"

using namespace dialog_parts;

namespace {

constexpr std::int32_t kDialogRefNum = -4;
constexpr std::int32_t kButtonFaceColour = COLOR_BTNFACE;
constexpr std::int32_t kAltBits = 0x12;
constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kApplyKey = '+';
constexpr std::int32_t kNoSizeLimit = 32767;
constexpr std::int32_t kPromptWidening = 200;

void AddWarningIcon(K_Dialog* dialog) {
    AddIcon(dialog, Rect(11, 13, 43, 45), gDialogMetrics[kWarningIconId]);
}

std::int32_t ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

// A prompt's dialog, `widening` pixels wider than the name prompt, with its label; null when it
// cannot be made.
K_Dialog* NewPromptDialog(const char* title, const char* labelText, std::int32_t widening) {
    IntRect rect = Rect(0, 0, 200 + widening, 122);
    FitDialogRect(&rect, rect.right, rect.bottom, 0);
    auto* dialog = new (std::nothrow) K_Dialog;
    if (!dialog) return nullptr;
    dialog->SetTitle(title);
    if (dialog->Init(rect) != 0) return nullptr;
    AddLabel(dialog, Rect(11, 13, 200, 26), labelText);
    return dialog;
}

// A prompt's OK and Cancel buttons; then the prompt runs with the focus in its field.  1 after
// OK, 0 after Cancel; the dialog stays open for the caller to read the field.
std::int32_t RunPromptButtons(K_Dialog* dialog, K_EditField* edit, std::int32_t widening) {
    K_Array* group = NewArray(0, kPointerSize, 4);
    const std::int32_t okLeft = 23 + widening;
    AddDialogButton(dialog, "OK", Rect(okLeft, 81, okLeft + 61, 109), 1, 1, group, true);
    const std::int32_t cancelLeft = widening ? okLeft + 61 + 20 : 116;
    AddDialogButton(dialog, "Cancel", Rect(cancelLeft, 81, cancelLeft + 61, 109), 0, 2, group,
                    false);
    dialog->SetFillFlag(1);
    dialog->ShowAndFocus();
    if (edit) edit->TakeFocus();
    return dialog->RunModal() ? 1 : 0;
}

// The prompts: the name prompt and the wide prompt, `widening` pixels wider.
std::int32_t RunPrompt(const char* title, const char* labelText, char* text, std::size_t capacity,
                       std::int32_t field, std::int32_t widening) {
    K_Dialog* dialog = NewPromptDialog(title, labelText, widening);
    if (!dialog) return 0;
    K_EditField* edit =
        widening ? new (std::nothrow) K_LongLineField : new (std::nothrow) K_EditField;
    if (edit) {
        edit->Init();
        const std::int32_t right = field == kPromptShortField ? 44 : 189;
        edit->SetBounds(Rect(11, 33, right + widening, 53));
        edit->SetText(text);
        dialog->AddControl(edit);
    }
    const std::int32_t result = RunPromptButtons(dialog, edit, widening);
    if (result && edit && text && capacity > 0) {
        char edited[kEditFieldTextLimit + 1];
        edit->GetText(edited, sizeof edited);
        std::snprintf(text, capacity, "%s", edited);
    }
    dialog->Close();
    return result;
}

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
    fill_ = 0;
    result_ = 0;
    defaultButton_ = nullptr;
    K_Pane::Init(0);
    refNum_ = kDialogRefNum;
    auto* window = new (std::nothrow) K_Window;
    if (!window ||
        window->Create(screenRect, title_, minWidth, minHeight, maxWidth, maxHeight, smallWidth,
                       smallHeight, kDialogWindowFlags, kCloseDestroys) != 0) {
        if (window) window->Destroy();
        K_Pane::Destroy();
        return -1;
    }
    enabled_ = 1;
    window->AddPane(this);
    return 0;
}

void K_Dialog::Destroy() {
    K_Pane::Destroy();
}

void K_Dialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    if (fill_) FillWithButtonFace();
    SetTextMode(kTextModeTransparent);
    K_Pane::DrawContents(reason, h, v);
}

std::int32_t K_Dialog::KeyDown(std::int32_t key, std::int32_t modifiers) {
    const std::int32_t low = key & 0xFF;
    if (!(modifiers & kAltBits) && (low == kReturnKey || low == kApplyKey)) PressDefaultButton();
    return 0;
}

void K_Dialog::SetTitle(const char* text) {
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

std::int32_t K_Dialog::RunModal() {
    if (GetCapture()) ReleaseCapture();
    HWND active = GetActiveWindow();
    if (gWindowShell) gWindowShell->RunModalLoop();
    if (active && IsWindow(active)) ::SetFocus(active);
    return result_;
}

void K_Dialog::Close() {
    if (owner_)
        owner_->Close();
    else
        Destroy();
}

void K_Dialog::SetDefaultButton(K_PushButton* button) {
    if (button == defaultButton_) return;
    if (defaultButton_) defaultButton_->SetFocusFlag(0);
    defaultButton_ = button;
    if (button) button->SetFocusFlag(1);
}

void K_Dialog::PressDefaultButton() {
    if (defaultButton_) defaultButton_->Click();
}

void K_Dialog::FillSystemColourRect(const IntRect& rect, std::int32_t systemColour) {
    HDC port = GetCurrentPort();
    if (!port) return;
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(port, &r, GetSysColorBrush(systemColour));
}

void K_Dialog::FillWithButtonFace() {
    FillSystemColourRect(IntRect{0, 0, frame_.right - frame_.left, frame_.bottom - frame_.top},
                         kButtonFaceColour);
}

bool K_Dialog::CanChangeControls() const {
    return controls_ && controls_->LockCount() == 0;
}

void K_Dialog::RenewControls(std::span<K_Control* const> kept) {
    // The kept controls outlive the old list: out of it, a new list, back in.
    for (K_Control* control : kept)
        if (control) RemoveControl(control);
    controls_->Dispose();
    controls_ = NewControlList();
    controls_->AttachAll(this);
    for (K_Control* control : kept)
        if (control) AddControl(control);
}

// ---- K_DialogButton ----------------------------------------------------------------------------

void K_DialogButton::Init() {
    result_ = 0;
    K_PushButton::Init();
}

void K_DialogButton::Click() {
    if (!owner_) return;
    if (auto* dialog = dynamic_cast<K_Dialog*>(owner_)) dialog->SetResult(result_);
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
    dialog->AddControl(button);
    return button;
}

// ---- placing -----------------------------------------------------------------------------------

std::int32_t FitDialogRect(IntRect* rect, std::int32_t width, std::int32_t height,
                           std::int32_t textWidth) {
    return FitDialogRectOn(UsableScreen(), rect, width, height, textWidth);
}

std::int32_t FitQuestionRects(IntRect* dialog, IntRect* label, std::int32_t textWidth, std::int32_t,
                              std::int32_t minimumWidth) {
    return FitQuestionRectsOn(ScreenWidth(), dialog, label, textWidth, minimumWidth);
}

// ---- the questions and prompts -----------------------------------------------------------------

std::int32_t K_Dialog::RunSaveChanges(const char* documentName) {
    if (const std::int32_t queued = QueuedSaveChangesAnswer()) return queued;
    const std::string name = documentName ? documentName : "";
    const QuestionLayout layout = LayoutSaveChanges(
        UsableScreen(), ScreenWidth(), TextWidth(("Save changes to \"" + name + "\"?").c_str()));
    const std::string text = layout.twoLines ? "Save changes to:\n\"" + name + "\"?"
                                             : "Save changes to \"" + name + "\"?";
    K_Dialog* dialog = NewDialog(layout.dialog, true);
    if (!dialog) return kSaveChangesCancel;
    AddLabel(dialog, layout.label, text.c_str());
    K_Array* group = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "&Yes", layout.buttons[0], kSaveChangesSave, 6, group, true);
    AddDialogButton(dialog, "&No", layout.buttons[1], kSaveChangesDiscard, 7, group, false);
    K_DialogButton* cancel =
        AddDialogButton(dialog, "Cancel", layout.buttons[2], kSaveChangesCancel, 2, group, false);
    if (cancel && LowMemoryLevel() >= 2) cancel->SetEnabled(0);
    AddWarningIcon(dialog);
    return RunAndClose(dialog);
}

std::int32_t ShowDiscardChangesDialog(const char* documentName) {
    const std::string name = documentName ? documentName : "";
    const std::string text = "Discard changes to \"" + name + "\"?";
    const QuestionLayout layout =
        LayoutDiscardChanges(UsableScreen(), ScreenWidth(), TextWidth(text.c_str()));
    K_Dialog* dialog = NewDialog(layout.dialog, true);
    if (!dialog) return 0;
    AddLabel(dialog, layout.label, text.c_str());
    K_Array* group = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "&Yes", layout.buttons[0], 1, 6, group, true);
    AddDialogButton(dialog, "&No", layout.buttons[1], 0, 7, group, false);
    AddWarningIcon(dialog);
    return RunAndClose(dialog);
}

std::int32_t K_Dialog::RunNamePrompt(const char* title, const char* label, char* text,
                                     std::size_t capacity, std::int32_t field) {
    return RunPrompt(title, label, text, capacity, field, 0);
}

std::int32_t K_Dialog::RunWidePrompt(const char* title, const char* label, char* text,
                                     std::size_t capacity, std::int32_t field) {
    return RunPrompt(title, label, text, capacity, field, kPromptWidening);
}

std::int32_t RunAnchorPrompt(const char* title, const char* label, std::vector<char>* text) {
    K_Dialog* dialog = NewPromptDialog(title, label, kPromptWidening);
    if (!dialog) return 0;
    auto* edit = new (std::nothrow) K_LongLineField;
    if (edit) {
        edit->Init();
        edit->SetBounds(Rect(11, 33, 189 + kPromptWidening, 53));
        dialog->AddControl(edit);
        edit->SetTextLimit(kAnchorPromptLimit);
        if (edit->Window() && text && !text->empty())
            SetWindowTextA(static_cast<HWND>(edit->Window()), text->data());
    }
    const std::int32_t result = RunPromptButtons(dialog, edit, kPromptWidening);
    if (result && edit && edit->Window() && text) {
        const auto hwnd = static_cast<HWND>(edit->Window());
        std::vector<char> edited(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
        GetWindowTextA(hwnd, edited.data(), static_cast<int>(edited.size()));
        *text = edited;
    }
    dialog->Close();
    return result;
}

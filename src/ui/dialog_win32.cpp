/*
 * Runs the modal questions and text prompts and paints the dialog behind them. A layout is
 * computed from the screen size, the dialog and its controls are built from it, and the modal loop
 * then runs until there is an answer. The questions leave running and closing to RunAndClose; the
 * prompts close the dialog themselves, because the edit window must still exist when its text is
 * read. The caller's text changes after OK and stays as it was after Cancel.
 */
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "draw/port_win32.h"
#include "ui/dialog.h"
#include "ui/dialog_parts_win32.h"
#include "ui/dialog_rules.h"
#include "ui/edit_field.h"
#include "ui/icon_control.h"
#include "ui/pane_rules.h"
#include "ui/window.h"
#include "ui/window_host.h"

using namespace dialog_parts;

namespace {

constexpr std::int32_t kButtonFaceColour = COLOR_BTNFACE;
constexpr std::int32_t kPromptWidening = 200;

void AddWarningIcon(K_Dialog* dialog) {
    AddIcon(dialog, Rect(11, 13, 43, 45), gDialogMetrics[kWarningIconId]);
}

std::int32_t ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

// A prompt's dialog with its label; null when it cannot be made.
K_Dialog* NewPromptDialog(const char* title, const char* labelText, const PromptLayout& layout) {
    auto* dialog = new (std::nothrow) K_Dialog;
    if (!dialog) return nullptr;
    dialog->SetTitle(title);
    if (dialog->Init(layout.dialog) != 0) return nullptr;
    AddLabel(dialog, layout.label, labelText);
    return dialog;
}

// A prompt's OK and Cancel buttons; then the prompt runs with the focus in its field.  1 after
// OK, 0 after Cancel; the dialog stays open for the caller to read the field.
std::int32_t RunPromptButtons(K_Dialog* dialog, K_EditField* edit, const PromptLayout& layout) {
    K_Array* group = NewArray(0, kPointerSize, 4);
    AddDialogButton(dialog, "OK", layout.ok, 1, 1, group, true);
    AddDialogButton(dialog, "Cancel", layout.cancel, 0, 2, group, false);
    dialog->SetFillFlag(1);
    dialog->ShowAndFocus();
    // Comes after ShowAndFocus so that the field ends up with the focus. Without a field the
    // prompt still runs with its buttons.
    if (edit) edit->TakeFocus();
    return dialog->RunModal() ? 1 : 0;
}

// The prompts: the name prompt and the wide prompt, `widening` pixels wider.
std::int32_t RunPrompt(const char* title, const char* labelText, char* text, std::size_t capacity,
                       std::int32_t field, std::int32_t widening) {
    const PromptLayout layout = LayoutPrompt(UsableScreen(), widening, field == kPromptShortField);
    K_Dialog* dialog = NewPromptDialog(title, labelText, layout);
    if (!dialog) return 0;
    // A widening of 0 gives the plain field; any other value gives the one with ES_AUTOHSCROLL,
    // whose text may run past the visible width. If the allocation fails, the prompt goes on
    // without a field and `text` is left alone.
    K_EditField* edit =
        widening ? new (std::nothrow) K_LongLineField : new (std::nothrow) K_EditField;
    if (edit) {
        edit->Init();
        // Bounds and text are set before the field is attached, because attaching creates the edit
        // window from the stored values.
        edit->SetBounds(layout.field);
        edit->SetText(text);
        dialog->AddControl(edit);
    }
    const std::int32_t result = RunPromptButtons(dialog, edit, layout);
    if (result && edit && text && capacity > 0) {
        // Two limits apply: at most 255 characters are read from the window, then snprintf cuts
        // them to capacity - 1, so a capacity of 32 keeps 31 characters and a NUL.
        char edited[kEditFieldTextLimit + 1];
        edit->GetText(edited, sizeof edited);
        std::snprintf(text, capacity, "%s", edited);
    }
    dialog->Close();
    return result;
}

}  // namespace

// ---- K_Dialog ----------------------------------------------------------------------------------

void K_Dialog::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // The background goes first, because the pane then draws over it; transparent text mode lets
    // the fill show between the letters.
    if (fill_) FillWithButtonFace();
    SetTextMode(kTextModeTransparent);
    K_Pane::DrawContents(reason, h, v);
}

std::int32_t K_Dialog::RunModal() {
    // A window that holds the mouse capture would go on receiving the mouse input meant for the
    // dialog.
    if (GetCapture()) ReleaseCapture();
    HWND active = GetActiveWindow();
    answered_ = false;
    if (gWindowShell) gWindowShell->RunModalLoop();
    // The window that was active before the loop may have been destroyed meanwhile, so it is
    // checked before it gets the focus back.
    if (active && IsWindow(active)) ::SetFocus(active);
    return result_;
}

void K_Dialog::FillSystemColourRect(const IntRect& rect, std::int32_t systemColour) {
    HDC port = GetCurrentPort();
    if (!port) return;
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(port, &r, GetSysColorBrush(systemColour));
}

void K_Dialog::FillWithButtonFace() {
    FillSystemColourRect(PaneContentOf(frame_), kButtonFaceColour);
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
    // A non-zero queued answer is returned at once and no dialog appears; 0 means the user has to
    // be asked.
    if (const std::int32_t queued = QueuedSaveChangesAnswer()) return queued;
    const std::string name = documentName ? documentName : "";
    // The width is measured on the one-line wording; the layout then decides whether the label
    // gets the two-line wording instead.
    const QuestionLayout layout = LayoutSaveChanges(
        UsableScreen(), ScreenWidth(), TextWidth(SaveChangesText(name, false).c_str()));
    K_Dialog* dialog = NewDialog(layout.dialog, true);
    if (!dialog) return kSaveChangesCancel;
    AddLabel(dialog, layout.label, SaveChangesText(name, layout.twoLines).c_str());
    AddDialogChoices(dialog, SaveChangesChoices(layout));
    AddWarningIcon(dialog);
    return RunAndClose(dialog);
}

std::int32_t ShowDiscardChangesDialog(const char* documentName) {
    const std::string name = documentName ? documentName : "";
    const std::string text = DiscardChangesText(name);
    const QuestionLayout layout =
        LayoutDiscardChanges(UsableScreen(), ScreenWidth(), TextWidth(text.c_str()));
    K_Dialog* dialog = NewDialog(layout.dialog, true);
    if (!dialog) return 0;
    AddLabel(dialog, layout.label, text.c_str());
    AddDialogChoices(dialog, DiscardChangesChoices(layout));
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

// Takes the same steps as RunPrompt but moves the text straight between the vector and the window,
// because the field's GetText gives back at most 255 characters. The vector must be empty or hold
// a NUL-terminated text.
std::int32_t RunAnchorPrompt(const char* title, const char* label, std::vector<char>* text) {
    const PromptLayout layout = LayoutPrompt(UsableScreen(), kPromptWidening, false);
    K_Dialog* dialog = NewPromptDialog(title, label, layout);
    if (!dialog) return 0;
    auto* edit = new (std::nothrow) K_LongLineField;
    if (edit) {
        edit->Init();
        edit->SetBounds(layout.field);
        dialog->AddControl(edit);
        // The limit is sent to the edit window, so this has to follow AddControl.
        edit->SetTextLimit(kAnchorPromptLimit);
        if (edit->Window() && text && !text->empty())
            SetWindowTextA(static_cast<HWND>(edit->Window()), text->data());
    }
    const std::int32_t result = RunPromptButtons(dialog, edit, layout);
    if (result && edit && edit->Window() && text) {
        const auto hwnd = static_cast<HWND>(edit->Window());
        // One more than the length leaves room for the NUL, which stays in the vector: "abc" gives
        // 4 elements and an empty field gives 1.
        std::vector<char> edited(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
        GetWindowTextA(hwnd, edited.data(), static_cast<int>(edited.size()));
        *text = edited;
    }
    dialog->Close();
    return result;
}

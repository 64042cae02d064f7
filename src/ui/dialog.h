// K_Dialog: the program's modal dialogs, built in code.  A dialog is a pane alone in its own
// framework window (a caption, no system menu, the dialog flag: every other window of the thread
// is disabled while it exists), filled with the button face and carrying system controls.
// RunModal runs the message loop in its modal form until a K_DialogButton stores its result and
// posts the command 13.  Also the save-changes question of a document, the discard-changes
// question and the one-line prompts; the alerts are in alert_dialog.h and their layouts in
// dialog_layout.h.  Win32 (dialog_win32.cpp); portable: the scripted save-changes answers
// (dialog.cpp), dialog_controls.cpp and dialog_rules.h.  The header keeps <windows.h> out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ui/button.h"
#include "ui/dialog_layout.h"
#include "ui/pane.h"

enum SaveChangesAnswer : std::int32_t {
    kSaveChangesSave = 1,
    kSaveChangesDiscard = 2,
    kSaveChangesCancel = 3,
};

// The field choice of the prompts.
enum PromptField : std::int32_t {
    kPromptLongField = 1,
    kPromptShortField = 2,
};

inline constexpr std::int32_t kDialogTitleSize = 256;
// The window flags of every dialog: a caption and the dialog flag.
inline constexpr std::int32_t kDialogWindowFlags = 17;

class K_Dialog : public K_Pane {
public:
    using K_Pane::Init;
    // Makes the dialog's window (hidden) with the client area at `screenRect`, titled with the
    // dialog's title, and puts the dialog in it.  0, or -1 when the window cannot be made (the
    // dialog is then destroyed: touch it no more).
    std::int32_t Init(const IntRect& screenRect);
    // The dialog hook (nothing), then the pane's destruction.
    void Destroy() override;
    // The button face when the fill flag is set, transparent text, the controls.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // Return and '+' without Alt press the default button; answers 0.
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    // Closing the window answers as Escape does: the button with the cancel id (2) is pressed,
    // or the only dialog button when there is one (none once a dialog button has answered the
    // current run: a second answer would outlive the loop and end the program); the window itself
    // stays for RunModal's caller to close.  Always 1.
    std::int32_t TakeCloseRequest() override;

    // Copies the title (at most 255 characters); with a window, shows it.
    void SetTitle(const char* text);
    const char* Title() const { return title_; }
    // Shows the window; the first control of the tab order, or the default button, takes the
    // focus.
    void ShowAndFocus();
    // Runs the modal loop until a dialog button ends it; its result code (0 when the loop ended
    // otherwise).
    std::int32_t RunModal();
    // Closes and destroys the window with the dialog and its controls.
    void Close();
    // Makes the button the one Return presses; it takes the focus.
    void SetDefaultButton(K_PushButton* button);
    K_PushButton* DefaultButton() const { return defaultButton_; }
    void PressDefaultButton();
    // Fills the rectangle of the current port with the system colour (COLOR_BTNFACE is 15).
    static void FillSystemColourRect(const IntRect& rect, std::int32_t systemColour);
    void SetFillFlag(std::int32_t flag) { fill_ = flag; }
    // Whether controls may join or leave the dialog now: not while its control list is walked
    // (a press, a command or a drawing passed to the controls); the change then waits for the
    // next paint.
    bool CanChangeControls() const;
    void SetResult(std::int32_t code) { result_ = code; }
    std::int32_t Result() const { return result_; }
    // A dialog button answered: its command to end the modal loop is on its way.
    void NoteAnswered() { answered_ = true; }

    // Whether to save the changes to the document: 1 "&Yes", 2 "&No", 3 "Cancel".  A queued
    // answer (QueueSaveChangesAnswer) is taken first.
    static std::int32_t RunSaveChanges(const char* documentName);
    // A one-line prompt: 1 after OK with the field's text (at most 255 characters, cut to the
    // capacity) in `text`, 0 after Cancel with `text` unchanged.  `text` holds the text to edit.
    static std::int32_t RunNamePrompt(const char* title, const char* label, char* text,
                                      std::size_t capacity, std::int32_t field);
    // The same, 200 pixels wider, with a horizontally scrolling field.
    static std::int32_t RunWidePrompt(const char* title, const char* label, char* text,
                                      std::size_t capacity, std::int32_t field);

protected:
    // Init with the window's size limits (client sizes; see K_Window::Create).
    std::int32_t InitWindow(const IntRect& screenRect, std::int32_t minWidth,
                            std::int32_t minHeight, std::int32_t maxWidth, std::int32_t maxHeight,
                            std::int32_t smallWidth, std::int32_t smallHeight);
    // Fills the whole dialog with the button face (in the current port).
    void FillWithButtonFace();
    // A fresh control list holding only the `kept` controls (null entries are passed over): the
    // controls of a page that goes are disposed with the old list.
    void RenewControls(std::span<K_Control* const> kept);

    char title_[kDialogTitleSize] = {};
    std::int32_t fill_ = 0;
    std::int32_t result_ = 0;
    bool answered_ = false;
    K_PushButton* defaultButton_ = nullptr;
};

// A push button that ends its dialog: its click stores its result code in the dialog and posts
// the command 13, which ends the modal loop.
class K_DialogButton : public K_PushButton {
public:
    void Init() override;
    void Click() override;
    void SetResult(std::int32_t code) { result_ = code; }
    std::int32_t Result() const { return result_; }

private:
    std::int32_t result_ = 0;
};

// A new dialog button with the title, rectangle, result and id, added to the dialog (and to the
// group when one is given), the dialog's default button when asked; null when memory runs out.
// The longest text the anchor prompt holds (a web address has no shorter limit worth keeping).
inline constexpr std::int32_t kAnchorPromptLimit = 0x7FFE;
// The wide one-line prompt for a text of any length up to kAnchorPromptLimit (an anchor URL),
// starting from `text` (terminated): 1 after OK with the text in `text`, 0 after Cancel with
// `text` unchanged.
std::int32_t RunAnchorPrompt(const char* title, const char* label, std::vector<char>* text);
K_DialogButton* AddDialogButton(K_Dialog* dialog, const char* title, const IntRect& rect,
                                std::int32_t result, std::int32_t id, K_Array* group,
                                bool isDefault);

// Places a dialog on the usable screen: see FitDialogRectOn (dialog_layout.h).
std::int32_t FitDialogRect(IntRect* rect, std::int32_t width, std::int32_t height,
                           std::int32_t textWidth);
// See FitQuestionRectsOn, with the screen's width; the text height is not used.
std::int32_t FitQuestionRects(IntRect* dialog, IntRect* label, std::int32_t textWidth,
                              std::int32_t textHeight, std::int32_t minimumWidth);

// Whether to discard the changes to the document: 1 "&Yes", 0 "&No".
std::int32_t ShowDiscardChangesDialog(const char* documentName);

// Queues an answer for the next save-changes question (tests); ClearSaveChangesAnswers drops
// the queue.  QueuedSaveChangesAnswer takes the next one, or 0 when none is queued.
void QueueSaveChangesAnswer(std::int32_t answer);
void ClearSaveChangesAnswers();
std::int32_t QueuedSaveChangesAnswer();
